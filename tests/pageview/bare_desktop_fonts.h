// Makes the test's fontconfig see only what a bare desktop has (the faces of
// fonts-dejavu-core) plus the given folders, so that a test shows what the kit draws
// with on such a computer. Call before the application object is made; the folder
// lives as long as dir.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace quom_test {

inline bool UseBareDesktopFonts(const QTemporaryDir& dir, const QStringList& more_folders = {}) {
    const QString faces = dir.filePath(QStringLiteral("bare-fonts"));
    QDir().mkpath(faces);
    for (const char* face :
         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
          "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"}) {
        QFile::link(QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(face),
                    faces + QLatin1Char('/') + QLatin1String(face));
    }
    QString folders = QStringLiteral("<dir>%1</dir>\n").arg(faces);
    for (const QString& folder : more_folders)
        folders += QStringLiteral("<dir>%1</dir>\n").arg(folder);
    const QString file = dir.filePath(QStringLiteral("fonts.conf"));
    QFile conf(file);
    if (!conf.open(QIODevice::WriteOnly)) return false;
    conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>\n%1<cachedir>%2</cachedir>\n"
                              "</fontconfig>\n")
                   .arg(folders, dir.filePath(QStringLiteral("fontconfig-cache")))
                   .toUtf8());
    conf.close();
    qputenv("FONTCONFIG_FILE", file.toLocal8Bit());
    return true;
}

}  // namespace quom_test
