#pragma once
// Every message box, Yes/No question, program message window and file dialog
// goes through the one Prompter, so that tests can script the answers.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace ui {

enum class PromptKind {
    Information,  // standard information box
    Warning,      // standard warning box with OK
    WarningYes,   // standard warning box with a single Yes button
    Error,        // standard error box
    Question,     // Yes/No question; the answer is the result
    ShowMsg,      // the program's own message window (level 0..3 in Prompt::level)
    OpenFile,     // open dialog; the answer is the chosen path
    SaveFile,     // save dialog; the answer is the chosen path
};

// The button a Yes/No question starts on, which Enter presses. Questions before
// a reset, a restore or a delete start on No.
enum class Default { Yes, No };

struct Prompt {
    PromptKind kind = PromptKind::Information;
    QString title;
    QString text;
    int level = 0;        // ShowMsg only: 0 info, 1 warning, 2 error, 3 alarm
    QString filter;       // file dialogs
    QString directory;    // file dialogs
    QString fileName;     // file dialogs: proposed name
    QString focused;      // object name of the focused widget when shown (recorded)
    Default start = Default::Yes;  // Question only: the button it starts on
};

struct Answer {
    bool yes = false;   // Question: Yes; file dialogs: a file was chosen
    QString path;       // file dialogs
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // `real` shows the real dialog (built by the caller) and returns its answer;
    // the live prompter calls it, a scripted one records and answers instead.
    virtual Answer ask(QWidget* parent, const Prompt& prompt,
                       const std::function<Answer()>& real) = 0;
};

// The process-wide prompter; the live one unless a test installed another.
Prompter& prompter();
void setPrompter(Prompter* p);  // nullptr restores the live one; not owned

// Convenience wrappers over prompter() with the standard Qt dialogs.
void Information(QWidget* parent, const QString& title, const QString& text);
void Warning(QWidget* parent, const QString& title, const QString& text);
void WarningYes(QWidget* parent, const QString& title, const QString& text);
void Error(QWidget* parent, const QString& title, const QString& text);
bool Question(QWidget* parent, const QString& title, const QString& text,
              Default start = Default::Yes);
// The least width of a message box whose title bar shows `title` whole: the
// title measured in a bold title font plus the title bar's icon and buttons.
// The live prompter gives every message box it shows this width, and marks the
// button that Enter presses.
int TitleRoom(const QString& title);
// File filters: either Qt's form ("Text (*.txt);;All (*)") or description and
// pattern pairs joined by '|' (".txt|*.txt", "Pictures|*.jpg;*.bmp"), which is
// recorded in Prompt::filter as given and turned into Qt's form by QtFileFilter.
QString QtFileFilter(const QString& filter);
// Empty result: cancelled.
QString OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                     const QString& directory = {});
QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                     const QString& directory = {}, const QString& fileName = {});
// Either file dialog (kind OpenFile or SaveFile) with its whole answer, for
// callers that tell a cancel from an accepted blank name.
Answer FileDialog(QWidget* parent, PromptKind kind, const QString& title, const QString& filter,
                  const QString& directory = {}, const QString& fileName = {});

// Records every prompt and answers from a queue (default: No / cancel).
// Only prompts that take an answer (Question, OpenFile, SaveFile) consume the
// answer queue; message prompts (Information, Warning, WarningYes, Error,
// ShowMsg) are recorded and run the onNextMessage queue instead. `focused` is
// the object name of QApplication::focusWidget() at the time of the prompt.
class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter();   // installs itself
    ~ScriptedPrompter() override;  // restores the live prompter
    Answer ask(QWidget* parent, const Prompt& prompt,
               const std::function<Answer()>& real) override;

    void answerYes(int times = 1);
    void answerNo(int times = 1);
    void answerPath(const QString& path);  // next file dialog
    void answerCancel();                   // next file dialog
    // Called (instead of answering) when the prompt is shown, e.g. to close a window.
    void onNext(std::function<Answer(const Prompt&)> f);
    // Called when the next message prompt is shown (e.g. to look at the state then).
    void onNextMessage(std::function<void(const Prompt&)> f);

    const std::vector<Prompt>& shown() const { return shown_; }
    const Prompt& last() const;  // an empty Prompt when nothing was shown
    QStringList texts() const;
    void clear() { shown_.clear(); }

private:
    std::vector<Prompt> shown_;
    std::vector<std::function<Answer(const Prompt&)>> queue_;
    std::vector<std::function<void(const Prompt&)>> messageQueue_;
    Prompter* previous_ = nullptr;
};

}  // namespace ui
