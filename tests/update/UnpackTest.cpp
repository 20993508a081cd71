// The unzipper and the folder helpers: folders and counts, archives that must be refused (names
// leading outside the storage folder, truncated or corrupted data, long names), a full disk, and
// delete_dir on trees with symlinks.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "GameClient/update/AssetsManager.h"
#include "UpdateTestSupport.h"
#include "support/LogCapture.h"
#include "support/NginxServer.h"

using namespace updatetest;

namespace {
// Builds zip archives and folder trees in a temporary folder, runs AssetsManager on them, and
// checks its results, counters and the files left on disk. UnpackTest makes an empty storage
// folder before each test; unpack() writes assets.zip there and uncompress("") reads it, while an
// explicit path opens an archive kept elsewhere. FullDiskTest uses a tiny mounted disk as the
// storage folder instead, filling it first by a download and then by an unpack.
class UnpackTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::mkdir(storage().c_str(), 0755), 0); }
    std::string storage() const { return m_root / "storage/"; }
    AssetsManager manager() { return AssetsManager("u", "v", storage().c_str()); }
    // Unpacks `entries` from storage/assets.zip; the result of uncompress("").
    bool unpack(const std::vector<ZipEntry>& entries, AssetsManager& m) {
        // EXPECT_ rather than ASSERT_, because the fatal macros return without a value and this
        // method returns bool.
        EXPECT_TRUE(writeZip(storage() + "assets.zip", entries));
        return m.uncompress("");
    }

    TempFolder m_root;
};
}  // namespace

TEST_F(UnpackTest, FoldersAndFilesWithTheirCounts) {
    AssetsManager m = manager();
    // d/ is a folder entry, while d/e has no entry of its own and must be created for f.txt.
    ASSERT_TRUE(unpack({{"d/", ""}, {"d/e/f.txt", "hello"}}, m));
    // is_dir answers 0 for a real folder, so the comparison with 0 is the success case.
    EXPECT_TRUE(AssetsManager::is_dir((storage() + "d/e").c_str()) == 0);
    EXPECT_EQ(readFile(storage() + "d/e/f.txt"), "hello");
    // The counter ends one above the number of entries: 3 for these two, and 1 for the empty
    // archive below.
    EXPECT_EQ(m.getDecomFileNum(), 3);
    EXPECT_EQ(m.getTotalFileNum(), 2);
    EXPECT_TRUE(m.getUncompress());
    EXPECT_FALSE(AssetsManager::isUnpackIncomplete(storage()));

    // An existing file is replaced; stored and deflated entries read alike; an explicit path works.
    const std::string big = randomBytes(100000, 3) + std::string(50000, 'a');
    // "new" is shorter than the "hello" already on disk, so overwriting without truncating would
    // leave "newlo".
    ASSERT_TRUE(writeZip(m_root / "other.zip", {{"d/e/f.txt", "new", false}, {"big.bin", big, true}}));
    ASSERT_TRUE(m.uncompress((m_root / "other.zip").c_str()));
    EXPECT_EQ(readFile(storage() + "d/e/f.txt"), "new");
    EXPECT_EQ(readFile(storage() + "big.bin"), big);
}

TEST_F(UnpackTest, EmptyArchive) {
    AssetsManager m = manager();
    ASSERT_TRUE(unpack({}, m));
    EXPECT_EQ(m.getTotalFileNum(), 0);
    EXPECT_EQ(m.getDecomFileNum(), 1);
    EXPECT_TRUE(m.getUncompress());
}

// Nothing is written outside the storage folder, whatever the entry names or the links in it.
TEST_F(UnpackTest, EntriesLeadingOutsideAreRefused) {
    const std::string outside = m_root / "outside/";
    // A sibling of the storage folder under m_root, so a write that escapes can be seen and is
    // still removed with the temporary folder.
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (storage() + "link").c_str()), 0);
    ASSERT_TRUE(writeFile(outside + "target.txt", "keep"));
    ASSERT_EQ(::symlink((outside + "target.txt").c_str(), (storage() + "file-link.txt").c_str()), 0);

    // The relative names with enough ".." resolve to evil.txt in m_root, for example
    // storage/a/../../evil.txt, and that is the path checked after the loop. The link names go
    // through symlinks inside the storage folder instead.
    const std::vector<std::string> names = {
        "../evil.txt",
        "a/../../evil.txt",
        "/tmp/evil-absolute-name.txt",
        "..",
        "link/evil.txt",
        "link/sub/evil.txt",
        "file-link.txt",
        "a/b/../../../evil.txt",
        std::string(600, 'n'),  // longer than the name buffer: never cut to another name
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 40));
        AssetsManager m = manager();
        LogCapture log;
        // ok.txt comes first, so the unpack has a valid entry to handle before the refused one; a
        // partly unpacked folder must then be reported as incomplete.
        EXPECT_FALSE(unpack({{"ok.txt", "fine"}, {name, "evil"}}, m));
        EXPECT_FALSE(m.getUncompress());
        EXPECT_TRUE(AssetsManager::isUnpackIncomplete(storage()));
        EXPECT_TRUE(log.contains("refused") || log.contains("can not"));
    }
    EXPECT_FALSE(exists(m_root / "evil.txt"));
    EXPECT_FALSE(exists("/tmp/evil-absolute-name.txt"));
    EXPECT_FALSE(exists(outside + "evil.txt"));
    EXPECT_FALSE(exists(outside + "sub"));
    // Opening file-link.txt for writing would follow the link and truncate this file.
    EXPECT_EQ(readFile(outside + "target.txt"), "keep");
}

TEST_F(UnpackTest, TruncatedAndCorruptedArchivesAreNeverUnpacked) {
    const std::string text(200000, 'x');
    ASSERT_TRUE(writeZip(m_root / "good.zip", {{"a.txt", text}, {"b.bin", randomBytes(50000, 9), false}}));
    const std::string good = readFile(m_root / "good.zip");
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"no central directory end", good.substr(0, good.size() - 10)},
        {"deflated data corrupted", good},
        {"stored data corrupted", good},
        {"empty file", ""},
    };
    cases[2].bytes[200] ^= 0x55;                           // inside a.txt's compressed data
    // b.bin's 50000 stored bytes make up nearly all of the archive, as a.txt's repeated letter
    // deflates to very little, so the middle of the file falls within them.
    cases[3].bytes[cases[3].bytes.size() / 2 + 100] ^= 1;  // inside b.bin's stored bytes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(storage() + "assets.zip", c.bytes));
        AssetsManager m = manager();
        EXPECT_FALSE(m.uncompress(""));
        EXPECT_FALSE(m.getUncompress());
    }
}

TEST_F(UnpackTest, DeleteDirRemovesTreesWithoutFollowingLinks) {
    // A missing folder is an error for both helpers, not an empty success.
    EXPECT_EQ(AssetsManager::delete_dir((m_root / "missing").c_str()), -1);
    EXPECT_EQ(AssetsManager::is_dir((m_root / "missing").c_str()), -1);

    const std::string outside = m_root / "outside/";
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    ASSERT_TRUE(writeFile(outside + "keep.txt", "keep"));
    const std::string tree = storage() + "assets";
    ASSERT_EQ(::mkdir(tree.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((tree + "/sub").c_str(), 0755), 0);
    ASSERT_TRUE(writeFile(tree + "/sub/a.txt", "a"));
    ASSERT_TRUE(writeFile(tree + "/b.txt", "b"));
    ASSERT_EQ(::symlink(outside.c_str(), (tree + "/link").c_str()), 0);
    // 1 marks a link that leads to a folder, distinct from 0 for a real folder and -1 for a
    // missing one.
    EXPECT_EQ(AssetsManager::is_dir((tree + "/link").c_str()), 1);

    EXPECT_EQ(AssetsManager::delete_dir(tree.c_str()), 0);
    EXPECT_FALSE(exists(tree));
    // delete_dir has to remove the link itself; descending through it would have deleted this
    // file.
    EXPECT_EQ(readFile(outside + "keep.txt"), "keep");
}

// A full disk: a 512 KB tmpfs when the machine lets us mount one.
class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_disk = m_root / "disk/";
        ASSERT_EQ(::mkdir(m_disk.c_str(), 0755), 0);
        if (::mount("tmpfs", m_disk.c_str(), "tmpfs", 0, "size=512k") != 0) {
            // Mounting usually needs privileges. TearDown still runs after a skip, so m_mounted
            // tells it whether there is anything to unmount.
            GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
        }
        m_mounted = true;
    }
    void TearDown() override {
        // Must happen before m_root is destroyed, since a mount point cannot be removed.
        // MNT_DETACH detaches it even while a file on it is still open.
        if (m_mounted) ::umount2(m_disk.c_str(), MNT_DETACH);
    }
    TempFolder m_root;
    std::string m_disk;
    bool m_mounted = false;
};

TEST_F(FullDiskTest, DownloadAndUnpackReportTheFullDisk) {
    NginxServer nginx;
    ASSERT_TRUE(nginx.start()) << nginx.error();
    // 2 MB of random bytes, four times what the disk holds.
    const std::string big = randomBytes(2 * 1024 * 1024, 5);
    ASSERT_TRUE(nginx.writeFile("big.zip", big));
    AssetsManager m(nginx.url("big.zip").c_str(), "v", m_disk.c_str());
    LogCapture log;
    EXPECT_FALSE(m.downLoad());
    EXPECT_TRUE(log.contains("No space left on device"));
    // The total is known from the server, but the count of received bytes must stop short of it.
    EXPECT_LT(m.getNowDownloaded(), m.getTotalDownload());
    ::unlink((m_disk + "assets.zip").c_str());

    // The archive lies in m_root, outside the small disk, so only the unpacked a.bin has to fit
    // there and fails to.
    ASSERT_TRUE(writeZip(m_root / "big-archive.zip", {{"assets/a.bin", big, false}}));
    EXPECT_FALSE(m.uncompress((m_root / "big-archive.zip").c_str()));
    EXPECT_FALSE(m.getUncompress());
    EXPECT_TRUE(AssetsManager::isUnpackIncomplete(m_disk));
}
