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
#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "ui_BakDbFrm.h"

namespace {

constexpr int kDescChars = 32;
// Ids drawn in a row for files left behind under numbers the counter hands
// out again (a catalogue put back without its files' numbers).
constexpr int kMaxDraws = 100;

}  // namespace

void PlaceBackupWindow(QWidget* form) {
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!frame) return;
    // After ShowMdiChild has sized and placed the frame.
    QTimer::singleShot(0, frame, [frame] {
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint);
        if (QMdiArea* area = frame->mdiArea()) {
            const int room = area->viewport()->width();
            frame->move(std::max(0, (room - frame->width()) / 2), frame->y());
        }
        frame->show();
        if (QWidget* w = frame->widget()) w->setFocus();
    });
}

TBakDbForm::TBakDbForm(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TBakDbForm>()) {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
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
    PlaceBackupWindow(this);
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
    if (!CopyFileForce(source, target, 1, error)) {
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
        // A copy no catalogue row leads to would only fill the disk.
        QFile::remove(target);
        ShowMsg(2, QStringLiteral("记录备份信息错误,") + error);
        return;
    }
    ShowMsg(0, QStringLiteral("备份成功!"));
    EDesc->clear();
}
