// Zip unpack fuzzer: the input is either an archive as it arrives from the network (first byte
// even) or a list of entries (name, data) that is first written as a well-formed archive, so that
// hostile names reach the unpacker. Whatever the archive, nothing may be written outside the
// storage folder and an archive that is refused must not count as unpacked.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GameClient/update/AssetsManager.h"
#include "engine/base/Log.h"

namespace {
// The fuzzer's folder: <tmp>/zip-fuzz-<pid>/ holding "archive.zip" and "storage/" only.
const std::string& root() {
    static const std::string folder = [] {
        std::string path = "/tmp/zip-fuzz-" + std::to_string(::getpid()) + "/";
        ::mkdir(path.c_str(), 0755);
        return path;
    }();
    return folder;
}

void writeEntries(const uint8_t* data, size_t size, const std::string& path) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return;
    size_t pos = 0;
    while (pos + 2 <= size) {
        size_t nameLength = data[pos] % 64;
        size_t dataLength = data[pos + 1];
        pos += 2;
        if (pos + nameLength > size) break;
        std::string name(reinterpret_cast<const char*>(data + pos), nameLength);
        pos += nameLength;
        dataLength = std::min(dataLength, size - pos);
        zip_fileinfo info{};
        if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1) ==
            ZIP_OK) {
            zipWriteInFileInZip(zip, data + pos, static_cast<unsigned>(dataLength));
            zipCloseFileInZip(zip);
        }
        pos += dataLength;
    }
    zipClose(zip, nullptr);
}

// Only the archive and the storage folder may be in the fuzzer's folder.
void checkNothingEscaped() {
    DIR* dir = ::opendir(root().c_str());
    if (!dir) std::abort();
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != ".." && name != "archive.zip" && name != "storage") {
            std::fprintf(stderr, "unpack wrote outside the storage folder: %s\n", name.c_str());
            std::abort();
        }
    }
    ::closedir(dir);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogMinimumPriority(engine::LogPriority::Error), true);
    (void)quiet;
    if (size < 1) return 0;
    const std::string archive = root() + "archive.zip";
    const std::string storage = root() + "storage/";
    ::unlink(archive.c_str());
    if (data[0] % 2 == 0) {
        FILE* file = std::fopen(archive.c_str(), "wb");
        if (!file) return 0;
        std::fwrite(data + 1, 1, size - 1, file);
        std::fclose(file);
    } else {
        writeEntries(data + 1, size - 1, archive);
    }
    AssetsManager manager("u", "v", storage.c_str());
    const bool unpacked = manager.uncompress(archive.c_str());
    if (unpacked != manager.getUncompress()) std::abort();
    if (unpacked && AssetsManager::isUnpackIncomplete(storage)) std::abort();
    checkNothingEscaped();
    AssetsManager::delete_dir(storage.substr(0, storage.size() - 1).c_str());
    return 0;
}
