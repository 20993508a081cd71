// The configuration record: 80-byte zero-terminated text fields (at most 79 bytes of text) and
// 32-bit numbers, zero-filled at creation. Filled from config.xml / game_config.xml.
#pragma once

#include <cstddef>
#include <cstring>

#include "GameClient/shell/WinTypes.h"

// Size of each text field, terminating zero included.
#define GAME_PARAMETER_TEXT_SIZE 80

struct SGameParameter {
    SGameParameter() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

    char szServerIP[GAME_PARAMETER_TEXT_SIZE];     // reconnect host ("ip", g_GameParameter only)
    char versionUrl[GAME_PARAMETER_TEXT_SIZE];     // resource version file URL
    char resUrl[GAME_PARAMETER_TEXT_SIZE];         // resource package URL
    char versionApkUrl[GAME_PARAMETER_TEXT_SIZE];  // application version file URL
    char apkUrl[GAME_PARAMETER_TEXT_SIZE];         // application package URL
    char loginIp[GAME_PARAMETER_TEXT_SIZE];        // login server host
    char resDir[GAME_PARAMETER_TEXT_SIZE];         // for the scripts
    char apkVersion[GAME_PARAMETER_TEXT_SIZE];     // the platform's "VersionName"
    char resVersion[GAME_PARAMETER_TEXT_SIZE];     // version of the resources in the package
    int32_t loginPort;                             // login server port
    int32_t channel;                               // channel number
    DWORD dwServerPort;                            // reconnect port ("port", g_GameParameter only)
    DWORD dwReConnectTimes;                        // reconnect attempt limit
    DWORD dwReConnectInterval;                     // seconds between reconnect attempts
    DWORD dwDesktopWidth;                          // desktop size (g_GameParameter only)
    DWORD dwDesktopHeight;
    char updateKey[GAME_PARAMETER_TEXT_SIZE];  // Ed25519 public key of update archives (64 hex digits)
};

// Copies `text` into an 80-byte field, cut to at most 79 bytes at a UTF-8 character boundary
// (a cut is logged under "config" with `key`). A null text gives an empty field.
void copyParameterText(char (&field)[GAME_PARAMETER_TEXT_SIZE], const char* text, const char* key);
