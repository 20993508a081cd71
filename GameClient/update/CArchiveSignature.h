// CArchiveSignature: Ed25519 detached signatures of update archives (OpenSSL's libcrypto). A
// studio signs each archive with its private key and publishes the 64-byte signature as
// "<archive>.sig" beside it; the client holds the 32-byte public key (64 hex digits in config.xml)
// and installs an archive only when its signature verifies. The signing tool uses the same code.
// No logging here: every failure comes back as a reason for the caller's log line.
#pragma once

#include <cstddef>
#include <string>

class CArchiveSignature {
public:
    static const size_t kKeyBytes = 32;
    static const size_t kSignatureBytes = 64;
    // The suffix of the signature file beside the archive.
    static const char* const kSuffix;  // ".sig"

    // 64 hex digits (either case, surrounding white space ignored) to the raw key. False otherwise.
    static bool parsePublicKey(const std::string& hex, std::string* raw);
    // The raw key as 64 lower-case hex digits.
    static std::string toHex(const std::string& raw);

    // Whether `signature` is a valid signature of the file's bytes under the raw public key. The
    // file is mapped, not copied (archives can be large). *why tells what failed.
    static bool verifyFile(const std::string& path, const std::string& publicKey,
                           const std::string& signature, std::string* why);

    // For the signing tool: a new private key (PEM, PKCS#8) and its raw public key.
    static bool generateKey(std::string* privatePem, std::string* publicKey, std::string* why);
    // The raw public key of a PEM private key.
    static bool publicKeyOf(const std::string& privatePem, std::string* publicKey, std::string* why);
    // The 64-byte signature of the file under a PEM private key.
    static bool signFile(const std::string& path, const std::string& privatePem, std::string* signature,
                         std::string* why);
};
