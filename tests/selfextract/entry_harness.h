// Runs the decoder's entry points the way the extraction loop does: the entry's data in
// a file behind ArchiveFile, the output captured piece by piece from OutputFile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovo_test {

enum class Method { Stored, Deflated };

struct EntryRun {
    std::vector<std::uint8_t> output;   // every byte written, in order
    std::vector<std::uint32_t> pieces;  // the size of every single write
    std::uint32_t crc = 0;              // EntryCrc ^ 0xFFFFFFFF afterwards
    std::uint32_t bytesRead = 0;        // how far ArchiveFile moved
    bool tooLong = false;               // OutputTooLong afterwards
};

struct EntryOptions {
    std::int32_t remaining = -1;      // Remaining at the call; -1: the data's size
    bool encrypted = false;           // sets EntryEncrypted; the keys are used as they stand
    std::uint32_t trailing = 64;      // junk bytes after the data that must stay unread
    std::uint32_t size = 0xFFFFFFFF;  // EntrySize, the declared uncompressed size
};

// The decoder's symbol loops: the one of this processor's word, and the one of 32-bit
// processors (a 32-bit bit buffer).
enum class SymbolLoop { Plain, Narrow };
inline constexpr SymbolLoop kSymbolLoops[] = {SymbolLoop::Plain, SymbolLoop::Narrow};

// Makes InflateEntry decode with loop.
void UseSymbolLoop(SymbolLoop loop);

// Names the loop of a parameterised test.
struct SymbolLoopName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return info.param == SymbolLoop::Plain ? "Plain" : "Narrow";
    }
};

// Needs the CRC table (BuildCrcTable) to exist.
EntryRun RunEntry(Method method, const std::vector<std::uint8_t>& data,
                  const EntryOptions& options = {});

}  // namespace tovo_test
