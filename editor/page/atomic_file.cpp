/*
 * Holds the part of file replacement that does not depend on the system: WriteFileAtomically runs
 * Open, WriteAt and Commit in that order and stops at the first error.
 */
#include "editor/page/atomic_file.h"

#include <csignal>
#include <string>

#include "editor/page/quom_error.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

class ReplacementCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "replacement"; }
    std::string message(int) const override { return "it is no plain file"; }
};

}  // namespace

void ReportFileSizeLimitAsWriteError() {
#ifdef SIGXFSZ
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

std::error_code NoPlainFileError() {
    // One static instance, because error codes compare equal only when both the value and the
    // category object match.
    static const ReplacementCategory category;
    return {1, category};
}

FileReplacement::FileReplacement(fs::path target) : target_(std::move(target)) {}

FileReplacement::~FileReplacement() {
    Abandon();
}

void WriteFileAtomically(const fs::path& target, std::string_view bytes, bool runnable) {
    FileReplacement file(target);
    std::error_code error = file.Open();
    if (!error) error = file.WriteAt(0, bytes.data(), bytes.size());
    if (!error) error = file.Commit(runnable);
    // Throwing unwinds file, whose destructor abandons the new file and removes it.
    if (error) throw IoError(IoCodeOfReplacementError(error));
}

}  // namespace quom
