// The folder a package's stub made for one run in the shared temporary folder, and its
// removal once the run is over.
//
// A package that extracts into the temporary folder gets a folder of its own there for
// every run (tovo-XXXXXX) and starts the player with --temporary-folder naming it. The
// stub does not wait for the player, so the player cleans up: it claims the folder (it
// must lie directly in the temporary folder, carry the stub's name, belong to this user
// and be no link), holds a lock on a marker file in it for its whole life, and removes
// the folder when it ends. Programs the player starts (Shell) inherit the lock, so a
// folder they still run from stays; so does the folder of a player that was killed.
// Either is removed by the next package run of the kit, which sweeps the folders of
// this user whose marker nobody holds, and those a run left without a marker (a stub or
// player killed before it claimed or removed the folder) once they are old and unused.
// Nothing else is ever removed: no link is
// followed, and a player started without the option removes nothing.
//
// On Windows the stub extracts into the user's own temporary folder itself and makes no
// such folders; there the player claims and sweeps nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quom {

// The player's command line: run.exe [--temporary-folder FOLDER] [PAGE].
struct PlayerArguments {
    std::string page;              // empty: the first page of the current folder
    std::string temporary_folder;  // the run's folder, empty when none is named
    bool full_screen = false;      // start on the whole screen
    std::string error;             // wrong use, empty when the arguments are sound
};
PlayerArguments ReadPlayerArguments(const std::vector<std::string>& arguments);

// The marker file the player holds locked inside the folder of its run.
inline constexpr const char* kRunMarkerName = ".quom-player.lock";

// Whether name is one the stub gives the folder of a run: "tovo-" and six letters or
// digits.
bool IsRunFolderName(const std::string& name);

// The folder the player would remove, as written: the folder named by the option split
// into the folder it lies in and its own name. Empty parts when the text names no run
// folder (a relative path, "." or "..", a name the stub does not give).
struct RunFolderPath {
    std::string parent;
    std::string name;
};
RunFolderPath SplitRunFolderPath(const std::string& folder);

// The temporary folder of this system, as the stub takes it: $TMPDIR, else /tmp.
std::filesystem::path TemporaryRoot();

// The folder of this player's run, claimed for its life.
class RunFolder {
  public:
    RunFolder() = default;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    // Gives the folder up without removing it (End removes it).
    ~RunFolder();

    // Claims folder, which must be a run folder of this user directly in root (the
    // same folder, however written), and locks its marker. False, with nothing claimed
    // and nothing to be removed, otherwise or when another player holds the marker.
    bool Claim(const std::filesystem::path& root, const std::string& folder);
    bool claimed() const { return folder_ >= 0; }

    // Ends the claim. The folder is removed, without following any link, when nobody
    // else holds its marker any more and it is still the folder that was claimed; a
    // program the player started that still holds the marker keeps it. Returns whether
    // it was removed.
    bool End();

  private:
    void Forget();

    int root_ = -1;    // the temporary folder, open
    int folder_ = -1;  // the run's folder, open
    int marker_ = -1;  // the locked marker, inherited by the programs the player starts
    std::string name_;
    std::uint64_t device_ = 0, inode_ = 0;
};

// How long a run folder without a marker stays untouched by the sweep. Such a folder is
// left by a stub or player that was killed before it could remove it, but it is also
// what a package without the player leaves its person (files extracted for them to
// take), and a process of another user (root's), whose use of it cannot be seen, may
// work in it: a day leaves the person a working day to take them, and still frees the
// space (a kit's copy runs to a hundred megabytes) long before a system that clears its
// temporary folder only when it starts would.
inline constexpr std::chrono::hours kAbandonedAfter{24};

// Removes the run folders of this user in root that nobody uses any more: those whose
// marker nobody holds (the folders of earlier runs whose player was killed, or whose
// programs have ended since), and those without a marker unchanged for kAbandonedAfter
// in which no process of this user works. A young folder without a marker (a stub still
// extracting, a player starting) is left alone. Returns how many were removed.
int SweepStaleRunFolders(const std::filesystem::path& root);

}  // namespace quom
