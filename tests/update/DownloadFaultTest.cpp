// The fault suite: a 20 MB archive served by nginx through a relay that kills the connection at 20
// random byte offsets, each followed by a resumed run, downloads running on a worker thread while
// the main thread polls the counters as the update window does. The final file must equal the
// served one and unpack into the archive's tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <thread>

#include "GameClient/update/AssetsManager.h"
#include "UpdateTestSupport.h"
#include "support/NginxServer.h"

using namespace updatetest;

namespace {
// One downLoad() on a worker thread; the calling (main) thread reads the counters meanwhile.
bool downloadOnWorker(AssetsManager& m, int32_t* maxSeenNow) {
    std::atomic<bool> done{false};
    bool result = false;
    g_iNowDownloaded.store(0);  // the counters keep the previous transfer's values until this one reports
    std::thread worker([&] {
        result = m.downLoad();
        done.store(true);
    });
    int32_t last = 0;
    while (!done.load()) {
        const int32_t now = m.getNowDownloaded();
        const int32_t total = m.getTotalDownload();
        // Within one transfer the count only grows and never passes the total.
        if (now < last) ADD_FAILURE() << "received-bytes counter went back from " << last << " to " << now;
        if (total > 1 && now > total) ADD_FAILURE() << now << " bytes received of " << total;
        last = std::max(last, now);
        std::this_thread::yield();
    }
    worker.join();
    *maxSeenNow = last;
    return result;
}
}  // namespace

TEST(DownloadFaultTest, ServerKilledAtRandomOffsetsThenResumed) {
    NginxServer nginx;
    ASSERT_TRUE(nginx.start()) << nginx.error();
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 38; ++i) {
        entries.push_back(
            {"assets/data/part" + std::to_string(i) + ".bin", randomBytes(512 * 1024, i), false});
    }
    entries.push_back({"assets/lua/", ""});
    entries.push_back({"assets/lua/start.lua", std::string(300000, 'l'), true});
    ASSERT_TRUE(writeZip(nginx.documentRoot() + "quil.1.0.5.zip", entries));
    const std::string served = readFile(nginx.documentRoot() + "quil.1.0.5.zip");
    ASSERT_GT(served.size(), 19u * 1024 * 1024);

    CutProxy proxy(nginx.port());
    TempFolder storage;
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("offset seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::set<int64_t> offsets;
    while (offsets.size() < 20) offsets.insert(1 + random() % (served.size() - 1));

    int64_t have = 0;
    for (int64_t offset : offsets) {
        proxy.cutAfter(offset - have);
        AssetsManager m(proxy.url("quil.1.0.5.zip").c_str(), "v", storage.path().c_str());
        m.setDownloadFrom((std::to_string(have) + "-").c_str());
        int32_t seen = 0;
        EXPECT_FALSE(downloadOnWorker(m, &seen)) << "cut at " << offset;
        const std::string partial = readFile(storage / "assets.zip");
        ASSERT_EQ(static_cast<int64_t>(partial.size()), offset) << "bytes lost or added";
        ASSERT_EQ(sha256(partial), sha256(served.substr(0, partial.size())));
        // A state recorded on seeing the whole count would claim more than the disk holds.
        EXPECT_LT(seen, m.getTotalDownload());
        have = offset;
    }

    proxy.cutAfter(-1);
    AssetsManager m(proxy.url("quil.1.0.5.zip").c_str(), "v", storage.path().c_str());
    m.setDownloadFrom((std::to_string(have) + "-").c_str());
    int32_t seen = 0;
    ASSERT_TRUE(downloadOnWorker(m, &seen));
    EXPECT_EQ(m.getNowDownloaded(), static_cast<int32_t>(served.size() - have));
    EXPECT_EQ(m.getNowDownloaded(), m.getTotalDownload());
    ASSERT_EQ(sha256(readFile(storage / "assets.zip")), sha256(served));

    ASSERT_TRUE(m.uncompress(""));
    for (const ZipEntry& e : entries) {
        if (e.name.back() == '/') continue;
        EXPECT_EQ(sha256(readFile(storage / e.name)), sha256(e.data)) << e.name;
    }
    EXPECT_EQ(m.getTotalFileNum(), static_cast<int32_t>(entries.size()));
    EXPECT_FALSE(AssetsManager::isUnpackIncomplete(storage.path()));
}
