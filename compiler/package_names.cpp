/*
 * Checks entry names pairwise before packing and returns one message per name the stubs cannot
 * extract. A name is flagged when its shown form holds a backslash, or when its written form is
 * longer than kLongestEntryName (159 bytes).
 */
#include "compiler/package_names.h"

namespace quom {

std::vector<std::string> StubNameProblems(const std::vector<std::string>& shown,
                                          const std::vector<std::string>& written) {
    std::vector<std::string> problems;
    // Pairs are matched by index, and only as many as the shorter list holds are checked.
    for (std::size_t i = 0; i < shown.size() && i < written.size(); ++i) {
        const std::string& name = shown[i];
        if (name.find('\\') != std::string::npos) {
            problems.push_back(name +
                               ": holds a \\, which the stubs take for a folder separator "
                               "(it would be extracted as another file); rename it");
            // A backslash name gets only this message; its length is not checked.
            continue;
        }
        // Length is counted in the written encoding: "é" is two bytes in UTF-8 but one in code
        // page 1252. A folder "docs/" counts 4. Example: 160 bytes is refused.
        std::size_t length = written[i].size();
        if (length > 0 && written[i].back() == '/') --length;
        if (length > kLongestEntryName) {
            problems.push_back(name + ": the name is " + std::to_string(length) +
                               " bytes long; a package's names may have at most " +
                               std::to_string(kLongestEntryName) +
                               " (the stubs hold a whole path in 260 bytes, 100 of them kept "
                               "for the extraction folder)");
        }
    }
    return problems;
}

}  // namespace quom
