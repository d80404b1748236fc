/*
 * Keeps only the first failure in error_; after it every Patch, Append and Commit fails, so
 * callers may check once at the end. Append writes at position_ and then advances it.
 */
#include "tools/package/package_output.h"

namespace tovo_pack {

PackageOutput::~PackageOutput() {
    file_.Abandon();
    StopWatching();
}

bool PackageOutput::Failed(const std::error_code& error) {
    if (!error_) error_ = error;
    return false;
}

std::string PackageOutput::Error() const {
    return "cannot write " + file_.Target().string() + ": " + Reason(error_);
}

bool PackageOutput::Append(const void* data, std::size_t size) {
    if (!Patch(position_, data, size)) return false;
    position_ += size;
    return true;
}

bool PackageOutput::Patch(std::uint64_t position, const void* data, std::size_t size) {
    if (error_) return false;
    const std::error_code error = file_.WriteAt(position, data, size);
    return error ? Failed(error) : true;
}

bool PackageOutput::Commit(bool runnable, std::string* error) {
    // Commit's own failure is recorded in error_ like a write failure, so Error() describes it.
    if (!error_) Failed(file_.Commit(runnable));
    if (error_) {
        *error = Error();
        return false;
    }
    StopWatching();
    return true;
}

}  // namespace tovo_pack
