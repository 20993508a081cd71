// Download and unpack benchmarks, each beside the plainest in-process code doing the same work, in
// the same run:
//  * a 200 MB file fetched from a local nginx by AssetsManager::downLoad beside one libcurl easy
//    transfer writing the body to a file with write(2) and ending with fdatasync, as ours does
//    (goal: at least 0.95 of its throughput);
//  * a 100 MB archive of 2,000 files unpacked by AssetsManager::uncompress beside a plain minizip
//    loop (each entry's folders made, the entry read in 256 KB chunks and written; goal: at most
//    1.1 times its time);
//  * peak memory of both, as the growth of this process's peak resident set during the work
//    (/proc/self/clear_refs resets the peak); the 50 MB download and the 25 MB archive show whether
//    it depends on the file size (goal: it does not).
// The files are made in temporary folders when the benchmark starts and removed at its end. The
// downloads land on tmpfs (/dev/shm when present), so that both sides measure the transfer, not
// the disk.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "GameClient/update/AssetsManager.h"
#include "engine/base/Log.h"
#include "support/NginxServer.h"

namespace {
const size_t kMB = 1000 * 1000;

std::string makeTempFolder(const char* base, const char* name) {
    std::string pattern = std::string(base) + "/" + name + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) return std::string();
    return std::string(buffer.data()) + "/";
}

std::string tempBase() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string downloadBase() {
    struct stat st;
    return ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : tempBase();
}

void fillRandom(std::string& out, size_t size, std::mt19937& random) {
    out.resize(size);
    for (size_t i = 0; i < size; i += 4) {
        uint32_t word = random();
        std::memcpy(&out[i], &word, std::min<size_t>(4, size - i));
    }
}

// A "Vm...:" figure of this process's status, in kB.
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0) return std::strtol(line.c_str() + length, nullptr, 10);
    }
    return 0;
}
// Peak resident set since the last reset, and the resident set now.
long peakRssKb() {
    return statusKb("VmHWM:");
}
long currentRssKb() {
    return statusKb("VmRSS:");
}
void resetPeakRss() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The served files and archives, made once.
struct Fixture {
    Fixture() {
        engine::setLogMinimumPriority(engine::LogPriority::Warn);
        ok = nginx.start();
        if (!ok) {
            std::fprintf(stderr, "nginx: %s\n", nginx.error().c_str());
            return;
        }
        std::mt19937 random(11);
        std::string bytes;
        for (size_t mb : {50, 200}) {
            fillRandom(bytes, mb * kMB, random);
            nginx.writeFile("file" + std::to_string(mb) + ".bin", bytes);
        }
        bytes.clear();
        bytes.shrink_to_fit();
        work = makeTempFolder(tempBase().c_str(), "download-bench");
        downloads = makeTempFolder(downloadBase().c_str(), "download-bench");
        ok = !work.empty() && !downloads.empty() && makeArchive(work + "archive100.zip", 2000, 64 * 1024) &&
             makeArchive(work + "archive25.zip", 500, 64 * 1024);
        // One small transfer first: libcurl's one-time set-up is not part of any measured peak.
        nginx.writeFile("warm.bin", "warm");
        AssetsManager warm(nginx.url("warm.bin").c_str(), "v", downloads.c_str());
        ok = ok && warm.downLoad();
    }
    ~Fixture() {
        std::error_code ignored;
        if (!work.empty()) std::filesystem::remove_all(work, ignored);
        if (!downloads.empty()) std::filesystem::remove_all(downloads, ignored);
    }
    // `files` entries of `size` bytes in 20 folders, three quarters of each incompressible, the rest
    // text: a game's mix of images and scripts, deflated at the default level.
    static bool makeArchive(const std::string& path, int files, size_t size) {
        zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        if (!zip) return false;
        std::mt19937 random(5);
        std::string data;
        std::string text;
        while (text.size() < size / 4) text += "local function update(dt) return dt * 60 end -- frame step\n";
        text.resize(size / 4);
        bool ok = true;
        for (int i = 0; i < files && ok; ++i) {
            fillRandom(data, size - text.size(), random);
            data += text;
            const std::string name =
                "assets/dir" + std::to_string(i % 20) + "/file" + std::to_string(i) + ".dat";
            zip_fileinfo info{};
            ok = zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
                 zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK &&
                 zipCloseFileInZip(zip) == ZIP_OK;
        }
        return zipClose(zip, nullptr) == ZIP_OK && ok;
    }

    NginxServer nginx;
    std::string work;
    std::string downloads;
    bool ok = false;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void clearFolder(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
}

// Times `work(*prepare())` once per iteration with `folder` emptied first; the emptying and
// `prepare` are not timed. Records the peak memory growth over the work as "peak_growth_MB".
// A failed run (work returns false) ends the benchmark with `failure`.
template <typename Prepare, typename Work>
void timeEachRun(benchmark::State& state, const std::string& folder, const char* failure, Prepare prepare,
                 Work work) {
    long growthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearFolder(folder);
        auto prepared = prepare();
        resetPeakRss();
        const long before = currentRssKb();
        state.ResumeTiming();
        if (!work(*prepared)) return state.SkipWithError(failure);
        state.PauseTiming();
        growthKb = std::max(growthKb, peakRssKb() - before);
        state.ResumeTiming();
    }
    state.counters["peak_growth_MB"] = growthKb / 1024.0;
}

// Nothing to prepare.
std::unique_ptr<bool> nothing() {
    return std::make_unique<bool>(true);
}

void BM_AssetsManagerDownload(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("fixture failed");
    const std::string url = f.nginx.url("file" + std::to_string(state.range(0)) + ".bin");
    const std::string storage = f.downloads + "ours/";
    timeEachRun(
        state, storage, "download failed",
        [&] { return std::make_unique<AssetsManager>(url.c_str(), "v", storage.c_str()); },
        [](AssetsManager& m) { return m.downLoad(); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) *
                            static_cast<int64_t>(kMB));
}

size_t writeToFd(char* data, size_t size, size_t count, void* fd) {
    const size_t total = size * count;
    size_t done = 0;
    while (done < total) {
        const ssize_t n = ::write(*static_cast<int*>(fd), data + done, total - done);
        if (n <= 0) return 0;
        done += static_cast<size_t>(n);
    }
    return total;
}

// The download's limit: one libcurl easy transfer into a file.
void BM_LibcurlDownload(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("fixture failed");
    const std::string url = f.nginx.url("file" + std::to_string(state.range(0)) + ".bin");
    const std::string storage = f.downloads + "libcurl/";
    timeEachRun(state, storage, "libcurl transfer failed", nothing, [&](bool&) {
        int fd = ::open((storage + "assets.zip").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        CURL* curl = curl_easy_init();
        CURLcode code = CURLE_FAILED_INIT;
        if (curl) {
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFd);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fd);
            // The receive buffer the client's downloader uses: fewer, larger writes.
            curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024);
            code = curl_easy_perform(curl);
            curl_easy_cleanup(curl);
        }
        const bool synced = ::fdatasync(fd) == 0;
        ::close(fd);
        return code == CURLE_OK && synced;
    });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) *
                            static_cast<int64_t>(kMB));
}

void BM_AssetsManagerUnpack(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("fixture failed");
    const std::string archive = f.work + "archive" + std::to_string(state.range(0)) + ".zip";
    const std::string storage = f.work + "unpack-ours/";
    timeEachRun(
        state, storage, "unpack failed",
        [&] { return std::make_unique<AssetsManager>("u", "v", storage.c_str()); },
        [&](AssetsManager& m) { return m.uncompress(archive.c_str()); });
    state.counters["archive_MB"] = static_cast<double>(std::filesystem::file_size(archive)) / kMB;
}

// The unpack's limit: a plain minizip loop over the entries.
bool minizipUnpack(const std::string& archive, const std::string& storage) {
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip) return false;
    std::vector<char> buffer(256 * 1024);
    char name[1024];
    std::unordered_set<std::string> made;  // each folder made once
    bool ok = unzGoToFirstFile(zip) == UNZ_OK;
    while (ok) {
        unz_file_info64 info;
        ok = unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK;
        if (!ok) break;
        const std::string dest = storage + name;
        for (char* slash = std::strchr(name, '/'); slash; slash = std::strchr(slash + 1, '/')) {
            *slash = '\0';
            if (made.insert(name).second) ::mkdir((storage + name).c_str(), 0755);
            *slash = '/';
        }
        if (dest.back() != '/') {
            int fd = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ok = fd >= 0 && unzOpenCurrentFile(zip) == UNZ_OK;
            int n = 0;
            while (ok &&
                   (n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
                ok = ::write(fd, buffer.data(), static_cast<size_t>(n)) == n;
            ok = ok && n == 0 && unzCloseCurrentFile(zip) == UNZ_OK;
            if (fd >= 0) ::close(fd);
        }
        const int next = unzGoToNextFile(zip);
        if (next == UNZ_END_OF_LIST_OF_FILE) break;
        ok = ok && next == UNZ_OK;
    }
    unzClose(zip);
    return ok;
}

void BM_MinizipUnpack(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("fixture failed");
    const std::string archive = f.work + "archive" + std::to_string(state.range(0)) + ".zip";
    const std::string storage = f.work + "unpack-minizip/";
    timeEachRun(state, storage, "minizip unpack failed", nothing,
                [&](bool&) { return minizipUnpack(archive, storage); });
}

// Arguments: megabytes of the file, or of the archive (100: 2,000 files; 25: 500 files).
BENCHMARK(BM_AssetsManagerDownload)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_LibcurlDownload)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_AssetsManagerUnpack)
    ->Arg(25)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_MinizipUnpack)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
