// What a picture item shows: a picture that cannot be decoded costs nothing whatever
// size its header claims, and the item's image is drawn stretched over the item.
#include <QPainter>
#include <QTest>

#include "editor/page/picture.h"
#include "pageview/qt/item_widgets.h"
#include "pageview/qt/picture_image.h"
#include "tests/pageview/metafile_bytes.h"

using namespace quom_test;

namespace {

// A 1 KB RLE8 bitmap whose header claims width x height pixels: a palette and an
// end-of-bitmap code, too large for Qt to decode.
std::string ClaimingBitmap(int width, int height) {
    constexpr std::uint32_t kPixelsAt = 14 + 40 + 256 * 4;
    Bytes b;
    b.U16(0x4D42).U32(kPixelsAt + 2).U32(0).U32(kPixelsAt);  // BITMAPFILEHEADER
    b.U32(40).I32(width).I32(height).U16(1).U16(8).U32(1).U32(2).U32(0).U32(0).U32(256).U32(0);
    for (int i = 0; i < 256; ++i) b.U32(Rgb(i, i, i));
    b.U16(0x0100);  // end of bitmap
    return b.str();
}

QImage Canvas() {
    QImage canvas(20, 10, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    return canvas;
}

}  // namespace

class PictureImageTest : public QObject {
    Q_OBJECT

  private slots:
    void UndecodablePictureMakesNoImage() {
        quom::PageItem item;
        item.kind = quom::ItemKind::Picture;
        item.picture =
            quom::PictureFromBytes(quom::PictureKind::Bitmap, ClaimingBitmap(30000, 30000));
        QCOMPARE(item.picture.width, 30000);
        QVERIFY(quom::PictureImage(item.picture).isNull());
        // The item keeps the claimed size but holds no image of it: it once held a
        // blank of 8192 x 8192 pixels, 256 MB for each such picture on a page.
        quom::ItemPicture widget(item, nullptr);
        QCOMPARE(widget.size(), QSize(30000, 30000));
        QVERIFY(widget.image().isNull());
    }

    void NoImageIsDrawnAsAFramedBlank() {
        QImage canvas = Canvas();
        QPainter painter(&canvas);
        quom::DrawPictureImage(painter, canvas.rect(), QImage());
        painter.end();
        QCOMPARE(canvas.pixelColor(0, 0), QColor(Qt::gray));
        QCOMPARE(canvas.pixelColor(19, 9), QColor(Qt::gray));
        QCOMPARE(canvas.pixelColor(10, 5), QColor(Qt::white));
    }

    void AnImageIsStretchedOverTheItem() {
        QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
        image.setPixelColor(0, 0, Qt::red);
        image.setPixelColor(1, 0, Qt::blue);
        QImage canvas = Canvas();
        QPainter painter(&canvas);
        quom::DrawPictureImage(painter, canvas.rect(), image);
        painter.end();
        QCOMPARE(canvas.pixelColor(2, 8), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(17, 1), QColor(Qt::blue));
    }
};

QTEST_MAIN(PictureImageTest)
#include "picture_image_test.moc"
