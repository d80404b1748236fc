// Windows: comp.exe does not sign; Windows' own tool does (signtool of the Windows SDK).
#include "compiler/package_signing.h"

namespace quom {

std::string SigningProblem(const SigningOptions&) {
    return "signing is unavailable here: sign the package afterwards with signtool of the "
           "Windows SDK (signtool sign /f CERT.pfx /fd SHA256 PACKAGE.exe)";
}

bool SignWindowsProgram(const std::filesystem::path&, const std::filesystem::path&,
                        const SigningOptions& options, std::string* error) {
    *error = SigningProblem(options);
    return false;
}

bool AskPasswordOnTerminal(const std::string&, std::string*) {
    return false;
}

}  // namespace quom
