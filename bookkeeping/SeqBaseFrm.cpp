/*
 * Gives booking windows their common frame: it binds the controls, checks amounts, collects the
 * entries, handles safety copies and reports results. FrameCreate has to succeed before the other
 * methods may touch a control. A click on SpAdd goes through RunSpAddClick, which sets flags
 * around SpAddClick, puts off refreshes that arrive meanwhile and announces the change if
 * ShowSuccess was reached. Registered pairs of combo and display are read again when the book
 * changes elsewhere or the database is reopened.
 */
#include "bookkeeping/SeqBaseFrm.h"

#include <QAbstractButton>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <cmath>

#include "bookkeeping/AssetsMoneyAddFrm.h"
#include "bookkeeping/BookingWrites.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/QuvanFun.h"
#include "core/Rounding.h"
#include "platform/db/NumberText.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/Prompter.h"

namespace {

// A plain decimal: digits with at most one point, no sign, no exponent.
bool isPlainDecimal(const QString& text) {
    // "12", "12." and ".5" match; an empty text, a lone ".", "-1" and "1e5" do not.
    static const QRegularExpression re(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    return re.match(text).hasMatch();
}

}  // namespace

TSeqBaseForm::TSeqBaseForm(QWidget* parent) : QWidget(parent) {
    // Closing deletes the window, so it has to be created with new, and no pointer to it may be
    // used after close().
    setAttribute(Qt::WA_DeleteOnClose);
}

TSeqBaseForm::~TSeqBaseForm() = default;

QString TSeqBaseForm::ChineseDate(const QDate& date) {
    // Month and day are not padded: March gives "3月", not "03月".
    return QString::number(date.year()) + QStringLiteral("年") + QString::number(date.month()) +
           QStringLiteral("月") + QString::number(date.day()) + QStringLiteral("日");
}

QString TSeqBaseForm::ComboCode(const TAttachComboBox* combo) { return combo->CurrentCode(); }

void TSeqBaseForm::reportMissingControl(const char* name) {
    if (!frameOk_) return;  // one message per window
    frameOk_ = false;
    ShowMsg(2, QStringLiteral("窗体缺少控件：") + QString::fromLatin1(name));
}

bool TSeqBaseForm::FrameCreate() {
    TESqlDate = NeedControl<QDateEdit>("TESqlDate");
    ECreateDate = NeedControl<QLineEdit>("ECreateDate");
    CBOperator = NeedControl<TAttachComboBox>("CBOperator");
    MDesc = NeedControl<QPlainTextEdit>("MDesc");
    SpAdd = NeedControl<QAbstractButton>("SpAdd");
    SpCancel = NeedControl<QAbstractButton>("SpCancel");
    SpOut = NeedControl<QAbstractButton>("SpOut");
    Pan_Info = NeedControl<QWidget>("Pan_Info");
    // Controls are looked up first and tested once here, because the lines below use the pointers
    // without a check.
    if (!frameOk_) return false;

    const QDate today = QDate::currentDate();
    ECreateDate->setReadOnly(true);
    ECreateDate->setText(ChineseDate(today));
    TESqlDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    TESqlDate->setCalendarPopup(true);
    TESqlDate->setDate(today);
    LoadOperatorsToAttachCombo(false, true, QvModel->AdQuery, CBOperator);
    // Has to follow the loading, so that the window starts with no operator chosen.
    ClearOperator();

    connect(SpAdd, &QAbstractButton::clicked, this, &TSeqBaseForm::RunSpAddClick);
    connect(QvModel, &TQvModel::MainDbReopened, this, &TSeqBaseForm::MainDbReopened);
    connect(QvModel, &TQvModel::BookChanged, this, &TSeqBaseForm::BookChanged);
    connect(SpCancel, &QAbstractButton::clicked, this, [this] { SpCancelClick(); });
    connect(SpOut, &QAbstractButton::clicked, this, &TSeqBaseForm::SpOutClick);
    return true;
}

void TSeqBaseForm::SpOutClick() { close(); }

// ---- after a change of the book made elsewhere

void TSeqBaseForm::RunSpAddClick() {
    // The flags are reset before each run, so an earlier booking cannot trigger a refresh or a
    // notice for this one.
    inSpAdd_ = true;
    reopenedInSpAdd_ = false;
    committed_ = false;
    SpAddClick();
    inSpAdd_ = false;
    // A failed booking restored the safety copy: its own panel was closed too.
    if (reopenedInSpAdd_) BookChangedElsewhere();
    // The window passes itself as origin, and BookChanged skips the window that made the change.
    if (committed_) QvModel->NotifyBookChanged(this);
}

void TSeqBaseForm::MainDbReopened() {
    // During a booking the reopening is only noted. The refresh reads through the shared AdQuery,
    // which booking steps such as DrawSeqId and ReadBalance use too, so it waits until SpAddClick
    // has returned.
    if (inSpAdd_)
        reopenedInSpAdd_ = true;
    else
        BookChangedElsewhere();
}

void TSeqBaseForm::BookChanged(QObject* origin) {
    if (origin != this && !inSpAdd_) BookChangedElsewhere();
}

void TSeqBaseForm::BookChangedElsewhere() {
    for (const auto& [combo, display] : balanceDisplays_) RefreshBalanceDisplay(combo, display);
}

void TSeqBaseForm::WatchBalanceDisplay(TAttachComboBox* combo, QLineEdit* display) {
    // A pair with a null member is left out, so the refresh loop can use both pointers unchecked.
    if (combo && display) balanceDisplays_.emplace_back(combo, display);
}

void TSeqBaseForm::ClearOperator() { CBOperator->setCurrentIndex(-1); }

void TSeqBaseForm::SelectFirst(QComboBox* combo) {
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// ---- check

bool TSeqBaseForm::CheckAmountEntry(QLineEdit* edit) {
    // The edit's typing filter is not enough: the program or a paste may have
    // set any text, so the range 0 .. 99999999999 is enforced here too.
    const QString text = edit->text().trimmed();
    bool ok = isPlainDecimal(text);
    // ok is used again for the conversion, so a digit string too long for a double is refused as
    // well.
    const double value = ok ? text.toDouble(&ok) : 0;
    if (!ok || !std::isfinite(value) || value > 99999999999.0) {
        edit->setFocus();
        ShowMsg(1, QStringLiteral("请输入正确的\"金额\"！"));
        return false;
    }
    // Rounding comes before the zero test: "0.004" becomes "0" and is refused. The rounded text
    // stays in the edit, so later readers see the checked amount.
    edit->setText(db::FormatGeneral(RoundTo2(value)));
    if (edit->text() == QLatin1String("0")) {
        edit->setFocus();
        ShowMsg(1, QStringLiteral("请输入大于0的\"金额\"！"));
        return false;
    }
    return true;
}

bool TSeqBaseForm::TakeAmount(TCurrencyEdit* edit) {
    double value = 0;
    if (!edit->readPlain(value)) return false;
    // setText emits textChanged; while writingBack_ is above 0 a handler can tell this change from
    // typing. A counter, unlike a flag, also survives nested calls.
    ++writingBack_;
    edit->setText(db::FormatGeneral(RoundTo2(value)));
    --writingBack_;
    return true;
}

double TSeqBaseForm::AmountOf(const TCurrencyEdit* edit) { return RoundTo2(edit->value()); }

bool TSeqBaseForm::CheckComboText(QComboBox* combo, const QString& message) {
    if (!combo->currentText().isEmpty()) return true;
    combo->setFocus();
    ShowMsg(1, message);
    return false;
}

// ---- collect

FrameValues TSeqBaseForm::CollectFrame() const {
    FrameValues v;
    v.seqDate = TESqlDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Taken from the clock at saving and not from ECreateDate, which keeps the day the window was
    // opened and is written in Chinese form.
    v.createDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    v.userId = ComboCode(CBOperator);
    v.desc = MDesc->toPlainText();
    return v;
}

MoneyBooking TSeqBaseForm::CollectMoneyBooking() const {
    const FrameValues f = CollectFrame();
    MoneyBooking b;
    b.seqDate = f.seqDate;
    b.createDate = f.createDate;
    b.userId = f.userId;
    b.desc = f.desc;
    return b;
}

// ---- confirm, safety copy, ids and balances

bool TSeqBaseForm::ConfirmSave() {
    return ui::Question(this, QStringLiteral("提示"), QStringLiteral("确认要保存本次操作吗？"));
}

bool TSeqBaseForm::TakeSafetyCopy() {
    QString err;
    // Has to run before the first write of a booking, because ReportWriteFailure goes back to this
    // copy.
    if (SaveSafetyCopy(err)) return true;
    ShowMsg(2, err);
    return false;
}

bool TSeqBaseForm::DrawSeqId(int& id, int counterType) {
    id = GetNextSeqId(QvModel->AdQuery, counterType);
    // On failure id holds -1 and no message is shown here; telling the user is left to the caller.
    return id != -1;
}

bool TSeqBaseForm::ReadBalance(TAttachComboBox* combo, double& balance) {
    QString err;
    if (GetAssetsBalance(QvModel->AdQuery, ComboCode(combo), balance, err) == 0) return true;
    combo->setFocus();
    ShowMsg(2, err);
    return false;
}

// ---- write, success

bool TSeqBaseForm::ReportWriteFailure(const QString& error, bool needsRestore, int level) {
    if (!error.isEmpty()) ShowMsg(level, error);
    // False covers two cases, no restore needed and a restore that failed; true means the safety
    // copy is back in place.
    if (!needsRestore) return false;
    QString err;
    if (RestoreSafetyCopy(err)) return true;
    ShowMsg(2, err);
    return false;
}

bool TSeqBaseForm::ReportBooking(const BookingResult& result) {
    if (result.ok) return true;
    ReportWriteFailure(result.error, result.needsRestore, result.level);
    return false;
}

void TSeqBaseForm::ShowSuccess(const QString& text) {
    // Makes RunSpAddClick notify the other windows once SpAddClick returns, so call this only
    // after the booking has been written.
    committed_ = true;
    ShowMsg(0, text);
}

// ---- balance display and money-asset button

void TSeqBaseForm::RefreshBalanceDisplay(TAttachComboBox* combo, QLineEdit* display) {
    // Set first, so that a missing choice or a failed read shows 0 and not the balance of the
    // asset chosen before. A read error is not reported here.
    display->setText(QStringLiteral("0"));
    if (combo->currentText().isEmpty() || combo->currentIndex() < 0) return;
    double balance = 0;
    QString err;
    if (GetAssetsBalance(QvModel->AdQuery, ComboCode(combo), balance, err) == 0)
        display->setText(db::FormatGeneral(balance));
}

void TSeqBaseForm::ReloadMoneyAssets(TAttachComboBox* combo, const QString& assetsId) {
    LoadAssetsToAttachCombo(codes::kAssetMoney, false, QvModel->AdQuery, combo);
    // Loading fills the list anew, so the selection has to be made again by id.
    SelectAttachComboItem(combo, assetsId, true);
}

QString TSeqBaseForm::RunMoneyAssetDialog() {
    TAssetsMoneyAddForm dlg(this);
    dlg.FMode = 0;
    dlg.exec();
    return dlg.FAssetsId;
}

bool TSeqBaseForm::MoneyAssetButton(TAttachComboBox* target, QLineEdit* targetDisplay,
                                    TAttachComboBox* other, QLineEdit* otherDisplay) {
    // By id: two assets may share a name.
    const QString newId = RunMoneyAssetDialog();
    if (newId.isEmpty()) return false;
    // Must be read before the reload replaces the items of the other combo. Both lists are loaded
    // again so that the new asset can be chosen in either, while the other one keeps its asset.
    const QString otherId = other ? ComboCode(other) : QString();
    ReloadMoneyAssets(target, newId);
    RefreshBalanceDisplay(target, targetDisplay);
    if (other) {
        ReloadMoneyAssets(other, otherId);
        RefreshBalanceDisplay(other, otherDisplay);
    }
    return true;
}
