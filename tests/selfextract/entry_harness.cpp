/*
 * Runs one decoder entry call against real descriptors. The data plus filler bytes go into an
 * in-memory file set as ArchiveFile. The output goes into a sequenced-packet socket set as
 * OutputFile, so each write arrives as one packet whose size is recorded. A reader thread, started
 * before decoding, collects the packets, and shutting down the write side afterwards ends it. The
 * decoder's globals are set before the call and reset after it, so one run leaves no file or
 * encryption flag for the next.
 */
#include "tests/selfextract/entry_harness.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "selfextract/SFXgbls.h"
#include "selfextract/SFXinflt.h"

namespace tovo_test {

namespace {

// The output goes into a packet socket, which keeps the boundaries of the writes; a
// thread drains it so that large outputs do not block the writer.
void CollectPieces(int fd, EntryRun* run) {
    // recv would cut a packet longer than the buffer short, so the buffer must exceed every write.
    std::vector<std::uint8_t> buffer(1 << 19);  // more than the largest write
    for (;;) {
        ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        // recv returns 0 once the writing side is shut down; an error also ends collection.
        if (n <= 0) break;
        run->pieces.push_back(static_cast<std::uint32_t>(n));
        run->output.insert(run->output.end(), buffer.begin(), buffer.begin() + n);
    }
}

}  // namespace

void UseSymbolLoop(SymbolLoop loop) {
    // Sets the global flag that InflateEntry reads to choose its loop; it stays set until changed.
    InflateWithNarrowBits = loop == SymbolLoop::Narrow;
}

EntryRun RunEntry(Method method, const std::vector<std::uint8_t>& data,
                  const EntryOptions& options) {
    int archive = ::memfd_create("entry", MFD_CLOEXEC);
    if (archive < 0) throw std::runtime_error("memfd_create failed");
    std::vector<std::uint8_t> file(data);
    // The filler lies past Remaining, and bytesRead shows whether the decoder touched it.
    file.insert(file.end(), options.trailing, 0xA5);
    if (!file.empty() && ::write(archive, file.data(), file.size()) != ssize_t(file.size()))
        throw std::runtime_error("write failed");
    ::lseek(archive, 0, SEEK_SET);

    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0)
        throw std::runtime_error("socketpair failed");
    // A larger send buffer lets big packets queue without the writer waiting on the reader.
    int bufferSize = 1 << 20;
    ::setsockopt(sockets[0], SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof bufferSize);

    EntryRun run;
    std::thread reader(CollectPieces, sockets[1], &run);
    ArchiveFile = archive;
    OutputFile = sockets[0];
    // By default Remaining is the data's length, which excludes the filler.
    Remaining = options.remaining >= 0 ? options.remaining : static_cast<std::int32_t>(data.size());
    EntryEncrypted = options.encrypted;
    EntrySize = options.size;
    // The CRC starts at all ones and is inverted afterwards, giving the standard CRC-32; an entry
    // with no bytes yields 0.
    EntryCrc = 0xFFFFFFFF;
    if (method == Method::Deflated)
        InflateEntry();
    else
        CopyStoredEntry();
    run.crc = EntryCrc ^ 0xFFFFFFFF;
    run.tooLong = OutputTooLong;
    // The file began at offset 0, so its position is the number of bytes consumed.
    run.bytesRead = static_cast<std::uint32_t>(::lseek(archive, 0, SEEK_CUR));
    ::shutdown(sockets[0], SHUT_WR);
    // This must follow the shutdown; otherwise the reader would wait in recv forever.
    reader.join();
    ::close(sockets[0]);
    ::close(sockets[1]);
    ::close(archive);
    ArchiveFile = OutputFile = os::kNoFile;
    EntryEncrypted = false;
    EntrySize = 0xFFFFFFFF;
    return run;
}

}  // namespace tovo_test
