#pragma once
// Physical assets and investments in a generated book, written by the booking
// functions themselves (purchases outright, on a loan and owned before,
// additional payments, loan repayments, incomes in cash and in units, sales
// in part and in whole), and the check that each asset's figures agree with
// its journal rows.

#include <QString>

class TQvModel;

namespace bench {

struct AssetBookInfo {
    int journalRows = 0;  // rows the asset bookings wrote
    int physical = 0;     // physical assets (loan assets not counted)
    int loans = 0;
    int investments = 0;
    // For the timed bookings: a house with its loan outstanding and an
    // investment still held.
    QString house;
    QString investment;
};

// Writes `units` households' worth of assets (about 530 journal rows each)
// between the first and the last day of the journal. Every booking is its own
// booking function's transaction; the connection does not sync while they
// are written (the content of the file is the same).
AssetBookInfo GenerateAssets(TQvModel& m, int units);

// For every physical asset and investment: quantity now, quantities and
// values bought and sold, additional payments, incomes and repayments equal
// the sums of its journal rows; every loan asset's balance equals its loan
// less what was repaid. Ends the process on a mismatch.
void CheckAssets(TQvModel& m);

}  // namespace bench
