#pragma once
// The small database and input functions every window shares, the two shared
// read queries (asset detail, journal list) and the whole-file copies of the
// finance database (safety copy, exit backup, restore, reset).
//
// All run on the GUI thread, on the query the caller passes; that query is
// closed and reopened, so the caller must not be reading it at the same time.
// Nothing here throws. Only the input checks and GetNextSeqId show anything.

#include <QString>

class QComboBox;
class QLineEdit;
class TAttachComboBox;

namespace db {
class Query;
}

// ---- Input checks: a warning with a single Yes button, focus on the control.

// False (after the warning) when the box has no entry chosen (index < 0).
bool RequireComboChoice(QComboBox* combo, const QString& message);
// False (after the warning) when the edit's text is empty; blanks count as input.
bool RequireEditText(QLineEdit* edit, const QString& message);

// ---- Next numbers of the reference-data editors.
// result: "-1" when the statement fails, "1" for no row or a NULL maximum,
// otherwise the maximum plus 1, as decimal text.

// Highest class below 999999 of the dictionary, plus 1.
void NextDictClass(db::Query& query, const QString& dictId, QString& result);
// Highest show_index below 999999 of the dictionary, plus 1.
void NextDictShowIndex(db::Query& query, const QString& dictId, QString& result);
// Highest show_index of all banks, plus 1.
void NextBankShowIndex(db::Query& query, QString& result);

// ---- Member lookup of the login and the password check.
// error empty: the member exists; plainPassword is then its deciphered password
// (empty for a member without one). Otherwise error says why ("该用户不存在",
// "校验用户出错：" + the driver's or the cipher's message) and name and
// plainPassword are empty.
void GetOperatorInfo(const QString& userId, QString& name, db::Query& query, QString& error,
                     QString& plainPassword);

// ---- Text maps: "text:code,text:code,..." for plain combo boxes.

// Fills the plain box with the dictionary's texts (blank first when addBlank is
// 1) and builds the map. A failed statement or no row: map empty, box untouched.
// A text holding "," or ":" is kept in the map in an escaped form that
// MapLookup and FillComboFromMap read back exactly.
void LoadDictComboWithMap(db::Query& query, const QString& dictId, QComboBox* combo, int addBlank,
                          QString& map);
// value := the code of the entry whose text is exactly key ("" when none).
// The callers pass separator "," and secondSeparator ":". Where a key may
// begin: mode 1 at the map's start or after secondSeparator, mode 2 only after
// separator (never the first entry), any other mode at the start or after
// separator.
void MapLookup(const QString& map, const QString& key, const QString& separator,
               const QString& secondSeparator, int mode, QString& value);
// Clears the plain box and adds the text part of every entry of the map
// (blank first when addBlank is 1).
void FillComboFromMap(const QString& map, const QString& entrySeparator,
                      const QString& fieldSeparator, QComboBox* combo, int addBlank);

// ---- Loaders into a code combo box (texts in Items, codes in Data).
// Each clears the box first; a failed statement or no row leaves it empty
// (no blank entry either). No entry is chosen afterwards (index -1).

// assetsType -1: every item; item 11 (the loans) only when includeLoanItem.
void LoadAcctbkItemsToAttachCombo(int assetsType, bool includeLoanItem, db::Query& query,
                                  TAttachComboBox* combo);
void LoadDictToAttachCombo(int dictId, bool addBlank, db::Query& query, TAttachComboBox* combo);
// The journal lists' pay-type box follows the kind chosen in seqType: with a
// kind, enabled and filled from the dictionary of that kind (blank first,
// first entry chosen); without one, emptied and disabled.
void LoadPayTypesOfSeqType(const TAttachComboBox* seqType, db::Query& query,
                           TAttachComboBox* payType);
void LoadBanksToAttachCombo(bool addBlank, db::Query& query, TAttachComboBox* combo);
void LoadOperatorsToAttachCombo(bool addBlank, bool includeMember1, db::Query& query,
                                TAttachComboBox* combo);
// The active assets of one kind: status 0, not the placeholder 0, not a loan.
void LoadAssetsToAttachCombo(int assetsType, bool addBlank, db::Query& query,
                             TAttachComboBox* combo);

// ---- Counters, balances, month boxes, code selection.

// Hands out the stored SeqId of the type and stores SeqId + 1. -1 after
// showing ShowMsg(0, ...) when the statement fails or the type has no row.
int GetNextSeqId(db::Query& query, int seqType);
// GetNextSeqId in its two halves, for a caller that stores the counter inside
// its own transaction: the stored SeqId (-1 after the same messages), and the
// statement that stores the next one.
int ReadNextSeqId(db::Query& query, int seqType);
QString StoreSeqIdSql();  // parameters :seq_id (the value to store) and :seq_type
// 0: balance read (query left open); -1: statement failed; -2: no such asset;
// -3: the balance is not a number. balance is 0 unless the result is 0.
int GetAssetsBalance(db::Query& query, const QString& assetsId, double& balance, QString& error);
// Makes a "yyyy-mm" month box (blanks for missing digits) a valid month.
void NormaliseMonthEdit(QLineEdit* edit);
// Chooses the first entry whose code (byCode) or text equals value exactly;
// none equal: no entry chosen.
void SelectAttachComboItem(TAttachComboBox* combo, const QString& value, bool byCode);

// ---- Shared read queries (left open on their result).

// The one asset with the display texts of its codes, 39 fields; the texts are
// reached as "i.name", "a.assets_name", "d1.class_note" ... "d6.class_note",
// "a1.assets_name", "p.name", everything else by its bare name. An unknown id
// gives an open query without rows and true. False: err += "查询资产错误," + message.
bool QueryAssetsDetail(db::Query& query, const QString& assetsId, int unitDictId, int payTypeDictId,
                       QString& err);
// Journal rows (17 fields, ascending seq_id), filtered by every argument that
// is not empty; dates "yyyy-mm-dd", both bounds inclusive; the asset filter
// matches either side. False: err := "查询记帐流水错误," + message.
bool QueryPaymentSeq(db::Query& query, const QString& assetsId, const QString& dateFrom,
                     const QString& dateTo, const QString& seqType, const QString& payType,
                     const QString& statType, const QString& status, const QString& userId,
                     QString& err);

// ---- Whole-file copies of the finance database (on QvModel->ConnectQV).
// True on success; on failure err says why. None runs while a transaction is
// open on ConnectQV. A file copied over the finance database replaces it only
// when complete; a failed replacement leaves the old file and ConnectQV open on it.
// Once ConnectQV was closed for a replacement, QvModel sends MainDbReopened
// before the function returns, whether it succeeded or not.

// Copies the finance database to data/bakdb/system/Ledgora.mdb.
bool SaveSafetyCopy(QString& err);
// RestoreFromFile of the safety copy ("备份数据不存在" when there is none).
bool RestoreSafetyCopy(QString& err);
// Puts a backup file in place of the finance database and reopens ConnectQV.
// The file must open with the installation's password and pass a check first.
bool RestoreFromFile(const QString& file, QString& err);
// Copies the finance database to data/bakdb/logout/Ledgora.mdb and records it
// as the one bak_db row of type 2.
bool AutoBackupAtExit(QString& err);
// Puts data_init/Ledgora_init.mdb in place of the finance database.
bool ResetToInitialDb(QString& err);
