/*
 * Links the program's queries to two database connections and its grid models to the queries, then
 * opens both databases in a separate step. The constructor does only the linking, so the object
 * can exist before its files are open; DataModuleCreate opens them and records the outcome in
 * FDbReady. The program folder is normalised once, and both database paths are built on it.
 */
#include "core/DateModel.h"

#include <QDir>

#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "platform/db/SqlFunctions.h"
#include "platform/sys/Gbk.h"

TQvModel* QvModel = nullptr;

namespace {
// On Windows "C:\App" becomes "C:/App/", so callers can append "data/..." without adding a
// separator.
QString withSlash(const QString& folder) {
    QString f = QDir::fromNativeSeparators(folder);
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return f;
}
}  // namespace

TQvModel::TQvModel(const QString& programFolder, QObject* parent)
    : QObject(parent), folder_(withSlash(programFolder)) {
    // Text order of the Chinese locale for statements that order by text.
    db::SetTextCompare([](const QString& a, const QString& b) { return CompareGbk(a, b); });

    // A new query on the main database must join this list, and needs a setQuery line below if a
    // grid shows it; AdQuery2 has no model.
    for (db::Query* q : {&AdQuery, &AdQuery2, &ADSelectAssets, &ADQryAssets, &ADQryInvAssets,
                         &ADFixAddPayAssets, &ADFixRetBorrAssets, &ADFixInComeAssets,
                         &ADInvInComeAssets, &ADQryAssetsAll, &ADQryAssetsDetail,
                         &ADQryPaymentSeq, &ADUndoPaymentSeq, &ADStatSeqDetailIn,
                         &ADStatSeqDetailOut})
        q->setConnection(&ConnectQV);
    AllAdQuery.setConnection(&ConnectAll);
    AdQryBakDb.setConnection(&ConnectAll);

    DSQuery.setQuery(&AdQuery);
    DSSelectAssets.setQuery(&ADSelectAssets);
    DSQryAssets.setQuery(&ADQryAssets);
    DSQryInvAssets.setQuery(&ADQryInvAssets);
    DSFixAddPayAssets.setQuery(&ADFixAddPayAssets);
    DSFixRetBorrAssets.setQuery(&ADFixRetBorrAssets);
    DSFixInComeAssets.setQuery(&ADFixInComeAssets);
    DSInvInComeAssets.setQuery(&ADInvInComeAssets);
    DSQryAssetsAll.setQuery(&ADQryAssetsAll);
    DSQryAssetsDetail.setQuery(&ADQryAssetsDetail);
    DsQryPaymentSeq.setQuery(&ADQryPaymentSeq);
    DsUndoPaymentSeq.setQuery(&ADUndoPaymentSeq);
    DsStatSeqDetailIn.setQuery(&ADStatSeqDetailIn);
    DsStatSeqDetailOut.setQuery(&ADStatSeqDetailOut);
    DsQryBakDb.setQuery(&AdQryBakDb);
}

TQvModel::~TQvModel() {
    ConnectQV.close();
    ConnectAll.close();
    // Another instance may have been made current meanwhile, so the pointer is cleared only if it
    // still names this one.
    if (QvModel == this) QvModel = nullptr;
}

QString TQvModel::MainDbPath() const { return folder_ + QStringLiteral("data/Ledgora.mdb"); }
QString TQvModel::AllDbPath() const { return folder_ + QStringLiteral("data/QuvanAll.mdb"); }

void TQvModel::DataModuleCreate(const std::function<void()>& whileOpening) {
    // Reset first, so that a failed repeat call does not leave the flag true from an earlier
    // success.
    FDbReady = false;
    QString error;
    // The catalogue counts only when the main database opened.
    if (ConnectStartDbs(ConnectQV, ConnectAll, folder_, error, whileOpening))
        FDbReady = true;
    else
        ShowMsg(2, error);
}
