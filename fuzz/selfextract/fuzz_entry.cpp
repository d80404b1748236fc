/*
 * Runs one archive entry through the self-extractor's stored copy or its decoder for the fuzz
 * targets, with the input as the archive and a second memory file as the output. RunEntry sets the
 * globals the extractor reads before each run: the files, Remaining, encryption and the running
 * CRC. Afterwards it checks that no more than setup.remaining bytes were read, and it returns the
 * output bytes and the finished CRC-32.
 */
#include "fuzz/selfextract/fuzz_entry.h"

#include <sys/mman.h>
#include <unistd.h>

#include "selfextract/SFXgbls.h"
#include "selfextract/SFXinflt.h"
#include "selfextract/SFXmisc.h"

namespace tovo_fuzz {

namespace {

// Memory files live for the whole fuzzing run; each input rewrites them.
int archiveFile = -1;
int outputFile = -1;

// The file's contents are replaced by the input and the file is rewound, so the extractor starts
// at byte 0 of exactly these bytes; a failed write traps.
void WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    ::ftruncate(fd, 0);
    ::lseek(fd, 0, SEEK_SET);
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n <= 0) __builtin_trap();
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
}

}  // namespace

std::uint32_t RunEntry(const std::uint8_t* data, std::size_t size, const EntrySetup& setup,
                       std::vector<std::uint8_t>* output) {
    // This happens on the first call only: the CRC table and both memory files are made once and
    // then reused by every later input.
    if (archiveFile < 0) {
        if (!BuildCrcTable()) __builtin_trap();
        archiveFile = ::memfd_create("archive", MFD_CLOEXEC);
        outputFile = ::memfd_create("output", MFD_CLOEXEC);
        if (archiveFile < 0 || outputFile < 0) __builtin_trap();
    }
    WriteAll(archiveFile, data, size);
    ::ftruncate(outputFile, 0);
    ::lseek(outputFile, 0, SEEK_SET);

    ArchiveFile = archiveFile;
    OutputFile = outputFile;
    Remaining = static_cast<std::int32_t>(setup.remaining);
    EntryEncrypted = setup.encrypted;
    if (setup.encrypted) InitKeys("fuzz");
    // The CRC starts at all ones and is inverted on return, the usual CRC-32 form, so it can be
    // compared with zlib's crc32.
    EntryCrc = 0xFFFFFFFF;
    if (setup.stored)
        CopyStoredEntry();
    else
        InflateEntry();
    // The archive position after the run is how much was read; a position past remaining means the
    // bytes lying behind the entry were touched.
    if (::lseek(archiveFile, 0, SEEK_CUR) > static_cast<off_t>(setup.remaining)) __builtin_trap();

    if (output != nullptr) {
        // The output file was emptied and rewound before the run, so its position afterwards is
        // its length.
        const off_t length = ::lseek(outputFile, 0, SEEK_CUR);
        output->resize(static_cast<std::size_t>(length));
        if (length > 0 && ::pread(outputFile, output->data(), output->size(), 0) != length)
            __builtin_trap();
    }
    return EntryCrc ^ 0xFFFFFFFF;
}

}  // namespace tovo_fuzz
