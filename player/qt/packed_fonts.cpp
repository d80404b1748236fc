// The fonts a package carries (the runtime folder's "fonts"), made known to Qt when
// the application starts: a bare desktop may have a single font family, and pages
// drawn with another one's widths lose the ends of their captions. Fontconfig does not
// look into the package, so Qt is told of each file itself; where the folder is
// missing (the kit run from its build or installed), the system's fonts serve alone.
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

namespace {

constexpr const char* kPackedFonts = "quom-runtime/fonts";

void AddPackedFonts() {
    const QDir folder(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                      QLatin1String(kPackedFonts));
    for (const QString& name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        QFontDatabase::addApplicationFont(folder.filePath(name));
    }
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(AddPackedFonts)
