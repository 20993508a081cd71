// The analytics stand-in's custom events and start / shutdown.
#include "GameClient/sdk/talkingdata/TDCCTalkingDataGA.h"

#include <atomic>

#include "GameClient/sdk/talkingdata/TDReportLog.h"
#include "engine/base/Log.h"

namespace {
// Keeps the VM pointer and the shut-down flag, and gates the kit's reports on that flag: onKill
// raises it, setJavaVM lowers it again, accepts reads it.
std::atomic<JavaVM*> s_vm{nullptr};
std::atomic<bool> s_killed{false};
}  // namespace

void TDCCTalkingDataGA::onEvent(const char* eventId, EventParamMap* map) {
    if (!accepts("TDCCTalkingDataGA.onEvent")) return;
    TDReportLog::append(TDReportLine("TDCCTalkingDataGA.onEvent")
                            .text("eventId", eventId)
                            .object("params", map ? *map : EventParamMap()));
}

void TDCCTalkingDataGA::onKill() {
    // exchange returns the old flag, so of several calls, even concurrent ones, only the first
    // writes the line. The report skips accepts, which would already refuse it.
    if (s_killed.exchange(true)) return;
    TDReportLog::append(TDReportLine("TDCCTalkingDataGA.onKill"));
}

void TDCCTalkingDataGA::setJavaVM(JavaVM* vm) {
    s_vm.store(vm);
    s_killed.store(false);
}

JavaVM* TDCCTalkingDataGA::getJavaVM() {
    return s_vm.load();
}

bool TDCCTalkingDataGA::accepts(const char* call) {
    if (!s_killed.load()) return true;
    ENGINE_LOGW("analytics", "%s after the kit was shut down: not reported", call);
    return false;
}
