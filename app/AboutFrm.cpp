#include "app/AboutFrm.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "core/PubFun.h"
#include "ui_AboutFrm.h"

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TAboutForm>()) {
    InitFormsResources();
    ui_->setupUi(this);
    Image1 = ui_->Image1;
    LbSoftName = ui_->LbSoftName;
    Label1 = ui_->Label1;
    LVec = ui_->LVec;
    BtnOk = ui_->BtnOk;

    setFixedSize(size());
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(QStringLiteral(":/forms/about_picture.png")));
    QFont title = LbSoftName->font();
    title.setPointSize(18);
    title.setBold(true);
    LbSoftName->setFont(title);
    Label1->setText(QStringLiteral("版本信息："));
    BtnOk->setText(QStringLiteral("确定"));

    connect(BtnOk, &QPushButton::clicked, this, &TAboutForm::BtnOkClick);
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::FormShow() {
    LbSoftName->setText(FProductName);
    setWindowTitle(QStringLiteral("关于") + FProductName);
    LVec->setText(FVersion);
}

void TAboutForm::showEvent(QShowEvent* event) {
    FormShow();
    if (QScreen* s = parentWidget() ? parentWidget()->screen() : screen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TAboutForm::BtnOkClick() { close(); }
