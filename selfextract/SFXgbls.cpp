/*
 * Defines the stub's shared globals with their starting values, which the entry, configuration and
 * decoder code read and reset.
 */
#include "selfextract/SFXgbls.h"

os::FileHandle ArchiveFile = os::kNoFile;
os::FileHandle OutputFile = os::kNoFile;
std::uint8_t* OutputMemory = nullptr;
std::int64_t Remaining = 0;
const std::uint8_t* EntryData = nullptr;
bool EntryEncrypted = false;
// At its largest value, PutOutput's check that n exceeds EntrySize - OutputWritten refuses no
// output until an entry's declared size is stored.
std::uint64_t EntrySize = ~0ull;
std::uint64_t OutputWritten = 0;
bool OutputTooLong = false, WriteFailed = false;

std::uint32_t* CrcTable = nullptr;
std::uint32_t EntryCrc = 0xFFFFFFFF;
std::uint32_t Key0 = 0, Key1 = 0, Key2 = 0;

std::uint32_t ArchiveStart = StubSize;
std::uint64_t LastSeekPos = 0;

char Caption[kTextSize];  // "PROGRAM" from start-up on
char DefaultFolder[kTextSize];
char Command[kTextSize];
char StartupMessage[kTextSize];
char ExtractDir[kTextSize];

bool HasDefaultFolder = false, HasCommand = false, HasStartupMessage = false;
bool ShowRunCheckBox = true, UserSelectsFiles = true, HideOverwriteChoice = false;
bool SizeCheckEnabled = true, ShowFinishedMessage = true;
std::int32_t OverwriteModeId = 503;
// Confirm is 503 - 501 = 2, matching OverwriteModeId's start.
std::int32_t OverwriteMode = Confirm;
bool CommandFailed = false;
