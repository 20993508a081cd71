// Analytics kit (desktop stand-in): custom events, and the kit's life. The library hands the kit
// its Java VM when it loads (setJavaVM) and shuts it down when it unloads (onKill); after onKill
// every call of the kit is refused (logged) until the VM is handed over again. Calls made before
// the VM arrives are reported: the desktop kit needs no Java to write its report file.
#pragma once

#include <jni.h>

#include <map>
#include <string>

typedef std::map<std::string, std::string> EventParamMap;

class TDCCTalkingDataGA {
public:
    // A custom event with its parameters (null is an empty map).
    static void onEvent(const char* eventId, EventParamMap* map);
    // Global de-initialisation: reports it and refuses further calls. Any thread.
    static void onKill();

    // The Java VM the kit was given (null before the library loaded). Any thread.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // False (and a log line naming the call) after onKill.
    static bool accepts(const char* call);
};
