#include "package_target.h"

#include <algorithm>
#include <array>

#include "package_file.h"
#include "player_interface.h"

namespace quom {

namespace {

constexpr std::array<TargetInfo, 2> kTargets{{
    {PackageTarget::Linux, "linux", "Linux", false},
    {PackageTarget::Windows, "windows", "Windows", true},
}};

}  // namespace

std::span<const TargetInfo> PackageTargets() {
    return kTargets;
}

const TargetInfo& TargetOf(PackageTarget target) {
    return *std::find_if(kTargets.begin(), kTargets.end(),
                         [target](const TargetInfo& t) { return t.target == target; });
}

const TargetInfo* FindTarget(std::string_view name) {
    const auto* found = std::find_if(kTargets.begin(), kTargets.end(),
                                     [name](const TargetInfo& t) { return t.name == name; });
    return found == kTargets.end() ? nullptr : found;
}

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
