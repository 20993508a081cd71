// Analytics kit (desktop stand-in): missions begun, completed and failed. Main thread.
#pragma once

class TDCCMission {
public:
    static void onBegin(const char* missionId);
    static void onCompleted(const char* missionId);
    static void onFailed(const char* missionId, const char* failedCause);
};
