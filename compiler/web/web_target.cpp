/*
 * Builds the web target's single HTML file. BuildWebPage checks the options, then walks and checks
 * the folder, then collects the pages and media with captions measured in the items' font. It cuts
 * the music's instruments from the sound font when MIDI plays, subsets the font to the characters
 * used, and writes the document only if its computed size fits under kLargestWebFile. Subsetting
 * must follow collection, since the characters come from it. WebPageTarget wraps all this as a
 * compile target, and DescribeWebSummary phrases a successful result.
 */
#include "compiler/web/web_target.h"

#include <cstdio>

#include "compiler/comp_cli.h"
#include "compiler/output_place.h"
#include "compiler/web/caption_metrics.h"
#include "compiler/web/font_subset.h"
#include "compiler/web/html_document.h"
#include "compiler/web/music_font.h"
#include "compiler/web/show_data.h"
#include "editor/page/code_page.h"
#include "editor/page/page_file.h"
#include "editor/page/quom_error.h"
#include "tools/package/zip_writer.h"

namespace quom::web {

namespace fs = std::filesystem;

namespace {

// An empty result means the options are acceptable. The error code is discarded, so a folder that
// cannot be examined is reported as not a folder. A first page such as "sub/a.qmx" is refused
// because it has a parent path.
std::string CheckOptions(const WebOptions& options) {
    std::error_code ec;
    if (!fs::is_directory(options.pages, ec)) return options.pages.string() + " is not a folder";
    const fs::path first(options.first_page);
    if (first.has_parent_path() || first.extension() != kPageFileExtension)
        return "the first page must be a .qmx file lying in the folder itself: " +
               options.first_page;
    if (!fs::is_regular_file(options.pages / first, ec))
        return options.first_page + " is not in " + options.pages.string();
    if (options.output.empty()) return "no HTML file named";
    return {};
}

// "; the largest is sounds/big.wav, on intro.qmx, 200.0 MB": the sound or music that
// weighs most in the file, so the person knows which to make smaller first.
std::string LargestMediaText(const ShowMedia& media) {
    const EmbeddedMedia* largest = nullptr;
    // Sounds are looked through before music; the strict comparison keeps the first of equal
    // sizes.
    for (const auto* list : {&media.sounds, &media.music}) {
        for (const EmbeddedMedia& one : *list) {
            if (largest == nullptr || one.size > largest->size) largest = &one;
        }
    }
    // With no media the clause is empty, and the sentence runs on without it.
    if (largest == nullptr) return {};
    return "; the largest is " + largest->name + ", on " + largest->page + ", " +
           SizeText(largest->size);
}

void Tell(const ProgressReport& progress, const char* stage, std::uint64_t done = 0,
          std::uint64_t total = 0) {
    // The progress callback is optional; only the stage and the byte counts are filled, and the
    // other fields are zero.
    if (progress) progress({stage, {}, done, total, 0, 0});
}

// The folder is walked as for a package before any page, picture or sound is read:
// a link out of the folder, a pipe or a device is refused by name, never opened. Then
// every page is checked; what is unreadable or missing is listed in error.
bool CheckFolder(const fs::path& root, const fs::path& output, const ProgressReport& progress,
                 WebSummary* summary, std::string* error) {
    std::vector<tovo_pack::ZipSource> found;
    if (!tovo_pack::CollectFolderContents(root, &found, error)) return false;
    *error = OutputPlaceProblem("the HTML file", output, root, found);
    if (!error->empty()) return false;
    Tell(progress, kCheckingStage);
    // The check is kept in the summary, where WebPageTarget reads Ok() to choose between Refused
    // and Failed.
    summary->check = CheckPages(root, output, SoundPlayer::Web);
    if (summary->check.Ok()) return true;
    // Unreadable pages are listed first, then missing files, one a line.
    std::string list;
    for (const std::string& page : summary->check.unreadable) list += page + "\n";
    for (const NeededFile& file : summary->check.missing) list += DescribeNeededFile(file) + "\n";
    *error = list;
    return false;
}

// The show's pages, pictures and sounds, the captions measured in font, and the
// instruments of the music it plays.
bool CollectWebShow(const fs::path& root, const WebOptions& options, const PageCheck& check,
                    const FontFile& font, ShowData* data, std::string* error) {
    // Captions are measured with the whole font, before it is subset.
    const CaptionMetrics metrics(font.bytes);
    if (!CollectShow(root, options.first_page, check, metrics, data, error)) return false;
    // Without music, the sound font is not opened and no instruments entry is added.
    if (data->music_use.empty()) return true;
    std::string instruments;
    if (!MusicFont(data->music_use, options.sound_font, &instruments, error)) return false;
    data->media.instruments.push_back(
        MediaOfBytes("application/octet-stream", std::move(instruments)));
    return true;
}

// The font keeps only the characters the pages show, and those the browser may need.
void SubsetFont(std::set<char32_t> characters, FontFile* font) {
    // The clock labels' texts are made in the browser, in its language: ASCII, the
    // blanks some languages put in times, and the ligatures the shaper may choose.
    for (char32_t c = 0x20; c < 0x7F; ++c) characters.insert(c);
    // No-break space, thin space and narrow no-break space.
    for (char32_t c : {0xA0, 0x2009, 0x202F}) characters.insert(c);
    // The Latin ligature forms U+FB00 to U+FB06.
    for (char32_t c = 0xFB00; c <= 0xFB06; ++c) characters.insert(c);
    // An empty subset leaves the font whole.
    if (std::string subset = SubsetTrueType(font->bytes, characters); !subset.empty())
        font->bytes = std::move(subset);
}

std::string TooLargeText(std::uint64_t size, const ShowMedia& media) {
    return "no HTML file written: it would be " + SizeText(size) +
           " long, and browsers load at most " + SizeText(kLargestWebFile) +
           " of one safely; its sounds and music make it so large" + LargestMediaText(media) +
           ": make them shorter or smaller (MIDI instead of WAV, fewer channels or a " +
           "lower sample rate)";
}

}  // namespace

bool BuildWebPage(const WebOptions& options, WebSummary* summary, std::string* error,
                  const ProgressReport& progress) {
    if (std::string why = CheckOptions(options); !why.empty()) {
        *error = why;
        return false;
    }
    std::error_code ec;
    // Both paths are made absolute and normalised before CheckFolder compares the output with the
    // folder's contents; a failing conversion is ignored here.
    const fs::path root = fs::absolute(options.pages, ec).lexically_normal();
    const fs::path output = fs::absolute(options.output, ec).lexically_normal();
    if (!CheckFolder(root, output, progress, summary, error)) return false;
    Tell(progress, kDrawingStage);
    FontFile font = ItemFontFile();
    ShowData data;
    if (!CollectWebShow(root, options, summary->check, font, &data, error)) return false;
    // The characters are moved, since data.characters is not read afterwards.
    SubsetFont(std::move(data.characters), &font);
    const HtmlDocument html(data.show, data.media, font, WebPageTitle(options), PagesLanguage());
    // The size is known before anything is written, so an oversized file never reaches the disk;
    // too_large lets WebPageTarget report Refused.
    const std::uint64_t size = html.Size();
    if (size > kLargestWebFile) {
        summary->too_large = true;
        *error = TooLargeText(size, data.media);
        return false;
    }
    Tell(progress, kWritingStage, 0, size);
    if (!html.Write(output, error,
                    [&](std::uint64_t done) { Tell(progress, kWritingStage, done, size); }))
        return false;
    // The summary's totals are filled only on success.
    summary->pages = data.show["pages"].Size();
    summary->bytes = size;
    summary->font_bytes = font.bytes.size();
    summary->font_family = font.family;
    summary->output = output;
    summary->desktop_only = std::move(data.desktop_only);
    return true;
}

std::string WebPageTitle(const WebOptions& options) {
    if (!options.title.empty()) return options.title;
    std::error_code ec;
    const fs::path folder = fs::absolute(options.pages, ec).lexically_normal();
    // A folder given with a trailing separator, such as "C:/shows/intro/", has an empty filename,
    // so its parent path yields "intro". A drive root yields nothing, and the first page's stem is
    // used instead.
    const fs::path name =
        folder.has_filename() ? folder.filename() : folder.parent_path().filename();
    if (!name.empty()) return name.string();
    return fs::path(options.first_page).stem().string();
}

CompileTarget WebPageTarget() {
    CompileTarget row = WebPageRow();
    row.build = [](const CompileOptions& options, const ProgressReport& progress) {
        WebSummary summary;
        std::string error;
        // The dialog's caption becomes the page title, and the sound font is the kit's, found from
        // the program folder.
        if (BuildWebPage({options.pages, options.first_page, options.output, options.caption,
                          KitSoundFont(options.program_folder)},
                         &summary, &error, progress)) {
            return TargetResult{TargetOutcome::Built, DescribeWebSummary(summary)};
        }
        // A failed page check or an oversized file is a refusal about the pages; anything else is
        // a failure of the build.
        const bool refused = !summary.check.Ok() || summary.too_large;
        return TargetResult{refused ? TargetOutcome::Refused : TargetOutcome::Failed, error};
    };
    return row;
}

std::string DescribeWebSummary(const WebSummary& summary) {
    std::string text = std::to_string(summary.pages) +
                       (summary.pages == 1 ? " page, " : " pages, ") + SizeText(summary.bytes) +
                       ", in " + summary.output.string() + "\n";
    // No font bytes means no font file was read, so the HTML carries no font.
    if (summary.font_bytes == 0) {
        text += "Note: no file of the captions' font " + summary.font_family +
                " was found; browsers draw the captions in a serif face of their own.\n";
    }
    for (const NeededFile& file : summary.check.outside)
        text += "Note: " + DescribeNeededFile(file) + "\n";
    for (const NeededFile& file : summary.desktop_only)
        text += "Note: " + DescribeNeededFile(file) + "\n";
    for (const AccessWarning& warning : summary.check.access)
        text += "Warning: " + DescribeAccessWarning(warning) + "\n";
    return text;
}

}  // namespace quom::web
