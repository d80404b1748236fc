#include "compile_targets.h"

#include "comp_cli.h"

namespace quom {

namespace {

// Builds a package; the outcome tells a refusal (the pages or their names) from a failure.
TargetResult BuildPackage(const CompileOptions& options, const ProgressReport& progress) {
    CompileSummary summary;
    std::string error;
    if (CompilePackage(options, &summary, &error, progress))
        return TargetResult{TargetOutcome::Built, DescribeSummary(summary)};
    const bool refused = !summary.check.Ok() || summary.refused_names;
    return TargetResult{refused ? TargetOutcome::Refused : TargetOutcome::Failed, error};
}

}  // namespace

CompileTarget LinuxPackageTarget() {
    return {
        "linux", "Tovo package for Linux", "package",    ".package", true,
        false,   SoundPlayer::Linux,       BuildPackage, {},
    };
}

CompileTarget WindowsPackageTarget() {
    return {"windows",
            "Tovo package for Windows",
            "package",
            ".exe",
            true,
            false,
            SoundPlayer::Windows,
            [](CompileOptions options, const ProgressReport& progress) {
                const auto& folder = options.program_folder;
                if (options.stub == DefaultStubFor(PackageTarget::Linux, folder))
                    options.stub = DefaultStubFor(PackageTarget::Windows, folder);
                if (options.player == DefaultPlayerFor(PackageTarget::Linux, folder))
                    options.player = DefaultPlayerFor(PackageTarget::Windows, folder);
                if (options.runtime == DefaultRuntimeFor(PackageTarget::Linux, folder))
                    options.runtime = DefaultRuntimeFor(PackageTarget::Windows, folder);
                options.target = PackageTarget::Windows;
                return BuildPackage(options, progress);
            },
            {}};
}

CompileTarget WebPageRow() {
    return {
        "web", "One HTML file for the web", "HTML file", ".html", false, true, SoundPlayer::Web, {},
        {}};
}

CompileTarget UnavailableHere(CompileTarget row, std::string why) {
    row.unavailable = std::move(why);
    row.build = [text = UnavailableText(row)](const CompileOptions&, const ProgressReport&) {
        return TargetResult{TargetOutcome::Failed, text};
    };
    return row;
}

std::string UnavailableText(const CompileTarget& target) {
    return "the " + target.name + " target is unavailable here: " + target.unavailable;
}

std::string UnavailableReason(const CompileTarget& target) {
    std::string reason = target.unavailable;
    if (reason.empty()) return reason;
    if (reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
    return reason + ".";
}

std::vector<CompileTarget> WindowsKitTargets() {
    return {WindowsPackageTarget(),
            UnavailableHere(LinuxPackageTarget(),
                            "this kit does not carry the Linux player; make Linux packages "
                            "with the kit for Linux"),
            UnavailableHere(WebPageRow(),
                            "this kit cannot draw pages for the web yet; make web "
                            "pages with the kit for Linux")};
}

const CompileTarget* FindTarget(const std::vector<CompileTarget>& targets, std::string_view name) {
    for (const CompileTarget& target : targets) {
        if (target.name == name) return &target;
    }
    return nullptr;
}

const CompileTarget* ChosenTarget(const std::vector<CompileTarget>& targets,
                                  const std::vector<std::string>& args) {
    std::string_view name = targets.empty() ? std::string_view() : targets.front().name;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--target") name = args[i + 1];
    }
    return FindTarget(targets, name);
}

std::string TargetNames(const std::vector<CompileTarget>& targets) {
    std::string names;
    for (const CompileTarget& target : targets) names += (names.empty() ? "" : ", ") + target.name;
    return names;
}

}  // namespace quom
