// signrelease: a studio's Ed25519 key for resource updates, and the detached signatures of its
// archives. The client installs an archive only when "<archive>.sig" beside it verifies under the
// public key that config.xml names (updateKey).
//   signrelease keygen KEY.pem          new private key (mode 0600); prints the public key
//   signrelease pubkey KEY.pem          prints the public key of a private key
//   signrelease sign KEY.pem ARCHIVE... writes ARCHIVE.sig for each archive
//   signrelease verify PUBLICKEY ARCHIVE checks ARCHIVE.sig (exit status 0 when it verifies)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "GameClient/update/CArchiveSignature.h"

namespace {

// Each command runs start to finish in main: read or make the key material, hand it to
// CArchiveSignature for the cryptography, then write or print the result. The helpers here do only
// file input and output, holding whole keys and signatures in memory, while archives are passed on
// by path. Results go to stdout and errors to stderr, so a script can capture the printed key or
// file names. The exit status is 0 on success, 1 when an operation fails and 2 for bad usage or a
// malformed public key.
const char* const kUsage =
    "Usage: signrelease keygen KEY.pem\n"
    "       signrelease pubkey KEY.pem\n"
    "       signrelease sign KEY.pem ARCHIVE...\n"
    "       signrelease verify PUBLICKEY ARCHIVE\n"
    "Makes a studio's Ed25519 update key and signs resource archives: each ARCHIVE gets ARCHIVE.sig\n"
    "(64 bytes) to publish beside it. PUBLICKEY (64 hex digits, printed by keygen and pubkey) goes\n"
    "into config.xml as <updateKey>. Keep KEY.pem off the update server and out of the repository.\n";

bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    // An empty file counts as read: inserting nothing sets the fail bit on `text`, not on `in`, so
    // the result is true with an empty string.
    return static_cast<bool>(in) || in.eof();
}

// Writes a new file (never over an existing one when `exclusive`) with `mode`.
bool writeFile(const std::string& path, const std::string& bytes, mode_t mode, bool exclusive) {
    // With O_EXCL, open fails if the path exists, which keeps keygen from destroying an earlier
    // key. Without it, O_TRUNC empties the old file so that no stale bytes remain.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    // `mode` counts only when the file is created, and the umask can narrow it; a file that is
    // being overwritten keeps its permissions.
    int fd = ::open(path.c_str(), flags, mode);
    if (fd < 0) {
        std::fprintf(stderr, "signrelease: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const char* data = bytes.data();
    size_t left = bytes.size();
    // write may accept fewer bytes than asked. If 40 of 64 are taken, `data` moves on 40 and
    // `left` is 24 for the next round.
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        // A signal arrived before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::fprintf(stderr, "signrelease: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
            ::close(fd);
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // close can report a delayed write error, so its result decides success too.
    return ::close(fd) == 0;
}

bool readKey(const std::string& path, std::string* pem) {
    if (readFile(path, pem)) return true;
    std::fprintf(stderr, "signrelease: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Without arguments argv[1] is null, and a std::string must not be built from a null pointer.
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string why;
    if (command == "keygen" && argc == 3) {
        std::string pem, publicKey;
        if (!CArchiveSignature::generateKey(&pem, &publicKey, &why)) {
            std::fprintf(stderr, "signrelease: %s\n", why.c_str());
            return 1;
        }
        // The key is saved before the public half is printed, so a failed write never leaves the
        // user with a public key whose private key is lost.
        if (!writeFile(argv[2], pem, 0600, true)) return 1;
        std::printf("%s\n", CArchiveSignature::toHex(publicKey).c_str());
        return 0;
    }
    if (command == "pubkey" && argc == 3) {
        std::string pem, publicKey;
        if (!readKey(argv[2], &pem)) return 1;
        if (!CArchiveSignature::publicKeyOf(pem, &publicKey, &why)) {
            std::fprintf(stderr, "signrelease: %s: %s\n", argv[2], why.c_str());
            return 1;
        }
        std::printf("%s\n", CArchiveSignature::toHex(publicKey).c_str());
        return 0;
    }
    if (command == "sign" && argc >= 4) {
        std::string pem;
        if (!readKey(argv[2], &pem)) return 1;
        // Archives are signed in order and the first failure ends the run; signatures already
        // written for earlier archives stay in place.
        for (int i = 3; i < argc; ++i) {
            std::string signature;
            if (!CArchiveSignature::signFile(argv[i], pem, &signature, &why)) {
                std::fprintf(stderr, "signrelease: %s: %s\n", argv[i], why.c_str());
                return 1;
            }
            const std::string out = std::string(argv[i]) + CArchiveSignature::kSuffix;
            // Signatures are public, hence 0644, and may be replaced, so an archive can be signed
            // again after it changes.
            if (!writeFile(out, signature, 0644, false)) return 1;
            std::printf("%s\n", out.c_str());
        }
        return 0;
    }
    if (command == "verify" && argc == 4) {
        std::string publicKey, signature;
        if (!CArchiveSignature::parsePublicKey(argv[2], &publicKey)) {
            std::fprintf(stderr, "signrelease: the public key is not 64 hex digits\n");
            return 2;
        }
        const std::string sig = std::string(argv[3]) + CArchiveSignature::kSuffix;
        if (!readFile(sig, &signature)) {
            std::fprintf(stderr, "signrelease: cannot read %s\n", sig.c_str());
            return 1;
        }
        if (!CArchiveSignature::verifyFile(argv[3], publicKey, signature, &why)) {
            std::fprintf(stderr, "signrelease: %s: %s\n", argv[3], why.c_str());
            return 1;
        }
        std::printf("%s: signature verified\n", argv[3]);
        return 0;
    }
    // An unknown command or a wrong argument count ends up here, for example `keygen` with two
    // paths, where argc is 4.
    std::fputs(kUsage, stderr);
    return 2;
}
