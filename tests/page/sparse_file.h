// Huge files for the size checks, made sparse so that they cost no disk space.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace quom_test {

inline constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// A file of size bytes that starts with head; the rest reads as zeros.
inline void MakeSparseFile(const std::filesystem::path& file, std::uint64_t size,
                           const std::string& head = {}) {
    std::ofstream(file, std::ios::binary) << head;
    std::filesystem::resize_file(file, size);
}

// Files of 4 GiB or more are left to the plain build: the sanitizers' shadow memory
// makes a mistaken read of one end the run rather than the test.
inline bool UnderSanitizers() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

}  // namespace quom_test
