// The archive walk: lists the entries, or extracts the selected ones. The list box is
// both the selection and the record of what is still to do: an entry dealt with is
// deselected, and whatever stays selected has failed.
#include <cstdlib>
#include <cstring>

#include "selfextract/Dialog.h"
#include "selfextract/SFXgbls.h"
#include "selfextract/SFXinflt.h"
#include "selfextract/SFXmisc.h"

LocalHeaderRecord LocalHeader;
std::int32_t CurrentIndex = -1;

namespace {

constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kMethodStored = 0, kMethodDeflated = 8;
constexpr std::uint32_t kEncryptionHeaderSize = 12;

// The name buffer holds 257 characters and a NUL; longer names are refused. A name
// turned into UTF-8 takes at most three bytes for each of them.
constexpr std::uint32_t kNameBufferSize = 258;
constexpr std::uint32_t kFileNameSize = 3 * (kNameBufferSize - 1) + 1;

char LastFileName[256];

void ReportError(const char* text, const char* title) {
    os::ShowMessage(text, title, os::kMbIconError);
}

// Reports a message about a name or path from the archive, which is shown with its
// control characters escaped.
void ReportAbout(const char* title, const char* lead, const char* name,
                 unsigned type = os::kMbIconError) {
    char text[4 * kFileNameSize + 40];
    CopyText(text, lead, sizeof text);
    const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text));
    ShowableText(name, text + length, sizeof text - length);
    os::ShowMessage(text, title, type);
}

void ReportInvalidName(const char* name) {
    ReportAbout("Error..", "Invalid filename. ", name);
}

// Moves to an absolute position; false when it cannot be reached.
bool SeekTo(std::uint64_t position) {
    return Seek(static_cast<std::int64_t>(position), os::SeekOrigin::Begin) != os::kBadPosition;
}

enum class Step { Next, StopRun, Abort };

struct Walk {
    os::DialogHost& dialog;
    int listId;
    bool anySelected = false;
    bool passwordFailed = false;
    std::uint32_t entriesDone = 0;
    std::uint64_t bytesDone = 0;
    EntryFolders folders;
};

void Deselect(Walk& walk) {
    walk.dialog.ListSelect(walk.listId, CurrentIndex, false);
}

// Asks whether to overwrite LastFileName; the answer may change OverwriteMode.
bool AskOverwrite() {
    char text[4 * sizeof LastFileName + 40];
    ShowableText(LastFileName, text, sizeof text - 40);
    AppendText(text, "...already exists, overwrite ?", sizeof text);
    bool dontAskAgain = false;
    const bool yes = os::AskOverwrite(text, &dontAskAgain);
    if (dontAskAgain) OverwriteMode = yes ? Overwrite : DontOverwrite;
    return yes;
}

// What became of an entry's data.
enum class Outcome { Extracted, BadData, NotWritten };

void CountExtracted(Walk& walk, std::int32_t index, std::uint64_t size) {
    walk.dialog.ListSelect(walk.listId, index, false);
    walk.entriesDone += 1;
    walk.bytesDone += size;
    os::ShowProgress(walk.entriesDone, walk.bytesDone);
}

// How an entry's temporary file ended.
enum class Placed { InPlace, NotWritten, CannotCreate, CannotClose, CannotMove };

// Sets the time of file, the entry's temporary file tempName in folder, closes it and
// puts it in place as leaf when written (all its data written, and right); otherwise, or
// when it cannot be put in place, removes it. A file whose close failed may not hold
// what was written: it is not put in place.
Placed PutInPlace(os::FileHandle file, os::FolderHandle folder, const char* tempName,
                  const char* leaf, bool written, const os::LocalTime* time) {
    if (written && time != nullptr) os::SetLastWriteTime(file, *time);
    const bool closed = os::CloseFile(file);
    if (written && closed && os::MoveIntoPlaceIn(folder, tempName, leaf)) return Placed::InPlace;
    os::RemoveFileIn(folder, tempName);
    return !closed ? Placed::CannotClose : written ? Placed::CannotMove : Placed::NotWritten;
}

void ReportPlaced(Placed placed, const char* fullPath) {
    if (placed == Placed::CannotClose) ReportAbout("Cannot close the file", "", fullPath);
    if (placed == Placed::CannotCreate || placed == Placed::CannotMove) {
        ReportAbout("Cannot open file ..", "", fullPath);
    }
}

// ---- Files written beside the walk ----------------------------------------------------
//
// Where the system gives a second thread (os::kJobThread), an entry of up to
// kMaxPendingSize bytes is decoded and checked into memory, and the job thread makes its
// file, writes it, sets its time and puts it in place while the walk decodes the next
// entries: writing a file takes about as long as decoding it. The walk learns how each
// went in the order of the entries (SettleFiles) and reports it then, as it would have
// at once. What a file in flight may change is settled before the walk depends on it:
// before a folder is opened, made or closed, before the walk looks at a name such a file
// will take, before an entry is written on the walk's own thread, and at the walk's end.

struct PendingFile {
    PendingFile* next;
    os::FolderHandle folder;
    std::int32_t index;    // the entry's line in the list; -1: a record that closes folder
    std::uint32_t size;    // of the file's data, which follows the record
    std::uint32_t leaf;    // where the file's name starts in fullPath
    std::uint32_t handed;  // records handed over with this one, itself included, or 0
    bool timed;
    os::LocalTime time;
    Placed placed;
    char fullPath[kTextSize + kFileNameSize];
};

constexpr std::uint32_t kMaxPendingSize = 1 << 20;
// The memory of the files in flight, records and data, before the walk waits for them.
constexpr std::uint64_t kMaxPendingBytes = 2 << 20;
// Records are handed over a few at a time: the job thread then writes them without
// waiting to be woken for each.
constexpr std::uint32_t kHandedTogether = 16;

struct PendingFiles {
    Walk* walk;
    PendingFile* first;
    PendingFile** last;
    PendingFile* kept;  // the first record not yet handed over, and how many there are
    std::uint32_t keptCount;
    std::uint64_t bytes;
};
PendingFiles Pending{nullptr, nullptr, &Pending.first, nullptr, 0, 0};

std::uint64_t MemoryOf(const PendingFile* file) {
    return sizeof *file + file->size;
}

// Runs on the job thread, and touches nothing but the records handed over and their
// data (of each record but the last, the link to the next).
void WritePending(void* job) {
    PendingFile* file = static_cast<PendingFile*>(job);
    for (std::uint32_t n = file->handed;; file = file->next) {
        if (file->index < 0) {
            os::CloseFolder(file->folder);
        } else {
            char tempName[16];
            const os::FileHandle out =
                os::CreateUniqueFileIn(file->folder, tempName, sizeof tempName);
            file->placed = out == os::kNoFile ? Placed::CannotCreate
                                              : PutInPlace(out, file->folder, tempName,
                                                           file->fullPath + file->leaf,
                                                           os::WriteFile(out, file + 1, file->size),
                                                           file->timed ? &file->time : nullptr);
        }
        if (--n == 0) break;
    }
}

void HandOver() {
    if (Pending.kept == nullptr) return;
    Pending.kept->handed = Pending.keptCount;
    os::RunJob(WritePending, Pending.kept);
    Pending.kept = nullptr;
    Pending.keptCount = 0;
}

// Waits for the files in flight, oldest first, until they take no more than bytes, and
// reports how each went.
void SettleFiles(std::uint64_t bytes = 0) {
    if (!os::kJobThread) return;
    while (Pending.first != nullptr && Pending.bytes > bytes) {
        PendingFile* file = Pending.first;
        if (file == Pending.kept) HandOver();
        if (file->handed != 0) os::WaitForJob();  // for the records handed over with it too
        Pending.first = file->next;
        if (Pending.first == nullptr) Pending.last = &Pending.first;
        Pending.bytes -= MemoryOf(file);
        if (file->index >= 0) {
            ReportPlaced(file->placed, file->fullPath);
            if (file->placed == Placed::InPlace) {
                CountExtracted(*Pending.walk, file->index, file->size);
            }
        }
        std::free(file);
    }
}

void AddPending(PendingFile* file) {
    file->next = nullptr;
    file->handed = 0;
    *Pending.last = file;
    Pending.last = &file->next;
    Pending.bytes += MemoryOf(file);
    if (Pending.kept == nullptr) Pending.kept = file;
    if (++Pending.keptCount == kHandedTogether) HandOver();
    SettleFiles(kMaxPendingBytes);
}

// Decodes the entry at the current position into a new file in folder, and puts it in
// place as leaf only when its CRC matches, so that a failed entry leaves neither a
// broken file nor a destroyed earlier one. fullPath names the entry in messages. Without
// a folder (a check) the data is decoded and checked, and nothing is written. data is
// the entry's data when the walk holds it in memory, else null: it is read from the
// archive's current position. A small entry is decoded into memory and written beside
// the walk; its outcome comes later, and Extracted only says that it was handed over.
Outcome WriteEntry(Walk& walk, os::FolderHandle folder, const char* leaf, const char* fullPath,
                   const std::uint8_t* data) {
    char tempName[16];
    OutputFile = os::kNoFile;
    PendingFile* pending = nullptr;
    if (folder != os::kNoFolder) {
        if (os::kJobThread && LocalHeader.uncompressedSize <= kMaxPendingSize) {
            pending = static_cast<PendingFile*>(std::malloc(
                sizeof(PendingFile) + static_cast<std::size_t>(LocalHeader.uncompressedSize)));
        }
        if (pending == nullptr) {
            SettleFiles();
            OutputFile = os::CreateUniqueFileIn(folder, tempName, sizeof tempName);
            if (OutputFile == os::kNoFile) {
                ReportAbout("Cannot open file ..", "", fullPath);
                return Outcome::NotWritten;
            }
        }
    }
    os::HandlePendingMessage();
    EntryEncrypted = (LocalHeader.flags & kFlagEncrypted) != 0;
    const std::uint32_t overhead = EntryEncrypted ? kEncryptionHeaderSize : 0;
    // Below 2^63: the walk holds every entry inside the file.
    const std::int64_t dataSize = static_cast<std::int64_t>(LocalHeader.compressedSize) - overhead;
    Remaining = dataSize;
    EntrySize = LocalHeader.uncompressedSize;
    EntryCrc = 0xFFFFFFFF;
    EntryData = data;
    OutputMemory = pending != nullptr ? reinterpret_cast<std::uint8_t*>(pending + 1) : nullptr;
    if (LocalHeader.method == kMethodStored) {
        CopyStoredEntry();
    } else {
        InflateEntry();
    }
    EntryData = nullptr;
    OutputMemory = nullptr;
    // What reached the file must be all the archive declares, with its CRC: the CRC
    // alone would pass a file cut short by a full disk.
    bool ok = (EntryCrc ^ 0xFFFFFFFF) == LocalHeader.crc && OutputWritten == EntrySize &&
              !OutputTooLong && !WriteFailed;
    // A deflated entry has at least one byte of data; none means the sizes were left
    // for a data descriptor, which this walk cannot read.
    if (LocalHeader.method == kMethodDeflated && dataSize <= 0) ok = false;
    // An encrypted entry shorter than its 12-byte header holds no data at all: it
    // must not pass as an empty file whose CRC happens to be 0.
    if (dataSize < 0) ok = false;
    if (folder != os::kNoFolder) {
        os::LocalTime time;
        const bool timed = ok && DosTimeToLocal(LocalHeader.dosDate, LocalHeader.dosTime, &time);
        if (pending != nullptr) {
            if (!ok) {
                std::free(pending);
                return Outcome::BadData;
            }
            pending->folder = folder;
            pending->index = CurrentIndex;
            pending->size = static_cast<std::uint32_t>(LocalHeader.uncompressedSize);
            CopyText(pending->fullPath, fullPath, sizeof pending->fullPath);
            pending->leaf = static_cast<std::uint32_t>(std::strlen(fullPath) - std::strlen(leaf));
            pending->timed = timed;
            if (timed) pending->time = time;
            Pending.walk = &walk;
            AddPending(pending);
            return Outcome::Extracted;
        }
        const Placed placed =
            PutInPlace(OutputFile, folder, tempName, leaf, ok, timed ? &time : nullptr);
        OutputFile = os::kNoFile;
        ReportPlaced(placed, fullPath);
        if (placed == Placed::NotWritten && !WriteFailed) return Outcome::BadData;
        if (placed != Placed::InPlace) return Outcome::NotWritten;
    } else if (!ok) {
        return Outcome::BadData;
    }
    CountExtracted(walk, CurrentIndex, LocalHeader.uncompressedSize);
    return Outcome::Extracted;
}

// Makes ready where the entry goes: its folders, and the overwrite question when it
// exists. *folder is the folder to write leaf in, or stays kNoFolder when the entry has
// been dealt with (a folder entry, skipped, or refused).
Step PrepareTarget(Walk& walk, char* name, const char* fullPath, os::FolderHandle* folder,
                   const char** leafOut) {
    // A folder entry ("a/b/") is its last folder; a file entry is a name in a folder.
    const bool folderEntry = EndsWith(name, os::kSeparator);
    std::uint32_t length = static_cast<std::uint32_t>(std::strlen(name));
    while (length > 0 && name[length - 1] == os::kSeparator) name[--length] = '\0';
    const char* lastSeparator = std::strrchr(name, os::kSeparator);
    const char* leaf = lastSeparator != nullptr ? lastSeparator + 1 : name;
    *leafOut = leaf;
    // Never write through a link that the package did not make (it makes none).
    os::FolderHandle parent = os::kNoFolder;
    const FolderResult opened =
        OpenEntryFolders(&walk.folders, name, static_cast<std::uint32_t>(leaf - name), &parent);
    if (opened == FolderResult::Link) {
        ReportAbout("Cannot open file ..", "", fullPath);
        return Step::Next;
    }
    if (opened == FolderResult::Foreign) {
        ReportAbout("Error in directory ..", "Another user's folder or link: ", ExtractDir);
        return Step::StopRun;
    }
    if (opened == FolderResult::Failed) {
        char folderPath[kTextSize];
        FolderOfPath(fullPath, folderPath, sizeof folderPath);
        ReportAbout("Error in directory ..", "", folderPath);
        return Step::StopRun;
    }
    // An entry that may overwrite needs not know what is there: the move into place
    // replaces a file or link and fails on a folder, and a folder entry is opened below.
    if (OverwriteMode != Overwrite) SettleName(parent, leaf);
    const os::ObjectKind kind =
        OverwriteMode == Overwrite ? os::ObjectKind::None : os::KindIn(parent, leaf);
    if (folderEntry ? kind == os::ObjectKind::Folder : kind != os::ObjectKind::None) {
        if (OverwriteMode == DontOverwrite) {
            Deselect(walk);
            return Step::Next;
        }
        if (OverwriteMode == Confirm) {
            NameOfPath(fullPath, LastFileName, sizeof LastFileName);
            if (!AskOverwrite()) {
                Deselect(walk);
                return Step::Next;
            }
        }
    }
    if (!folderEntry) {
        *folder = parent;
    } else {
        // Made and opened as the folders of the entries are, and held open with them:
        // the entries in it come next.
        os::FolderHandle made = os::kNoFolder;
        if (OpenEntryFolders(&walk.folders, name, length, &made) == FolderResult::Open) {
            Deselect(walk);
        } else {
            ReportAbout("Cannot open file ..", "", fullPath);
        }
    }
    return Step::Next;
}

Step ExtractEntry(Walk& walk, char* name, bool nameTooLong, const DirectoryEntry& entry) {
    if (!IsSelected(walk.dialog, walk.listId, name)) return Step::Next;
    walk.anySelected = true;
    walk.passwordFailed = false;
    NormaliseEntryName(name);
    if (nameTooLong || !IsSafeEntryName(name)) {
        ReportInvalidName(name);
        return Step::Next;
    }
    // Before any password is asked: AES-encrypted entries (method 99) cannot be
    // extracted with any.
    if (LocalHeader.method != kMethodStored && LocalHeader.method != kMethodDeflated) {
        ReportError("Unknown compression type", "Error..");
        return Step::Abort;
    }
    const bool encrypted = (LocalHeader.flags & kFlagEncrypted) != 0;
    // The password check reads the encryption header from the archive; other data the
    // walk holds is taken from memory.
    const std::uint8_t* data = encrypted ? nullptr : entry.data;
    const std::uint64_t dataStart = entry.dataStart;
    if (data == nullptr && !SeekTo(dataStart)) return Step::StopRun;
    int asked = 0;  // password dialogs shown for this entry
    if (encrypted && !PasswordProcedure(LocalHeader.flags, LocalHeader.dosTime, LocalHeader.crc,
                                        &asked, false)) {
        walk.passwordFailed = true;
        return Step::StopRun;
    }
    char fullPath[kTextSize + kFileNameSize];
    const char separator[2] = {os::kSeparator, '\0'};
    CopyText(fullPath, ExtractDir, sizeof fullPath);
    AppendText(fullPath, separator, sizeof fullPath);
    AppendText(fullPath, name, sizeof fullPath);
    if (std::strlen(fullPath) >= kTextSize) {
        ReportAbout("Error..", "Path too long. ", fullPath);
        return Step::Next;
    }
    os::FolderHandle folder = os::kNoFolder;
    const char* leaf = name;
    if (Mode == RunMode::Check) {
        CopyText(fullPath, name, sizeof fullPath);  // messages name the entry
        if (EndsWith(name, os::kSeparator)) {
            Deselect(walk);
            return Step::Next;
        }
    } else {
        const Step step = PrepareTarget(walk, name, fullPath, &folder, &leaf);
        if (step != Step::Next || folder == os::kNoFolder) return step;
    }
    for (;;) {
        const Outcome outcome = WriteEntry(walk, folder, leaf, fullPath, data);
        if (outcome != Outcome::BadData) return Step::Next;
        if (!encrypted) break;
        // A wrong password passes the one-byte check about once in 256 tries; the entry
        // then fails to decode, and that counts as a wrong password.
        char tried[sizeof Password];
        CopyText(tried, Password, sizeof tried);
        if (!SeekTo(dataStart)) return Step::StopRun;
        if (!PasswordProcedure(LocalHeader.flags, LocalHeader.dosTime, LocalHeader.crc, &asked,
                               true)) {
            walk.passwordFailed = true;
            return Step::StopRun;
        }
        // The same password again: the entry's data is damaged, not the password.
        if (std::strcmp(tried, Password) == 0) break;
    }
    if (Mode == RunMode::Check) ReportAbout("Error..", "Damaged file. ", fullPath);
    return Step::Next;
}

void ReportOutcome(Walk& walk, bool* result) {
    os::EndProgress();
    if (!walk.anySelected || walk.passwordFailed) return;
    if (walk.dialog.ListSelectedCount(walk.listId) == 0) {
        if (Mode == RunMode::Check) {
            os::ShowMessage("All files are intact.", "Finished.", os::kMbOk);
        } else if (ShowFinishedMessage && os::kTerminal) {
            // Where the files went, as a terminal user cannot see it in a dialog.
            ReportAbout("Finished.", "All files have been extracted into ", ExtractDir, os::kMbOk);
        } else if (ShowFinishedMessage) {
            os::ShowMessage("All files have been extracted.", "Finished.", os::kMbOk);
        }
        *result = true;
    } else {
        ReportError("The selected file(s) couldn't get extracted.", "Error..");
    }
}

}  // namespace

void SettlePendingFiles() {
    SettleFiles();
}

void SettleName(os::FolderHandle folder, const char* name) {
    if (!os::kJobThread) return;
    for (const PendingFile* file = Pending.first; file != nullptr; file = file->next) {
        if (file->folder == folder && file->index >= 0 &&
            std::strcmp(file->fullPath + file->leaf, name) == 0) {
            SettleFiles();
            return;
        }
    }
}

void CloseWalkFolder(os::FolderHandle folder) {
    PendingFile* record = nullptr;
    if (os::kJobThread && Pending.first != nullptr) {
        record = static_cast<PendingFile*>(std::malloc(sizeof(PendingFile)));
    }
    if (record == nullptr) {
        SettleFiles();
        os::CloseFolder(folder);
        return;
    }
    record->folder = folder;
    record->index = -1;
    record->size = 0;
    AddPending(record);
}

bool IsSelected(os::DialogHost& dialog, int listId, const char* name) {
    CurrentIndex = dialog.ListFindExact(listId, CurrentIndex, name);
    return dialog.ListSelected(listId, CurrentIndex) > 0;
}

bool ExtractArchive(os::DialogHost& dialog, int listId, bool listMode) {
    bool result = false;
    if (!SeekTo(ArchiveStart)) {
        ReportError("Error reading archive.", "Error..");
        return false;
    }
    Walk walk{dialog, listId, false, false, 0, 0, EntryFolders{}};
    CurrentIndex = -1;
    if (listMode) dialog.ListReset(listId);
    // Nothing selected (a damaged archive lists nothing): no message, nothing to do.
    if (!listMode && dialog.ListSelectedCount(listId) == 0) return false;
    ArchiveDirectory directory;
    bool damaged = !OpenDirectory(&directory);
    Step step = Step::Next;
    char raw[kNameBufferSize], name[kFileNameSize];
    for (std::uint32_t i = 0; !damaged && step == Step::Next && i < directory.entries; ++i) {
        DirectoryEntry entry;
        if (!NextEntry(&directory, &entry, raw, sizeof raw)) {
            damaged = true;
            break;
        }
        FileNameOfEntry(entry, raw, name, sizeof name);
        if (name[0] == '\0') {
            ReportError("Invalid filename.", "Error..");
            step = Step::Abort;
        } else if (listMode) {
            dialog.ListAdd(listId, name);
        } else {
            step = ExtractEntry(walk, name, entry.nameLength > kNameBufferSize - 1, entry);
        }
    }
    CloseDirectory(&directory);
    CloseEntryFolders(&walk.folders);
    if (step == Step::Abort) return false;
    if (listMode) {
        // A damaged archive lists nothing, so nothing of it is extracted.
        if (damaged) dialog.ListReset(listId);
        if (dialog.ListCount(listId) == 0) ReportError("Error reading archive.", "Error..");
        return false;
    }
    if (damaged) {
        os::EndProgress();
        ReportError("Error reading archive.", "Error..");
        return false;
    }
    ReportOutcome(walk, &result);
    return result;
}
