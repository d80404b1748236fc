/*
 * Builds the table of compile targets, each row holding its name and texts, a build function and
 * an options_for adapter. Package rows route building through BuildPackage after OptionsFor swaps
 * another system's default stub, player or runtime for the target's own. An unavailable row keeps
 * its texts, but its build fails with UnavailableText. ChosenTarget picks a row by the last
 * --target in the arguments, or takes the first row. CheckTargetOptions checks the options as the
 * row's options_for will hand them to build.
 */
#include "compiler/compile_targets.h"

#include "compiler/comp_cli.h"

namespace quom {

namespace {

// Builds a package; the outcome tells a refusal (the pages or their names) from a failure.
TargetResult BuildPackage(const CompileOptions& options, const ProgressReport& progress) {
    CompileSummary summary;
    std::string error;
    if (CompilePackage(options, &summary, &error, progress))
        return TargetResult{TargetOutcome::Built, DescribeSummary(summary)};
    // A false result counts as Refused when the summary's check failed or names were refused, and
    // as Failed otherwise; the error text goes out either way.
    const bool refused = !summary.check.Ok() || summary.refused_names;
    return TargetResult{refused ? TargetOutcome::Refused : TargetOutcome::Failed, error};
}

// The options as target's packages take them: a stub, player or runtime left at the
// defaults of another system's packages in comp.exe's folder is replaced by target's own.
CompileOptions OptionsFor(PackageTarget target, CompileOptions options) {
    // Any target other than Linux takes Linux as the other system.
    const PackageTarget other =
        target == PackageTarget::Linux ? PackageTarget::Windows : PackageTarget::Linux;
    const auto& folder = options.program_folder;
    // Only a value equal to the other system's default is replaced, so a stub the user named
    // stays. Example: target Linux with stub DefaultStubFor(Windows, folder) becomes
    // DefaultStubFor(Linux, folder).
    if (options.stub == DefaultStubFor(other, folder))
        options.stub = DefaultStubFor(target, folder);
    if (options.player == DefaultPlayerFor(other, folder))
        options.player = DefaultPlayerFor(target, folder);
    if (options.runtime == DefaultRuntimeFor(other, folder))
        options.runtime = DefaultRuntimeFor(target, folder);
    // Set last, so the result records the system it was made for; LinuxPackageTarget's adapter
    // relies on this to pass such options through.
    options.target = target;
    return options;
}

}  // namespace

CompileTarget LinuxPackageTarget() {
    // Options made for Windows packages (the Windows kit's defaults) take the Linux stub,
    // player and runtime the kit carries.
    auto options_for = [](const CompileOptions& options) {
        // Options already made for Linux pass unchanged; any others are converted.
        if (options.target == PackageTarget::Linux) return options;
        return OptionsFor(PackageTarget::Linux, options);
    };
    // The braced values follow CompileTarget's field order: name, label, product, extension,
    // packs_player, draws, sounds, build, unavailable, options_for.
    return {"linux",
            "Tovo package for Linux",
            "package",
            ".package",
            true,
            false,
            SoundPlayer::Linux,
            [options_for](const CompileOptions& options, const ProgressReport& progress) {
                // build applies the adapter itself, so a caller passing unadapted options still
                // packs the Linux files.
                return BuildPackage(options_for(options), progress);
            },
            {},
            options_for};
}

CompileTarget WindowsPackageTarget() {
    auto options_for = [](const CompileOptions& options) {
        return OptionsFor(PackageTarget::Windows, options);
    };
    return {"windows",
            "Tovo package for Windows",
            "package",
            ".exe",
            true,
            false,
            SoundPlayer::Windows,
            [options_for](const CompileOptions& options, const ProgressReport& progress) {
                return BuildPackage(options_for(options), progress);
            },
            {},
            options_for};
}

// No build and no options_for. packs_player is false, so CheckTargetOptions returns empty for this
// row unless it is marked unavailable.
CompileTarget WebPageRow() {
    return {"web",
            "One HTML file for the web",
            "HTML file",
            ".html",
            false,
            true,
            SoundPlayer::Web,
            {},
            {},
            {}};
}

CompileTarget UnavailableHere(CompileTarget row, std::string why) {
    row.unavailable = std::move(why);
    // The text is made after unavailable is set, so it carries why. Options and progress are
    // ignored.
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
    // Only a lowercase ASCII first byte is capitalised. Example: "this kit does not carry…"
    // becomes "This kit does not carry….", and an empty reason stays empty.
    if (reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
    return reason + ".";
}

// Non-empty Linux stub and runtime defaults are taken to mean the kit carries them; the player is
// not looked up on its own.
bool CarriesLinuxPlayer(const std::filesystem::path& folder) {
    // No folder is none: not the current folder, whose files are no kit's.
    return !folder.empty() && !DefaultStubFor(PackageTarget::Linux, folder).empty() &&
           !DefaultRuntimeFor(PackageTarget::Linux, folder).empty();
}

std::vector<CompileTarget> WindowsKitTargets(CompileTarget web,
                                             const std::filesystem::path& folder) {
    // Windows comes first, so it is what ChosenTarget picks without --target. The Linux row is
    // always listed, so --target linux gets the reason instead of an unknown name.
    return {WindowsPackageTarget(),
            CarriesLinuxPlayer(folder)
                ? LinuxPackageTarget()
                : UnavailableHere(LinuxPackageTarget(),
                                  "this kit does not carry the Linux player; make Linux "
                                  "packages with the kit for Linux"),
            std::move(web)};
}

const CompileTarget* FindTarget(const std::vector<CompileTarget>& targets, std::string_view name) {
    for (const CompileTarget& target : targets) {
        // Exact, case-sensitive match; the first row wins among duplicate names. The pointer stays
        // valid only while the vector is unchanged.
        if (target.name == name) return &target;
    }
    return nullptr;
}

const CompileTarget* ChosenTarget(const std::vector<CompileTarget>& targets,
                                  const std::vector<std::string>& args) {
    std::string_view name = targets.empty() ? std::string_view() : targets.front().name;
    // The last --target wins: "--target linux --target web" picks web. A trailing --target with no
    // value is ignored because of the i + 1 bound.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--target") name = args[i + 1];
    }
    return FindTarget(targets, name);
}

std::string CheckTargetOptions(const CompileTarget& target, const CompileOptions& options) {
    // Unavailability is reported before any option error.
    if (!target.unavailable.empty()) return UnavailableText(target);
    // The stub and the player matter only to a package.
    if (!target.packs_player) return {};
    // The options are checked after options_for, so the swapped-in defaults are the ones checked.
    return CheckCompileOptions(target.options_for ? target.options_for(options) : options);
}

std::string TargetNames(const std::vector<CompileTarget>& targets) {
    std::string names;
    // Example: rows linux and web give "linux, web"; an empty table gives "".
    for (const CompileTarget& target : targets) names += (names.empty() ? "" : ", ") + target.name;
    return names;
}

}  // namespace quom
