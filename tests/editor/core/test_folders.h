// Folders for the core's tables: a fresh temporary folder per case, the current folder
// put back after a case that changes it, and the scratch file's folder pointed at a
// folder of the case's own. The few calls that differ between systems are here.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace quom_test {

namespace fs = std::filesystem;

// A fresh folder of the system's temporary folder, removed with everything in it.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::random_device random;
        for (;;) {
            path_ = fs::temp_directory_path() / ("quom-core-" + std::to_string(random()));
            if (fs::create_directory(path_)) break;
        }
        path_ = fs::canonical(path_);
#ifndef _WIN32
        // Private, as the scratch file's folder must be.
        fs::permissions(path_, fs::perms::owner_all);
#endif
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const {
        return path_;
    }
    fs::path operator/(const std::string& name) const {
        return path_ / name;
    }

  private:
    fs::path path_;
};

// Save, Open, Test, Help and Compile leave the current folder changed; a case puts it
// back before its folders go.
class CurrentFolderKept {
  public:
    CurrentFolderKept() : folder_(fs::current_path()) {}
    ~CurrentFolderKept() {
        std::error_code ignored;
        fs::current_path(folder_, ignored);
    }
    CurrentFolderKept(const CurrentFolderKept&) = delete;
    CurrentFolderKept& operator=(const CurrentFolderKept&) = delete;

  private:
    fs::path folder_;
};

#ifndef _WIN32
// Root may write into any folder, so a folder closed to writing is none for it.
inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}
#endif

inline void SetEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

inline void UnsetEnvironment(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

// The event editor's scratch file goes into this case's own folder: POSIX takes
// $XDG_RUNTIME_DIR, Windows $TMP. The variable is put back afterwards.
class ScratchFolder {
  public:
    ScratchFolder() {
        const char* before = std::getenv(kVariable);
        if (before != nullptr) before_ = before;
        SetEnvironment(kVariable, folder_.path().string());
    }
    ~ScratchFolder() {
        if (before_) {
            SetEnvironment(kVariable, *before_);
        } else {
            UnsetEnvironment(kVariable);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path ScratchFile() const { return folder_ / "temp.event"; }

  private:
#ifdef _WIN32
    static constexpr const char* kVariable = "TMP";
#else
    static constexpr const char* kVariable = "XDG_RUNTIME_DIR";
#endif
    TemporaryFolder folder_;
    std::optional<std::string> before_;
};

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace quom_test
