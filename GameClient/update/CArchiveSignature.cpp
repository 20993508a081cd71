// Ed25519 signatures of update archives.
#include "GameClient/update/CArchiveSignature.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

// Signs whole files and checks their signatures with Ed25519 through OpenSSL's EVP calls, makes
// key pairs, and converts public keys between hex text and raw bytes. Signing and verifying both
// map the file first, because Ed25519 takes the whole message in one call. Private keys travel as
// PEM text, public keys and signatures as raw bytes. Apart from the hex helpers, a failing
// function returns false and leaves its reason in *why.
const char* const CArchiveSignature::kSuffix = ".sig";

namespace {

// Appends the oldest queued OpenSSL error, then empties this thread's queue so a later failure is
// not reported with a stale reason. With an empty queue the text is just `what`.
std::string opensslError(const char* what) {
    std::string text = what;
    unsigned long code = ERR_get_error();
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text += std::string(": ") + buffer;
    }
    ERR_clear_error();
    return text;
}

// A read-only mapping of a whole file (an empty file maps to no bytes).
class MappedFile {
public:
    // Call once per object: a second call would replace the mapping without unmapping the first.
    bool open(const std::string& path, std::string* why) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            *why = "cannot open " + path + ": " + std::strerror(errno);
            return false;
        }
        // Checked on the open descriptor, so type and size belong to the file that gets mapped
        // even if the path is replaced meanwhile. A directory also opens read-only, hence the
        // regular-file test.
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            *why = path + " is not a readable file";
            ::close(fd);
            return false;
        }
        m_size = static_cast<size_t>(st.st_size);
        // mmap refuses a length of 0, so an empty file keeps m_data null and still counts as
        // opened.
        if (m_size > 0) {
            void* data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (data == MAP_FAILED) {
                *why = "cannot map " + path + ": " + std::strerror(errno);
                ::close(fd);
                return false;
            }
            m_data = static_cast<const unsigned char*>(data);
        }
        ::close(fd);
        // The mapping outlives the closed descriptor; the destructor ends it.
        return true;
    }
    ~MappedFile() {
        if (m_data) ::munmap(const_cast<unsigned char*>(m_data), m_size);
    }
    // Gives OpenSSL a non-null pointer for an empty file too; with size 0 the byte is never read.
    const unsigned char* data() const {
        static const unsigned char none = 0;
        return m_data ? m_data : &none;
    }
    size_t size() const { return m_size; }

private:
    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
};

EVP_PKEY* readPrivateKey(const std::string& pem, std::string* why) {
    // The BIO reads straight from pem's memory without copying it, so it must be freed before pem
    // goes away.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!key) {
        *why = opensslError("not a PEM private key");
        return nullptr;
    }
    // PEM can hold other key types, such as RSA, which parse without error. On success the caller
    // owns the key and must free it.
    if (EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) {
        *why = "the private key is not an Ed25519 key";
        EVP_PKEY_free(key);
        return nullptr;
    }
    return key;
}

bool rawPublicKey(EVP_PKEY* key, std::string* out, std::string* why) {
    unsigned char raw[CArchiveSignature::kKeyBytes];
    // Holds the buffer's capacity going in and the bytes written coming out.
    size_t length = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &length) != 1 || length != sizeof raw) {
        *why = opensslError("cannot read the public key");
        return false;
    }
    out->assign(reinterpret_cast<const char*>(raw), length);
    return true;
}

}  // namespace

// Whitespace around the digits is tolerated, such as a trailing newline, but not between them.
// *raw changes only on success; a null raw just validates.
bool CArchiveSignature::parsePublicKey(const std::string& hex, std::string* raw) {
    size_t begin = 0, end = hex.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(hex[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(hex[end - 1]))) --end;
    if (end - begin != 2 * kKeyBytes) return false;
    std::string out;
    for (size_t i = begin; i < end; i += 2) {
        int value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = hex[j];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            // For "a7" the value goes 0, 10, then 10 * 16 + 7 = 167.
            value = value * 16 + digit;
        }
        out += static_cast<char>(value);
    }
    if (raw) *raw = out;
    return true;
}

std::string CArchiveSignature::toHex(const std::string& raw) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, so bytes from 128 up index correctly: 167 gives 167 >> 4 = 10 ('a') and 167 & 15 =
    // 7 ('7').
    for (unsigned char c : raw) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

bool CArchiveSignature::verifyFile(const std::string& path, const std::string& publicKey,
                                   const std::string& signature, std::string* why) {
    if (publicKey.size() != kKeyBytes) {
        *why = "the update key is not a 32-byte Ed25519 public key";
        return false;
    }
    if (signature.size() != kSignatureBytes) {
        *why = "the signature has " + std::to_string(signature.size()) + " bytes, not " +
               std::to_string(kSignatureBytes);
        return false;
    }
    MappedFile file;
    if (!file.open(path, why)) return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(publicKey.data()),
                                                publicKey.size());
    if (!key) {
        *why = opensslError("the update key is not a valid Ed25519 public key");
        return false;
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Stays -1 when the context or its setup fails, which keeps an error apart from 0, a mismatch.
    // Only 1 is accepted.
    int result = -1;
    // The digest argument is null because Ed25519 does its own hashing; naming one makes the setup
    // fail.
    if (context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1) {
        result = EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()),
                                  signature.size(), file.data(), file.size());
    }
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    if (result != 1) {
        *why = result == 0 ? "the signature does not match the archive" : opensslError("cannot verify");
        ERR_clear_error();
        return false;
    }
    return true;
}

bool CArchiveSignature::generateKey(std::string* privatePem, std::string* publicKey, std::string* why) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!key) {
        *why = opensslError("cannot make a key");
        return false;
    }
    BIO* bio = BIO_new(BIO_s_mem());
    // The null cipher writes the PEM unencrypted, so whoever holds the text holds the key.
    bool ok = bio && PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (ok) {
        char* data = nullptr;
        // The pointer leads into the BIO's own buffer, so the text is copied before BIO_free.
        long length = BIO_get_mem_data(bio, &data);
        privatePem->assign(data, static_cast<size_t>(length));
        ok = rawPublicKey(key, publicKey, why);
    } else {
        *why = opensslError("cannot write the key");
    }
    BIO_free(bio);
    EVP_PKEY_free(key);
    return ok;
}

bool CArchiveSignature::publicKeyOf(const std::string& privatePem, std::string* publicKey, std::string* why) {
    EVP_PKEY* key = readPrivateKey(privatePem, why);
    if (!key) return false;
    bool ok = rawPublicKey(key, publicKey, why);
    EVP_PKEY_free(key);
    return ok;
}

bool CArchiveSignature::signFile(const std::string& path, const std::string& privatePem,
                                 std::string* signature, std::string* why) {
    MappedFile file;
    if (!file.open(path, why)) return false;
    EVP_PKEY* key = readPrivateKey(privatePem, why);
    if (!key) return false;
    unsigned char out[kSignatureBytes];
    size_t length = sizeof out;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Signing must fill exactly kSignatureBytes, the length verifyFile demands; *signature is
    // untouched otherwise.
    bool ok = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key) == 1 &&
              EVP_DigestSign(context, out, &length, file.data(), file.size()) == 1 && length == sizeof out;
    if (ok)
        signature->assign(reinterpret_cast<const char*>(out), length);
    else
        *why = opensslError("cannot sign");
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return ok;
}
