// The analytics stand-in's mission reports.
#include "GameClient/sdk/talkingdata/TDCCMission.h"

#include "GameClient/sdk/talkingdata/TDCCTalkingDataGA.h"
#include "GameClient/sdk/talkingdata/TDReportLog.h"

// Reports the begin, completion or failure of a mission as separate lines tied together only by
// the caller's missionId; nothing here checks that a completion follows a begin. A refused call
// returns before its TDReportLine exists, so it leaves no gap in the sequence numbers.
void TDCCMission::onBegin(const char* missionId) {
    if (!TDCCTalkingDataGA::accepts("TDCCMission.onBegin")) return;
    TDReportLog::append(TDReportLine("TDCCMission.onBegin").text("missionId", missionId));
}

void TDCCMission::onCompleted(const char* missionId) {
    if (!TDCCTalkingDataGA::accepts("TDCCMission.onCompleted")) return;
    TDReportLog::append(TDReportLine("TDCCMission.onCompleted").text("missionId", missionId));
}

void TDCCMission::onFailed(const char* missionId, const char* failedCause) {
    if (!TDCCTalkingDataGA::accepts("TDCCMission.onFailed")) return;
    TDReportLog::append(
        TDReportLine("TDCCMission.onFailed").text("missionId", missionId).text("failedCause", failedCause));
}
