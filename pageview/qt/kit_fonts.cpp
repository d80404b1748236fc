/*
 * Finds the bundled Liberation font files, registers them with Qt, and maps the Windows face names
 * used by pages and metafiles onto Liberation families. KitFaceFiles names twelve files and
 * KitFontFolders lists the folders to search, in order. LoadKitFonts registers the first usable
 * copy of each file and records its path in a process-wide map that KitFaceFile reads. It does its
 * work only on the first call; later calls just return the count. MetafileFamily chooses a family
 * for a metafile font, from its face name or else from its pitch-and-family byte.
 */
#include "pageview/qt/kit_fonts.h"

#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

namespace quom {

namespace {

// The system folder is searched last, after the runtime folders beside the program.
constexpr const char* kSystemFaces = "/usr/share/fonts/truetype/liberation2";

// LOGFONT's lfPitchAndFamily: the pitch in the low two bits, the family above.
constexpr uint8_t kFixedPitch = 1;
constexpr uint8_t kFamilyMask = 0xF0;
constexpr uint8_t kFamilyRoman = 0x10;
constexpr uint8_t kFamilyModern = 0x30;

// A function-local static is built on first use, so the map exists before any caller touches it.
std::map<QString, QString>& LoadedFaces() {
    static std::map<QString, QString> loaded;
    return loaded;
}

}  // namespace

QStringList KitFaceFiles() {
    QStringList files;
    for (const char* family : {"Serif", "Sans", "Mono"}) {
        for (const char* style : {"Regular", "Bold", "Italic", "BoldItalic"}) {
            // Three families times four styles, for example "LiberationSerif-BoldItalic.ttf".
            files << QStringLiteral("Liberation%1-%2.ttf")
                         .arg(QLatin1String(family), QLatin1String(style));
        }
    }
    return files;
}

QStringList KitFontFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders;
    // The runtime folder is tried next to the program and one level up, each followed by its
    // metafile-faces subfolder. cleanPath folds the "..", so the search order is runtime, its
    // subfolder, parent runtime, its subfolder, then the system folder.
    for (const QString& runtime : {program + QStringLiteral("/quom-runtime/fonts"),
                                   program + QStringLiteral("/../quom-runtime/fonts")}) {
        folders << QDir::cleanPath(runtime)
                << QDir::cleanPath(runtime + QLatin1Char('/') +
                                   QLatin1String(kMetafileFacesFolder));
    }
    folders << QString::fromLatin1(kSystemFaces);
    return folders;
}

int LoadKitFonts() {
    static bool done = false;
    if (done) return int(LoadedFaces().size());
    // done is set before loading, so a later call never retries files that were missing the first
    // time.
    done = true;
    const QStringList folders = KitFontFolders();
    for (const QString& name : KitFaceFiles()) {
        for (const QString& folder : folders) {
            const QString file = folder + QLatin1Char('/') + name;
            // Missing files are skipped without asking Qt.
            if (!QFileInfo(file).isFile()) continue;
            // addApplicationFont returns a negative id on failure, so the search moves to the next
            // folder. The first success ends the search, so one file is never registered twice.
            if (QFontDatabase::addApplicationFont(file) >= 0) {
                LoadedFaces()[name] = file;
                break;
            }
        }
    }
    // Pages name "Times New Roman"; the editor's windows and metafiles name the
    // others. The faces are asked for by their own family too, so these serve only
    // a name used elsewhere.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QLatin1String(kSerifFamily));
    // These substitutions are installed even if no file was found.
    for (const char* sans : {"Arial", "Helvetica", "Microsoft Sans Serif", "MS Sans Serif"}) {
        QFont::insertSubstitution(QLatin1String(sans), QLatin1String(kSansFamily));
    }
    QFont::insertSubstitution(QStringLiteral("Courier New"), QLatin1String(kMonoFamily));
    return int(LoadedFaces().size());
}

QString KitFaceFile(const QString& file_name) {
    const auto found = LoadedFaces().find(file_name);
    // A file that was never loaded yields an empty string.
    return found == LoadedFaces().end() ? QString() : found->second;
}

QString MetafileFamily(const QString& face, uint8_t pitch_and_family) {
    static const std::map<QString, const char*> kNamed = {
        {QStringLiteral("arial"), kSansFamily},
        {QStringLiteral("helvetica"), kSansFamily},
        {QStringLiteral("microsoft sans serif"), kSansFamily},
        {QStringLiteral("times new roman"), kSerifFamily},
        {QStringLiteral("courier new"), kMonoFamily},
        {QString::fromLatin1(kSansFamily).toLower(), kSansFamily},
        {QString::fromLatin1(kSerifFamily).toLower(), kSerifFamily},
        {QString::fromLatin1(kMonoFamily).toLower(), kMonoFamily},
    };
    // The face is trimmed and lowercased before lookup, so " Arial " matches "arial" and becomes
    // the sans family.
    const auto named = kNamed.find(face.trimmed().toLower());
    if (named != kNamed.end()) return QLatin1String(named->second);
    // With no known face, the family bits decide: 0x12 gives serif, 0x31 gives mono through the
    // family, 0x21 gives mono through the pitch bits, and 0x22 falls through to sans.
    const uint8_t family = pitch_and_family & kFamilyMask;
    if (family == kFamilyRoman) return QLatin1String(kSerifFamily);
    if ((pitch_and_family & 3) == kFixedPitch || family == kFamilyModern)
        return QLatin1String(kMonoFamily);
    return QLatin1String(kSansFamily);
}

}  // namespace quom
