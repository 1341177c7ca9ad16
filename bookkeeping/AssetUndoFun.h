#pragma once
// The reversals of the asset bookings (journal kinds 14 to 22) for the undo
// command of SeqUndoFun.h. Each keeps the contract of a reversal there: it
// works on the row being undone, reads the asset's detail (and, for a
// purchase, the asset's journal) before its first write, writes through
// write (one transaction, every id and number bound), shows its own
// questions, refusals and failures, and returns true only when everything it
// had to write is written. It never deletes the row being undone; the
// purchase reversals delete the purchase's other rows and its assets.
// GUI thread only; nothing here throws.

class QWidget;
class TBookingWrite;
struct UndoRow;

// Physical purchase, kind 14 (paid part) or 15 (loan part): refunds the down
// payment, deletes the purchase's other journal row, the loan asset and the
// asset. Refused while any other booking refers to the asset.
bool UndoFixedIn(TBookingWrite& write, const UndoRow& row, int seqType, QWidget* parent);
// Additional payment (16): the asset's payment totals and cost price back,
// the paying asset + amount.
bool UndoFixedAddPay(TBookingWrite& write, const UndoRow& row, QWidget* parent);
// Sale of a physical asset (17) or of an investment (19): quantity, balance
// and sale totals back, status normal; the receiving asset - amount. The
// current price keeps what the sale set.
bool UndoFixedSell(TBookingWrite& write, const UndoRow& row, QWidget* parent);
bool UndoInvestSell(TBookingWrite& write, const UndoRow& row, QWidget* parent);
// Investment purchase (18): the first purchase deletes the investment; an
// additional one takes its quantity and payment back off the totals.
bool UndoInvestIn(TBookingWrite& write, const UndoRow& row, QWidget* parent);
// Loan repayment (20): the repaid total back, the loan outstanding again;
// the paying asset + amount, the loan asset - amount.
bool UndoFixedRetBorr(TBookingWrite& write, const UndoRow& row, QWidget* parent);
// Other income of a physical asset (21) and investment income (22, in cash
// or in units).
bool UndoFixedInCome(TBookingWrite& write, const UndoRow& row, QWidget* parent);
bool UndoInvestInCome(TBookingWrite& write, const UndoRow& row, QWidget* parent);
