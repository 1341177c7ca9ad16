#pragma once
// The data module: both database connections and every named query of the
// program, with a data source (a grid model) per list query. One instance for
// the process (QvModel); tests build their own over a temporary program folder.

#include <QObject>
#include <QString>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"

class TQvModel : public QObject {
    Q_OBJECT
public:
    // programFolder: the folder of the program file, with or without a trailing
    // separator. Nothing is opened until DataModuleCreate().
    explicit TQvModel(const QString& programFolder, QObject* parent = nullptr);
    ~TQvModel() override;

    // Opens both databases; shows the failing step's error through ShowMsg.
    // whileOpening (if set) runs on this thread while the files open.
    void DataModuleCreate(const std::function<void()>& whileOpening = nullptr);

    const QString& ProgramFolder() const { return folder_; }  // trailing '/'
    QString MainDbPath() const;     // data/Ledgora.mdb
    QString AllDbPath() const;      // data/QuvanAll.mdb

    bool FDbReady = false;

    db::Connection ConnectQV;
    db::Connection ConnectAll;

    db::Query AdQuery;
    db::QueryModel DSQuery;
    db::Query AdQuery2;
    db::Query ADSelectAssets;
    db::QueryModel DSSelectAssets;
    db::Query ADQryAssets;
    db::QueryModel DSQryAssets;
    db::Query ADQryInvAssets;
    db::QueryModel DSQryInvAssets;
    db::Query ADFixAddPayAssets;
    db::QueryModel DSFixAddPayAssets;
    db::Query ADFixRetBorrAssets;
    db::QueryModel DSFixRetBorrAssets;
    db::Query ADFixInComeAssets;
    db::QueryModel DSFixInComeAssets;
    db::Query ADInvInComeAssets;
    db::QueryModel DSInvInComeAssets;
    db::Query ADQryAssetsAll;
    db::QueryModel DSQryAssetsAll;
    db::Query ADQryAssetsDetail;
    db::QueryModel DSQryAssetsDetail;
    db::Query ADQryPaymentSeq;
    db::QueryModel DsQryPaymentSeq;
    db::Query ADUndoPaymentSeq;
    db::QueryModel DsUndoPaymentSeq;
    db::Query ADStatSeqDetailIn;
    db::QueryModel DsStatSeqDetailIn;
    db::Query ADStatSeqDetailOut;
    db::QueryModel DsStatSeqDetailOut;

    db::Query AllAdQuery;
    db::Query AdQryBakDb;
    db::QueryModel DsQryBakDb;

    // The two notices of a changed book, for the open windows that show its
    // figures. Each is sent synchronously, on the GUI thread, once the step
    // that caused it is over.
    // ConnectQV was closed and opened again, or failed to open again
    // (RestoreFromFile and so RestoreSafetyCopy, ResetToInitialDb, a new
    // database password): every query on it was closed with it.
    void NotifyMainDbReopened() { emit MainDbReopened(); }
    // A booking or an undo was committed; origin is the window that made it
    // (it has refreshed itself already), null when none did.
    void NotifyBookChanged(QObject* origin) { emit BookChanged(origin); }

signals:
    void MainDbReopened();
    void BookChanged(QObject* origin);

private:
    QString folder_;
};

// The process-wide data module (set by the entry; tests set their own).
extern TQvModel* QvModel;
