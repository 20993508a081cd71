// The library's load and unload entry points with a real JVM: the engine and the analytics kit get
// the VM, and unloading shuts the kit down (its last report) after the "JNI_OnUnload" log line.
#include <gtest/gtest.h>
#include <jni.h>

#include <fstream>
#include <string>

#include "GameClient/sdk/CMyTalkingData.h"
#include "GameClient/sdk/talkingdata/TDReportLog.h"
#include "engine/jni/JniHelper.h"
#include "engine/resources/FileUtils.h"
#include "support/JvmFixture.h"
#include "support/LogCapture.h"

extern "C" {
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*);
JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*);
}

namespace {
std::string lastLine(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
}
}  // namespace

TEST_F(JvmFixture, LoadHandsTheVmOverAndUnloadShutsTheAnalyticsDown) {
    engine::FileUtils& files = engine::FileUtils::instance();
    files.resetForTests();
    files.setWritablePath(::testing::TempDir() + "sdk_library_load/");
    files.createDirectory(files.getWritablePath());
    std::remove(TDReportLog::path().c_str());

    EXPECT_EQ(JNI_OnLoad(vm(), nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(engine::JniHelper::getJavaVM(), vm());
    EXPECT_EQ(TDCCTalkingDataGA::getJavaVM(), vm());

    LogCapture log;
    JNI_OnUnload(vm(), nullptr);
    EXPECT_TRUE(log.contains("JNI_OnUnload"));
    EXPECT_NE(lastLine(TDReportLog::path()).find("\"call\":\"TDCCTalkingDataGA.onKill\""), std::string::npos);
    // A late report after the shutdown is refused with a log line, not written.
    g_myTalkingData.onBegin("late");
    EXPECT_TRUE(log.contains("TDCCMission.onBegin after the kit was shut down"));
    EXPECT_EQ(lastLine(TDReportLog::path()).find("late"), std::string::npos);

    // Loaded again: the kit reports again.
    JNI_OnLoad(vm(), nullptr);
    g_myTalkingData.onBegin("again");
    EXPECT_NE(lastLine(TDReportLog::path()).find("\"missionId\":\"again\""), std::string::npos);
    files.resetForTests();
    EXPECT_FALSE(vmOutputHasJniWarnings()) << vmOutput();
}
