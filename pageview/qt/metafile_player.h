// Plays enhanced metafiles (EMF) and Windows metafiles (WMF) into an image: the
// common drawing records (lines, polygons, rectangles, ellipses, text), pens,
// brushes, fonts and the window/viewport mapping. Records it does not know are
// skipped. The work of one metafile is bounded: past a budget of records and of
// pixels drawn, the rest is left out.
#pragma once

#include <QImage>

#include "editor/page/picture.h"

namespace quom {

// The picture drawn on a transparent background at its size in pixels, or scaled
// down, its shape kept, when that size is more pixels than a few screens hold; a
// null image when the bytes hold no metafile.
QImage PlayMetafile(const Picture& picture);

// The size of the image PlayMetafile draws a picture of width x height into.
QSize MetafileImageSize(int width, int height);

}  // namespace quom
