#pragma once
// The booking window of an asset already in the register (sales, additional
// payment, loan repayment, other income). How a derived window uses it:
//   1. Derive from TSeqExistAssetsForm; its .ui holds the frame's controls plus
//      SpSelect, a hidden EAssetsId, SpQryDetail and the panel's TDataEdits.
//   2. In the constructor, after setupUi: FrameCreate(), then ExistCreate()
//      with the window's row (picker filters, panel query of the data module,
//      unit and pay-type dictionaries); stop when either returns false.
//   3. Bind the panel with BindAssetPanel() (and BindLoanPanel() for the loan
//      rows), each further edit with BindPanel("EDUnitSell", "d1.class_note").
//   4. Override AssetChosen() for the window's own steps after a choice
//      (enable inputs by PanelNumber("count_now") ...); it runs after every
//      successful QueryAssetsDetail of SpSelect, also when the panel is empty.
//      AssetLookupFailed() runs instead when that query fails.
//   5. In SpAddClick read the chosen id with AssetsId() and the old values with
//      PanelNumber/PanelText; after a booking call RefreshPanel().
//   6. A window paid from or into a money asset points CBPayAssets,
//      EPayAssetsBlc and SpAddPay at its controls and connects them to
//      CBPayAssetsChange and SpAddPayClick. Its checks refuse with Refuse(),
//      CheckAssetChosen() and CheckStillHeld().
//   7. After a restore or a booking or undo in another window the base reads
//      the chosen asset and the balance of CBPayAssets again by itself
//      (BookChangedElsewhere); AssetChosen() does not run then.
// Everything here shows its own messages; the window frees itself when closed.

#include <QString>

#include "bookkeeping/SeqBaseFrm.h"

class TCurrencyEdit;
class TDataEdit;
class TSelectAssetsForm;
namespace db {
class Query;
class Field;
}  // namespace db

// The window's row of the existing-asset table.
struct ExistAssetsSetup {
    QString assetsType;   // picker FAssetsType: "2" physical, "3" investment
    QString returnState;  // picker FReturnState ("1": outstanding loans only); empty: none
    db::Query* panel = nullptr;  // the window's own query of the data module
    int unitDictId = 0;          // 102 or 103
    int payTypeDictId = 0;       // 132 or 133

    // A physical asset's row (returnState as above) and an investment's.
    static ExistAssetsSetup Fixed(db::Query* panel, const QString& returnState = QString());
    static ExistAssetsSetup Invest(db::Query* panel);
};

class TSeqExistAssetsForm : public TSeqBaseForm {
    Q_OBJECT
public:
    ~TSeqExistAssetsForm() override;

    QAbstractButton* SpSelect = nullptr;     // opens the picker
    QLineEdit* EAssetsId = nullptr;          // hidden: the chosen asset's id as text
    QAbstractButton* SpQryDetail = nullptr;  // "查询资产详细信息"
    // The money asset paid from or into, with its balance and "增加货币类资产";
    // set by the window (the probe windows of the tests have none).
    TAttachComboBox* CBPayAssets = nullptr;
    TCurrencyEdit* EPayAssetsBlc = nullptr;
    QAbstractButton* SpAddPay = nullptr;

    // The trimmed EAssetsId; empty while nothing is chosen.
    QString AssetsId() const;
    db::Query& PanelQuery() const { return *setup_.panel; }
    const ExistAssetsSetup& Setup() const { return setup_; }
    // The panel query is open and on a row.
    bool PanelHasRow() const;
    // A field of the panel's row by its name in the detail query ("count_now",
    // "d1.class_note"...); null without a row.
    db::Field PanelField(const QString& name) const;
    QString PanelText(const QString& name) const;    // general format for numbers
    double PanelNumber(const QString& name) const;   // 0 for null or text

    // SpSelect: the picker with the window's filters; on a confirmed choice
    // with an id, EAssetsId := the id, QueryAssetsDetail on the panel query
    // (failure: AssetLookupFailed(), then its text as ShowMsg 2), then
    // AssetChosen().
    void SpSelectClick();
    // SpQryDetail: the detail dialog for the chosen asset (none: nothing).
    void SpQryDetailClick();
    // QueryAssetsDetail again for AssetsId(), after a booking. False: its
    // error text has been shown (ShowMsg 2).
    bool RefreshPanel();
    // QueryAssetsDetail again for AssetsId(), silently, when the book changed
    // elsewhere: an asset gone since empties the panel and EAssetsId; a failed
    // read leaves the panel empty and the id as it was.
    void ReadChosenAssetAgain();
    // CBPayAssets: its balance into EPayAssetsBlc.
    void CBPayAssetsChange();
    // SpAddPay: a new money asset, chosen in CBPayAssets.
    void SpAddPayClick();

protected:
    explicit TSeqExistAssetsForm(QWidget* parent = nullptr);

    // After FrameCreate(): finds SpSelect, EAssetsId and SpQryDetail (a missing
    // one is the frame's error), hides EAssetsId, closes the panel query so the
    // panel shows empty, and connects both buttons. False: stop creating.
    bool ExistCreate(const ExistAssetsSetup& setup);
    // Binds the named TDataEdit of the layout to a field of the panel query;
    // a missing edit is the frame's error (null result).
    TDataEdit* BindPanel(const char* editName, const char* field);
    // The rows every window's panel shows, in this order: name, number, item,
    // the window's own figure (extraEdit on extraField), current quantity,
    // unit, cost price, current price, balance.
    void BindAssetPanel(const char* extraEdit, const char* extraField);
    // The loan rows of a physical asset: pay type, loan state, loan, repaid.
    void BindLoanPanel();
    // Sets the picker's filters; the default sets FAssetsType and FReturnState.
    virtual void SetPickerFilters(TSelectAssetsForm& picker) const;
    // The window's own steps after a choice (the panel query has been opened).
    virtual void AssetChosen() {}
    // The window's own steps when the query of a choice failed (before its
    // message is shown).
    virtual void AssetLookupFailed() {}
    // The chosen asset and the balance of CBPayAssets read again; the inputs
    // and the enabled state of every control stay.
    void BookChangedElsewhere() override;
    // Enables or disables the named controls (missing names are ignored).
    void EnableControls(const QStringList& names, bool enabled);
    // A refused input: the focus on the control (when one is named), then the
    // warning (ShowMsg 1). Always false.
    static bool Refuse(QWidget* focus, const QString& text);
    // An asset is chosen and the panel shows its name; else text is refused
    // without a focus.
    bool CheckAssetChosen(const QString& text);
    // The chosen asset's current quantity is above 0; else "当前数量必须大于0"
    // is refused with the focus on EDCountNow.
    bool CheckStillHeld();

private:
    ExistAssetsSetup setup_;
};
