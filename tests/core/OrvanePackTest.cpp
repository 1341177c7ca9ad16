/*
 * Checks two custom-painted widgets, a gradient button and a caption label, largely by grabbing
 * them into images and comparing pixels. The gradient arithmetic is tested alone first, and some
 * button tests then take their expected colours from it. Mouse and enter events are built by hand
 * and sent straight to the widget, so its state has changed by the time sendEvent returns. The
 * label tests share a fixture and treat each colour as a set of coordinates: the caption's own
 * pixels are grabbed first, and expected outlines and shadows are made by moving that set.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QWidget>

#include "core/orvanepack.h"

namespace {

using orvane::GradientChannel;

// The offset from the start is rounded, not the finished level. From 255 to 0 over 10, position 1
// is 255 + round(-25.5) = 255 - 26 = 229, while rounding 229.5 itself to even would give 230.
TEST(OrvaneGradient, ChannelsRoundHalvesToEven) {
    struct Case {
        int c0, c1, extent;
        std::vector<int> levels;  // positions 0, 1, ...
    };
    const std::vector<Case> cases = {
        // 25.5 per step: 76.5 -> 76, 127.5 -> 128, 178.5 -> 178, 229.5 -> 230
        {0, 255, 10, {0, 26, 51, 76, 102, 128, 153, 178, 204, 230, 255}},
        // downwards the halves mirror: -25.5 -> -26, -76.5 -> -76
        {255, 0, 10, {255, 229, 204, 179, 153, 127, 102, 77, 51, 25, 0}},
        // 2.5 per step: 2.5 -> 2, 7.5 -> 8
        {10, 20, 4, {10, 12, 15, 18, 20}},
        // an extent of 0 counts as 1
        {0, 200, 0, {0, 200}},
        {7, 7, 3, {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c0 << "->" << c.c1 << " over " << c.extent);
        // Each list runs up to the position equal to the extent, where the level must be exactly
        // c1, so an extent of 4 has five levels. With extent 0 taken as 1, position 1 already
        // gives c1.
        for (size_t p = 0; p < c.levels.size(); ++p)
            EXPECT_EQ(GradientChannel(c.c0, c.c1, c.extent, int(p)), c.levels[p]) << "p=" << p;
    }
}

TEST(OrvaneGradient, GrabbedButtonShowsTheGradientAndItsFrame) {
    QWidget parent;
    parent.resize(100, 100);
    TOrvaneGradientButton b(&parent);
    b.setGeometry(0, 0, 6, 10);
    b.SetLightColor(Qt::black);
    b.SetShadowColor(Qt::white);
    b.SetVertical(true);
    // With no bevel the gradient can be read right out to the edge columns, 0 and 5.
    b.SetBevelWidth(0);
    QImage img = b.grab().toImage();
    // The height of 10 is the extent, and the rows are positions 0 to 9. The last row is therefore
    // 230; the full end colour belongs to position 10, which is just outside the button.
    const int levels[] = {0, 26, 51, 76, 102, 128, 153, 178, 204, 230};
    for (int y = 0; y < 10; ++y)
        for (int x : {0, 5})
            EXPECT_EQ(img.pixelColor(x, y), QColor(levels[y], levels[y], levels[y]));

    // Horizontal, with the standard raised 3D frame.
    b.setGeometry(0, 0, 20, 20);
    b.SetVertical(false);
    b.SetBevelWidth(1);
    img = b.grab().toImage();
    // Raised means highlight along the left and top. On the right and bottom the frame is two
    // pixels deep: dark shadow outermost at 19 and the softer shadow at 18.
    EXPECT_EQ(img.pixelColor(0, 0), orvane::BtnHighlightColor());
    EXPECT_EQ(img.pixelColor(0, 10), orvane::BtnHighlightColor());
    EXPECT_EQ(img.pixelColor(19, 19), orvane::DkShadowColor());
    EXPECT_EQ(img.pixelColor(18, 10), orvane::BtnShadowColor());
    EXPECT_EQ(img.pixelColor(10, 18), orvane::BtnShadowColor());
    // Inside the frame the colour runs left to right: x = 10 of width 20.
    EXPECT_EQ(img.pixelColor(10, 5), QColor(128, 128, 128));
    // Same x, other y, same colour, because only x counts in a horizontal gradient: 255 * 10 / 20
    // = 127.5, a half that goes to the even 128.
    EXPECT_EQ(img.pixelColor(10, 15), QColor(128, 128, 128));

    // Pressed: sunken.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &press);
    ASSERT_TRUE(b.Pressed());
    img = b.grab().toImage();
    // Sunken turns the frame round: the two shadow tones now lie on the left, the dark one
    // outermost, and the highlight is on the right edge.
    EXPECT_EQ(img.pixelColor(0, 10), orvane::DkShadowColor());
    EXPECT_EQ(img.pixelColor(1, 10), orvane::BtnShadowColor());
    EXPECT_EQ(img.pixelColor(19, 10), orvane::BtnHighlightColor());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &release);
    EXPECT_FALSE(b.Pressed());
}

TEST(OrvaneGradient, FlatFrameHasBevelWidthRingsAndSwapsWhenDown) {
    QWidget parent;
    TOrvaneGradientButton b(&parent);
    b.setGeometry(0, 0, 20, 20);
    b.SetLightColor(QColor(200, 0, 0));
    b.SetShadowColor(QColor(0, 0, 200));
    b.SetBevelWidth(2);
    b.SetFlat(true);
    EXPECT_FALSE(b.BevelVisible());
    QImage img = b.grab().toImage();
    // No frame while the mouse is away: the gradient reaches the edges.
    EXPECT_EQ(img.pixelColor(0, 10), QColor(200, 0, 0));
    // Column 19 is position 19 of 20, so it stops one step short of the pure shadow colour.
    EXPECT_EQ(img.pixelColor(19, 10),
              orvane::GradientColor(b.LightColor(), b.ShadowColor(), 20, 19));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &enter);
    // The pixel checks below presume a frame, so the test stops here if the enter event did not
    // bring it up.
    ASSERT_TRUE(b.BevelVisible());
    img = b.grab().toImage();
    // The flat frame is drawn in the button's own two colours instead of the system ones: light on
    // the left and top, shadow on the right and bottom, each two pixels wide for a bevel width of
    // 2.
    for (int x : {0, 1}) EXPECT_EQ(img.pixelColor(x, 10), QColor(200, 0, 0)) << x;
    for (int x : {18, 19}) EXPECT_EQ(img.pixelColor(x, 10), QColor(0, 0, 200)) << x;
    EXPECT_EQ(img.pixelColor(10, 1), QColor(200, 0, 0));
    EXPECT_EQ(img.pixelColor(10, 18), QColor(0, 0, 200));
    // The first column inside the frame is position 2 of 20, not position 0. The gradient spans
    // the whole width and the frame merely covers its ends.
    EXPECT_EQ(img.pixelColor(2, 10), orvane::GradientColor(b.LightColor(), b.ShadowColor(), 20, 2));

    // The group index has to be set first, since SetDown is ignored on a button without a group.
    b.SetGroupIndex(3);
    b.SetDown(true);
    img = b.grab().toImage();
    // Down swaps the two frame colours, so the left edge takes the shadow colour and the right
    // edge the light one.
    EXPECT_EQ(img.pixelColor(0, 10), QColor(0, 0, 200));
    EXPECT_EQ(img.pixelColor(19, 10), QColor(200, 0, 0));
}

TEST(OrvaneGradient, GroupedButtonsReleaseEachOther) {
    QWidget parent;
    // All of them share one parent, so the group index alone separates those that release each
    // other from those left alone.
    TOrvaneGradientButton a(&parent), b(&parent), other(&parent), loose(&parent);
    a.SetGroupIndex(1);
    b.SetGroupIndex(1);
    other.SetGroupIndex(2);
    other.SetDown(true);
    a.SetDown(true);
    EXPECT_TRUE(a.Down());
    b.SetDown(true);
    EXPECT_TRUE(b.Down());
    EXPECT_FALSE(a.Down());
    EXPECT_TRUE(other.Down());  // another group is left alone

    loose.SetDown(true);  // no group: ignored
    EXPECT_FALSE(loose.Down());

    b.SetGroupIndex(0);  // leaving the group releases it
    EXPECT_FALSE(b.Down());

    // A click never latches.
    a.show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    int clicks = 0;
    QObject::connect(&a, &TOrvaneGradientButton::clicked, [&] { ++clicks; });
    QApplication::sendEvent(&a, &press);
    QApplication::sendEvent(&a, &release);
    // Press and release make one click, yet the button stays up although it is still in group 1.
    // Going down is left to SetDown, so code that wants a latching button must call it itself.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(a.Down());
}

TEST(OrvaneGradient, DropDownMenuOpensBelowTheLeftEdgeInTheUpLook) {
    QWidget parent;
    // The offsets of parent and button make local and global positions differ, so a menu placed
    // without mapping to global coordinates would fail the position check below.
    parent.setGeometry(100, 100, 300, 200);
    TOrvaneGradientButton b(&parent);
    b.setGeometry(20, 30, 60, 25);
    QMenu menu;
    menu.addAction(QStringLiteral("买入"));
    b.SetDropDownMenu(&menu);
    parent.show();

    b.SetWindowCaption(true);  // the mouse neither presses nor opens
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), b.mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &press);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_FALSE(b.Pressed());

    b.SetWindowCaption(false);
    QMouseEvent press2(QEvent::MouseButtonPress, QPointF(5, 5), b.mapToGlobal(QPointF(5, 5)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &press2);
    // sendEvent has returned with the menu still open, so the press handler shows the menu without
    // waiting for it to close.
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(b.Pressed());
    EXPECT_EQ(menu.pos(), b.mapToGlobal(QPoint(0, b.height())));
    menu.close();

    // A destroyed menu is forgotten.
    {
        auto* gone = new QMenu;
        b.SetDropDownMenu(gone);
        // The button is not told of this deletion by the test, so it has to notice by itself and
        // answer null instead of the old address.
        delete gone;
    }
    EXPECT_EQ(b.DropDownMenu(), nullptr);
}

// ---- Label

// Pixels of a label grabbed over a blue parent, by colour.
struct Grab {
    QImage img;
    // Collects the coordinates of the pixels that match the colour exactly, without tolerance.
    // This relies on text drawn without antialiasing; blended edge pixels would belong to none of
    // the sets.
    QSet<std::pair<int, int>> of(const QColor& c) const {
        QSet<std::pair<int, int>> out;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == c) out.insert({x, y});
        return out;
    }
};

// Puts a label of 100 by 40 pixels on a blue parent, so blue in a grab marks the places where the
// label painted nothing. Tests grab the black caption in its plain look and compare later grabs
// with that set, which holds only while font, text and geometry stay as set here.
class OrvaneLabelTest : public testing::Test {
protected:
    OrvaneLabelTest() {
        parent.resize(120, 60);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, Qt::blue);
        parent.setPalette(pal);
        parent.setAutoFillBackground(true);
        label = new TOrvaneLabel(&parent);
        label->setGeometry(10, 10, 100, 40);
        QFont f(QStringLiteral("Arial"), 16);
        f.setStyleStrategy(QFont::NoAntialias);  // whole pixels, so colours can be counted
        label->setFont(f);
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(lp);
        label->setText(QStringLiteral("I#"));
    }
    // Grabs the parent and not the label, so that what lies behind a transparent label is in the
    // image. The rectangle repeats the label's geometry, which makes pixel 0, 0 of the image the
    // label's own corner; change one and the other must follow.
    Grab grab() { return Grab{parent.grab(QRect(10, 10, 100, 40)).toImage()}; }

    // Moves the set by each offset and unites the results. Points that leave the 100 by 40 area
    // are dropped, as painting is clipped there: (99, 5) moved by (1, 1) is lost, moved by (-1, 1)
    // it becomes (98, 6).
    static QSet<std::pair<int, int>> shifted(const QSet<std::pair<int, int>>& s,
                                             const std::vector<QPoint>& offsets) {
        QSet<std::pair<int, int>> out;
        for (const auto& p : s)
            for (const QPoint& d : offsets) {
                const int x = p.first + d.x(), y = p.second + d.y();
                if (x >= 0 && y >= 0 && x < 100 && y < 40) out.insert({x, y});
            }
        return out;
    }

    QWidget parent;
    // Owned by the parent widget, which deletes it as its child.
    TOrvaneLabel* label = nullptr;
};

TEST_F(OrvaneLabelTest, StartsWithTheDocumentedValues) {
    // A fresh label, because the fixture has already changed the size, font and palette of its
    // own.
    TOrvaneLabel l;
    EXPECT_EQ(l.TextStyle(), tsNone);
    EXPECT_EQ(l.BorderColor(), QColor(255, 255, 0));
    EXPECT_EQ(l.OnMouseBorderColor(), QColor(255, 255, 0));
    EXPECT_EQ(l.BorderWidth(), 0);
    EXPECT_EQ(l.OnMouseBorderWidth(), 1);
    EXPECT_EQ(l.ShadowWidth(), 1);
    EXPECT_EQ(l.ShadowColor(), orvane::BtnShadowColor());
    EXPECT_EQ(l.size(), QSize(180, 30));
    EXPECT_EQ(l.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(l.font().pointSize(), 20);
    EXPECT_EQ(l.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(l.Transparent());
}

TEST_F(OrvaneLabelTest, WidthLimits) {
    // Too large a width is ignored and not clamped: 10 leaves the shadow width at 1, where a clamp
    // would give 9, the value accepted further down.
    label->SetShadowWidth(10);
    EXPECT_EQ(label->ShadowWidth(), 1);
    label->SetOnMouseShadowWidth(12);
    EXPECT_EQ(label->OnMouseShadowWidth(), 1);
    label->SetOnMouseBorderWidth(10);
    EXPECT_EQ(label->OnMouseBorderWidth(), 1);
    label->SetShadowWidth(9);
    EXPECT_EQ(label->ShadowWidth(), 9);
    // The normal outline width does not share that limit and takes 10 and even 255.
    label->SetBorderWidth(10);
    EXPECT_EQ(label->BorderWidth(), 10);
    label->SetBorderWidth(255);
    EXPECT_EQ(label->BorderWidth(), 255);

    // Every pair of distances from 1 to the width gives four diagonal moves, one per pair of
    // signs, so the count is 4 * width * width: 400 for 10 and none for 0. The y distance grows
    // first, which makes the fifth offset for width 2 (1, 2).
    EXPECT_EQ(orvane::OutlineOffsets(10).size(), 400u);
    EXPECT_EQ(orvane::OutlineOffsets(1), (std::vector<QPoint>{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}));
    EXPECT_EQ(orvane::OutlineOffsets(2)[4], QPoint(1, 2));
    EXPECT_TRUE(orvane::OutlineOffsets(0).empty());
}

TEST_F(OrvaneLabelTest, OutlineIsTheCaptionMovedDiagonallyBeneathIt) {
    const auto text = grab().of(Qt::black);
    // With an empty caption set the comparisons below would hold without proving anything, so the
    // test stops here.
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(grab().of(Qt::yellow).isEmpty());

    label->SetBorderWidth(1);
    const Grab g = grab();
    EXPECT_EQ(g.of(Qt::black), text);  // the caption itself is drawn last, on top
    // The expected outline is the union of the four moved copies, less the pixels that the caption
    // covers.
    EXPECT_EQ(g.of(Qt::yellow), shifted(text, orvane::OutlineOffsets(1)) - text);
    // Transparent: everything else is the parent's.
    EXPECT_EQ(g.of(Qt::blue).size() + g.of(Qt::yellow).size() + text.size(), 100u * 40u);
}

TEST_F(OrvaneLabelTest, ShadowCopyAndDisabledLook) {
    const auto text = grab().of(Qt::black);
    label->SetTextStyle(taShadow);
    label->SetShadowColor(Qt::red);
    label->SetShadowWidth(3);
    EXPECT_EQ(grab().of(Qt::red), shifted(text, {QPoint(3, 3)}) - text);

    // An outline is added to the shadow before disabling, so the empty sets below show that the
    // disabled look drops both. Only the caption's own pixels remain, in the grey text colour.
    label->SetBorderWidth(1);
    label->setEnabled(false);
    const Grab g = grab();
    EXPECT_TRUE(g.of(Qt::red).isEmpty());
    EXPECT_TRUE(g.of(Qt::yellow).isEmpty());
    EXPECT_TRUE(g.of(Qt::black).isEmpty());
    EXPECT_EQ(g.of(orvane::GrayTextColor()), text);
}

TEST_F(OrvaneLabelTest, RaisedAndRecessedCopiesInTheSystemColours) {
    const auto text = grab().of(Qt::black);
    const QColor shadow = orvane::BtnShadowColor(), light = orvane::BtnHighlightColor();
    struct Case {
        TTextStyle style;
        QColor down, up;  // the copy moved by (+1, +1), then the one by (-1, -1)
    };
    for (const Case& c : {Case{tsRaised, shadow, light}, Case{tsRecessed, light, shadow}}) {
        SCOPED_TRACE(c.style);
        label->SetTextStyle(c.style);
        const Grab g = grab();
        // The upper copy is drawn over the lower one, so a pixel that belongs to both has the
        // upper colour. The set expected for the lower copy therefore loses the caption and the
        // upper copy.
        const auto up = shifted(text, {QPoint(-1, -1)}) - text;
        EXPECT_EQ(g.of(c.up), up);
        EXPECT_EQ(g.of(c.down), shifted(text, {QPoint(1, 1)}) - text - up);
    }
}

TEST_F(OrvaneLabelTest, OpaqueLabelFillsItsBackground) {
    QPalette lp = label->palette();
    lp.setColor(QPalette::Window, Qt::green);
    label->setPalette(lp);
    label->SetTransparent(false);
    const Grab g = grab();
    EXPECT_TRUE(g.of(Qt::blue).isEmpty());
    // No third colour may appear: background and caption together must fill all 100 * 40 = 4000
    // pixels.
    EXPECT_EQ(g.of(Qt::green).size() + g.of(Qt::black).size(), 100u * 40u);
}

TEST_F(OrvaneLabelTest, HoverSwitchesToTheMouseValuesAndBack) {
    int entered = 0, left = 0;
    QObject::connect(label, &TOrvaneLabel::OnMouseEnter, [&] {
        ++entered;
        EXPECT_EQ(label->BorderWidth(), 1);  // switched before the event is raised
    });
    QObject::connect(label, &TOrvaneLabel::OnMouseLeave, [&] { ++left; });
    const auto text = grab().of(Qt::black);

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(label, &enter);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(label->BorderWidth(), 1);  // the initial hover values: a 1-pixel yellow outline
    EXPECT_EQ(grab().of(Qt::yellow), shifted(text, orvane::OutlineOffsets(1)) - text);

    label->SetBorderColor(Qt::red);  // set while inside: replaced on leaving
    label->SetShadowWidth(5);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_EQ(left, 1);
    // Leaving brings back the values held before the mouse came in: outline 0 in yellow and shadow
    // 1. The red and the 5 are lost, although 5 is a width the setter accepts.
    EXPECT_EQ(label->BorderWidth(), 0);
    EXPECT_EQ(label->BorderColor(), QColor(Qt::yellow));
    EXPECT_EQ(label->ShadowWidth(), 1);
    EXPECT_TRUE(grab().of(Qt::yellow).isEmpty());
}

TEST_F(OrvaneLabelTest, PaintOnClickShowsTheNormalLookWhilePressed) {
    label->SetPaintOnClick(true);
    // Set before the enter event, because entering is what makes the hover values current. The
    // width then goes 2 while inside, 0 while pressed, and 2 again after the release.
    label->SetOnMouseBorderWidth(2);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(label, &enter);
    EXPECT_EQ(label->BorderWidth(), 2);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    EXPECT_EQ(label->BorderWidth(), 0);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &release);
    EXPECT_EQ(label->BorderWidth(), 2);
}

}  // namespace
