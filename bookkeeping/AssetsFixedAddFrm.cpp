/*
 * Lets the user change an asset's account item, name, number and current price, and saves them
 * with a balance worked out from the stored quantity. Showing the dialog runs FormShow, which puts
 * the F fields into the controls and reads the quantity; from then on ShowValue follows each
 * change of the price. SpSaveClick checks the input, updates the row and, on success alone, copies
 * the new values back into the F fields, sets FSaved and closes the dialog. Preview and save share
 * readPrice and BalanceOf.
 */
#include "bookkeeping/AssetsFixedAddFrm.h"

#include <QRegularExpression>
#include <QShowEvent>
#include <algorithm>

#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "core/QuvanFun.h"
#include "core/Rounding.h"
#include "platform/db/NumberText.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/Prompter.h"
#include "ui_AssetsFixedAddFrm.h"

namespace {

// Limits for typing; setTextKeepingLimit raises them for a stored text that is already longer.
constexpr int kNameChars = 32;
constexpr int kLinkChars = 128;

// A typing limit that never cuts a longer text the program shows.
void setTextKeepingLimit(QLineEdit* edit, const QString& text, int limit) {
    // The limit has to be set before the text, because QLineEdit cuts a text to its current
    // maximum length. A name of 40 characters with a limit of 32 gets a limit of 40.
    edit->setMaxLength(std::max(limit, int(text.size())));
    edit->setText(text);
}

// A price as the currency edit takes it: a plain decimal within its range.
bool readPrice(const QString& text, double& value) {
    // Accepts "12", "12.", "12.50" and ".5"; refuses an empty text, ".", "-1", "1e3" and "1,000".
    static const QRegularExpression re(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!re.match(text).hasMatch()) return false;
    bool ok = false;
    value = text.toDouble(&ok);  // QString::toDouble reads the C locale's way
    // value may already be overwritten when the result is false, so use it after a true result
    // only.
    return ok && value <= TCurrencyEdit::kMaxValue;
}

}  // namespace

// assetsType selects the account items offered and whether the value is visible; priceName appears
// in the message for an invalid price. QvModel must be set up before a form is built, because its
// query loads the items here.
TAssetsEditFormBase::TAssetsEditFormBase(int assetsType, const QString& priceName, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::AssetsEditForm>()), priceName_(priceName) {
    ui->setupUi(this);
    // A dialog frame: a title and a close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    ui->LAccbkItem->setText(QStringLiteral("资产科目:"));
    ui->LName->setText(QStringLiteral("资产名称:"));
    ui->LLink->setText(QStringLiteral("资产编号:"));
    ui->LPriceNow->setText(QStringLiteral("当前单价:"));
    ui->LValue->setText(QStringLiteral("当前总价值:"));
    ui->SpSave->setText(QStringLiteral("保存"));
    ui->SpOut->setText(QStringLiteral("返回"));
    ui->SpSave->setDefault(true);
    ui->EName->setMaxLength(kNameChars);
    ui->ELink->setMaxLength(kLinkChars);
    ui->EPriceNow->setText(QStringLiteral("0"));
    ui->EValue->setText(QStringLiteral("0"));
    // The value is what a save stores (price times the stored quantity), so
    // it follows the price and takes no typing.
    ui->EValue->setReadOnly(true);
    const bool invest = assetsType == codes::kAssetInvest;
    // The asset type affects the visibility alone; ShowValue fills the field for the other types
    // too.
    ui->LValue->setVisible(invest);
    ui->EValue->setVisible(invest);
    connect(ui->EPriceNow, &QLineEdit::textChanged, this, &TAssetsEditFormBase::ShowValue);

    // Loaded before the first show, since FormShow selects the asset's item from this list.
    LoadAcctbkItemsToAttachCombo(assetsType, true, QvModel->AdQuery, ui->CBAccbkItem);

    connect(ui->SpSave, &QPushButton::clicked, this, &TAssetsEditFormBase::SpSaveClick);
    connect(ui->SpOut, &QPushButton::clicked, this, &TAssetsEditFormBase::SpOutClick);
}

// Defined here, where the generated Ui class is complete, because std::unique_ptr needs the full
// type to delete it.
TAssetsEditFormBase::~TAssetsEditFormBase() = default;

void TAssetsEditFormBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. Running FormShow for them would overwrite what the user has typed.
    if (!event->spontaneous()) FormShow();
}

void TAssetsEditFormBase::FormShow() {
    // Cleared on each show, so that a dialog opened again and closed without saving does not
    // report the earlier save.
    FSaved = false;
    setTextKeepingLimit(ui->EName, FAssetsName, kNameChars);
    setTextKeepingLimit(ui->ELink, FLink, kLinkChars);
    // Has to come before the price is set, because a changed price text runs ShowValue, which uses
    // this quantity.
    countRead_ = ReadStoredCount(countNow_);
    ui->EPriceNow->setText(FPriceNow);
    // textChanged is not emitted when the new price equals the text already there, so the value is
    // refreshed explicitly.
    ShowValue();
    SelectAttachComboItem(ui->CBAccbkItem, FAcctbkItem, true);
    ui->EName->setFocus();
}

// Returns false both for a failed query and for an asset that no longer exists, and then leaves
// count untouched. A row with a null quantity still counts as found. The field is taken before the
// query is closed.
bool TAssetsEditFormBase::ReadStoredCount(db::Field& count) {
    db::Query& q = QvModel->AdQuery;
    QString error;
    const bool found =
        OpenSql(q, QStringLiteral("select count_now from assets where assets_id = :id"), error,
                {{QStringLiteral(":id"), FAssetsId.trimmed().toLongLong()}}) &&
        !q.eof();
    if (found) count = q.field(0);
    q.close();
    return found;
}

// Used for the preview and the save, so that the same price and quantity give the same figure in
// both: 1.25 times 3 is 3.75.
double TAssetsEditFormBase::BalanceOf(double price, const db::Field& count) {
    return RoundTo2(price * count.asFloat());
}

void TAssetsEditFormBase::ShowValue() {
    double price = 0;
    // Nothing to show for a price a save would refuse, or an asset that is gone.
    if (!countRead_ || !readPrice(ui->EPriceNow->text().trimmed(), price)) {
        ui->EValue->clear();
        return;
    }
    ui->EValue->setText(db::FormatGeneral(BalanceOf(price, countNow_)));
}

void TAssetsEditFormBase::SpOutClick() { reject(); }

// Puts the focus on the field first, so the user is back in it once the message closes.
bool TAssetsEditFormBase::fail(QWidget* focus, const QString& text) {
    focus->setFocus();
    ui::Warning(this, QStringLiteral("警告"), text);
    return false;
}

// The checks run from top to bottom and the first one that fails ends the save with the dialog
// still open. Texts are trimmed first, so blanks alone count as empty.
void TAssetsEditFormBase::SpSaveClick() {
    FSaved = false;
    // Each value is taken before it is checked (the register reads them back).
    const QString itemName = ui->CBAccbkItem->currentText();
    if (itemName.isEmpty()) {
        fail(ui->CBAccbkItem, QStringLiteral("请选择资产科目！"));
        return;
    }
    const QString item = ui->CBAccbkItem->CurrentCode();
    const QString name = ui->EName->text().trimmed();
    if (name.isEmpty()) {
        fail(ui->EName, QStringLiteral("请选输入资产名称！"));
        return;
    }
    const QString link = ui->ELink->text().trimmed();
    if (link.isEmpty()) {
        fail(ui->ELink, QStringLiteral("请选输入资产编号！"));
        return;
    }
    const QString priceText = ui->EPriceNow->text().trimmed();
    if (priceText.isEmpty()) {
        fail(ui->EPriceNow, QStringLiteral("请选输入当前单价！"));
        return;
    }
    double price = 0;
    if (!readPrice(priceText, price)) {
        ui->EPriceNow->setFocus();
        ShowMsg(1, QStringLiteral("请输入正确的\"") + priceName_ + QStringLiteral("\"！"));
        return;
    }
    ui->EPriceNow->setText(db::FormatGeneral(RoundTo2(price)));

    // The balance comes from the stored quantity, not from the grid's cell,
    // and the update holds only while that quantity is still the stored one.
    const qlonglong id = FAssetsId.trimmed().toLongLong();
    db::Query& q = QvModel->AdQuery;
    QString error;
    bool written = false;
    double balance = 0;
    db::Field count;
    // If the quantity cannot be read, written stays false and the user gets the same message as
    // for a failed update.
    if (ReadStoredCount(count)) {
        balance = BalanceOf(price, count);
        // The where clause repeats the quantity the balance was computed from. If it was 100 at
        // the read and has become 80 since, no row matches, rowsAffected is 0 and the save counts
        // as failed. The comparison uses "is" so that a null quantity matches null, which "="
        // would not do.
        written = ExecSql(q,
                          QStringLiteral("update assets set assets_name = :name, "
                                         "assets_nbr = :nbr, price_now = :price, "
                                         "balance = :balance, acctbk_item = :item "
                                         "where assets_id = :id and count_now is :count"),
                          error,
                          {{QStringLiteral(":name"), name},
                           {QStringLiteral(":nbr"), link},
                           {QStringLiteral(":price"), price},
                           {QStringLiteral(":balance"), balance},
                           {QStringLiteral(":item"), item.toLongLong()},
                           {QStringLiteral(":id"), id},
                           {QStringLiteral(":count"),
                            count.isNull() ? QVariant() : QVariant(count.asFloat())}}) &&
                  q.rowsAffected() == 1;
    }
    if (!written) {
        ui::Warning(this, QStringLiteral("警告"),
                    QStringLiteral("更新") + QStringLiteral("失败！"));
        return;
    }
    // Reached only after the row was written, so a failed save leaves the earlier values in these
    // fields.
    FAcctbkItemName = itemName;
    FAcctbkItem = item;
    FAssetsName = name;
    FLink = link;
    FPriceNow = db::FormatGeneral(price);
    FBalance = db::FormatGeneral(balance);
    FSaved = true;
    ui::Information(this, QStringLiteral("提示"),
                    QStringLiteral("更新") + QStringLiteral("成功！"));
    accept();
}

// Supplies the asset type, the price's name and the title; loading, checking and saving are the
// base class's work.
TAssetsFixedAddForm::TAssetsFixedAddForm(QWidget* parent)
    : TAssetsEditFormBase(codes::kAssetFixed, QStringLiteral("单价"), parent) {
    setWindowTitle(QStringLiteral("修改实物类资产"));
}
