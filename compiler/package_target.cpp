#include "compiler/package_target.h"

#include <fstream>

#include "compiler/compile_package.h"
#include "editor/page/player_interface.h"
#include "tools/package/package_file.h"

namespace quom {

namespace fs = std::filesystem;

std::filesystem::path DefaultStubFor(PackageTarget target, const std::filesystem::path& folder) {
    switch (target) {
        case PackageTarget::Linux: {
            const fs::path stub = tovo_pack::DefaultStub(folder);
            const fs::path carried = folder / kLinuxFolder / tovo_pack::kStubFileName;
            std::error_code ec;
            return stub.empty() && fs::is_regular_file(carried, ec) ? carried : stub;
        }
        case PackageTarget::Windows:
            return (folder / kWindowsFolder / kWindowsStubName).lexically_normal();
    }
    return {};
}

std::filesystem::path DefaultPlayerFor(PackageTarget target, const std::filesystem::path& folder) {
    switch (target) {
        case PackageTarget::Linux: {
            // The runtime folder holds the player as it travels (stripped, its run path
            // to the runtime); a kit extracted from the kit package has that player in
            // its own folder and the runtime beside it.
            const fs::path runtime = DefaultRuntimeFor(target, folder);
            std::error_code ec;
            if (!runtime.empty() && fs::is_regular_file(runtime / kPlayerProgram, ec))
                return runtime / kPlayerProgram;
            return (folder / ".." / kPlayerProgram).lexically_normal();
        }
        case PackageTarget::Windows: {
            // The Windows kit keeps one player, its own, one folder up; a Linux kit
            // keeps the Windows player below comp.exe's folder.
            const fs::path below = (folder / kWindowsFolder / kPlayerProgram).lexically_normal();
            const fs::path kit = (folder / ".." / kPlayerProgram).lexically_normal();
            std::error_code ec;
            if (!fs::is_regular_file(below, ec) && IsWindowsProgram(kit)) return kit;
            return below;
        }
    }
    return {};
}

bool IsWindowsProgram(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[2] = {};
    in.read(magic, sizeof magic);
    return in && magic[0] == 'M' && magic[1] == 'Z';
}

fs::path DefaultRuntimeFor(PackageTarget target, const fs::path& folder) {
    if (target != PackageTarget::Linux) return {};
    for (const fs::path& runtime : {(folder / ".." / kRuntimeFolder).lexically_normal(),
                                    (folder / kLinuxFolder / kRuntimeFolder).lexically_normal()}) {
        std::error_code ec;
        if (fs::is_directory(runtime / "lib", ec)) return runtime;
    }
    return {};
}

SoundPlayer SoundPlayerFor(PackageTarget target) {
    return target == PackageTarget::Windows ? SoundPlayer::Windows : SoundPlayer::Linux;
}

}  // namespace quom
