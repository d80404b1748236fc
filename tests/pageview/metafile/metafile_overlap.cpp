// The kit's side of the metafile measurement: draws a metafile with the page library's
// picture drawing, and measures how far two drawings agree.
//
//   metafile_overlap draw FILE WIDTH HEIGHT OUT.png
//     draws FILE (EMF or WMF, by its first bytes) into WIDTH x HEIGHT on white, as a
//     picture item of that size shows it.
//   metafile_overlap compare REFERENCE OTHER
//     prints the overlap of the two drawings' ink, from 0 to 1.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cstdio>

#include "editor/page/picture.h"
#include "pageview/qt/picture_image.h"
#include "tests/pageview/metafile/ink_overlap.h"

namespace {

int Draw(const QString& path, int width, int height, const QString& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 2;
    }
    const QByteArray bytes = file.readAll();
    quom::Picture picture;
    picture.kind = bytes.startsWith("\x01\x00\x00\x00") ? quom::PictureKind::EnhancedMetafile
                                                        : quom::PictureKind::Metafile;
    picture.bytes = bytes.toStdString();
    picture.width = width;
    picture.height = height;
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    quom::DrawPictureImage(painter, canvas.rect(), quom::PictureImage(picture));
    painter.end();
    return canvas.save(out, "PNG") ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == "draw") {
        return Draw(args[2], args[3].toInt(), args[4].toInt(), args[5]);
    }
    if (args.size() == 4 && args[1] == "compare") {
        const QImage reference(args[2]);
        const QImage other(args[3]);
        if (reference.isNull() || other.isNull()) {
            std::fprintf(stderr, "cannot read the drawings\n");
            return 2;
        }
        std::printf("%.3f\n", quom_test::InkOverlap(reference, other));
        return 0;
    }
    std::fprintf(stderr, "usage: %s draw FILE WIDTH HEIGHT OUT.png | compare REFERENCE OTHER\n",
                 argv[0]);
    return 2;
}
