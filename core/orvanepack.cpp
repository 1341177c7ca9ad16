/*
 * Draws two custom widgets: a text label with relief, shadow and outline, and a push button with a
 * colour gradient, glyph, caption and bevel. Each one renders itself completely into an image at
 * the screen's pixel ratio, and its paintEvent only copies that image to the widget. The label
 * changes its look under the mouse by overwriting its current style fields and putting saved ones
 * back on leaving. The button instead keeps flags for pressed, down and bevel, which the mouse,
 * shortcut and group code set and the frame drawing reads.
 */
#include "core/orvanepack.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <algorithm>
#include <cmath>

namespace orvane {

namespace {
// As 8-bit RGB, the way the drawing uses them.
QColor rgb(QPalette::ColorGroup group, QPalette::ColorRole role) {
    return QColor::fromRgb(QApplication::palette().color(group, role).rgb());
}
}  // namespace

QColor BtnShadowColor() { return rgb(QPalette::Active, QPalette::Dark); }
QColor BtnHighlightColor() { return rgb(QPalette::Active, QPalette::Light); }
QColor DkShadowColor() { return rgb(QPalette::Active, QPalette::Shadow); }
QColor GrayTextColor() { return rgb(QPalette::Disabled, QPalette::WindowText); }
QColor AppWorkspaceColor() { return QColor(171, 171, 171); }
QColor InfoBkColor() { return rgb(QPalette::Active, QPalette::ToolTipBase); }
QColor Teal() { return QColor(0, 128, 128); }
QColor Lime() { return QColor(0, 255, 0); }
QColor Green() { return QColor(0, 128, 0); }
QColor Yellow() { return QColor(255, 255, 0); }

// Gives one colour channel at step p of extent: c0 at p = 0 and c1 at p = extent. From 0 to 5 over
// 4 steps, p = 2 gives 2.5, rounded to 2, and p = 3 gives 3.75, rounded to 4. An extent below 1
// counts as 1, which avoids a division by zero.
int GradientChannel(int c0, int c1, int extent, int p) {
    const long double e = std::max(extent, 1);
    // nearbyintl under the default rounding mode rounds halves to even.
    return c0 + static_cast<int>(std::nearbyintl(static_cast<long double>(c1 - c0) / e * p));
}

QColor GradientColor(const QColor& c0, const QColor& c1, int extent, int p) {
    return QColor(GradientChannel(c0.red(), c1.red(), extent, p),
                  GradientChannel(c0.green(), c1.green(), extent, p),
                  GradientChannel(c0.blue(), c1.blue(), extent, p));
}

// Lists the shifts at which the text is drawn again to form its outline. Neither coordinate is
// ever 0: width 1 gives the four diagonal neighbours, width 2 gives 16 points. The count is 4 *
// width * width, and each point costs one text drawing, so 255 would mean 260100 of them.
std::vector<QPoint> OutlineOffsets(int width) {
    std::vector<QPoint> out;
    if (width <= 0) return out;
    out.reserve(static_cast<size_t>(4 * width * width));
    for (int i = 1; i <= width; ++i)
        for (int j = 1; j <= width; ++j) {
            out.emplace_back(i, j);
            out.emplace_back(i, -j);
            out.emplace_back(-i, j);
            out.emplace_back(-i, -j);
        }
    return out;
}

}  // namespace orvane

namespace {

// The image is sized in device pixels but painted in logical ones: a 25 x 25 widget at ratio 2
// gets 50 x 50 pixels. A new QImage holds undefined pixels, so the caller must fill it before
// drawing.
QImage newCanvas(const QWidget* w) {
    const qreal dpr = w->devicePixelRatioF();
    QImage img(w->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    return img;
}

// Inclusive pixel runs in logical coordinates.
void hline(QPainter& p, int x0, int x1, int y, const QColor& c) {
    // Runs can turn out empty on tiny widgets: the inner edge from 1 to w - 2 has no pixel when w
    // is 2.
    if (x1 < x0) return;
    p.fillRect(QRect(x0, y, x1 - x0 + 1, 1), c);
}
void vline(QPainter& p, int x, int y0, int y1, const QColor& c) {
    if (y1 < y0) return;
    p.fillRect(QRect(x, y0, 1, y1 - y0 + 1), c);
}

}  // namespace

// ---------------------------------------------------------------- label

TOrvaneLabel::TOrvaneLabel(QWidget* parent) : QLabel(parent) {
    borderColor_ = orvane::Yellow();
    onMouseBorderColor_ = orvane::Yellow();
    shadowColor_ = orvane::BtnShadowColor();
    onMouseShadowColor_ = orvane::BtnShadowColor();
    savedBorderColor_ = borderColor_;
    savedShadowColor_ = shadowColor_;
    setFont(QFont(QStringLiteral("Arial"), 20));
    resize(180, 30);
    setCursor(Qt::PointingHandCursor);
}

// This and the other setters without OnMouse in their name write the field that is drawn now.
// While the mouse is over the label that field holds the hover value, and leaving puts back what
// was saved on entry, so a lasting change has to be made while the mouse is outside.
void TOrvaneLabel::SetTextStyle(TTextStyle v) {
    if (v == textStyle_) return;
    textStyle_ = v;
    update();
}
void TOrvaneLabel::SetOnMouseTextStyle(TTextStyle v) {
    if (v == onMouseTextStyle_) return;
    onMouseTextStyle_ = v;
    update();
}
void TOrvaneLabel::SetBorderColor(const QColor& v) {
    if (v == borderColor_) return;
    borderColor_ = v;
    update();
}
void TOrvaneLabel::SetOnMouseBorderColor(const QColor& v) {
    if (v == onMouseBorderColor_) return;
    onMouseBorderColor_ = v;
    update();
}
void TOrvaneLabel::SetBorderWidth(int v) {
    // A value out of range is ignored and the old one stays. This width may go up to 255, the
    // hover width and both shadow widths only up to 9.
    if (v < 0 || v > 255 || v == borderWidth_) return;
    borderWidth_ = v;
    update();
}
void TOrvaneLabel::SetOnMouseBorderWidth(int v) {
    if (v < 0 || v >= 10 || v == onMouseBorderWidth_) return;
    onMouseBorderWidth_ = v;
    update();
}
void TOrvaneLabel::SetShadowColor(const QColor& v) {
    if (v == shadowColor_) return;
    shadowColor_ = v;
    update();
}
void TOrvaneLabel::SetOnMouseShadowColor(const QColor& v) {
    if (v == onMouseShadowColor_) return;
    onMouseShadowColor_ = v;
    update();
}
void TOrvaneLabel::SetShadowWidth(int v) {
    if (v < 0 || v >= 10 || v == shadowWidth_) return;
    shadowWidth_ = v;
    update();
}
void TOrvaneLabel::SetOnMouseShadowWidth(int v) {
    if (v < 0 || v >= 10 || v == onMouseShadowWidth_) return;
    onMouseShadowWidth_ = v;
    update();
}
void TOrvaneLabel::SetTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    update();
}
void TOrvaneLabel::SetShowAccelChar(bool v) {
    if (v == showAccelChar_) return;
    showAccelChar_ = v;
    update();
}

// Paints from back to front: relief or shadow, then the outline, then the text itself, so that the
// text stays readable on top of its own effects.
QImage TOrvaneLabel::RenderImage() const {
    QImage img = newCanvas(this);
    img.fill(transparent_ ? QColor(Qt::transparent) : palette().color(backgroundRole()));
    const QString caption = text();
    if (caption.isEmpty()) return img;

    QPainter p(&img);
    p.setFont(font());
    p.setBrush(Qt::NoBrush);
    // Only the horizontal part of the label's alignment is used; the text starts at the top
    // whatever the vertical part says.
    int flags = Qt::TextExpandTabs | Qt::AlignTop;
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignRight)
        flags |= Qt::AlignRight;
    else if (h & Qt::AlignHCenter)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    if (wordWrap()) flags |= Qt::TextWordWrap;
    if (showAccelChar_) flags |= Qt::TextShowMnemonic;

    const QRect t(0, 0, width(), height());
    auto draw = [&](const QColor& c, int dx, int dy) {
        p.setPen(c);
        p.drawText(t.translated(dx, dy), flags, caption);
    };
    if (isEnabled()) {
        // The relief assumes light from the upper left: raised text has its dark copy at the lower
        // right and its bright copy at the upper left, and recessed text swaps the two colours.
        switch (textStyle_) {
            case tsRaised:
                draw(orvane::BtnShadowColor(), 1, 1);
                draw(orvane::BtnHighlightColor(), -1, -1);
                break;
            case tsRecessed:
                draw(orvane::BtnHighlightColor(), 1, 1);
                draw(orvane::BtnShadowColor(), -1, -1);
                break;
            case taShadow:
                draw(shadowColor_, shadowWidth_, shadowWidth_);
                break;
            case tsNone:
                break;
        }
        for (const QPoint& d : orvane::OutlineOffsets(borderWidth_))
            draw(borderColor_, d.x(), d.y());
        draw(palette().color(QPalette::Active, foregroundRole()), 0, 0);
    } else {
        // A disabled label gets plain grey text without relief, shadow or outline.
        draw(orvane::GrayTextColor(), 0, 0);
    }
    return img;
}

void TOrvaneLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, RenderImage());
}

// A disabled label is drawn without any of the hover fields, so a change in them needs no repaint.
void TOrvaneLabel::redraw() {
    if (!isEnabled()) return;
    if (transparent_)
        update();
    else
        repaint();
}

void TOrvaneLabel::applyHoverValues() {
    textStyle_ = onMouseTextStyle_;
    borderWidth_ = onMouseBorderWidth_;
    borderColor_ = onMouseBorderColor_;
    shadowWidth_ = onMouseShadowWidth_;
    shadowColor_ = onMouseShadowColor_;
}

void TOrvaneLabel::restoreSavedValues() {
    textStyle_ = savedTextStyle_;
    borderWidth_ = savedBorderWidth_;
    borderColor_ = savedBorderColor_;
    shadowWidth_ = savedShadowWidth_;
    shadowColor_ = savedShadowColor_;
}

void TOrvaneLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    mouseInside_ = true;
    // The current look must be saved before applyHoverValues overwrites it; in the other order,
    // leaving would restore the hover look.
    savedBorderWidth_ = borderWidth_;
    savedBorderColor_ = borderColor_;
    savedTextStyle_ = textStyle_;
    savedShadowColor_ = shadowColor_;
    savedShadowWidth_ = shadowWidth_;
    applyHoverValues();
    redraw();
    emit OnMouseEnter();
}

void TOrvaneLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (!mouseInside_) return;  // a leave without an enter has nothing to restore
    mouseInside_ = false;
    restoreSavedValues();
    redraw();
    emit OnMouseLeave();
}

void TOrvaneLabel::mousePressEvent(QMouseEvent* event) {
    // While the left button is held the label shows its normal look, and the release brings the
    // hover look back. The mouseInside_ test matters for the saved fields, which are filled on
    // entry.
    if (paintOnClick_ && event->button() == Qt::LeftButton && mouseInside_) {
        restoreSavedValues();
        redraw();
    }
    QLabel::mousePressEvent(event);
}

void TOrvaneLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (paintOnClick_ && event->button() == Qt::LeftButton && mouseInside_) {
        applyHoverValues();
        redraw();
    }
    QLabel::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- button

TOrvaneGradientButton::TOrvaneGradientButton(QWidget* parent) : QWidget(parent) {
    lightColor_ = orvane::BtnHighlightColor();
    shadowColor_ = orvane::BtnShadowColor();
    // Tells Qt not to clear the background first. This holds because RenderImage covers the whole
    // widget with gradient colours, which GradientColor builds without alpha.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(25, 25);
}

TOrvaneGradientButton::~TOrvaneGradientButton() = default;

void TOrvaneGradientButton::SetLightColor(const QColor& v) {
    if (v == lightColor_) return;
    lightColor_ = v;
    update();
}
void TOrvaneGradientButton::SetShadowColor(const QColor& v) {
    if (v == shadowColor_) return;
    shadowColor_ = v;
    update();
}
void TOrvaneGradientButton::SetVertical(bool v) {
    vertical_ = v;
    repaint();
}
void TOrvaneGradientButton::SetBevelWidth(int v) {
    if (v == bevelWidth_) return;
    bevelWidth_ = v;
    update();
}
// A flat button shows its bevel only while the mouse is over it: enterEvent switches bevelVisible_
// on and leaveEvent switches it off again.
void TOrvaneGradientButton::SetFlat(bool v) {
    flat_ = v;
    bevelVisible_ = !v;
    update();
}
void TOrvaneGradientButton::SetLayout(TButtonLayout v) {
    if (v == layout_) return;
    layout_ = v;
    update();
}
void TOrvaneGradientButton::SetSpacing(int v) {
    spacing_ = v;
    update();
}
void TOrvaneGradientButton::SetGlyph(const QImage& v) {
    glyph_ = v.copy();
    // The bottom left pixel names the glyph's transparent colour, which drawCaption later removes.
    // An empty image has no such pixel and leaves the earlier colour in place.
    if (glyph_.height() != 0) glyphTransparent_ = glyph_.pixelColor(0, glyph_.height() - 1);
    update();
}
void TOrvaneGradientButton::SetDropDownMenu(QMenu* v) {
    dropDownMenu_ = v;
    if (markDropDown_) update();
}
void TOrvaneGradientButton::SetMarkDropDown(bool v) {
    if (v == markDropDown_) return;
    markDropDown_ = v;
    update();
}
void TOrvaneGradientButton::SetGrayedInactive(bool v) {
    if (v == grayedInactive_) return;
    grayedInactive_ = v;
    update();
}
void TOrvaneGradientButton::SetCaption(const QString& v) {
    if (v == caption_) return;
    caption_ = v;
    updateShortcut();
    update();
}

// Pressing one button of a group down releases the others, as with radio buttons. The group
// consists of buttons with the same nonzero index under the same parent widget. Passing false
// releases only this button, so a group may have none down.
void TOrvaneGradientButton::SetDown(bool v) {
    if (groupIndex_ == 0 || v == down_) return;
    down_ = v;
    update();
    if (!down_ || !parentWidget()) return;
    for (QObject* o : parentWidget()->children()) {
        auto* other = qobject_cast<TOrvaneGradientButton*>(o);
        if (!other || other == this || other->groupIndex_ != groupIndex_ || !other->down_) continue;
        other->down_ = false;
        other->update();
    }
}

void TOrvaneGradientButton::SetGroupIndex(int v) {
    groupIndex_ = v;
    // SetDown does nothing in group 0, so a button leaving its group while down has to be released
    // here.
    if (v == 0 && down_) {
        down_ = false;
        update();
    }
}

// Takes the shortcut from the caption's mnemonic: "&Save" grabs Alt+S on most platforms. The old
// grab is released first, or the previous key would go on firing. An id of 0 means that no
// shortcut is held.
void TOrvaneGradientButton::updateShortcut() {
    if (shortcutId_ != 0) {
        releaseShortcut(shortcutId_);
        shortcutId_ = 0;
    }
    const QKeySequence key = QKeySequence::mnemonic(caption_);
    if (!key.isEmpty()) shortcutId_ = grabShortcut(key);
}

// A flat button gets bevelWidth_ nested one-pixel rings while its bevel is visible. A button that
// is not flat gets a fixed two-pixel edge, for which bevelWidth_ only decides whether it is drawn
// at all.
void TOrvaneGradientButton::drawFrame(QImage& image) const {
    const int w = width(), h = height();
    QPainter p(&image);
    const bool sunk = pressed_ || down_;
    if (bevelVisible_ && flat_) {
        const QColor top = sunk ? shadowColor_ : lightColor_;
        const QColor bottom = sunk ? lightColor_ : shadowColor_;
        for (int k = 0; k < bevelWidth_; ++k) {
            const int l = k, t = k, r = w - 1 - k, b = h - 1 - k;
            // Stops when the rings meet in the middle: on a button 4 pixels wide, k = 2 gives left
            // 2 and right 1.
            if (r < l || b < t) break;
            vline(p, l, t, b, top);
            hline(p, l, r - 1, t, top);
            vline(p, r, t, b, bottom);
            hline(p, l, r, b, bottom);
        }
    } else if (!flat_ && bevelWidth_ >= 1) {
        const QColor light = orvane::BtnHighlightColor();
        const QColor shadow = orvane::BtnShadowColor();
        const QColor dkShadow = orvane::DkShadowColor();
        if (!sunk) {
            hline(p, 0, w - 1, h - 1, dkShadow);  // raised outer, bottom and right
            vline(p, w - 1, 0, h - 1, dkShadow);
            // The light runs end one pixel early so that they don't overwrite the dark corners
            // drawn just before.
            hline(p, 0, w - 2, 0, light);  // raised inner, top and left
            vline(p, 0, 0, h - 2, light);
            hline(p, 1, w - 2, h - 2, shadow);  // raised inner, bottom and right
            vline(p, w - 2, 1, h - 2, shadow);
        } else {
            hline(p, 0, w - 1, 0, dkShadow);  // sunken inner, top and left
            vline(p, 0, 0, h - 1, dkShadow);
            hline(p, 0, w - 1, h - 1, light);  // sunken outer, bottom and right
            vline(p, w - 1, 0, h - 1, light);
            hline(p, 1, w - 2, 1, shadow);  // sunken outer, top and left, one inside
            vline(p, 1, 1, h - 2, shadow);
        }
    }
}

void TOrvaneGradientButton::drawCaption(QImage& image) const {
    if (caption_.isEmpty() && glyph_.isNull()) return;
    const QFontMetrics fm(font());
    const int W = width(), H = height();
    const int TW = caption_.isEmpty() ? 0 : fm.horizontalAdvance(caption_);
    const int TH = caption_.isEmpty() ? 0 : fm.height();
    const int GW = glyph_.isNull() ? 0 : glyph_.width();
    const int GH = glyph_.isNull() ? 0 : glyph_.height();
    const int S = spacing_;
    const int D = (markDropDown_ && dropDownMenu_) ? 4 : 0;
    // Height of glyph and caption stacked. With H = 60, GH = 16, TH = 14 and S = 4, K is 36:
    // blGlyphTop puts the glyph at 12 and the caption at 16 + 12 + 4 = 32, and blGlyphBottom swaps
    // the two.
    const int K = GH + TH + 2 + S;
    int x = 0, y = 0, gx = 0, gy = 0;
    switch (layout_) {
        case blGlyphTop:
            x = W / 2 - TW / 2 - D;
            y = GH + (H / 2 - K / 2) + S;
            gx = W / 2 - GW / 2;
            gy = H / 2 - K / 2;
            break;
        case blGlyphBottom:
            x = W / 2 - TW / 2 - D;
            y = H / 2 - K / 2;
            gx = W / 2 - GW / 2;
            gy = GH + (H / 2 - K / 2) + S;
            break;
        case blGlyphLeft:
            // With a glyph the caption is centred and moved right by S, and the glyph hangs to its
            // left: W = 100, TW = 40, GW = 16 and S = 4 give x = 34 and gx = 14. Without a glyph
            // the caption goes to the right edge, here x = 56. blGlyphRight mirrors both cases.
            x = GW > 0 ? W / 2 - TW / 2 + S : W - TW - S;
            y = H / 2 - TH / 2;
            gx = x - S - GW;
            gy = H / 2 - GH / 2;
            break;
        case blGlyphRight:
            x = GW > 0 ? W / 2 - TW / 2 - S : S;
            y = H / 2 - TH / 2;
            gx = x + TW + S;
            gy = H / 2 - GH / 2;
            break;
    }
    QPainter p(&image);
    if (!caption_.isEmpty()) {
        p.setFont(font());
        p.setPen(palette().color(QPalette::Active, foregroundRole()));
        const int right = W - bevelWidth_ - 1 - D;
        // With TextDontClip the rectangle mainly sets where the text starts, so a long caption
        // runs on past it, even when the width is 0.
        p.drawText(QRect(x, y, std::max(0, right - x), std::max(0, H - y)),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextShowMnemonic,
                   caption_);
    }
    if (!glyph_.isNull()) {
        QImage g = glyph_.convertToFormat(QImage::Format_ARGB32);
        // The comparison ignores alpha and clears every pixel of that colour, inside the picture
        // as well as around it. It works on g, which detaches when written to, so glyph_ keeps its
        // pixels.
        const QRgb key = glyphTransparent_.rgb() & 0xFFFFFF;
        for (int yy = 0; yy < g.height(); ++yy) {
            auto* line = reinterpret_cast<QRgb*>(g.scanLine(yy));
            for (int xx = 0; xx < g.width(); ++xx)
                if ((line[xx] & 0xFFFFFF) == key) line[xx] = 0;
        }
        p.drawImage(gx, gy, g);
    }
}

QImage TOrvaneGradientButton::RenderImage() const {
    QImage img = newCanvas(this);
    img.fill(lightColor_);
    {
        QPainter p(&img);
        const int extent = vertical_ ? height() : width();
        // The strip at pos = extent falls outside the widget, so the last visible one is a step
        // short of shadowColor_.
        for (int pos = 0; pos <= extent; ++pos) {
            const QColor c = orvane::GradientColor(lightColor_, shadowColor_, extent, pos);
            if (vertical_)
                p.fillRect(QRect(0, pos, width(), 1), c);
            else
                p.fillRect(QRect(pos, 0, 1, height()), c);
        }
    }
    drawCaption(img);
    // The frame goes on last because a caption or glyph that is too large would otherwise cover
    // it.
    drawFrame(img);
    return img;
}

void TOrvaneGradientButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, RenderImage());
}

void TOrvaneGradientButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    bevelVisible_ = true;
    if (flat_ && isEnabled()) repaint();
    emit OnMouseEnter();
}

void TOrvaneGradientButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    bevelVisible_ = !flat_;
    if (flat_ && isEnabled()) repaint();
    emit OnMouseLeave();
}

// Shared by the mouse and the shortcut. With a menu, the button returns to its raised look by
// itself before the menu opens, since the popup can take the mouse release that would normally do
// it.
void TOrvaneGradientButton::pressAt(Qt::MouseButton button) {
    if (button != Qt::LeftButton || !isEnabled() || windowCaption_) return;
    pressed_ = true;
    repaint();
    if (!dropDownMenu_) return;
    QCoreApplication::processEvents();  // let the pressed look show
    // Handlers run by processEvents may have removed the menu, so it is tested again.
    if (!dropDownMenu_) return;
    bevelVisible_ = !flat_;
    pressed_ = false;
    repaint();
    dropDownMenu_->popup(mapToGlobal(QPoint(0, height())));
}

void TOrvaneGradientButton::releaseAt(Qt::MouseButton button) {
    if (button != Qt::LeftButton || !isEnabled() || windowCaption_) return;
    pressed_ = false;
    repaint();
}

void TOrvaneGradientButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) clickArmed_ = true;
    pressAt(event->button());
}

void TOrvaneGradientButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && clickArmed_) {
        // Disarmed before the signal, so that a slot running its own event loop can't lead to a
        // second click from the same press. A press dragged outside and released there gives no
        // click. The signal goes out before releaseAt, so slots run while the button still looks
        // pressed.
        clickArmed_ = false;
        if (rect().contains(event->position().toPoint())) emit clicked();
    }
    releaseAt(event->button());
}

void TOrvaneGradientButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
        // Qt sends this event in place of the second press. Arming here lets the second release
        // count too, so a double click gives clicked, doubleClicked, clicked.
        clickArmed_ = true;
    }
    pressAt(event->button());
}

void TOrvaneGradientButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

bool TOrvaneGradientButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent*>(event)->shortcutId() == shortcutId_ && shortcutId_ != 0) {
        // Plays a press and a release with event processing between them, so that the key shows on
        // screen, and emits clicked after the release, unlike the mouse path. The event is
        // consumed even when the button is disabled or hidden.
        if (isEnabled() && isVisible()) {
            pressAt(Qt::LeftButton);
            QCoreApplication::processEvents();
            releaseAt(Qt::LeftButton);
            QCoreApplication::processEvents();
            emit clicked();
        }
        return true;
    }
    return QWidget::event(event);
}
