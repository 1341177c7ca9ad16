#pragma once
// Two decorative controls: a label with an outline, a shadow and a hover look,
// and a button filled with a two-colour gradient. Both compose their picture
// off screen and copy it in one step. No program logic depends on them.

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

// The system colours the controls start from (taken from the application's
// palette; the workspace colour is the classic desktop default).
namespace orvane {
QColor BtnShadowColor();
QColor BtnHighlightColor();
QColor DkShadowColor();  // the dark outer edge of a raised 3D frame
QColor GrayTextColor();
QColor AppWorkspaceColor();
QColor InfoBkColor();
QColor Teal();
QColor Lime();
QColor Green();
QColor Yellow();

// One colour channel at position p of a gradient of extent `extent` (values
// below 1 count as 1): c0 + (c1 - c0) / extent * p rounded, halves to even.
int GradientChannel(int c0, int c1, int extent, int p);
QColor GradientColor(const QColor& c0, const QColor& c1, int extent, int p);

// The offsets of the outline copies of a caption, in drawing order:
// (i, j), (i, -j), (-i, j), (-i, -j) for i and j from 1 to width.
std::vector<QPoint> OutlineOffsets(int width);
}  // namespace orvane

enum TTextStyle { tsNone, tsRaised, tsRecessed, taShadow };

class TOrvaneLabel : public QLabel {
    Q_OBJECT
public:
    explicit TOrvaneLabel(QWidget* parent = nullptr);

    TTextStyle TextStyle() const { return textStyle_; }
    void SetTextStyle(TTextStyle v);
    TTextStyle OnMouseTextStyle() const { return onMouseTextStyle_; }
    void SetOnMouseTextStyle(TTextStyle v);
    QColor BorderColor() const { return borderColor_; }
    void SetBorderColor(const QColor& v);
    QColor OnMouseBorderColor() const { return onMouseBorderColor_; }
    void SetOnMouseBorderColor(const QColor& v);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int v);  // any byte value
    int OnMouseBorderWidth() const { return onMouseBorderWidth_; }
    void SetOnMouseBorderWidth(int v);  // 10 and more ignored
    QColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(const QColor& v);
    QColor OnMouseShadowColor() const { return onMouseShadowColor_; }
    void SetOnMouseShadowColor(const QColor& v);
    int ShadowWidth() const { return shadowWidth_; }
    void SetShadowWidth(int v);  // 10 and more ignored
    int OnMouseShadowWidth() const { return onMouseShadowWidth_; }
    void SetOnMouseShadowWidth(int v);  // 10 and more ignored
    bool PaintOnClick() const { return paintOnClick_; }
    void SetPaintOnClick(bool v) { paintOnClick_ = v; }
    // Transparent: only the text reaches the parent; opaque: the label's
    // background colour (its palette's window colour) as well.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool v);

    // The label's picture as it is painted (transparent where no text is).
    QImage RenderImage() const;

signals:
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void redraw();
    void applyHoverValues();
    void restoreSavedValues();

    TTextStyle textStyle_ = tsNone;
    TTextStyle onMouseTextStyle_ = tsNone;
    QColor borderColor_;
    QColor onMouseBorderColor_;
    int borderWidth_ = 0;
    int onMouseBorderWidth_ = 1;
    QColor shadowColor_;
    QColor onMouseShadowColor_;
    int shadowWidth_ = 1;
    int onMouseShadowWidth_ = 1;
    bool paintOnClick_ = false;
    bool transparent_ = true;
    bool showAccelChar_ = true;

    bool mouseInside_ = false;
    TTextStyle savedTextStyle_ = tsNone;
    QColor savedBorderColor_;
    int savedBorderWidth_ = 0;
    QColor savedShadowColor_;
    int savedShadowWidth_ = 1;
};

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TOrvaneGradientButton : public QWidget {
    Q_OBJECT
public:
    explicit TOrvaneGradientButton(QWidget* parent = nullptr);
    ~TOrvaneGradientButton() override;

    QColor LightColor() const { return lightColor_; }
    virtual void SetLightColor(const QColor& v);
    QColor ShadowColor() const { return shadowColor_; }
    virtual void SetShadowColor(const QColor& v);
    bool Vertical() const { return vertical_; }
    void SetVertical(bool v);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int v);
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout v);
    int Spacing() const { return spacing_; }
    void SetSpacing(int v);
    const QImage& Glyph() const { return glyph_; }
    void SetGlyph(const QImage& v);  // copied; transparent colour: bottom-left pixel
    QMenu* DropDownMenu() const { return dropDownMenu_; }
    void SetDropDownMenu(QMenu* v);  // not owned; forgotten when the menu is destroyed
    bool MarkDropDown() const { return markDropDown_; }
    void SetMarkDropDown(bool v);
    bool Down() const { return down_; }
    void SetDown(bool v);  // ignored without a group
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v) { allowAllUp_ = v; }
    bool GrayedInactive() const { return grayedInactive_; }
    void SetGrayedInactive(bool v);
    bool WindowCaption() const { return windowCaption_; }
    void SetWindowCaption(bool v) { windowCaption_ = v; }
    QString Caption() const { return caption_; }
    void SetCaption(const QString& v);

    bool Pressed() const { return pressed_; }
    bool BevelVisible() const { return bevelVisible_; }

    // The button's picture as it is painted.
    QImage RenderImage() const;

signals:
    void OnMouseEnter();
    void OnMouseLeave();
    void clicked();
    void doubleClicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void pressAt(Qt::MouseButton button);
    void releaseAt(Qt::MouseButton button);
    void drawFrame(QImage& image) const;
    void drawCaption(QImage& image) const;
    void updateShortcut();

    QColor lightColor_;
    QColor shadowColor_;
    bool vertical_ = false;
    int bevelWidth_ = 1;
    bool flat_ = false;
    TButtonLayout layout_ = blGlyphTop;
    int spacing_ = 1;
    QImage glyph_;
    QColor glyphTransparent_;
    QPointer<QMenu> dropDownMenu_;
    bool markDropDown_ = true;
    bool down_ = false;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    bool grayedInactive_ = true;
    bool windowCaption_ = false;
    QString caption_;
    int shortcutId_ = 0;

    bool bevelVisible_ = true;
    bool pressed_ = false;
    bool clickArmed_ = false;
};
