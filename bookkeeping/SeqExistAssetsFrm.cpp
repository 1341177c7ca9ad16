/*
 * Keeps a booking window tied to one registered asset through two pieces of shared state: the id
 * text in the hidden EAssetsId and the row of the panel query in setup_. ExistCreate() stores the
 * setup and closes the query, the Bind methods attach read-only edits to it, and SpSelectClick()
 * then fills both from the picker. Checks and derived windows read the old values back through the
 * Panel accessors, so what is checked is the row on display. The id can be set while the query has
 * no row, which is why the two are tested separately.
 */
#include "bookkeeping/SeqExistAssetsFrm.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "bookkeeping/QueryAssetsDetailFrm.h"
#include "bookkeeping/SelectAssetsFrm.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/QuvanFun.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataEdit.h"

ExistAssetsSetup ExistAssetsSetup::Fixed(db::Query* panel, const QString& returnState) {
    // The braces fill ExistAssetsSetup in the order its fields are declared. The two dictionary
    // ids are both ints, so swapping them would still compile; keep unit before pay type.
    return {QString::number(codes::kAssetFixed), returnState, panel, codes::kDictFixedUnit,
            codes::kDictFixedPayType};
}

ExistAssetsSetup ExistAssetsSetup::Invest(db::Query* panel) {
    return {QString::number(codes::kAssetInvest), QString(), panel, codes::kDictInvestUnit,
            codes::kDictInvestPayType};
}

TSeqExistAssetsForm::TSeqExistAssetsForm(QWidget* parent) : TSeqBaseForm(parent) {}

TSeqExistAssetsForm::~TSeqExistAssetsForm() = default;

// setup_ is stored before anything else because BindPanel() and the click handlers take the query
// from it. A derived window binds its panel only after this has returned true.
bool TSeqExistAssetsForm::ExistCreate(const ExistAssetsSetup& setup) {
    setup_ = setup;
    SpSelect = NeedControl<QAbstractButton>("SpSelect");
    EAssetsId = NeedControl<QLineEdit>("EAssetsId");
    SpQryDetail = NeedControl<QAbstractButton>("SpQryDetail");
    // One test covers the three lookups above, since NeedControl() clears FrameOk() for a missing
    // control. It has to stand before the first use of the pointers.
    if (!FrameOk() || !setup_.panel) return false;
    EAssetsId->setVisible(false);
    EAssetsId->clear();
    setup_.panel->close();
    connect(SpSelect, &QAbstractButton::clicked, this, &TSeqExistAssetsForm::SpSelectClick);
    connect(SpQryDetail, &QAbstractButton::clicked, this, &TSeqExistAssetsForm::SpQryDetailClick);
    return true;
}

TDataEdit* TSeqExistAssetsForm::BindPanel(const char* editName, const char* field) {
    TDataEdit* edit = NeedControl<TDataEdit>(editName);
    // A missing edit is passed over so that the remaining binds still run; the derived window
    // tests FrameOk() once after its last bind.
    if (edit) {
        edit->setReadOnly(true);
        edit->setDataSource(setup_.panel, QString::fromLatin1(field));
    }
    return edit;
}

void TSeqExistAssetsForm::BindAssetPanel(const char* extraEdit, const char* extraField) {
    BindPanel("DEName", "a.assets_name");
    BindPanel("DEAssetsNbr", "assets_nbr");
    BindPanel("DEAcctBkItemName", "i.name");
    BindPanel(extraEdit, extraField);
    BindPanel("EDCountNow", "count_now");
    BindPanel("EDUnit", "d1.class_note");
    BindPanel("DEBuyCostPrice", "buy_cost_price");
    BindPanel("EDPriceNow", "price_now");
    BindPanel("EDBalance", "balance");
}

void TSeqExistAssetsForm::BindLoanPanel() {
    BindPanel("EDPayType", "d4.class_note");
    BindPanel("EDReturnState", "d5.class_note");
    BindPanel("EDPayBorrow", "pay_borrow");
    BindPanel("EDReturnBorrow", "return_borrow");
}

// The null test covers a window whose layout had no EAssetsId. The empty id then makes
// RefreshPanel(), ReadChosenAssetAgain() and SpQryDetailClick() return before they use the query.
QString TSeqExistAssetsForm::AssetsId() const {
    return EAssetsId ? EAssetsId->text().trimmed() : QString();
}

bool TSeqExistAssetsForm::PanelHasRow() const {
    return setup_.panel && setup_.panel->active() && !setup_.panel->eof();
}

db::Field TSeqExistAssetsForm::PanelField(const QString& name) const {
    // A closed or empty query yields a default field, so callers need no row test of their own:
    // PanelNumber("count_now") is then 0 and CheckStillHeld() refuses.
    if (!PanelHasRow()) return db::Field();
    return setup_.panel->fieldByName(name);
}

QString TSeqExistAssetsForm::PanelText(const QString& name) const {
    return PanelField(name).asString();
}

double TSeqExistAssetsForm::PanelNumber(const QString& name) const {
    return PanelField(name).asFloat();
}

void TSeqExistAssetsForm::SetPickerFilters(TSelectAssetsForm& picker) const {
    picker.FAssetsType = setup_.assetsType;
    picker.FReturnState = setup_.returnState;
}

void TSeqExistAssetsForm::SpSelectClick() {
    QString id;
    {
        TSelectAssetsForm picker(this);
        SetPickerFilters(picker);
        picker.exec();
        // Leaving the picker without a choice keeps the former asset, its panel and the typed
        // inputs.
        if (!picker.FSelected) return;
        // The id is copied out while the picker still exists; the block ends its life before the
        // panel query and AssetChosen() run.
        id = QvModel->ADSelectAssets.fieldByName(QStringLiteral("assets_id")).asString();
    }
    if (id.isEmpty()) return;
    // The new id stays even when the query below fails. CheckAssetChosen() still refuses then,
    // because the panel shows no name.
    EAssetsId->setText(id);
    QString err;
    if (!QueryAssetsDetail(*setup_.panel, id, setup_.unitDictId, setup_.payTypeDictId, err)) {
        AssetLookupFailed();
        ShowMsg(2, err);
        return;
    }
    AssetChosen();
}

void TSeqExistAssetsForm::SpQryDetailClick() {
    const QString id = AssetsId();
    // Only the id is tested, so the dialog also opens when the panel has no row; the texts passed
    // on are then empty.
    if (id.isEmpty()) return;
    TQueryAssetsDetailForm detail(this);
    detail.FAssetsId = id;
    detail.FAssetsType = PanelField(QStringLiteral("assets_type")).asInteger();
    detail.FAssetsTypeName = PanelText(QStringLiteral("d6.class_note"));
    detail.FBorrowAssetsId = PanelText(QStringLiteral("borrow_assets_id"));
    detail.exec();
}

bool TSeqExistAssetsForm::RefreshPanel() {
    const QString id = AssetsId();
    // With nothing chosen there is nothing to read again, which counts as success.
    if (id.isEmpty()) return true;
    QString err;
    if (QueryAssetsDetail(*setup_.panel, id, setup_.unitDictId, setup_.payTypeDictId, err))
        return true;
    ShowMsg(2, err);
    return false;
}

void TSeqExistAssetsForm::ReadChosenAssetAgain() {
    const QString id = AssetsId();
    if (id.isEmpty()) return;
    QString err;
    // Not a choice of the user's: no message, and what they typed stays.
    if (!QueryAssetsDetail(*setup_.panel, id, setup_.unitDictId, setup_.payTypeDictId, err)) return;
    // Reached only after a successful read, so no row means the asset is gone. After a failed read
    // the id is kept and the next change of the book can try again with it.
    if (!PanelHasRow()) EAssetsId->clear();
}

void TSeqExistAssetsForm::BookChangedElsewhere() {
    ReadChosenAssetAgain();
    // This reads the balance directly, so a derived window need not give CBPayAssets to
    // WatchBalanceDisplay().
    if (CBPayAssets && EPayAssetsBlc) CBPayAssetsChange();
    TSeqBaseForm::BookChangedElsewhere();
}

void TSeqExistAssetsForm::EnableControls(const QStringList& names, bool enabled) {
    for (const QString& n : names)
        if (QWidget* w = findChild<QWidget*>(n)) w->setEnabled(enabled);
}

// The constant false lets a check hand the refusal on as its own result with "return Refuse(...)".
bool TSeqExistAssetsForm::Refuse(QWidget* focus, const QString& text) {
    if (focus) focus->setFocus();
    ShowMsg(1, text);
    return false;
}

bool TSeqExistAssetsForm::CheckAssetChosen(const QString& text) {
    if (AssetsId().isEmpty() || PanelText(QStringLiteral("a.assets_name")).isEmpty())
        return Refuse(nullptr, text);
    return true;
}

bool TSeqExistAssetsForm::CheckStillHeld() {
    // Written as a negated "greater than" so that a value that is not a number is refused as well
    // as 0 and below; 0.5 passes.
    if (!(PanelNumber(QStringLiteral("count_now")) > 0))
        return Refuse(findChild<QWidget*>(QStringLiteral("EDCountNow")),
                      QStringLiteral("当前数量必须大于0"));
    return true;
}

void TSeqExistAssetsForm::CBPayAssetsChange() { RefreshBalanceDisplay(CBPayAssets, EPayAssetsBlc); }

void TSeqExistAssetsForm::SpAddPayClick() { MoneyAssetButton(CBPayAssets, EPayAssetsBlc); }
