#pragma once
// A temporary program folder with the real pristine databases, a data module
// over it (installed as QvModel), and a generated journal of money bookings
// written with the same rows and balance updates the booking functions write.

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/DateModel.h"
#include "core/InstallSettings.h"

namespace bench {

// The journal spans these dates; the benchmark's own bookings lie after it.
extern const char* const kFirstDay;  // "1995-01-01"
extern const char* const kLastDay;   // "2024-12-31"
extern const char* const kBenchDay;  // the date of the timed bookings
constexpr int kAssets = 20;          // money assets 1..20

class Book {
public:
    // Makes the installation (settings, pristine files) in its own folder.
    Book();
    ~Book();

    QString folder() const { return dir_.path() + QStringLiteral("/"); }
    QString password() const { return password_; }
    TQvModel& model() { return *model_; }

    // Writes rows journal rows (income, expense, transfer) over the 30 years
    // into assets 1..20, with their balance updates, in large transactions.
    void Generate(int rows);
    // Compares every money asset's balance with the sum of its journal (in minus
    // out, in cents) and the number of rows; ends the process on a mismatch.
    void CheckBalances(int expectedRows);
    int RowCount();
    qint64 FileBytes() const;

private:
    void addAssetsAndMembers();

    QTemporaryDir dir_;
    InstallSettings settings_;
    QString password_;
    std::unique_ptr<TQvModel> model_;
};

}  // namespace bench
