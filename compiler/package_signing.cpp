/*
 * Shared signing checks that read only the first 64 KiB of each file. A file is PEM when it holds
 * "-----BEGIN ". The key is the named key file, or a PEM certificate that holds a private key. A
 * password is needed for anything not PEM, or for an encrypted key. SigningFilesProblem applies
 * these in order.
 */
#include "compiler/package_signing.h"

#include <fstream>
#include <iterator>

namespace quom {

namespace fs = std::filesystem;

namespace {

// The first 64 KiB say enough about a certificate or key file.
std::string Head(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text(64 * 1024, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A missing or unreadable file yields "", so it reads as not PEM. Markers past 64 KiB are not
    // seen.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

bool HoldsPrivateKey(const std::string& pem) {
    return pem.find("PRIVATE KEY-----") != std::string::npos;
}

}  // namespace

bool IsPemFile(const fs::path& file) {
    return Head(file).find("-----BEGIN ") != std::string::npos;
}

fs::path SigningKeyFile(const SigningOptions& options) {
    // A named key wins without the certificate being read.
    if (!options.key.empty()) return options.key;
    const std::string head = Head(options.certificate);
    if (head.find("-----BEGIN ") != std::string::npos && HoldsPrivateKey(head))
        return options.certificate;
    return {};
}

bool SigningNeedsPassword(const SigningOptions& options) {
    // Non-PEM, including an unreadable certificate, is taken for PKCS#12 and always asks for a
    // password.
    if (!IsPemFile(options.certificate)) return true;
    const fs::path key = SigningKeyFile(options);
    // "BEGIN ENCRYPTED PRIVATE KEY" (PKCS#8) or "Proc-Type: 4,ENCRYPTED" (older PEM).
    return !key.empty() && Head(key).find("ENCRYPTED") != std::string::npos;
}

// The checks every back end makes before its own (package_signing_posix.cpp).
std::string SigningFilesProblem(const SigningOptions& options) {
    std::error_code ec;
    // The first failing check decides the message: certificate, then key file, then a PEM
    // certificate lacking its key. PKCS#12 skips the last check.
    if (!fs::is_regular_file(options.certificate, ec))
        return "the certificate to sign with, " + options.certificate.string() + ", is not there";
    if (!options.key.empty() && !fs::is_regular_file(options.key, ec))
        return "the signing key " + options.key.string() + " is not there";
    if (IsPemFile(options.certificate) && SigningKeyFile(options).empty())
        return "the certificate " + options.certificate.string() +
               " holds no private key: name the key file too (--sign-key KEY)";
    return {};
}

}  // namespace quom
