#include "admin/BakDbFrm.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

#include "core/BackupFiles.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MdiArrange.h"
#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/db/Query.h"
#include "platform/sys/FileCopy.h"
#include "platform/sys/FileHook.h"
#include "ui_BakDbFrm.h"

namespace {

constexpr int kDescChars = 32;
// Ids drawn in a row for files left behind under numbers the counter hands
// out again (a catalogue put back without its files' numbers).
constexpr int kMaxDraws = 100;

const QLatin1String kMarkSuffix(".mdb.pending");

// What a mark holds: a file of the same name with anything else in it is
// not ours.
QByteArray markText(const QString& bakId) {
    return QByteArrayLiteral("Ledgora manual backup ") + bakId.toLatin1() + '\n';
}

bool isOurMark(const QFileInfo& mark, const QString& bakId) {
    if (mark.isSymLink() || !mark.isFile()) return false;
    QFile f(mark.filePath());
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(64) == markText(bakId);
}

// The counter's next number of the backups, -1 when it cannot be read.
qlonglong nextBackupNumber(db::Query& q) {
    q.setSql(QStringLiteral("select SeqId from Seq where SeqType=:t"));
    q.setParams({{QStringLiteral(":t"), codes::kCounterBackup}});
    QString error;
    if (!q.open(error) || q.eof()) return -1;
    return q.field(0).asInteger();
}

// 1: the catalogue has the manual row of the number, 0: it has none, -1: unknown.
int hasManualRow(db::Query& q, qlonglong bakId) {
    q.setSql(QStringLiteral("select count(*) from bak_db where bak_id=:id and bak_type=:t"));
    q.setParams({{QStringLiteral(":id"), bakId}, {QStringLiteral(":t"), codes::kBackupManual}});
    QString error;
    if (!q.open(error) || q.eof()) return -1;
    return q.field(0).asInteger() > 0 ? 1 : 0;
}

}  // namespace

QString PendingBackupMark(const QString& bakId) {
    return BackupFolder() + QLatin1Char('/') + bakId + kMarkSuffix;
}

int RemoveUnfinishedBackups() {
    if (!QvModel || !QvModel->ConnectAll.isOpen()) return 0;
    const QFileInfoList marks =
        QDir(BackupFolder())
            .entryInfoList({QStringLiteral("*") + kMarkSuffix}, QDir::Files | QDir::Hidden);
    if (marks.isEmpty()) return 0;
    db::Query q(&QvModel->ConnectAll);
    const qlonglong next = nextBackupNumber(q);
    if (next < 0) return 0;
    int removed = 0;
    for (const QFileInfo& mark : marks) {
        const QString id = mark.fileName().chopped(kMarkSuffix.size());
        bool number = false;
        const qlonglong bakId = id.toLongLong(&number);
        // A number the counter has not handed out was never one of ours.
        if (!IsAllDigits(id) || !number || bakId >= next || !isOurMark(mark, id)) continue;
        const int row = hasManualRow(q, bakId);
        if (row < 0) continue;
        if (row == 0) {
            const QFileInfo file(ManualBackupFile(id));
            if (file.isSymLink() || (file.exists() && !file.isFile())) continue;
            if (file.exists()) {
                if (!RemoveFile(file.filePath())) continue;
                ++removed;
            }
        }
        RemoveFile(mark.filePath());
    }
    return removed;
}

TBakDbForm::TBakDbForm(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TBakDbForm>()) {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    AskFixedMdiFrame(this);
    setWindowTitle(QStringLiteral("数据备份"));
    EDesc = ui->EDesc;
    SpSave = ui->SpSave;
    SpOut = ui->SpOut;
    ui->LDesc->setText(QStringLiteral("请输入备份说明："));
    SpSave->setText(QStringLiteral("备份"));
    SpOut->setText(QStringLiteral("返回"));
    EDesc->setMaxLength(kDescChars);
    setFocusProxy(EDesc);
    setTabOrder(EDesc, SpSave);
    setTabOrder(SpSave, SpOut);
    connect(SpSave, &QPushButton::clicked, this, &TBakDbForm::SpSaveClick);
    connect(SpOut, &QPushButton::clicked, this, &TBakDbForm::SpOutClick);
}

TBakDbForm::~TBakDbForm() = default;

void TBakDbForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_ || event->spontaneous()) return;
    placed_ = true;
    CentreWhenAlone(this, false);
}

void TBakDbForm::SpOutClick() { close(); }

void TBakDbForm::SpSaveClick() {
    const QString desc = TrimBlanks(EDesc->text());
    if (desc.isEmpty()) {
        ShowMsg(2, QStringLiteral("请输入备份说明"));
        EDesc->setFocus();
        return;
    }
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    db::Query& q = QvModel->AllAdQuery;
    int id = GetNextSeqId(q, codes::kCounterBackup);
    if (id == -1) return;

    const QString source = QvModel->MainDbPath();
    if (!QFileInfo::exists(source)) {
        ShowMsg(2,
                QStringLiteral("数据文件不存在:") + source + QStringLiteral(",请确认是否完整安装"));
        return;
    }
    QDir().mkpath(BackupFolder());
    // An older backup under the same number is never replaced: the next
    // number is drawn instead.
    QString target = ManualBackupFile(QString::number(id));
    for (int draws = 1; QFileInfo::exists(target) && draws < kMaxDraws; ++draws) {
        id = GetNextSeqId(q, codes::kCounterBackup);
        if (id == -1) return;
        target = ManualBackupFile(QString::number(id));
    }
    QString error;
    // Until its row is written the copy has a mark beside it, on disk before
    // the copy starts: a launch after a kill half-way knows the file as ours.
    const QString mark = PendingBackupMark(QString::number(id));
    if (const int err = WriteFileSafe(mark, markText(QString::number(id)), 0644, false)) {
        ShowMsg(2, SystemErrorText(err));
        return;
    }
    if (!CopyFileForce(source, target, 1, error)) {
        RemoveFile(mark);
        ShowMsg(2, error);
        return;
    }

    if (!ExecSql(q,
                 QStringLiteral("insert into bak_db values(:bak_id, :bak_time, :bak_desc, "
                                ":bak_file, :bak_type)"),
                 error,
                 {{QStringLiteral(":bak_id"), id},
                  {QStringLiteral(":bak_time"), now},
                  {QStringLiteral(":bak_desc"), desc},
                  {QStringLiteral(":bak_file"), target},
                  {QStringLiteral(":bak_type"), codes::kBackupManual}})) {
        // A copy no catalogue row leads to would only fill the disk. One
        // that will not go keeps its mark: the next launch tries again.
        if (RemoveFile(target) || !QFileInfo::exists(target)) RemoveFile(mark);
        ShowMsg(2, QStringLiteral("记录备份信息错误,") + error);
        return;
    }
    // The file has its row now; a mark left here is removed at the next launch.
    RemoveFile(mark);
    ShowMsg(0, QStringLiteral("备份成功!"));
    EDesc->clear();
}
