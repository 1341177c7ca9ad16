#pragma once
// The write steps of the investment purchase, the additional payment and the
// loan repayment of a physical asset, and the incomes of physical assets and
// investments, without any window. Each runs on TBookingWrite: one
// transaction on the data module's ConnectQV, after the caller has taken the
// safety copy. The asset's row is read again inside that transaction and
// every old value of the booking comes from that read, never from a panel
// loaded earlier. The window shows the result through ReportBooking and
// restores the safety copy when it says so.
//
// GUI thread only; nothing here shows anything except GetNextSeqId, which
// shows its own failure (the result's error is then empty).

#include <QString>

#include "bookkeeping/BookingWrites.h"

class TQvModel;

// ---- Money in cents

// The value in whole cents (halves to even, as the rounding to 2 decimals).
long long ToCents(double value);
// amount is above limit by at least one cent.
bool ExceedsInCents(double amount, double limit);

// ---- The asset's row as read at saving

struct AssetFigures {
    int status = 0;
    double countNow = 0;
    double priceNow = 0;
    double balance = 0;
    double buyCountAll = 0;
    double buyAddCharge = 0;
    double buyCostPrice = 0;
    double buyChargeAll = 0;
    double sellCountAll = 0;
    double sellPriceAll = 0;
    double sellValueAll = 0;
    double otherIncome = 0;
    double payFirst = 0;
    double payBorrow = 0;
    double returnBorrow = 0;
    int returnState = 0;
    QString borrowAssetsId = "0";
};

// Reads the asset's row on the model's AdQuery inside w's transaction (opened
// here when it is not yet). False: w has failed, with "查询资产错误," and the
// driver's message, or, when the asset has no row any more, with noRowText as
// a warning (the window's own text for "no asset chosen"). Nothing has been
// written then, so nothing is restored.
bool ReadAssetFigures(TBookingWrite& w, const QString& assetsId, const QString& noRowText,
                      AssetFigures& figures);

// The values common to every booking, taken at the collect step.
struct BookingFrame {
    QString seqDate;     // booking date "yyyy-mm-dd"
    QString createDate;  // day of saving "yyyy-mm-dd"
    QString userId;      // code of CBOperator
    QString desc;        // MDesc as typed (empty: NULL)

    // Takes the four values from the window frame's collected values.
    template <class Frame>
    void SetFrame(const Frame& f) {
        seqDate = f.seqDate;
        createDate = f.createDate;
        userId = f.userId;
        desc = f.desc;
    }
};

// ---- Investment purchase (journal kind 18)

struct InvestInBooking : BookingFrame {
    int method = 0;      // code of CBPayType (dictionary 133): 1 new, 3 owned before, else more
    QString createTime;  // now "yyyy-mm-dd hh:mm:ss" (new asset)
    QString accbkItem;   // code of CBAccbkItem
    QString unit;        // code of CBUnit
    QString assetsId;    // additional purchase: the chosen investment
    QString name, assetsNbr;  // new asset: trimmed texts
    QString count;            // trimmed text of EBuyCountAll
    QString cost;             // trimmed text of EBuyCostPrice (this purchase's cost price)
    QString priceNow;         // trimmed text of EPriceNow
    QString balance;          // trimmed text of EBalance
    QString charge;           // trimmed text of EBuyChargeAll
    QString paid = "0";       // P: the payment, "0" for method 3
    QString payAssets = "0";  // A: code of CBPayAssets, "0" for method 3
};

// What an additional purchase sets on the chosen investment.
struct InvestMoreFigures {
    double countNow = 0;
    double priceNow = 0;
    double balance = 0;
    double buyCountAll = 0;
    double buyCostPrice = 0;  // rounded
    double buyChargeAll = 0;
    GainOrLoss gain;  // from the unrounded cost price
};
InvestMoreFigures ComputeInvestMore(const AssetFigures& old, double count, double charge,
                                    double priceNow);

// Method 1 or 3: the asset id (counter 3, stays used), the new row ("新建资产错误,",
// first write). Otherwise: the chosen asset read again and updated ("更新资产错误,",
// first write). Then the journal id and row ("生成付款流水错误,"), and when P is
// not "0" the paying asset's balance read and set to balance − P ("更新付款资产错误,").
BookingResult WriteInvestIn(TQvModel& model, const InvestInBooking& booking);

// ---- Additional payment on a physical asset (journal kind 16)

struct FixedAddPayBooking : BookingFrame {
    QString assetsId;   // the physical asset
    QString payType;    // code of CBPayType (dictionary 16)
    QString amount;     // X: text of EBuyAddCharge
    QString payAssets;  // code of CBPayAssets
};

struct AddPayFigures {
    double buyAddCharge = 0;
    double buyChargeAll = 0;
    double buyCostPrice = 0;  // rounded
    GainOrLoss gain;          // from the unrounded cost price
};
AddPayFigures ComputeFixedAddPay(const AssetFigures& old, double amount);

// The asset read again and updated ("更新资产错误,", first write), the journal
// id and row ("生成付款流水错误,"), the paying asset's balance read and set to
// balance − X ("更新付款资产错误,").
BookingResult WriteFixedAddPay(TQvModel& model, const FixedAddPayBooking& booking);

// ---- Loan repayment (journal kind 20)

struct FixedRetBorrBooking : BookingFrame {
    QString assetsId;      // the physical asset
    QString amount;        // X: text of EReturnBorrow
    QString payAssets;     // code of CBPayAssets (needed when X is above 0)
    bool closing = false;  // CHBIsAll
};

// The closing rule in cents: repaid so far + X reaches the loan total.
bool RepaymentCloses(double returnBorrow, double amount, double payBorrow);

// The asset read again; a closing that no longer reaches the loan total is
// refused as a warning ("本次还贷金额+已还贷金额必须大于总贷款金额", nothing
// written). Then return_borrow + X and return_state ("更新资产错误,", first
// write); when X is above 0 or the loan is closed, the journal id and row
// ("生成付款流水错误,"; a closing of 0 is journalled with amount 0 and no paying
// asset, so that it can be undone); when X is above 0 the paying asset's
// balance − X ("更新付款资产错误,") and the loan asset's balance + X
// ("更新贷款资产错误,"); when closing the loan asset's status 3
// ("更新贷款资产状态错误,").
BookingResult WriteFixedRetBorr(TQvModel& model, const FixedRetBorrBooking& booking);

// ---- Other income of a physical asset (journal kind 21)

struct FixedInComeBooking : BookingFrame {
    QString assetsId;    // the physical asset
    QString inComeType;  // code of CBInComeType (dictionary 21)
    QString amount;      // X: text of ESellValue
    QString payAssets;   // code of CBPayAssets, the receiving asset
};

// ((sell_price_all − buy_cost_price) × sell_count_all + X) + other_income,
// in this order, rounded once.
GainOrLoss IncomeGain(const AssetFigures& old, double amount);

// The asset read again (a current quantity no longer above 0 is refused as a
// warning, "当前数量必须大于0"); other_income + X and the gain ("更新资产错误,",
// first write); the journal id and row ("生成付款流水错误,"); the receiving
// asset's balance + X ("更新收入资产错误,").
BookingResult WriteFixedInCome(TQvModel& model, const FixedInComeBooking& booking);

// ---- Income of an investment (journal kind 22)

struct InvestInComeBooking : BookingFrame {
    QString assetsId;    // the investment
    QString inComeType;  // code of CBInComeType (dictionary 22)
    QString mode;        // code of CBInComeMode: "1" cash, "2" units
    QString value;       // V: text of EInComeValue
    QString count;       // n: text of EInComeCount (units)
    QString price;       // p: text of ECurrPrice (units)
    QString payAssets;   // code of CBPayAssets (cash)
};

// What a unit income sets on the investment.
struct UnitIncomeFigures {
    double countNow = 0;
    double balance = 0;  // rounded
    double buyCountAll = 0;
    double buyChargeAll = 0;  // rounded
    double buyCostPrice = 0;  // rounded
    GainOrLoss gain;          // V + (P − C) × N + I with the unrounded cost price
};
UnitIncomeFigures ComputeUnitIncome(const AssetFigures& old, double value, double count,
                                    double price);

// The investment read again (a current quantity no longer above 0 is refused
// as a warning, "当前数量必须大于0"). Cash: other_income + V and the gain
// ("更新资产错误,", first write), the receiving asset's balance + V
// ("更新付款资产错误,"), then the journal id and row ("生成付款流水错误,").
// Units: one update of the investment ("更新资产错误,", first write), then the
// journal id and row. Any other mode writes nothing and fails without a text.
BookingResult WriteInvestInCome(TQvModel& model, const InvestInComeBooking& booking);
