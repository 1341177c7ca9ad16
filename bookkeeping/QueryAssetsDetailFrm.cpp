/*
 * Shows one asset's stored details in a read-only style dialog fed by the data module's shared
 * ADQryAssetsDetail query. The constructor binds the edits to that query once; each showing
 * reopens it for the asset named by the F... members, which must therefore be set before the
 * dialog is shown. The asset type selects the dictionaries and whether the loan group appears, and
 * done closes the query again.
 */
#include "bookkeeping/QueryAssetsDetailFrm.h"

#include <QPushButton>
#include <QShowEvent>

#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/GridColumns.h"
#include "core/MessageFrm.h"
#include "core/QuvanFun.h"
#include "core/Rounding.h"
#include "platform/db/NumberText.h"
#include "platform/ui/DataEdit.h"
#include "ui_QueryAssetsDetailFrm.h"

namespace {

// Dialog heights in pixels, with and without the loan group.
constexpr int kHeightWithLoan = 615;
constexpr int kHeightWithoutLoan = 490;

}  // namespace

TQueryAssetsDetailForm::TQueryAssetsDetailForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TQueryAssetsDetailForm>()) {
    ui->setupUi(this);
    AlignGridColumns({ui->BasicLayout, ui->BorrowLayout}, {0, 2});
    GBBorrow = ui->GBBorrow;
    EDDiffValueReal = ui->EDDiffValueReal;
    ui->DEAcctBkTypeName->setReadOnly(true);
    EDDiffValueReal->setReadOnly(true);

    db::Query* q = &QvModel->ADQryAssetsDetail;
    // Field names carry the table aliases of the select, so they must follow any change to its
    // aliases. d1.class_note feeds three edits because the unit is repeated beside each quantity.
    const struct {
        TDataEdit* edit;
        const char* field;
    } bound[] = {
        {ui->DEName, "a.assets_name"},
        {ui->DEAssetsNbr, "assets_nbr"},
        {ui->DEAcctBkItemName, "i.name"},
        {ui->EDCountNow, "count_now"},
        {ui->EDUnit, "d1.class_note"},
        {ui->EDPayType, "d4.class_note"},
        {ui->EDPriceNow, "price_now"},
        {ui->EDStatus, "d2.class_note"},
        {ui->EDBalance, "balance"},
        {ui->EDBuyAddCharge, "buy_add_charge"},
        {ui->EDBuyCountAll, "buy_count_all"},
        {ui->EDUnitBuy, "d1.class_note"},
        {ui->EDSellCountAll, "sell_count_all"},
        {ui->EDUnitSell, "d1.class_note"},
        {ui->DEBuyCostPrice, "buy_cost_price"},
        {ui->EDSellPriceAll, "sell_price_all"},
        {ui->EDBuyChargeAll, "buy_charge_all"},
        {ui->EDSellValueAll, "sell_value_all"},
        {ui->EDOtherIncome, "other_income"},
        {ui->EDDiffType, "d3.class_note"},
        {ui->EDDiffValue, "diff_value"},
        {ui->EDPayFirst, "pay_first"},
        {ui->EDPayBorrow, "pay_borrow"},
        {ui->EDReturnState, "d5.class_note"},
        {ui->EDReturnBorrow, "return_borrow"},
        {ui->DEBorrName, "a1.assets_name"},
    };
    for (const auto& b : bound) b.edit->setDataSource(q, QString::fromLatin1(b.field));

    connect(ui->SpOut, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where the Ui class is complete, as unique_ptr needs that to delete it.
TQueryAssetsDetailForm::~TQueryAssetsDetailForm() = default;

void TQueryAssetsDetailForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window, and must not run the query again.
    if (!event->spontaneous()) FormShow();
}

void TQueryAssetsDetailForm::FormShow() {
    // These two edits are not bound to the query, so they are emptied first; otherwise the early
    // returns below would leave the previous asset's values standing.
    ui->DEAcctBkTypeName->clear();
    EDDiffValueReal->clear();
    db::Query& q = QvModel->ADQryAssetsDetail;
    int unitDict = 0, payDict = 0;
    if (FAssetsType == codes::kAssetFixed) {
        unitDict = codes::kDictFixedUnit;
        payDict = codes::kDictFixedPayType;
    } else if (FAssetsType == codes::kAssetInvest) {
        unitDict = codes::kDictInvestUnit;
        payDict = codes::kDictInvestPayType;
    } else {
        // Other asset types have no detail select here; closing the query keeps an earlier record
        // from staying behind the bound edits.
        q.close();
        GBBorrow->setVisible(false);
        resize(width(), kHeightWithoutLoan);
        return;
    }
    QString err;
    if (!QueryAssetsDetail(q, FAssetsId, unitDict, payDict, err)) {
        ShowMsg(2, err);
        return;
    }
    ui->DEAcctBkTypeName->setText(FAssetsTypeName);
    // The borrow id is compared as text, with "0" meaning no loan asset.
    const bool loan = FAssetsType == codes::kAssetFixed && FBorrowAssetsId != QLatin1String("0");
    GBBorrow->setVisible(loan);
    // A minimum height above the target would stop resize from shrinking the dialog.
    setMinimumHeight(0);
    resize(width(), loan ? kHeightWithLoan : kHeightWithoutLoan);
    // From the stored figures, not from the edits' texts; blank without a row.
    if (!q.eof()) {
        // diff_value as ComputeGainOrLoss builds it includes the other income, so subtracting that
        // leaves the result of the sale alone: 8.5 with income 1 shows 7.5. Rounding removes
        // binary residue from the subtraction.
        const double diff = q.fieldByName(QStringLiteral("diff_value")).asFloat();
        const double income = q.fieldByName(QStringLiteral("other_income")).asFloat();
        EDDiffValueReal->setText(db::FormatGeneral(RoundTo2(diff - income)));
    }
}

// Accepting, rejecting and the close button all end here, so the shared query is released
// whichever way the dialog is left.
void TQueryAssetsDetailForm::done(int result) {
    QvModel->ADQryAssetsDetail.close();
    QDialog::done(result);
}
