#include "admin/SysConfigFrm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "core/MessageFrm.h"
#include "core/PubFun.h"
#include "platform/sys/Gbk.h"
#include "ui_SysConfigFrm.h"

namespace {

const QString kSection = QString::fromLatin1(kSysConfigSection);
constexpr int kCountChars = 2;
constexpr int kPathChars = 200;

// A typing limit that never cuts a longer text the program puts there.
void setTextKeepingLimit(QLineEdit* edit, const QString& text, int limit) {
    edit->setMaxLength(std::max(limit, int(text.size())));
    edit->setText(text);
}

// Typed characters other than digits and the point are dropped; keys without
// a printable character (Backspace, Enter, arrows, Delete, short cuts) pass.
bool dropsKey(const QKeyEvent* e) {
    for (const QChar c : e->text()) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) continue;
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')) continue;
        return true;
    }
    return false;
}

}  // namespace

TSysConfigForm::TSysConfigForm(QWidget* parent, const QString& iniFile)
    : QDialog(parent),
      ui(std::make_unique<Ui::TSysConfigForm>()),
      ini_(iniFile.isEmpty() ? QuvanIniPath() : iniFile) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("系统配置"));
    EErrCount = ui->EErrCount;
    ELockTime = ui->ELockTime;
    EPhoto = ui->EPhoto;
    EMusic = ui->EMusic;
    SpSelectImage = ui->SpSelectImage;
    SpSelectMusic = ui->SpSelectMusic;
    BtnRegister = ui->BtnRegister;
    BtnCancel = ui->BtnCancel;

    ui->LErrCount->setText(QStringLiteral("登陆允许错误次数："));
    ui->LLockTime->setText(QStringLiteral("自动锁屏幕等待时长："));
    ui->LLockUnit->setText(QStringLiteral("(分钟)"));
    ui->LPhoto->setText(QStringLiteral("主界面背景图片："));
    ui->LMusic->setText(QStringLiteral("背景音乐(mp3)："));
    SpSelectImage->setText(QStringLiteral("选择..."));
    SpSelectImage->setToolTip(QStringLiteral("选择背景图案"));
    SpSelectMusic->setText(QStringLiteral("选择..."));
    SpSelectMusic->setToolTip(QStringLiteral("选择背景图案"));
    BtnRegister->setText(QStringLiteral("确定"));
    BtnRegister->setToolTip(QStringLiteral("确定"));
    BtnCancel->setText(QStringLiteral("取消"));
    BtnRegister->setDefault(true);

    for (QLineEdit* e : {EErrCount, ELockTime}) {
        e->setMaxLength(kCountChars);
        e->installEventFilter(this);
        // A composed text would pass by the key filter.
        e->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    EPhoto->setMaxLength(kPathChars);
    EMusic->setMaxLength(kPathChars);

    // The pickers are clicked, not tabbed to.
    SpSelectImage->setFocusPolicy(Qt::NoFocus);
    SpSelectMusic->setFocusPolicy(Qt::NoFocus);
    setTabOrder(EErrCount, ELockTime);
    setTabOrder(ELockTime, EPhoto);
    setTabOrder(EPhoto, EMusic);
    setTabOrder(EMusic, BtnRegister);
    setTabOrder(BtnRegister, BtnCancel);

    connect(SpSelectImage, &QPushButton::clicked, this, &TSysConfigForm::SpSelectImageClick);
    connect(SpSelectMusic, &QPushButton::clicked, this, &TSysConfigForm::SpSelectMusicClick);
    connect(BtnRegister, &QPushButton::clicked, this, &TSysConfigForm::BtnRegisterClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TSysConfigForm::BtnCancelClick);
}

TSysConfigForm::~TSysConfigForm() = default;

void TSysConfigForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    FormShow();
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void TSysConfigForm::FormShow() {
    const struct {
        const char* key;
        QLineEdit* edit;
        int limit;
    } fields[] = {{"Max_Count", EErrCount, kCountChars},
                  {"LockM", ELockTime, kCountChars},
                  {"Photo", EPhoto, kPathChars},
                  {"Music", EMusic, kPathChars}};
    for (const auto& f : fields) {
        QString value;
        IniReadString(ini_, kSection, QString::fromLatin1(f.key), value);
        setTextKeepingLimit(f.edit, value, f.limit);
    }
    EErrCount->setFocus();
}

bool TSysConfigForm::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == EErrCount || watched == ELockTime) && event->type() == QEvent::KeyPress &&
        dropsKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TSysConfigForm::SpSelectImageClick() {
    QString file;
    // Lower and upper case: the desktop's own file dialog may tell them apart.
    AskOpenFileName(QStringLiteral("图像文件(JPG/JPGE/BMP)|*.jpg;*.jpeg;*.bmp;*.JPG;*.JPEG;*.BMP"),
                    QStringLiteral("请选择图像文件(1024×768)"), file, this);
    setTextKeepingLimit(EPhoto, file, kPathChars);
}

void TSysConfigForm::SpSelectMusicClick() {
    QString file;
    AskOpenFileName(QStringLiteral("音频文件(mp3/wma)|*.mp3;*.wma"),
                    QStringLiteral("请选择音频文件(mp3或wma)"), file, this);
    setTextKeepingLimit(EMusic, file, kPathChars);
}

QString TSysConfigForm::CountValue(const QString& text, const QString& fallback) {
    const QString t = TrimBlanks(text);
    return IsAllDigits(t) ? t : fallback;
}

void TSysConfigForm::BtnRegisterClick() {
    const QList<IniValue> defaults = SysConfigDefaults();
    const QList<IniValue> values = {
        {defaults[0].key, CountValue(EErrCount->text(), defaults[0].value)},
        {defaults[1].key, CountValue(ELockTime->text(), defaults[1].value)},
        {defaults[2].key, TrimBlanks(EPhoto->text())},
        {defaults[3].key, TrimBlanks(EMusic->text())},
    };
    QString notHeld;
    if (!IniWriteAll(ini_, kSection, values, &notHeld)) {
        // The user must know the settings were not kept, and may correct and retry.
        if (notHeld.isEmpty()) {
            ShowMsg(2, QStringLiteral("保存系统配置失败，无法写入配置文件:") + ini_);
            return;
        }
        ShowMsg(2, QStringLiteral("保存系统配置失败，以下字符无法用GBK编码保存：") + notHeld);
        for (QLineEdit* e : {EPhoto, EMusic}) {
            if (!NotInGbk(e->text()).isEmpty()) {
                e->setFocus();
                break;
            }
        }
        return;
    }
    accept();
}

void TSysConfigForm::BtnCancelClick() { reject(); }
