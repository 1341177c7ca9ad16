#pragma once
// The fixed codes that the program itself tests or writes. Their display texts
// live in dict_def; every other code is the user's and is never named here.

namespace codes {

// ---- Dictionary numbers (dict_def.dict_id) of the main database.
constexpr int kDictAssetKind = 1;    // acctbk_item_def.assets_type
constexpr int kDictStatType = 2;     // payment_seq.stat_type
constexpr int kDictAssetStatus = 4;  // assets.status
constexpr int kDictDiffType = 6;     // assets.diff_type
constexpr int kDictReturnState = 7;  // assets.return_state
constexpr int kDictSeqType = 10;     // payment_seq.seq_type
// A journal row's pay_type is a class of the dictionary numbered by its seq_type.
constexpr int kDictIncomeType = 11;
constexpr int kDictExpenseType = 12;
constexpr int kDictTransferType = 13;
constexpr int kDictFixedAddPayType = 16;
constexpr int kDictFixedIncomeType = 21;
constexpr int kDictInvestIncomeType = 22;
// The units of asset kind k are dictionary kDictUnitBase + k.
constexpr int kDictUnitBase = 100;
constexpr int kDictMoneyUnit = 101;
constexpr int kDictFixedUnit = 102;
constexpr int kDictInvestUnit = 103;
constexpr int kDictFixedPayType = 132;   // assets.pay_type of physical assets
constexpr int kDictInvestPayType = 133;  // assets.pay_type of investments
constexpr int kDictInvestIncomeMode = 1001;
// Backup catalogue: the names of bak_db.bak_type.
constexpr int kDictBackupType = 1;

// A dictionary entry with this class is a system entry; new classes and
// display positions are taken below it.
constexpr int kSystemClass = 999999;

// ---- Asset kinds (dictionary 1).
constexpr int kAssetMoney = 1;
constexpr int kAssetFixed = 2;
constexpr int kAssetInvest = 3;

// ---- Asset status (dictionary 4); only kStatusNormal is offered for booking.
constexpr int kStatusNormal = 0;
constexpr int kStatusCancelled = 1;
constexpr int kStatusSoldOut = 2;
constexpr int kStatusLoanRepaid = 3;

// ---- Statistics type (dictionary 2): only this one is counted.
constexpr int kStatCounted = 0;

// ---- Gain or loss (dictionary 6).
constexpr int kDiffNone = 0;
constexpr int kDiffGain = 1;
constexpr int kDiffLoss = 2;

// ---- Loan state (dictionary 7).
constexpr int kLoanNone = 0;  // no loan, or repaid
constexpr int kLoanOutstanding = 1;

// ---- Journal kinds (payment_seq.seq_type, dictionary 10).
constexpr int kSeqIncome = 11;
constexpr int kSeqExpense = 12;
constexpr int kSeqTransfer = 13;
constexpr int kSeqFixedBuyPaid = 14;
constexpr int kSeqFixedBuyLoan = 15;
constexpr int kSeqFixedAddPay = 16;
constexpr int kSeqFixedSell = 17;
constexpr int kSeqInvestBuy = 18;
constexpr int kSeqInvestSell = 19;
constexpr int kSeqLoanRepay = 20;
constexpr int kSeqFixedIncome = 21;
constexpr int kSeqInvestIncome = 22;
// The pay_type of kinds 14, 15, 17, 18, 19 and 20.
constexpr int kFixedPayTypeClass = 1;

// ---- Pay types of physical assets (dictionary 132); 2 to 4 are bank loans.
constexpr int kFixedPayFull = 1;
constexpr int kFixedPayOwnedBefore = 5;

// ---- Purchase methods of investments (dictionary 133).
constexpr int kInvestBuyNew = 1;
constexpr int kInvestBuyMore = 2;
constexpr int kInvestBuyOwnedBefore = 3;

// ---- Income modes of investments (dictionary 1001).
constexpr int kIncomeModeCash = 1;
constexpr int kIncomeModeUnits = 2;

// ---- The unit of every money asset and loan (dictionary 101).
constexpr int kUnitMoney = 1;

// ---- Assets.
constexpr int kNoAsset = 0;  // the placeholder row that stands for no asset

// ---- Account-book items; codes below kSystemItemLimit are system items.
constexpr int kItemLoan = 11;
constexpr int kItemSingleInvest = 33;  // investments with a fixed quantity of one
constexpr int kSystemItemLimit = 100;

// ---- Members.
constexpr int kMemberInternal = 1;    // never offered for login
constexpr int kMemberAdmin = 100000;  // sees the administration menus, never deleted

// ---- Banks: ids below kSystemBankLimit are system banks.
constexpr int kSystemBankLimit = 1000;

// ---- Counter types (Seq.SeqType) of the main database.
constexpr int kCounterJournal = 1;  // payment_seq.seq_id
constexpr int kCounterItem = 2;     // acctbk_item_def.accbk_item
constexpr int kCounterAsset = 3;    // assets.assets_id
constexpr int kCounterBank = 4;     // bank.bank_id
constexpr int kCounterMember = 5;   // operator.user_id
// Counter type of the backup catalogue.
constexpr int kCounterBackup = 1;  // bak_db.bak_id

// ---- Backup types (bak_db.bak_type).
constexpr int kBackupManual = 1;
constexpr int kBackupAtExit = 2;

}  // namespace codes
