// How the player's window paints its page on its whole client area: at the page's own
// size as it always has; on a larger area (full screen, an enlarged window) scaled by
// FitPage and centred on black, a whole factor making every page pixel an N x N block
// but for the captions, which are drawn as text at the scaled size so that they stay
// sharp, any other factor smoothed. The item the keyboard is on has a dotted frame.
#pragma once

#include <QColor>
#include <QSize>

#include "editor/page/page.h"
#include "editor/page/page_access.h"
#include "player/qt/page_view.h"

class QPainter;

namespace quom {

// Where the page lies on an area of that size.
PageFit FitOn(const PageView& view, const QSize& area);

// Paints the page on an area of that size; focused (may be null) gets the focus frame.
void PaintPage(QPainter& painter, const PageView& view, const QSize& area, const PageItem* focused);

// The frame's colour: the palette's highlight.
QColor FocusColour();

}  // namespace quom
