/*
 * Trims the borrowed view at the first end-of-file mark once; Next then advances pos_ line by
 * line. The viewed bytes must outlive the reader.
 */
#include "editor/page/line_reader.h"

namespace quom {

namespace {
constexpr char kCr = '\r';
constexpr char kLf = '\n';
}  // namespace

LineReader::LineReader(std::string_view bytes) : bytes_(bytes) {
    // Nothing after an end-of-file byte is ever read.
    std::size_t eof = bytes_.find(kEndOfFileMark);
    if (eof != std::string_view::npos) bytes_ = bytes_.substr(0, eof);
}

std::string LineReader::Next() {
    if (AtEnd()) return {};
    std::size_t end = bytes_.find(kCr, pos_);
    if (end == std::string_view::npos) end = bytes_.size();
    std::string line(bytes_.substr(pos_, end - pos_));
    pos_ = end;
    // A final CR leaves pos_ at the end, so no empty line follows it.
    if (pos_ < bytes_.size()) {
        ++pos_;  // the CR
        if (pos_ < bytes_.size() && bytes_[pos_] == kLf) ++pos_;
    }
    return line;
}

}  // namespace quom
