/*
 * Seeds a small book, runs named operations on it and checks what they leave behind. Seed enters
 * two money assets by hand and books a row of every journal kind; RunOperation then looks up one
 * entry of the operations table and runs it through the program's own writes and windows. The
 * checks rebuild each asset's figures from the journal and compare them with the stored ones,
 * while the dump and folder functions give snapshots to compare before and after. The seed and the
 * operations work on the global model and the current user, so a launched model must be in place
 * first. Asset ids are fixed by the order of the seed's bookings, and the operations name them as
 * constants.
 */
#include "tests/reliability/scenario/Scenario.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "admin/BakDbFrm.h"
#include "admin/PasswdUnit.h"
#include "bookkeeping/AssetBookingWrites.h"
#include "bookkeeping/BookingWrites.h"
#include "bookkeeping/SeqAssetsWrites.h"
#include "bookkeeping/SeqMoneyChgFrm.h"
#include "bookkeeping/SeqMoneyInFrm.h"
#include "bookkeeping/SeqMoneyOutFrm.h"
#include "bookkeeping/SeqUndoFun.h"
#include "core/AttachComboBox.h"
#include "core/BackupFiles.h"
#include "core/Codes.h"
#include "core/CurrentUser.h"
#include "core/DateModel.h"
#include "core/InstallSettings.h"
#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/NumberText.h"
#include "platform/db/Query.h"
#include "platform/db/TestHook.h"
#include "platform/ui/CurrencyEdit.h"

namespace reliability {

namespace {

const QString kCash = QStringLiteral("钱包");    // asset 1
const QString kCard = QStringLiteral("工资卡");  // asset 2
const QString kAdmin = QStringLiteral("管理员");
// The seed's payments from this asset come to 102300, and the closing repayment takes another
// 240000, so the opening has to cover both.
constexpr double kCashOpening = 400000;
constexpr double kCardOpening = 5000;
// Ids the seed leaves (assets drawn from 10 on).
constexpr int kHouse = 10;
constexpr int kCar = 12;  // its loan is 13
// These ids follow from the order of the purchases in Seed: each purchase takes one id, and one
// more when it has a loan. A purchase added or moved there shifts the later ones.
constexpr int kInvest = 14;
constexpr int kBicycle = 15;  // bought and sold
constexpr int kFund = 16;     // bought once, nothing else
constexpr int kFridge = 17;   // paid in full, nothing else
constexpr int kComputer = 18;  // its loan is 19, repaid and closed

// The undo list is asked for from today to today, so the bookings have to carry the current date
// to be found in it.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
QString num(double v) { return db::FormatGeneral(v); }

// The booking types share these three field names, so one template fills them all. The user is the
// one that Seed and RunOperation make the current user.
template <class Booking>
void frame(Booking& b) {
    b.seqDate = today();
    b.createDate = today();
    b.userId = QStringLiteral("100000");
}

// ---- The asset windows' save step after their checks: the safety copy, the
// write, its one message and the restore it calls for, the success text.
bool report(const BookingResult& r, const QString& success) {
    if (r.ok) {
        ShowMsg(0, success);
        return true;
    }
    // A result can fail without a text; then nothing is shown here and only the return value
    // tells.
    if (!r.error.isEmpty()) ShowMsg(r.level, r.error);
    // The write asks for this when the book has to be put back from the safety copy. The booking's
    // own message comes first, and a restore that fails adds a second one, so the order of the
    // prompts tells what went wrong.
    if (r.needsRestore) {
        QString err;
        if (!RestoreSafetyCopy(err)) ShowMsg(2, err);
    }
    return false;
}

// False stops a booking before it writes anything: without the copy there would be nothing to go
// back to if the write called for a restore.
bool safetyCopy() {
    QString err;
    if (SaveSafetyCopy(err)) return true;
    ShowMsg(2, err);
    return false;
}

// A physical purchase: total on pay type 2 (paid plus a loan) or 1 (paid).
// The ids are drawn after the copy, as the purchase window draws them.
bool buyFixed(const QString& name, const QString& total, const QString& paid, int payAssets,
              const QString& loan, bool takeCopy) {
    // Seed passes false for takeCopy on its purchases; the operations pass true and so include the
    // copy among their steps.
    if (takeCopy && !safetyCopy()) return false;
    FixedInBooking b;
    frame(b);
    b.count = QStringLiteral("1");
    b.cost = total;
    b.paid = paid;
    b.payAssets = QString::number(payAssets);
    b.borrowed = loan;
    // Decided by the text, not the number: exactly "0" means no loan, so callers must not write it
    // as "0.00".
    b.hasLoan = loan != QLatin1String("0");
    AssetRow& a = b.asset;
    // Drawn before the write and outside it, unlike the id of a new investment, which
    // WriteInvestIn draws itself.
    a.assetsId = GetNextSeqId(QvModel->AdQuery, codes::kCounterAsset);
    if (a.assetsId == -1) return false;
    a.assetsName = name;
    a.acctbkItem = QStringLiteral("21");
    a.userId = QStringLiteral("100000");
    a.createDate = today() + QStringLiteral(" 09:00:00");
    a.countNow = a.buyCountAll = 1;
    // With a quantity of 1, unit price, value and total cost are the same figure, so one total
    // fills all four.
    a.priceNow = a.balance = a.buyCostPrice = a.buyChargeAll = total.toDouble();
    a.payType = b.hasLoan ? QStringLiteral("2") : QStringLiteral("1");
    a.payFirst = paid.toDouble();
    a.payAssetsId = b.payAssets;
    a.payBorrow = loan.toDouble();
    a.returnState = b.hasLoan ? codes::kLoanOutstanding : codes::kLoanNone;
    if (b.hasLoan) {
        AssetRow& l = b.loan;
        // Drawn right after the asset's own id, so a loan's id is its purchase's plus one: the
        // house is 10 and its loan 11.
        l.assetsId = GetNextSeqId(QvModel->AdQuery, codes::kCounterAsset);
        if (l.assetsId == -1) return false;
        l.assetsName = QStringLiteral("中国银行_购买") + name + QStringLiteral("贷款");
        l.acctbkItem = QString::number(codes::kItemLoan);
        l.userId = QStringLiteral("100000");
        l.createDate = a.createDate;
        l.countNow = 1;
        // A loan is an asset with a negative balance: 250000 borrowed is stored as -250000, and
        // repayments bring it towards zero.
        l.balance = -loan.toDouble();
        l.bankId = QStringLiteral("3");
        // The link from the purchase to its loan. checkAgainstJournal finds a loan's owner by it
        // and expects exactly one.
        a.borrowAssetsId = QString::number(l.assetsId);
    }
    return report(WriteFixedIn(*QvModel, b), QStringLiteral("买入录入成功!"));
}

// Books a first purchase or an addition to a holding; method says which, and assetsId must agree
// with it. The unit cost and the value are worked out here from count, charge and price.
bool buyInvest(int method, const QString& count, const QString& charge, const QString& price,
               int payAssets, int assetsId, bool takeCopy,
               const QString& name = QStringLiteral("股票甲")) {
    InvestInBooking b;
    frame(b);
    b.method = method;
    b.createTime = today() + QStringLiteral(" 09:00:00");
    b.accbkItem = QStringLiteral("31");
    b.unit = QStringLiteral("1");
    // Id 0 becomes an empty text, which marks an investment that has no id yet.
    b.assetsId = assetsId ? QString::number(assetsId) : QString();
    b.name = name;
    b.count = count;
    // The cost of one unit, rounded to cents: 600 for 50 gives 12. The count must not be zero.
    b.cost = num(RoundTo2(charge.toDouble() / count.toDouble()));
    b.priceNow = price;
    b.balance = num(RoundTo2(count.toDouble() * price.toDouble()));
    b.charge = charge;
    // The whole charge is paid from one money asset, so an investment carries no loan.
    b.paid = charge;
    b.payAssets = QString::number(payAssets);
    if (takeCopy && !safetyCopy()) return false;
    return report(WriteInvestIn(*QvModel, b), QStringLiteral("买入录入成功!"));
}

// Serves both kinds of sale; kind tells the write whether a physical asset or an investment is
// sold. The value is the total received, and the unit price is derived from it: 480 for 40 gives
// 12.
bool sell(int kind, int assetsId, const QString& count, const QString& value, int toAssets,
          bool takeCopy) {
    SellBooking b;
    frame(b);
    b.assetsId = QString::number(assetsId);
    b.seqType = kind;
    b.count = count;
    b.value = value;
    b.price = num(RoundTo2(value.toDouble() / count.toDouble()));
    b.toAssets = QString::number(toAssets);
    if (takeCopy && !safetyCopy()) return false;
    return report(WriteSell(*QvModel, b), QStringLiteral("卖出录入成功!"));
}

bool addPay() {
    FixedAddPayBooking b;
    frame(b);
    b.assetsId = QString::number(kHouse);
    b.payType = QStringLiteral("1");
    b.amount = QStringLiteral("1000");
    b.payAssets = QStringLiteral("1");
    if (!safetyCopy()) return false;
    return report(WriteFixedAddPay(*QvModel, b), QStringLiteral("实物类资产附加支付录入成功!"));
}

// The default call repays 10000 of the house's 250000 loan, and Seed makes it once. That leaves
// 240000, which is the amount the closing operation passes. The repayment names the house and not
// its loan; the loan is reached through the house.
bool repay(int assetsId = kHouse, const QString& amount = QStringLiteral("10000"),
           bool closing = false) {
    FixedRetBorrBooking b;
    frame(b);
    b.assetsId = QString::number(assetsId);
    b.amount = amount;
    b.payAssets = QStringLiteral("1");
    b.closing = closing;
    if (!safetyCopy()) return false;
    return report(WriteFixedRetBorr(*QvModel, b), QStringLiteral("实物类资产还贷款录入成功!"));
}

bool fixedIncome() {
    FixedInComeBooking b;
    frame(b);
    b.assetsId = QString::number(kHouse);
    b.inComeType = QStringLiteral("1");
    b.amount = QStringLiteral("2000");
    b.payAssets = QStringLiteral("2");
    if (!safetyCopy()) return false;
    return report(WriteFixedInCome(*QvModel, b), QStringLiteral("资产收益录入成功!"));
}

// One booking carries the fields of both modes, and mode picks between them. The figures agree, 5
// units at 10 being the 50 of the value, so the same record can be used either way.
bool investIncome(bool units) {
    InvestInComeBooking b;
    frame(b);
    b.assetsId = QString::number(kInvest);
    b.inComeType = QStringLiteral("1");
    b.mode = QString::number(units ? codes::kIncomeModeUnits : codes::kIncomeModeCash);
    b.value = QStringLiteral("50");
    b.count = QStringLiteral("5");
    b.price = QStringLiteral("10");
    b.payAssets = QStringLiteral("1");
    if (!safetyCopy()) return false;
    return report(WriteInvestInCome(*QvModel, b), QStringLiteral("收益录入成功!"));
}

// ---- The money windows, driven through their controls.

void choose(TAttachComboBox* combo, const QString& text) {
    // A text that is not in the list gives -1, which clears the choice.
    const int i = combo->findText(text);
    combo->setCurrentIndex(i);
    // Qt emits activated only when the user picks an entry, not on setCurrentIndex. Without
    // emitting it by hand, the window's handler for a choice would not run.
    emit combo->activated(i);
}

// Opens a money window, fills the amount and the operator, lets fill make the choices particular
// to that window, then clicks the add button. The true it returns says only that the steps were
// gone through; whether a row was booked shows in the prompts and in the journal.
template <class W>
bool moneyWindow(const std::function<void(W&)>& fill) {
    auto w = std::make_unique<W>();
    w->show();
    // Lets the window handle its show events before any field is set, so that nothing they do can
    // overwrite the values entered below.
    QApplication::processEvents();
    w->EAmount->setText(QStringLiteral("12.5"));
    choose(w->CBOperator, kAdmin);
    fill(*w);
    w->SpAdd->click();
    QApplication::processEvents();
    return true;
}

// The newest row of a kind in today's undo list (of those that also meet
// where, when given), undone as the undo window does.
bool undoNewest(int seqType, const QString& where = {}) {
    QString err;
    // The same query the undo window makes. A failure is shown as a message and ends the operation
    // before a row is chosen.
    if (!QueryUndoList(*QvModel, {today(), today(), QString::number(seqType), QString()}, err)) {
        ShowMsg(2, err);
        return false;
    }
    // The user's choice of a row, not a step of the undo: never watched.
    const db::StatementHook watching = db::statementHook;
    // With the hook off, this lookup does not count as a step and cannot be the statement chosen
    // to fail. Otherwise the step numbers would include a statement that is no part of the undo.
    db::statementHook = nullptr;
    db::Query q(&QvModel->ConnectQV);
    // The condition is joined on as plain SQL, so it must come from this file and not from data.
    // It separates rows of one kind that belong to different assets, such as the purchases of the
    // car and the fridge.
    q.setSql(QStringLiteral("select max(seq_id) from payment_seq where seq_type=:t") +
             (where.isEmpty() ? QString() : QStringLiteral(" and ") + where));
    q.setParams({{QStringLiteral(":t"), seqType}});
    const bool read = q.open(err);
    // Put back before the result is looked at, so a failed lookup does not leave the hook off for
    // the rest of the run.
    db::statementHook = watching;
    if (!read) return false;
    // UndoSeq runs with the hook in place again. Any outcome other than Undone counts as failure
    // here.
    return UndoSeq(*QvModel, q.field(0).asInteger()) == UndoOutcome::Undone;
}

// Calls the save handler on a form that is never shown. The result is true whatever the handler
// did; a failure has to be read from the prompts or the catalogue.
bool manualBackup(const QString& desc) {
    TBakDbForm w;
    w.EDesc->setText(desc);
    w.SpSaveClick();
    return true;
}

// Backup 1 is the one Seed makes before its bookings, so a restore takes the book back to two
// money assets with their opening balances and no purchases.
bool restoreFirstBackup() {
    QString err;
    if (RestoreBackupFile(ManualBackupFile(QStringLiteral("1")), err)) return true;
    ShowMsg(2, err);
    return false;
}

bool reset() {
    QString err;
    if (ResetToInitialDb(err)) return true;
    ShowMsg(2, err);
    return false;
}

// The copy the program makes when it closes, run on its own. Seed uses it too, so that an
// operation replaces an existing exit copy instead of making the first one.
bool exitCopy() {
    QString err;
    if (AutoBackupAtExit(err)) return true;
    ShowMsg(2, err);
    return false;
}

// ---- The database password changed through the password dialog's command,
// from whatever it is to one of two others (a second change needs no seed).
bool changeDbPassword() {
    QString current, error;
    if (!DatabasePassword(CurrentInstallSettings(), current, error)) return false;
    // Picks the second password only when the first is the current one, so the new one is sure to
    // differ. From the starting password, repeated changes go to the first, the second, then the
    // first again.
    const QString next = current == RekeyPasswords()[0] ? RekeyPasswords()[1] : RekeyPasswords()[0];
    TPasswd d;
    // The fields are looked up by object name because they are not reached as members here;
    // renaming them in the dialog would make findChild return null.
    d.findChild<QLineEdit*>(QStringLiteral("Eold_passwd"))->setText(current);
    d.findChild<QLineEdit*>(QStringLiteral("Enew_passwd1"))->setText(next);
    d.findChild<QLineEdit*>(QStringLiteral("Enew_passwd2"))->setText(next);
    d.SpDbPassClick();
    return true;
}

// The name is what the helper and the tests pass in. The bool from run reaches Seed's direct calls
// of the same functions, but RunOperation drops it.
struct Operation {
    const char* name;
    std::function<bool()> run;
};

// The one table behind both RunOperation and OperationNames, so an entry added here can be run and
// is listed at once. The amounts and ids assume the book as Seed leaves it; the closing repayment,
// for instance, fits only while 240000 of the house loan is open.
const std::vector<Operation>& operations() {
    static const std::vector<Operation> ops = {
        {"income",
         [] {
             return moneyWindow<TSeqMoneyInForm>(
                 [](TSeqMoneyInForm& w) { choose(w.CBToBook, kCard); });
         }},
        {"expense",
         [] {
             return moneyWindow<TSeqMoneyOutForm>(
                 [](TSeqMoneyOutForm& w) { choose(w.CBFromBook, kCash); });
         }},
        {"transfer",
         [] {
             return moneyWindow<TSeqMoneyChgForm>([](TSeqMoneyChgForm& w) {
                 choose(w.CBFromBook, kCash);
                 choose(w.CBToBook, kCard);
             });
         }},
        {"fixed_purchase",
         [] { return buyFixed(QStringLiteral("摩托车"), "9000", "4000", 2, "5000", true); }},
        {"fixed_sale", [] { return sell(codes::kSeqFixedSell, kHouse, "1", "320000", 2, true); }},
        {"invest_purchase",
         [] { return buyInvest(codes::kInvestBuyMore, "50", "600", "12", 2, kInvest, true); }},
        {"invest_sale", [] { return sell(codes::kSeqInvestSell, kInvest, "40", "480", 1, true); }},
        {"fixed_add_pay", [] { return addPay(); }},
        {"loan_repayment", [] { return repay(); }},
        {"fixed_income", [] { return fixedIncome(); }},
        {"invest_income_cash", [] { return investIncome(false); }},
        {"invest_income_units", [] { return investIncome(true); }},
        // Every kind the undo window reverses, on a row the seed left.
        {"undo_income", [] { return undoNewest(codes::kSeqIncome); }},
        {"undo_expense", [] { return undoNewest(codes::kSeqExpense); }},
        {"undo_transfer", [] { return undoNewest(codes::kSeqTransfer); }},
        // The car's purchase, from its paid row and from its loan row.
        {"undo_fixed_purchase",
         [] { return undoNewest(codes::kSeqFixedBuyPaid, QString("to_assets=%1").arg(kCar)); }},
        {"undo_fixed_purchase_loan",
         [] { return undoNewest(codes::kSeqFixedBuyLoan, QString("to_assets=%1").arg(kCar)); }},
        {"undo_fixed_add_pay", [] { return undoNewest(codes::kSeqFixedAddPay); }},
        {"undo_fixed_sale", [] { return undoNewest(codes::kSeqFixedSell); }},
        // A first purchase takes the investment away; an additional one its part.
        {"undo_invest_purchase",
         [] { return undoNewest(codes::kSeqInvestBuy, QString("to_assets=%1").arg(kFund)); }},
        {"undo_invest_purchase_more",
         [] { return undoNewest(codes::kSeqInvestBuy, QString("to_assets=%1").arg(kInvest)); }},
        {"undo_invest_sale", [] { return undoNewest(codes::kSeqInvestSell); }},
        {"undo_loan_repayment",
         [] { return undoNewest(codes::kSeqLoanRepay, QString("to_assets=%1").arg(kHouse)); }},
        {"undo_fixed_income", [] { return undoNewest(codes::kSeqFixedIncome); }},
        {"undo_invest_income_cash",
         [] {
             // Both income modes leave rows of the same kind. A cash income runs from the
             // investment to a money asset, so its two sides differ.
             return undoNewest(codes::kSeqInvestIncome, QStringLiteral("from_assets<>to_assets"));
         }},
        {"undo_invest_income_units",
         [] {
             // An income in units names the investment on both sides, which tells it from a cash
             // income.
             return undoNewest(codes::kSeqInvestIncome, QStringLiteral("from_assets=to_assets"));
         }},
        // The other branches of the bookings: a purchase paid in full and
        // one with nothing down, a new investment (its id drawn inside the
        // transaction), the repayment that closes a loan, and the undos of a
        // closing repayment and of a purchase without a loan.
        {"fixed_purchase_paid",
         [] { return buyFixed(QStringLiteral("洗衣机"), "4000", "4000", 1, "0", true); }},
        {"fixed_purchase_zero_down",
         [] { return buyFixed(QStringLiteral("货车"), "20000", "0", 0, "20000", true); }},
        {"invest_purchase_new",
         [] {
             // Id 0 with the buy-new method makes a new holding; the name is passed because the
             // default is the one the seed already used.
             return buyInvest(codes::kInvestBuyNew, "10", "500", "50", 1, 0, true,
                              QStringLiteral("债券丙"));
         }},
        {"loan_repayment_closing", [] { return repay(kHouse, QStringLiteral("240000"), true); }},
        {"undo_loan_repayment_closing",
         [] { return undoNewest(codes::kSeqLoanRepay, QString("to_assets=%1").arg(kComputer)); }},
        {"undo_fixed_purchase_paid",
         [] { return undoNewest(codes::kSeqFixedBuyPaid, QString("to_assets=%1").arg(kFridge)); }},
        {"manual_backup", [] { return manualBackup(QStringLiteral("月底备份")); }},
        {"restore", [] { return restoreFirstBackup(); }},
        {"reset", [] { return reset(); }},
        {"exit_copy", [] { return exitCopy(); }},
        {"rekey", [] { return changeDbPassword(); }},
    };
    return ops;
}

bool exec(TQvModel& model, const QString& sql, QString& error) {
    return ExecSql(model.AdQuery, sql, error);
}

// Inserts a money asset directly, without a booking, so that its opening balance is in no journal
// row; the checks get it from SeedOpenings instead. The error is both input and output: once one
// insert has failed, later calls do nothing.
void moneyAsset(TQvModel& model, int id, const QString& name, int item, double balance,
                QString& error) {
    if (!error.isEmpty()) return;
    // The insert names no columns, so the values must match the table's columns in number and
    // order. A change of the table has to be made here as well.
    exec(model,
         QString("insert into assets values (%1, '%2', %3, 100000, 0, "
                 "'2024-01-01 00:00:00', 1, 1, 0, %4, 'N%1', "
                 "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)")
             .arg(id)
             .arg(name)
             .arg(item)
             .arg(num(balance)),
         error);
}

// Turns tables into sorted lines of text, one per row, so that two states can be compared as lists
// whatever order the rows are read in. A table that cannot be read yields a line with its error,
// so the failure shows as a difference and does not pass as an empty table.
QStringList dumpTables(db::Connection& c, const QStringList& tables,
                       const QStringList& skipColumns = {}) {
    QStringList out;
    for (const QString& t : tables) {
        db::Query q(&c);
        q.setSql(QStringLiteral("select * from \"") + t + QStringLiteral("\""));
        QString err;
        if (!q.open(err)) {
            out << t + QStringLiteral(": ") + err;
            continue;
        }
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldNames().size(); ++i) {
                if (skipColumns.contains(q.fieldNames()[i])) continue;
                const db::Field f = q.field(i);
                // Keeps a null apart from an empty text, which would otherwise give the same line.
                cells << (f.isNull() ? QStringLiteral("NULL") : f.asString());
            }
            out << t + QStringLiteral("|") + cells.join(QLatin1Char('|'));
        }
    }
    out.sort();
    return out;
}

// Leaves out the counter table and SQLite's internal ones. Counters reports the former separately,
// because a counter can move on although no row has changed.
QStringList tablesOf(db::Connection& c) {
    QStringList names, keep;
    QString err;
    c.tableNames(names, err);
    for (const QString& n : names)
        if (n != QLatin1String("Seq") && !n.startsWith(QLatin1String("sqlite_"))) keep << n;
    keep.sort();
    return keep;
}

// NaN stands for a failed query, for no row and for a null alike. A max over an empty table gives
// a null, so callers read NaN from such a query as nothing to compare with.
double scalar(db::Connection& c, const QString& sql, QString& err) {
    db::Query q(&c);
    q.setSql(sql);
    if (!q.open(err) || q.eof() || q.field(0).isNull()) return NAN;
    return q.field(0).asFloat();
}

// Sums of doubles carry tiny errors, so money is compared as whole cents: 2320.5 becomes 232050 on
// both sides.
long long cents(double v) { return std::llround(v * 100); }

// ---- Every figure of every asset against the journal rows that made it.

struct JournalEntry {
    // The members stand in the order of the columns selected in checkAgainstJournal, which fills
    // them by position. Reordering either one alone would mix up the figures.
    int seqId = 0, seqType = 0;
    int from = 0, to = 0;
    double amount = 0, count = 0;
};

struct AssetEntry {
    int id = 0, item = 0, kind = -1;  // kind: the item's assets_type, -1 without an item
    QString name;
    int status = 0, payType = 0, payAssetsId = 0, borrowAssetsId = 0, returnState = 0;
    double countNow = 0, balance = 0, buyCountAll = 0, buyAddCharge = 0, buyChargeAll = 0,
           sellCountAll = 0, sellValueAll = 0, otherIncome = 0, payFirst = 0, payBorrow = 0,
           returnBorrow = 0;
    // Told by the item and not by the kind. money() then excludes loans explicitly, so that a loan
    // is not checked against an opening balance even if its item has the money kind.
    bool loan() const { return item == codes::kItemLoan; }
    bool money() const { return kind == codes::kAssetMoney && !loan(); }
};

// Quantities are not rounded to cents, so they get a small tolerance that grows with the size:
// about 1e-9 near zero and about 1e-7 at 100.
bool sameQuantity(double a, double b) { return std::abs(a - b) <= 1e-9 * (1 + std::abs(b)); }

// The journal rows of kind k on one side of the asset.
struct Rows {
    // Filled by the rows helper below. An empty list sums to 0, so an asset without rows of a kind
    // is expected to hold 0 in the matching column.
    std::vector<JournalEntry> list;
    double amount() const {
        double s = 0;
        for (const JournalEntry& e : list) s += e.amount;
        return s;
    }
    double count() const {
        double s = 0;
        for (const JournalEntry& e : list) s += e.count;
        return s;
    }
};

// Reads the whole journal and all assets into memory, checks that each row joins assets of the
// right kinds, then recomputes every asset's columns from its rows. Each mismatch adds a sentence
// to the result, and an empty list means the book agrees with its journal. Opening balances are
// passed in because no row records them.
QStringList checkAgainstJournal(db::Connection& c, const QList<MoneyOpening>& openings) {
    QStringList bad;
    QString err;
    std::vector<JournalEntry> journal;
    {
        db::Query q(&c);
        q.setSql(
            QStringLiteral("select seq_id, seq_type, from_assets, to_assets, amount, "
                           "curr_count from payment_seq order by seq_id"));
        // Without the rows nothing can be compared, so the read error is returned alone.
        if (!q.open(err)) return {QStringLiteral("journal: ") + err};
        for (q.first(); !q.eof(); q.next())
            journal.push_back({q.field(0).asInteger(), q.field(1).asInteger(),
                               q.field(2).asInteger(), q.field(3).asInteger(), q.field(4).asFloat(),
                               q.field(5).asFloat()});
    }
    QMap<int, AssetEntry> assets;
    {
        db::Query q(&c);
        q.setSql(QStringLiteral(
            "select a.assets_id, a.assets_name, a.acctbk_item, i.assets_type, a.status, "
            "a.pay_type, a.pay_assets_id, a.borrow_assets_id, a.return_state, a.count_now, "
            "a.balance, a.buy_count_all, a.buy_add_charge, a.buy_charge_all, a.sell_count_all, "
            "a.sell_value_all, a.other_income, a.pay_first, a.pay_borrow, a.return_borrow "
            "from assets a left join acctbk_item_def i on i.accbk_item=a.acctbk_item"));
        if (!q.open(err)) return {QStringLiteral("assets: ") + err};
        for (q.first(); !q.eof(); q.next()) {
            AssetEntry a;
            auto f = [&q](int i) { return q.field(i).asFloat(); };
            auto n = [&q](int i) { return q.field(i).asInteger(); };
            a.id = n(0);
            a.name = q.field(1).asString();
            a.item = n(2);
            // The left join keeps an asset whose item is not defined and gives it a null kind. An
            // inner join would drop such an asset, and its damage would go unreported.
            a.kind = q.field(3).isNull() ? -1 : n(3);
            a.status = n(4);
            a.payType = n(5);
            a.payAssetsId = n(6);
            a.borrowAssetsId = n(7);
            a.returnState = n(8);
            a.countNow = f(9);
            a.balance = f(10);
            a.buyCountAll = f(11);
            a.buyAddCharge = f(12);
            a.buyChargeAll = f(13);
            a.sellCountAll = f(14);
            a.sellValueAll = f(15);
            a.otherIncome = f(16);
            a.payFirst = f(17);
            a.payBorrow = f(18);
            a.returnBorrow = f(19);
            assets.insert(a.id, a);
        }
    }
    if (!assets.contains(codes::kNoAsset)) bad << QStringLiteral("no placeholder asset 0");

    // Every row names assets that exist, of the kinds its journal kind moves
    // between ("0": none; "0 or money": a purchase or closing with nothing paid).
    enum Side { None, Money, MoneyOrNone, Loan, Fixed, Invest, MoneyOrSame };
    // For each journal kind, what may stand on the from side and on the to side. A loan purchase,
    // for example, runs from the loan to the physical asset, while a repayment runs from money to
    // the physical asset and not to the loan.
    const QMap<int, std::pair<Side, Side>> shapes = {
        {codes::kSeqIncome, {None, Money}},       {codes::kSeqExpense, {Money, None}},
        {codes::kSeqTransfer, {Money, Money}},    {codes::kSeqFixedBuyPaid, {MoneyOrNone, Fixed}},
        {codes::kSeqFixedBuyLoan, {Loan, Fixed}}, {codes::kSeqFixedAddPay, {Money, Fixed}},
        {codes::kSeqFixedSell, {Fixed, Money}},   {codes::kSeqInvestBuy, {MoneyOrNone, Invest}},
        {codes::kSeqInvestSell, {Invest, Money}}, {codes::kSeqLoanRepay, {MoneyOrNone, Fixed}},
        {codes::kSeqFixedIncome, {Fixed, Money}}, {codes::kSeqInvestIncome, {Invest, MoneyOrSame}}};
    // Tests one side of a row. The other side's id is needed only for MoneyOrSame, where an income
    // in units is recognised by both ids being equal.
    auto fits = [&](Side side, int id, int other) {
        if (id == codes::kNoAsset) return side == None || side == MoneyOrNone;
        // Tested before the lookup below, since operator[] on a non-const QMap would insert an
        // empty asset for a missing id and so hide the gap from later checks.
        if (!assets.contains(id)) return false;
        const AssetEntry& a = assets[id];
        switch (side) {
            case None:
                return false;
            case Money:
            case MoneyOrNone:
                return a.money();
            case Loan:
                return a.loan();
            case Fixed:
                return a.kind == codes::kAssetFixed;
            case Invest:
                return a.kind == codes::kAssetInvest;
            case MoneyOrSame:
                return a.money() || id == other;
        }
        return false;
    };
    for (const JournalEntry& e : journal) {
        for (const int id : {e.from, e.to})
            if (id != codes::kNoAsset && !assets.contains(id))
                bad << QString("journal row %1 names asset %2, which is missing")
                           .arg(e.seqId)
                           .arg(id);
        // Without a known kind there is no shape to test against, so the row is reported and the
        // next one taken.
        if (!shapes.contains(e.seqType)) {
            bad << QString("journal row %1: unknown kind %2").arg(e.seqId).arg(e.seqType);
            continue;
        }
        const auto [from, to] = shapes.value(e.seqType);
        // The ids are swapped for the second call, so that each side sees the other one. A missing
        // asset is reported here as well as above, since it fits no side.
        if (!fits(from, e.from, e.to) || !fits(to, e.to, e.from))
            bad << QString("journal row %1 of kind %2 from %3 to %4: not the assets its kind moves")
                       .arg(e.seqId)
                       .arg(e.seqType)
                       .arg(e.from)
                       .arg(e.to);
    }

    // Collects the rows of one kind that name the asset on the chosen side. It scans the whole
    // journal each time, which is fine for the small books used here.
    auto rows = [&journal](int kind, bool fromSide, int id) {
        Rows r;
        for (const JournalEntry& e : journal)
            if (e.seqType == kind && (fromSide ? e.from : e.to) == id) r.list.push_back(e);
        return r;
    };
    // The three helpers below report a mismatch and go on, so one run lists every wrong column of
    // an asset. Money is compared in cents, quantities with a tolerance and codes exactly.
    auto money = [&bad](const AssetEntry& a, const char* what, double value, double journalled) {
        if (cents(value) != cents(journalled))
            bad << QString("asset %1: %2 %3, journal %4")
                       .arg(a.id)
                       .arg(QLatin1String(what), num(value), num(journalled));
    };
    auto quantity = [&bad](const AssetEntry& a, const char* what, double value, double journalled) {
        if (!sameQuantity(value, journalled))
            bad << QString("asset %1: %2 %3, journal %4")
                       .arg(a.id)
                       .arg(QLatin1String(what), num(value), num(journalled));
    };
    auto code = [&bad](const AssetEntry& a, const char* what, int value, int expected) {
        if (value != expected)
            bad << QString("asset %1: %2 %3, expected %4")
                       .arg(a.id)
                       .arg(QLatin1String(what))
                       .arg(value)
                       .arg(expected);
    };
    // A sale that takes the whole quantity marks the asset sold out; its undo,
    // or any quantity left, keeps it normal.
    auto soldOut = [&code](const AssetEntry& a) {
        code(a, "status", a.status, a.countNow == 0 ? codes::kStatusSoldOut : codes::kStatusNormal);
    };

    for (const AssetEntry& a : assets) {
        // The placeholder stands for no asset in the journal, so its own columns have no rows to
        // match.
        if (a.id == codes::kNoAsset) continue;
        // Without a kind, none of the branches below can tell which columns to expect.
        if (a.kind == -1) {
            bad << QString("asset %1: item %2 has no kind").arg(a.id).arg(a.item);
            continue;
        }
        if (a.money()) {
            // Every booking moves a money asset's balance by its rows' amounts.
            double in = 0, out = 0;
            // Adds up rows of any kind on either side. WalkCash in the walk test opens with 1000,
            // gets 2500.5 and pays 300, 100, 500, 80 and 200, which gives the 2320.5 expected
            // there.
            for (const JournalEntry& e : journal) {
                if (e.to == a.id) in += e.amount;
                if (e.from == a.id) out += e.amount;
            }
            // Matched by id and by name, so a different asset that has come to hold a known id is
            // not measured against the wrong opening.
            const auto known =
                std::find_if(openings.begin(), openings.end(), [&a](const MoneyOpening& o) {
                    return o.id == a.id && o.name == a.name;
                });
            if (known == openings.end())
                bad << QString("money asset %1 (%2): no opening balance known")
                           .arg(a.id)
                           .arg(a.name);
            else
                money(a, "balance", a.balance, known->balance + in - out);
        } else if (a.loan()) {
            // Minus the loan taken, plus what was repaid on its purchase.
            QList<int> owners;
            // A loan has no repayment rows of its own. They name the purchase, so its owner must
            // be found first.
            for (const AssetEntry& o : assets)
                if (o.kind == codes::kAssetFixed && o.borrowAssetsId == a.id) owners << o.id;
            // None means the loan outlived its purchase, and more than one would make the
            // repayments ambiguous. In either case there is no single balance to expect.
            if (owners.size() != 1) {
                bad << QString("loan %1: named by %2 purchases").arg(a.id).arg(owners.size());
                continue;
            }
            const AssetEntry& owner = assets[owners[0]];
            // For the seed's house the purchase on a loan gives -250000 and the repayment adds
            // 10000, so its loan must stand at -240000.
            money(a, "loan balance", a.balance,
                  -rows(codes::kSeqFixedBuyLoan, true, a.id).amount() +
                      rows(codes::kSeqLoanRepay, false, owner.id).amount());
            // Closed by a repayment, open again by the undo of that repayment.
            code(a, "loan status", a.status,
                 owner.returnState == codes::kLoanNone ? codes::kStatusLoanRepaid
                                                       : codes::kStatusNormal);
        } else if (a.kind == codes::kAssetFixed) {
            const Rows paid = rows(codes::kSeqFixedBuyPaid, false, a.id);
            const Rows loan = rows(codes::kSeqFixedBuyLoan, false, a.id);
            const Rows sold = rows(codes::kSeqFixedSell, true, a.id);
            // A purchase with nothing paid down still has its paid row, with amount 0 and no money
            // asset. Exactly one is therefore required, and the loan row is optional. The check
            // also has to come before front() below, which needs a non-empty list.
            if (paid.list.size() != 1 || loan.list.size() > 1) {
                bad << QString("asset %1: %2 paid and %3 loan purchase rows")
                           .arg(a.id)
                           .arg(paid.list.size())
                           .arg(loan.list.size());
                continue;
            }
            const JournalEntry& purchase = paid.list.front();
            quantity(a, "buy_count_all", a.buyCountAll, purchase.count);
            // Only sales lower the quantity; further payments, repayments and incomes leave it
            // alone.
            quantity(a, "count_now", a.countNow, purchase.count - sold.count());
            quantity(a, "sell_count_all", a.sellCountAll, sold.count());
            money(a, "sell_value_all", a.sellValueAll, sold.amount());
            money(a, "pay_first", a.payFirst, purchase.amount);
            // The paid row's from side is 0 when nothing was paid, and the column must then be 0
            // too.
            code(a, "pay_assets_id", a.payAssetsId, purchase.from);
            money(a, "pay_borrow", a.payBorrow, loan.amount());
            // Without a loan row the link must be 0. With one, it must name the loan that the row
            // came from.
            code(a, "borrow_assets_id", a.borrowAssetsId,
                 loan.list.empty() ? 0 : loan.list[0].from);
            money(a, "buy_add_charge", a.buyAddCharge,
                  rows(codes::kSeqFixedAddPay, false, a.id).amount());
            // The total of a purchase owned before is in no row.
            if (a.payType == codes::kFixedPayOwnedBefore) {
                // Only a lower bound can be tested here: the total must cover at least the later
                // payments, which do have rows.
                if (cents(a.buyChargeAll) < cents(a.buyAddCharge))
                    bad << QString("asset %1: buy_charge_all %2 below buy_add_charge %3")
                               .arg(a.id)
                               .arg(num(a.buyChargeAll), num(a.buyAddCharge));
            } else {
                // The down payment, the loan and the later payments together. For the walk's flat
                // that is 100 + 500 + 80 = 680. Repaying the loan does not add to the cost.
                money(a, "buy_charge_all", a.buyChargeAll,
                      purchase.amount + loan.amount() + a.buyAddCharge);
            }
            money(a, "return_borrow", a.returnBorrow,
                  rows(codes::kSeqLoanRepay, false, a.id).amount());
            money(a, "other_income", a.otherIncome,
                  rows(codes::kSeqFixedIncome, true, a.id).amount());
            // Outstanding from the purchase on a loan until a repayment closes
            // it, which needs the repaid total to reach the loan.
            if (loan.list.empty())
                code(a, "return_state", a.returnState, codes::kLoanNone);
            else if (a.returnState == codes::kLoanNone &&
                     cents(a.returnBorrow) < cents(a.payBorrow))
                bad << QString("asset %1: loan closed with %2 of %3 repaid")
                           .arg(a.id)
                           .arg(num(a.returnBorrow), num(a.payBorrow));
            else if (a.returnState != codes::kLoanNone)
                code(a, "return_state", a.returnState, codes::kLoanOutstanding);
            soldOut(a);
        } else if (a.kind == codes::kAssetInvest) {
            const Rows bought = rows(codes::kSeqInvestBuy, false, a.id);
            const Rows sold = rows(codes::kSeqInvestSell, true, a.id);
            // Both modes of income are found on the from side; those that also name the asset on
            // the to side are the ones paid in units.
            Rows units, incomes = rows(codes::kSeqInvestIncome, true, a.id);
            for (const JournalEntry& e : incomes.list)
                if (e.to == a.id) units.list.push_back(e);
            // Even a holding owned before has a purchase row. Without one there is nothing to
            // measure the other columns against.
            if (bought.list.empty()) {
                bad << QString("asset %1: no purchase row").arg(a.id);
                continue;
            }
            // Units received as income count as bought. The seed buys 100 and 20 and receives 5,
            // which makes 125; with 10 sold, 115 are left.
            const double boughtCount = bought.count() + units.count();
            quantity(a, "buy_count_all", a.buyCountAll, boughtCount);
            quantity(a, "count_now", a.countNow, boughtCount - sold.count());
            quantity(a, "sell_count_all", a.sellCountAll, sold.count());
            money(a, "sell_value_all", a.sellValueAll, sold.amount());
            // Income taken as units is treated as money put back in, so its amount is part of what
            // was paid, as well as part of other_income below.
            money(a, "pay_first", a.payFirst, bought.amount() + units.amount());
            // What an investment owned before cost is in no row.
            if (a.payType == codes::kInvestBuyOwnedBefore) {
                // As for a physical asset owned before, only a lower bound can be tested: the
                // total must cover what its rows do record.
                if (cents(a.buyChargeAll) < cents(bought.amount() + units.amount()))
                    bad << QString("asset %1: buy_charge_all %2 below its rows' %3")
                               .arg(a.id)
                               .arg(num(a.buyChargeAll), num(bought.amount() + units.amount()));
            } else {
                money(a, "buy_charge_all", a.buyChargeAll, bought.amount() + units.amount());
            }
            money(a, "other_income", a.otherIncome, incomes.amount());
            // An investment has no later payments and no loan, so these columns must keep their
            // zero; a value here would mean that a booking meant for a physical asset touched it.
            money(a, "buy_add_charge", a.buyAddCharge, 0);
            money(a, "pay_borrow", a.payBorrow, 0);
            money(a, "return_borrow", a.returnBorrow, 0);
            code(a, "borrow_assets_id", a.borrowAssetsId, 0);
            code(a, "return_state", a.returnState, codes::kLoanNone);
            soldOut(a);
        }
    }
    return bad;
}

// The invariants of an open finance database.
QStringList checkFinance(db::Connection& c, const QList<MoneyOpening>& openings) {
    // Starts with SQLite's own check of the file, then the counters, then the figures. The order
    // matters, because rows read from a damaged file would give misleading messages.
    QStringList bad;
    QString err;
    db::Query q(&c);
    q.setSql(QStringLiteral("PRAGMA integrity_check"));
    // A sound database answers with the single word ok. Otherwise the message holds either the
    // error of the query or the first problem it reported.
    if (!q.open(err) || q.field(0).asString() != QLatin1String("ok"))
        return {QStringLiteral("integrity_check: ") +
                (err.isEmpty() ? q.field(0).asString() : err)};
    // Each counter holds the next id to hand out, so it must lie above the highest id in use. Item
    // ids are cast because, compared as text, 9 would sort above 10.
    const std::pair<int, const char*> counters[] = {
        {codes::kCounterJournal, "select max(seq_id) from payment_seq"},
        {codes::kCounterAsset, "select max(assets_id) from assets"},
        {codes::kCounterItem, "select max(cast(accbk_item as integer)) from acctbk_item_def"},
        {codes::kCounterBank, "select max(bank_id) from bank"},
        {codes::kCounterMember, "select max(user_id) from operator"}};
    for (const auto& [type, sql] : counters) {
        const double seq =
            scalar(c, QString("select SeqId from Seq where SeqType=%1").arg(type), err);
        const double top = scalar(c, QString::fromLatin1(sql), err);
        // A NaN top means an empty table, where any counter will do. A NaN counter, from a missing
        // or unreadable row, compares false with every number and is reported once the table has
        // ids: with a highest id of 19, a counter of 20 passes and 19 does not.
        if (!(seq > top || std::isnan(top)))
            bad << QString("counter %1 is %2, not above %3").arg(type).arg(seq).arg(top);
    }
    return bad << checkAgainstJournal(c, openings);
}

}  // namespace

// A function-local static, so the returned reference stays valid and the list is built on first
// use.
const QStringList& RekeyPasswords() {
    static const QStringList pw{QStringLiteral("Nw9k2p"), QStringLiteral("Pq7t3x")};
    return pw;
}

// Built once from the operations table, in its order. The lambda lets the list be filled and still
// be const.
const QStringList& OperationNames() {
    static const QStringList names = [] {
        QStringList n;
        for (const Operation& op : operations()) n << QString::fromLatin1(op.name);
        return n;
    }();
    return names;
}

// The same openings as SeedOpenings, keyed by the asset id as text.
QMap<QString, double> OpeningBalances() {
    return {{QStringLiteral("1"), kCashOpening}, {QStringLiteral("2"), kCardOpening}};
}

QList<MoneyOpening> SeedOpenings() { return {{1, kCash, kCashOpening}, {2, kCard, kCardOpening}}; }

// Expects a model on a fresh book and returns false with a reason in error as soon as a step
// fails. The steps build on each other: the money assets must exist before a purchase can be paid,
// the backup must be taken before the bookings, and the exit copy is made last so that it holds
// the complete seed.
bool Seed(TQvModel& model, QString& error) {
    // No login takes place here, so the current user is set by hand, to the user the bookings
    // name.
    CurrentUserId = QStringLiteral("100000");
    CurrentUserName = kAdmin;
    moneyAsset(model, 1, kCash, 10, kCashOpening, error);
    moneyAsset(model, 2, kCard, 12, kCardOpening, error);
    // Ids 1 and 2 were inserted without drawing from the counter. Moving it to 10 makes the first
    // purchase take id 10, which the constants at the top depend on.
    if (error.isEmpty())
        exec(model, QStringLiteral("update Seq set SeqId=10 where SeqType=3"), error);
    if (!error.isEmpty()) return false;
    // Backup 1 holds the book before the bookings below (the restore's source).
    manualBackup(QStringLiteral("开始"));
    // The chain stops at the first booking that fails, and its order decides the ids: house 10 and
    // loan 11, car 12 and loan 13, investment 14, bicycle 15, fund 16, fridge 17, computer 18 and
    // loan 19. A sale or repayment must come after the purchase it refers to.
    if (!buyFixed(QStringLiteral("住房"), "300000", "50000", 1, "250000", false) ||
        !buyFixed(QStringLiteral("汽车"), "80000", "30000", 1, "50000", false) ||
        !buyInvest(codes::kInvestBuyNew, "100", "1000", "10", 2, 0, false) ||
        !sell(codes::kSeqInvestSell, kInvest, "10", "110", 2, false) || !repay() ||
        // A row of every other kind, for its undo.
        !buyFixed(QStringLiteral("自行车"), "2000", "2000", 1, "0", false) ||
        !sell(codes::kSeqFixedSell, kBicycle, "1", "1500", 2, false) ||
        !buyInvest(codes::kInvestBuyNew, "30", "300", "10", 1, 0, false,
                   QStringLiteral("基金乙")) ||
        !buyInvest(codes::kInvestBuyMore, "20", "240", "12", 2, kInvest, false) || !addPay() ||
        !fixedIncome() || !investIncome(false) || !investIncome(true) ||
        // A purchase paid in full and a loan closed, each for its undo.
        !buyFixed(QStringLiteral("冰箱"), "3000", "3000", 1, "0", false) ||
        !buyFixed(QStringLiteral("电脑"), "6000", "1000", 1, "5000", false) ||
        !repay(kComputer, QStringLiteral("5000"), true)) {
        error = QStringLiteral("seed bookings failed");
        return false;
    }
    // An income, an expense and a transfer of 12.5 each, made through the real windows. Their
    // results tell nothing, so the count of kinds below is what shows whether they were booked.
    moneyWindow<TSeqMoneyInForm>([](TSeqMoneyInForm& w) { choose(w.CBToBook, kCash); });
    moneyWindow<TSeqMoneyOutForm>([](TSeqMoneyOutForm& w) { choose(w.CBFromBook, kCard); });
    moneyWindow<TSeqMoneyChgForm>([](TSeqMoneyChgForm& w) {
        choose(w.CBFromBook, kCard);
        choose(w.CBToBook, kCash);
    });
    QString missing;
    {
        db::Query q(&model.ConnectQV);
        // There are twelve kinds, as many as the shapes table in checkAgainstJournal has entries.
        // A lower count would leave some undo operation without a row to work on.
        q.setSql(QStringLiteral("select count(distinct seq_type) from payment_seq"));
        if (!q.open(missing) || q.field(0).asInteger() != 12)
            missing = QStringLiteral("the seed lacks a journal kind ") + missing;
    }
    if (!missing.isEmpty()) {
        error = missing;
        return false;
    }
    if (!exitCopy()) {
        error = QStringLiteral("seed exit copy failed");
        return false;
    }
    // The safety copy of the last booking stays: every operation replaces one.
    return true;
}

// Returns whether the name is known, not whether the operation succeeded. That is left to the
// prompts and the state of the book, since a run with an injected fault is expected to fail. The
// current user is set again because the operation may run in another process than the seed.
bool RunOperation(const QString& name) {
    CurrentUserId = QStringLiteral("100000");
    CurrentUserName = kAdmin;
    for (const Operation& op : operations())
        if (name == QLatin1String(op.name)) {
            op.run();
            return true;
        }
    return false;
}

// Every table except the counters, which may differ between two books that otherwise hold the same
// rows.
QStringList DumpFinance(TQvModel& model) {
    return dumpTables(model.ConnectQV, tablesOf(model.ConnectQV));
}

QStringList DumpCatalogue(TQvModel& model) {
    // The files are named by their place in the program folder, wherever that
    // is, or was: a folder copied whole keeps the paths its rows were written with.
    static const QRegularExpression folder(QStringLiteral("[^|]*/(data/bakdb/)"));
    // The backup time differs from run to run, so it is left out. The expression takes in
    // everything from the start of the cell: /tmp/a/data/bakdb/x becomes <folder>/data/bakdb/x.
    // Excluding the bar keeps a match from running over into the cells before it.
    return dumpTables(model.ConnectAll, {QStringLiteral("bak_db")}, {QStringLiteral("bak_time")})
        .replaceInStrings(folder, QStringLiteral("<folder>/\\1"));
}

// Keys join the database and the counter type, such as main/3 or all/1, so equal types in the two
// databases stay apart. A database that cannot be read adds no keys, which a comparison with a
// full map will show.
QMap<QString, int> Counters(TQvModel& model) {
    QMap<QString, int> out;
    for (const auto& [prefix, conn] :
         {std::pair{"main", &model.ConnectQV}, std::pair{"all", &model.ConnectAll}}) {
        db::Query q(conn);
        q.setSql(QStringLiteral("select SeqType, SeqId from Seq"));
        QString err;
        if (!q.open(err)) continue;
        for (q.first(); !q.eof(); q.next())
            out[QString::fromLatin1(prefix) + "/" + q.field(0).asString()] = q.field(1).asInteger();
    }
    return out;
}

// Checks a finance database by its path, for example a backup, over a connection of its own, so
// the open model is not involved. The file must open with the password now in the settings.
QStringList CheckFinanceFile(const QString& path, const QList<MoneyOpening>& openings) {
    QString password, err;
    if (!DatabasePassword(CurrentInstallSettings(), password, err)) return {err};
    db::Connection c;
    if (!c.open(path, password, err)) return {path + QStringLiteral(": ") + err};
    QStringList bad = checkFinance(c, openings);
    // Several files may be checked in a row, so each message is given the name of its file.
    for (QString& b : bad) b = QFileInfo(path).fileName() + QStringLiteral(": ") + b;
    return bad;
}

// Covers both open databases: the finance one through checkFinance, then the catalogue's backup
// counter and integrity. Unlike a damaged finance database, a damaged catalogue does not cut the
// list short.
QStringList CheckOpenModel(TQvModel& model, const QList<MoneyOpening>& openings) {
    QStringList bad = checkFinance(model.ConnectQV, openings);
    QString err;
    const double seq = scalar(model.ConnectAll, "select SeqId from Seq where SeqType=1", err);
    const double top = scalar(model.ConnectAll, "select max(bak_id) from bak_db", err);
    // The same rule as for the finance counters: it must be above the highest backup id, and a
    // catalogue without backups passes.
    if (!(seq > top || std::isnan(top)))
        bad << QString("backup counter %1, not above %2").arg(seq).arg(top);
    db::Query q(&model.ConnectAll);
    q.setSql(QStringLiteral("PRAGMA integrity_check"));
    if (!q.open(err) || q.field(0).asString() != QLatin1String("ok"))
        bad << QStringLiteral("catalogue integrity_check: ") + err + q.field(0).asString();
    return bad;
}

// Lists files that an interrupted write, restore, transaction or password change may leave behind,
// going by their names alone. The result is sorted, so lists can be compared directly.
QStringList LeftoverFiles(const QString& folder) {
    QStringList out;
    // Hidden has to be asked for: the temporary names that begin with a dot would not be listed
    // otherwise.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        // The first pattern is a leading dot and, at the end, another dot with six characters
        // after it, as in .book.mdb.aB3dE9. The length test asks for at least one character
        // between the two dots and keeps the index from going below zero.
        const bool temp = (name.startsWith(QLatin1Char('.')) && name.size() > 8 &&
                           name[name.size() - 7] == QLatin1Char('.')) ||
                          name.endsWith(QLatin1String(".tmp")) ||
                          name.endsWith(QLatin1String(".old")) ||
                          name.endsWith(QLatin1String(".pending")) ||
                          name.endsWith(QLatin1String("-journal")) ||
                          name.endsWith(QLatin1String(".rekey")) ||  // a password change's
                          name.endsWith(QLatin1String(".rekey-new")) ||
                          name.endsWith(QLatin1String(".rekey-old"));
        if (temp) out << QDir(folder).relativeFilePath(path);
    }
    out.sort();
    return out;
}

// A snapshot of the folder by relative path, so that copies in different places can be compared.
// Only hashes are kept, which is enough to tell whether a file changed.
QMap<QString, QByteArray> FolderFiles(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened still gets an entry, so it counts as present and is not
        // reported as gone.
        out[QDir(folder).relativeFilePath(path)] =
            f.open(QIODevice::ReadOnly)
                ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                : QByteArray("unreadable");
    }
    return out;
}

// Compares the folder with an earlier snapshot and with the catalogue. It reports catalogue rows
// without a file, new files that nothing explains, backups or pristine files that changed, and
// files that have gone. Allowed names the extra files an operation may create; rekeyed says that a
// password change has rewritten the files.
QStringList UnaccountedFiles(TQvModel& model, const QString& folder,
                             const QMap<QString, QByteArray>& before, const QStringList& allowed,
                             bool rekeyed) {
    QStringList bad;
    const QMap<QString, QByteArray> now = FolderFiles(folder);
    const QDir top(folder);
    // What the catalogue accounts for: each row's file, built as the program builds it.
    QSet<QString> catalogued;
    {
        db::Query q(&model.ConnectAll);
        q.setSql(QStringLiteral("select bak_id, bak_type from bak_db"));
        QString err;
        if (!q.open(err)) return {QStringLiteral("catalogue not read: ") + err};
        for (q.first(); !q.eof(); q.next()) {
            const QString file = BackupFileOfRow(q.field(0).asString(), q.field(1).asInteger());
            // An empty path means the row cannot be turned into a file name, so there is nothing
            // to look for in the folder.
            if (file.isEmpty()) {
                bad << QStringLiteral("catalogue row without a file of ours: ") +
                           q.field(0).asString();
                continue;
            }
            const QString rel = top.relativeFilePath(file);
            catalogued << rel;
            // Tested against the snapshot and not the disk, so both directions of the comparison
            // see the same moment.
            if (!now.contains(rel)) bad << QStringLiteral("catalogue row without its file: ") + rel;
        }
    }
    // Replaced by every booking that takes a copy and listed in no catalogue row, so it may appear
    // as new.
    const QString safetyCopy = QStringLiteral("data/bakdb/system/Ledgora.mdb");
    for (auto it = now.begin(); it != now.end(); ++it) {
        const QString& rel = it.key();
        if (before.contains(rel)) {
            // The backups (a user's own files among them) and the pristine files never change.
            const bool kept = (rel.startsWith(QLatin1String("data/bakdb/")) &&
                               rel.count(QLatin1Char('/')) == 2) ||
                              rel.startsWith(QLatin1String("data_init/"));
            // Exactly two slashes means a file directly in data/bakdb. The safety and exit copies
            // lie one folder deeper and may be replaced, as may the databases themselves. A
            // password change rewrites the contents, so the comparison is then skipped.
            if (kept && !rekeyed && before.value(rel) != it.value())
                bad << QStringLiteral("changed: ") + rel;
            continue;
        }
        if (catalogued.contains(rel) || rel == safetyCopy || allowed.contains(rel)) continue;
        bad << QStringLiteral("new and accounted for by neither the book nor the catalogue: ") +
                   rel;
    }
    // Nothing that was there before may disappear, whichever folder it is in; this test has no
    // exceptions.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!now.contains(it.key())) bad << QStringLiteral("gone: ") + it.key();
    return bad;
}

// Copies a folder with everything below it and stops at the first failure, leaving what was copied
// so far. The target should be new or empty, because QFile::copy does not overwrite an existing
// file and returns false.
bool CopyTree(const QString& from, const QString& to) {
    QDir src(from);
    if (!QDir().mkpath(to)) return false;
    // Hidden entries are included so that leftovers with a leading dot are copied too; without
    // NoDotAndDotDot the listing would hold the folder itself and its parent, and the recursion
    // would not end.
    for (const QFileInfo& e :
         src.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + e.fileName();
        if (e.isDir()) {
            if (!CopyTree(e.filePath(), target)) return false;
        } else if (!QFile::copy(e.filePath(), target)) {
            return false;
        }
    }
    return true;
}

}  // namespace reliability
