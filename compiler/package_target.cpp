#include "package_target.h"

#include "package_file.h"
#include "player_interface.h"

namespace quom {

std::filesystem::path DefaultStubFor(PackageTarget target, const std::filesystem::path& folder) {
    switch (target) {
        case PackageTarget::Linux:
            return tovo_pack::DefaultStub(folder);
        case PackageTarget::Windows:
            return (folder / kWindowsFolder / kWindowsStubName).lexically_normal();
    }
    return {};
}

std::filesystem::path DefaultPlayerFor(PackageTarget target, const std::filesystem::path& folder) {
    switch (target) {
        case PackageTarget::Linux:
            return (folder / ".." / kPlayerProgram).lexically_normal();
        case PackageTarget::Windows:
            return (folder / kWindowsFolder / kPlayerProgram).lexically_normal();
    }
    return {};
}

}  // namespace quom
