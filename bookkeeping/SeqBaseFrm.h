#pragma once
// The shape every journal-entry window shares: an MDI child (a plain widget
// that the main window wraps through ShowMdiChild) with a booking date, a
// member, a description, the inputs of its kind of booking and the buttons
// "确定", "取消", "返回". A window derives from TSeqBaseForm, builds its own
// .ui (which must hold the common controls under their names below), calls
// FrameCreate() after setupUi and implements SpAddClick and SpCancelClick by
// calling the named steps below in its own order.
//
// Every step that returns bool has shown its message when it returns false;
// the click then ends. The window frees itself when closed.

#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

#include "core/PubFun.h"

class QAbstractButton;
class QDate;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class QMdiArea;
class TAttachComboBox;
class TBookingWrite;
class TCurrencyEdit;
struct MoneyBooking;
struct BookingResult;

// The values of the common controls, taken at the collect step.
struct FrameValues {
    QString seqDate;     // TESqlDate as "yyyy-mm-dd"
    QString createDate;  // today as "yyyy-mm-dd"
    QString userId;      // code of CBOperator
    QString desc;        // MDesc exactly as typed (empty: stored as NULL)
};

class TSeqBaseForm : public QWidget {
    Q_OBJECT
public:
    ~TSeqBaseForm() override;

    // False when the layout lacked a control the window needs (the error has
    // been shown); such a window is closed instead of shown.
    bool FrameOk() const { return frameOk_; }

    // Today as the creation date display: 2024-03-05 gives "2024年3月5日".
    static QString ChineseDate(const QDate& date);
    // The code (Data) of the chosen entry; empty when none is chosen.
    static QString ComboCode(const TAttachComboBox* combo);

    // The common controls, found by object name in FrameCreate(); owned by the
    // window's layout.
    QDateEdit* TESqlDate = nullptr;         // booking date
    QLineEdit* ECreateDate = nullptr;       // today in Chinese form, read-only
    TAttachComboBox* CBOperator = nullptr;  // "操作成员:", no entry chosen
    QPlainTextEdit* MDesc = nullptr;        // "备注:"
    QAbstractButton* SpAdd = nullptr;       // "确定"
    QAbstractButton* SpCancel = nullptr;    // "取消"
    QAbstractButton* SpOut = nullptr;       // "返回"
    QWidget* Pan_Info = nullptr;            // the panel holding the inputs

protected:
    explicit TSeqBaseForm(QWidget* parent = nullptr);

    // FormCreate of the frame, after setupUi: finds the common controls (a
    // missing one is shown as an error and leaves FrameOk() false), sets
    // ECreateDate and TESqlDate to today, fills CBOperator with every member
    // (member 1 included, no blank, none chosen), connects SpAdd, SpCancel
    // and SpOut (close), and makes the window free itself when closed.
    // False: a control was missing; the window's own FormCreate stops too.
    bool FrameCreate();

    // The named control of the window's layout. A missing one (a layout that
    // does not match its window) is reported once as an error and clears
    // FrameOk(); the result is then null and the window must not be shown.
    template <typename T>
    T* NeedControl(const char* name) {
        T* w = findChild<T*>(QString::fromLatin1(name));
        if (!w) reportMissingControl(name);
        return w;
    }

    virtual void SpAddClick() = 0;
    virtual void SpCancelClick() = 0;
    void SpOutClick();

    // ---- after a change of the book made elsewhere
    // Runs when ConnectQV was reopened (a restore: every query was closed) or
    // another window committed a booking or an undo; during the window's own
    // "确定" a reopening waits until the click is over. The frame re-reads
    // the balance displays given to WatchBalanceDisplay(); a window that shows
    // more reads it again too. Nothing typed is touched and nothing is shown.
    virtual void BookChangedElsewhere();
    // The display shows the balance of the combo's asset (RefreshBalanceDisplay).
    void WatchBalanceDisplay(TAttachComboBox* combo, QLineEdit* display);

    // ---- check
    // The amount entry on edit: the trimmed text must be a plain decimal from
    // 0 to 99999999999 (digits and one point; else "请输入正确的"金额"！"),
    // round it to 2 decimals and write it back as general text, refuse an
    // exact "0" ("请输入大于0的"金额"！"). Warnings (ShowMsg 1) with focus on edit.
    // On success the edit holds the amount text of the journal row.
    bool CheckAmountEntry(QLineEdit* edit);
    // The combo shows no text: warning (ShowMsg 1) with the focus on it.
    bool CheckComboText(QComboBox* combo, const QString& message);

    // An amount of money in a currency edit, taken as the amount entry takes
    // it before the checks: a text that reads as a plain decimal is rounded to
    // cents and written back in the general format (3.00 becomes 3, 12.345678
    // 12.35), so that the checks compare what is stored. False, with the box
    // untouched, when it does not read: the window's own check refuses it with
    // its text. Quantities and unit prices are never taken this way.
    bool TakeAmount(TCurrencyEdit* edit);
    // True while TakeAmount writes a box back. A live rule that derives other
    // boxes from an amount returns at once then: it has already worked on the
    // rounded figure, and running again would overwrite what the user typed
    // since (a current price, the split of a loan).
    bool WritingBackAmount() const { return writingBack_ > 0; }
    // The amount a box holds as a booking will take it: its value rounded to
    // cents (0 when it does not read as a number). The live rules derive from
    // this, so a derived amount box never shows more than cents.
    static double AmountOf(const TCurrencyEdit* edit);

    // ---- collect
    FrameValues CollectFrame() const;
    // A money booking holding the frame's values; the rest is the window's.
    MoneyBooking CollectMoneyBooking() const;

    // ---- confirm: "确认要保存本次操作吗？" (Yes/No); false on No.
    bool ConfirmSave();

    // ---- safety copy: SaveSafetyCopy; its error text as an error (ShowMsg 2).
    bool TakeSafetyCopy();

    // ---- ids and balances
    // GetNextSeqId of the counter type (journal ids by default): the id is
    // drawn and the counter stored at once, so it stays used whatever follows.
    // False ends the click (GetNextSeqId has shown why).
    bool DrawSeqId(int& id, int counterType = 1);
    // GetAssetsBalance of the combo's asset; a failure shows its error text
    // (ShowMsg 2) and puts the focus on the combo.
    bool ReadBalance(TAttachComboBox* combo, double& balance);

    // ---- write: the failed step's text (ShowMsg 2; nothing when empty, as
    // when GetNextSeqId has shown why), then RestoreSafetyCopy when
    // needsRestore (its own error text as ShowMsg 2 when it fails).
    // True when the safety copy was put back.
    bool ReportWriteFailure(const QString& error, bool needsRestore, int level = 2);
    // The end of an asset booking's write step: true when it committed;
    // otherwise its one message and the restore it calls for.
    bool ReportBooking(const BookingResult& result);

    // ---- success: information (ShowMsg 0). The other open windows hear of
    // the booking once the click is over.
    void ShowSuccess(const QString& text);

    // ---- balance display and money-asset button
    // Display := "0"; when an entry is chosen and its balance reads, the
    // balance as general text. A failed read shows nothing.
    void RefreshBalanceDisplay(TAttachComboBox* combo, QLineEdit* display);
    // Refills a money-asset combo (kind 1, no blank, loans excluded) and
    // selects the entry of that asset id (none when absent).
    void ReloadMoneyAssets(TAttachComboBox* combo, const QString& assetsId);
    // TAssetsMoneyAddForm in create mode, shown modally. The new asset's id,
    // empty when none was created.
    QString RunMoneyAssetDialog();
    // The money-asset button: after a create, target is refilled and selects
    // the new asset; other (may be null) is refilled and keeps its entry by
    // id. Each display is refreshed after its refill. False: nothing created.
    bool MoneyAssetButton(TAttachComboBox* target, QLineEdit* targetDisplay,
                          TAttachComboBox* other = nullptr, QLineEdit* otherDisplay = nullptr);

    // CBOperator := no member.
    void ClearOperator();
    // The first entry of the combo; none when it is empty.
    static void SelectFirst(QComboBox* combo);

private:
    void reportMissingControl(const char* name);
    // SpAdd: SpAddClick, with the notices of a changed book held back until
    // it is over.
    void RunSpAddClick();
    void MainDbReopened();
    void BookChanged(QObject* origin);

    bool frameOk_ = true;
    bool inSpAdd_ = false;          // SpAddClick is running
    bool reopenedInSpAdd_ = false;  // ConnectQV was reopened during it
    bool committed_ = false;        // its booking was committed
    std::vector<std::pair<TAttachComboBox*, QLineEdit*>> balanceDisplays_;
    int writingBack_ = 0;  // above 0 while an amount box takes its rounded text
};

// Opens a booking window through ShowMdiChild; one whose layout lacks a named
// control (already reported) is closed again before it is ever painted.
template <class T>
T* ShowBookingChild(QMdiArea* area) {
    T* child = ShowMdiChild<T>(area);
    if (child && !child->FrameOk()) {
        QWidget* frame = child->parentWidget();
        while (frame && !frame->inherits("QMdiSubWindow")) frame = frame->parentWidget();
        (frame ? frame : static_cast<QWidget*>(child))->close();
        return nullptr;
    }
    return child;
}
