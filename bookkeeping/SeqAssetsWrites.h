#pragma once
// The write steps of the physical purchase and of the two sales, without a
// window (tests and the benchmark call them directly). Each runs its
// statements, reads and journal-id draws in one TBookingWrite transaction and
// returns how it ended; the window shows the result's message and restores
// the safety copy when it says so. GUI thread only.

#include <QString>

#include "bookkeeping/BookingWrites.h"

class TQvModel;

// ---- Physical asset purchase (journal kinds 14 and 15)

struct FixedInBooking {
    AssetRow asset;          // the new asset, its id drawn already
    bool hasLoan = false;    // loan mode with a loan
    AssetRow loan;           // the loan asset (hasLoan), its id drawn already
    QString paid = "0";      // P: the amount paid from money, as text
    QString payAssets = "0"; // A: the paying money asset
    QString borrowed = "0";  // L: the loan, as text
    QString count;           // trimmed EBuyCountAll (journal quantity)
    QString cost;            // trimmed EBuyCostPrice (journal price)
    QString seqDate, createDate, userId, desc;
};

// In order: the new asset "新建资产错误," (first write); a journal id and the
// kind-14 row "生成首付流水错误,"; when P is not "0" the paying asset's balance
// read and set to balance - P "更新首付资产错误,"; when L is not "0" a journal
// id, the kind-15 row "生成贷款流水错误," and the loan asset "新增贷款资产错误,".
// journalIds (optional) receives the ids drawn (kind 14, then kind 15).
BookingResult WriteFixedIn(TQvModel& model, const FixedInBooking& booking,
                           QList<int>* journalIds = nullptr);

// ---- Sale of a physical asset (kind 17) or an investment (kind 19)

// The asset's figures that a sale changes or reads.
struct SaleOld {
    double countNow = 0;
    double sellValueAll = 0;
    double sellCountAll = 0;
    double buyCostPrice = 0;
    double otherIncome = 0;
    int status = 0;
};
struct SaleFigures {
    double countNow = 0;      // R = old count - q
    double priceNow = 0;      // p
    double balance = 0;       // p * R, not rounded
    double sellValueAll = 0;  // V = old + v
    double sellCountAll = 0;  // N = old + q
    double sellPriceAll = 0;  // V / N rounded (0 while N is 0)
    GainOrLoss gain;          // with the unrounded V / N
    int status = 0;           // 2 when R is not above 0, else the old status
};
SaleFigures ComputeSale(const SaleOld& old, double q, double v, double p);

struct SellBooking {
    QString assetsId;
    int seqType = 0;     // 17 physical, 19 investment
    QString count;       // trimmed ESellCount: q
    QString value;       // ESellValue: v (the journal amount)
    QString price;       // trimmed ESellPrice: p
    QString toAssets;    // the receiving money asset
    QString seqDate, createDate, userId, desc;
};

// The asset's row is read again inside the transaction and the quantity
// checks run on it (warnings "当前数量必须大于0", "卖出数量不能超过当前数量",
// level 1, nothing written), so a booking made meanwhile is never overwritten.
// Then: the asset update "更新资产错误," (first write); a journal id; the row
// "生成付款流水错误,"; the receiving asset's balance read and set to
// balance + v "更新付款资产错误,". figures (optional) receives what was stored.
BookingResult WriteSell(TQvModel& model, const SellBooking& booking,
                        SaleFigures* figures = nullptr);
