#pragma once
// Where the MDI children of an area go. A new child opens a title bar's height
// below and right of the child opened before it; cascade and tile put every
// child wholly inside the area, so that no window's button row is out of view
// and no window hides another exactly. Positions are in the area's viewport.

#include <QPoint>
#include <Qt>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Height of the child's title bar: the step between cascaded windows.
int MdiTitleBarHeight(const QMdiSubWindow* child);

// Moves a child just added to the area: one step on from the last child opened
// before it that is still shown normally, or to `first` when there is none.
// A place that would take the child out of the area starts again at the top
// (or the left), and a place another child already has is passed over. The
// child is not resized; one larger than the area goes to its top-left.
void PlaceNewMdiChild(QMdiArea* area, QMdiSubWindow* child, QPoint first);

// Cascade in stacking order, the front child last: each at its size hint as
// far as the area allows, one step on from the one behind it.
void CascadeMdiChildren(QMdiArea* area);

// Tile in the order the children were opened: a grid of equal cells; a child
// whose layout needs more than its cell keeps what it needs and moves back
// into the area, overlapping its neighbours.
// Neither makes a child smaller than its layout needs (its minimum size hint),
// even where that is more than the area.
void TileMdiChildren(QMdiArea* area);

// The frame of a window whose layout does not grow: minimise and close
// buttons, no maximise button.
Qt::WindowFlags FixedMdiFrameFlags();

// A form asks for the fixed frame before it is added to the area (in its
// constructor); the area's frame then has these buttons from the start.
void AskFixedMdiFrame(QWidget* form);
bool WantsFixedMdiFrame(const QWidget* form);

// Once the form is shown, centres its frame across the MDI area (and down it
// too when vertically, else at the top it was given), but only when no other
// window is open: beside others it keeps its place one step on from the last.
void CentreWhenAlone(QWidget* form, bool vertically);
