/*
 * Builds and runs a small fixed-size modal window with a banner, one of four painted pictures, a
 * text and an OK button. The constructor creates all four picture labels hidden on the same spot;
 * SetKindAndText then shows the one that fits and fills the memo, so it has to run before the
 * window is shown. Positions come from resizeEvent, centring and focus from showEvent. ShowMsg
 * ties this together: it describes the message as a prompt and gives the prompter a callback that
 * creates, fills and runs the window.
 */
#include "core/MessageFrm.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/ui/Prompter.h"

namespace {

constexpr int kFormWidth = 420;
constexpr int kFormHeight = 210;
constexpr int kBannerHeight = 60;
constexpr int kPictureSize = 48;

QFont songFont() {
    QFont f;
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun")});
    return f;
}

QPixmap bannerPixmap() {
    QPixmap pm(kFormWidth, kBannerHeight);
    QPainter p(&pm);
    QLinearGradient g(0, 0, kFormWidth, 0);
    g.setColorAt(0, QColor(70, 120, 190));
    g.setColorAt(1, QColor(225, 236, 250));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(40, 80, 140));
    p.drawLine(0, kBannerHeight - 1, kFormWidth, kBannerHeight - 1);
    return pm;
}

// The four kind pictures, drawn so that no picture files are needed.
QPixmap kindPixmap(int kind) {
    const qreal s = kPictureSize;
    QPixmap pm(kPictureSize, kPictureSize);
    // A new pixmap holds undefined pixels; without this the corners around the shape would show
    // them on the banner.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(2, 2, s - 4, s - 4);
    switch (kind) {
        case 1: {  // warning: yellow triangle with "!"
            QPainterPath tri;
            tri.moveTo(s / 2, 3);
            tri.lineTo(s - 3, s - 5);
            tri.lineTo(3, s - 5);
            tri.closeSubpath();
            p.setPen(QPen(QColor(120, 90, 0), 2));
            p.setBrush(QColor(250, 200, 20));
            p.drawPath(tri);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRoundedRect(QRectF(s / 2 - 2.5, 15, 5, 17), 2, 2);
            p.drawEllipse(QPointF(s / 2, 37), 3, 3);
            break;
        }
        case 2: {  // error: red disc with a white cross
            p.setPen(QPen(QColor(130, 20, 20), 2));
            p.setBrush(QColor(210, 40, 40));
            p.drawEllipse(box);
            p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(15, 15), QPointF(s - 15, s - 15));
            p.drawLine(QPointF(s - 15, 15), QPointF(15, s - 15));
            break;
        }
        case 3: {  // alarm: orange bell
            p.setPen(QPen(QColor(120, 50, 0), 2));
            p.setBrush(QColor(245, 130, 20));
            QPainterPath bell;
            // The right side mirrors the left about x = 24, and closeSubpath draws the flat rim at
            // y = 36. Knob and clapper are painted afterwards, so they lie over the outline.
            bell.moveTo(10, 36);
            bell.cubicTo(14, 30, 12, 10, s / 2, 9);
            bell.cubicTo(s - 12, 10, s - 14, 30, s - 10, 36);
            bell.closeSubpath();
            p.drawPath(bell);
            p.drawEllipse(QPointF(s / 2, 7), 3, 3);
            p.drawEllipse(QPointF(s / 2, 40), 4, 4);
            break;
        }
        default: {  // information: blue disc with a white "i"
            p.setPen(QPen(QColor(20, 60, 140), 2));
            p.setBrush(QColor(40, 110, 210));
            p.drawEllipse(box);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(s / 2, 14), 3.5, 3.5);
            p.drawRoundedRect(QRectF(s / 2 - 3, 21, 6, 17), 2, 2);
            break;
        }
    }
    return pm;
}

}  // namespace

// CustomizeWindowHint drops the default title bar buttons, leaving just what is listed here: no
// minimise, maximise or help button.
TMessageForm::TMessageForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("MessageForm"));
    setWindowTitle(QStringLiteral("提示"));
    setFont(songFont());
    setModal(true);

    ImgTitle = new QLabel(this);
    ImgTitle->setObjectName(QStringLiteral("ImgTitle"));
    ImgTitle->setScaledContents(true);
    ImgTitle->setPixmap(bannerPixmap());

    // Addresses of the fields, so that one loop can fill them; the index k is also the kind that
    // kindPixmap paints.
    QLabel** pictures[] = {&Img0, &Img1, &Img2, &Img3};
    for (int k = 0; k < 4; ++k) {
        QLabel* img = new QLabel(this);
        img->setObjectName(QStringLiteral("Img%1").arg(k));
        img->setPixmap(kindPixmap(k));
        img->setGeometry(12, (kBannerHeight - kPictureSize) / 2, kPictureSize, kPictureSize);
        img->hide();
        *pictures[k] = img;
    }

    MemMessage = new QPlainTextEdit(this);
    MemMessage->setObjectName(QStringLiteral("MemMessage"));
    MemMessage->setFrameShape(QFrame::NoFrame);
    MemMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont memoFont = songFont();
    memoFont.setPixelSize(14);
    MemMessage->setFont(memoFont);
    QPalette pal = MemMessage->palette();
    // 16709872 as a colour value: blue 0xFE, green 0xF7, red 0xF0.
    const QColor panel(0xF0, 0xF7, 0xFE);
    // Base colours the text area and Window the rest of the widget; with the form in the same
    // colour below, the memo shows no edge.
    pal.setColor(QPalette::Base, panel);
    pal.setColor(QPalette::Window, panel);
    MemMessage->setPalette(pal);
    MemMessage->setAutoFillBackground(true);

    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    connect(BtnOk, &QPushButton::clicked, this, &TMessageForm::BtnOkClick);

    QPalette formPal = palette();
    formPal.setColor(QPalette::Window, panel);
    setPalette(formPal);
    setAutoFillBackground(true);

    // A dialog frame: neither resized nor maximised.
    setFixedSize(kFormWidth, kFormHeight);
}

void TMessageForm::SetKindAndText(int kind, const QString& text) {
    if (kind < 0 || kind > 3) kind = 0;
    QLabel* pictures[] = {Img0, Img1, Img2, Img3};
    for (int k = 0; k < 4; ++k) pictures[k]->setVisible(k == kind);
    QString lines = text;
    // Pairs go first: were the lone '\r' replaced before them, "a\r\nb" would turn into "a\n\nb"
    // and gain an empty line.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    MemMessage->setPlainText(lines);
}

void TMessageForm::BtnOkClick() { close(); }

void TMessageForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    ImgTitle->setGeometry(0, 0, w, kBannerHeight);
    const int bw = 80, bh = 26;
    BtnOk->setGeometry(w - bw - 12, h - bh - 10, bw, bh);
    // At 420 x 210 the button lies at (328, 174) and the memo takes y 70 to 164, so 10 pixels stay
    // free above and below the memo and below the button.
    MemMessage->setGeometry(12, kBannerHeight + 10, w - 24, h - kBannerHeight - bh - 30);
    for (QLabel* img : {Img0, Img1, Img2, Img3}) img->raise();
}

void TMessageForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    // With the focus here Enter or Space closes the window; in the memo they would be taken as
    // typing.
    BtnOk->setFocus();
}

void ShowMsg(int kind, const QString& text) {
    ui::Prompt p;
    p.kind = ui::PromptKind::ShowMsg;
    p.title = QStringLiteral("提示");
    p.text = text;
    p.level = kind;
    // The callback holds kind and text by reference, so it may run only while this call lasts. Its
    // form lives on the stack and needs no delete; the empty Answer fits a message that asks
    // nothing.
    ui::prompter().ask(nullptr, p, [&] {
        TMessageForm form;
        form.SetKindAndText(kind, text);
        form.exec();
        return ui::Answer{};
    });
}
