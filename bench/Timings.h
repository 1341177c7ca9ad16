#pragma once
// The groups of timed measurements; each adds its lines to the report.

namespace ui {
class ScriptedPrompter;
}

namespace bench {

class Book;
class RawDb;
struct AssetBookInfo;
struct Size;

// One booking of each asset kind and its undo.
void TimeAssetBookings(Book& book, RawDb& raw, ui::ScriptedPrompter& prompts, const Size& size,
                       const AssetBookInfo& info);
// The journal query into its grid and its workbook export, the asset query
// into its grouped grid.
void TimeQueries(Book& book, RawDb& raw, ui::ScriptedPrompter& prompts, const Size& size);
// The journal query's value list of its column with the most distinct values.
void TimeFilters(Book& book, const Size& size);
// Start-up to the login window and from the login to the main window, each
// in a new process, against a minimal program showing one dialog.
void TimeStartup(Book& book, const Size& size);
// The child process's part of TimeStartup (argv: --startup-child MODE FOLDER).
int StartupChild(int argc, char** argv);

// The resident size of a new process of the program's data module with the
// undo window shown over the whole range (argv: --memory-child FOLDER), in MB.
struct MemoryFigures {
    double before = 0;  // the data module open, no window
    double held = 0;    // the list held and shown
    double peak = 0;    // the process's peak
    int rows = 0;
};
MemoryFigures MeasureMemory(Book& book);
int MemoryChild(int argc, char** argv);

}  // namespace bench
