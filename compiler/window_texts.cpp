/*
 * Builds the texts and lists of the compiler's windows from targets, folder contents, check
 * results and build progress; each function only formats what it is given, so both windows show
 * the same words.
 */
#include "compiler/window_texts.h"

#include <algorithm>

#include "editor/page/page_file.h"
#include "editor/page/player_interface.h"

namespace quom {

namespace fs = std::filesystem;

std::string TargetLabel(const CompileTarget& target) {
    return target.label + (target.unavailable.empty() ? "" : " (unavailable here)");
}

std::vector<std::string> FirstPageChoices(const fs::path& folder) {
    std::vector<std::string> pages;
    std::error_code ec;
    // Errors are kept in ec, so a missing or unreadable folder gives an empty list rather than an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == kPageFileExtension && entry.is_regular_file(ec)) {
            const std::u8string name = entry.path().filename().u8string();
            pages.emplace_back(name.begin(), name.end());
        }
    }
    std::sort(pages.begin(), pages.end());
    const auto first = std::find(pages.begin(), pages.end(), kFirstPageName);
    // Sorted by bytes, then the first page, if present, is moved to the front with the rest kept
    // in order: x.qmx, kFirstPageName, a.qmx gives kFirstPageName, a.qmx, x.qmx.
    if (first != pages.end()) std::rotate(pages.begin(), first, first + 1);
    return pages;
}

std::string CheckReport(const PageCheck& check) {
    // Singular only for exactly one page; zero pages gives "0 pages read."
    std::string text = check.pages.size() == 1
                           ? "1 page read."
                           : std::to_string(check.pages.size()) + " pages read.";
    for (const std::string& line : check.unreadable) text += "\nCannot read " + line;
    for (const NeededFile& file : check.missing) text += "\nMissing: " + DescribeNeededFile(file);
    for (const NeededFile& file : check.outside) text += "\nNote: " + DescribeNeededFile(file);
    for (const AccessWarning& warning : check.access)
        text += "\nWarning: " + DescribeAccessWarning(warning);
    if (check.Ok()) text += "\nNothing is missing.";
    return text;
}

std::string ProgressText(const BuildProgress& progress) {
    std::string text = progress.stage;
    if (progress.files_total > 0) {
        text += " (" + std::to_string(progress.files_done) + " of " +
                std::to_string(progress.files_total) + " files)";
    }
    if (progress.bytes_total > 0) {
        // Clamped so the share never exceeds 100%, and a zero total skips both this part and the
        // division; 350 of 1000 bytes gives 35, as integer division rounds down.
        const std::uint64_t done = std::min(progress.bytes_done, progress.bytes_total);
        text += ": " + std::to_string(done * 100 / progress.bytes_total) + "%";
    }
    return text;
}

std::string NotBuiltSeeList(const CompileTarget& target) {
    return "No " + target.product + " was built. The list below the settings says why.";
}

std::string ReplaceQuestion(const std::string& file) {
    return "Replace " + file + "?";
}

std::string NotBuiltMessage(const CompileTarget& target, const std::string& why) {
    return "No " + target.product + " was built:\n" + why;
}

std::string BuiltMessage(const CompileTarget& target, const std::string& summary) {
    return "The " + target.product + " is built:\n" + summary;
}

}  // namespace quom
