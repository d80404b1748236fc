// Signing a Windows package with an Authenticode signature, so that Windows names its
// publisher instead of warning of an unknown program. The signature is appended to the
// package as the program's certificate table, which the Windows stub leaves out when it
// checks that the package arrived whole. One back end per system:
// package_signing_posix.cpp (osslsigncode) and package_signing_win32.cpp (none).
#pragma once

#include <filesystem>
#include <string>

namespace quom {

struct SigningOptions {
    std::filesystem::path certificate;  // PEM or PKCS#12; no signing when empty
    std::filesystem::path key;          // a PEM key, when the certificate file holds none
    std::string password_variable;      // the environment variable holding the password
    std::string password;               // the key's password, once known
    bool Wanted() const { return !certificate.empty(); }
};

// The Debian package that brings the signing tool on Linux.
inline constexpr const char* kSigningPackage = "osslsigncode";

// Why options cannot sign here (no signing tool, a file missing, a PEM certificate
// without its key), or empty when they can.
std::string SigningProblem(const SigningOptions& options);

// Whether the key is locked by a password: a PKCS#12 file, or an encrypted PEM key.
bool SigningNeedsPassword(const SigningOptions& options);

// Signs the Windows program unsigned_file into signed_file (a new file). False with the
// reason in error; signed_file may then hold a part of a file.
bool SignWindowsProgram(const std::filesystem::path& unsigned_file,
                        const std::filesystem::path& signed_file, const SigningOptions& options,
                        std::string* error);

// Asks for a password on the terminal, without echo. False when there is no terminal
// to ask on (or, on Windows, ever).
bool AskPasswordOnTerminal(const std::string& prompt, std::string* password);

// The parts every system shares (package_signing.cpp).

// Whether the certificate file is PEM text (else it is taken for PKCS#12).
bool IsPemFile(const std::filesystem::path& file);

// The file that holds the private key: the key given, or a PEM certificate that holds
// its key too; empty for PKCS#12 and for a PEM certificate without one.
std::filesystem::path SigningKeyFile(const SigningOptions& options);

// A certificate or key that is missing, or a PEM certificate without its key; empty
// when the files can sign.
std::string SigningFilesProblem(const SigningOptions& options);

}  // namespace quom
