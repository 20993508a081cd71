// The libcurl options every transfer of the update subsystem shares: no signals (transfers run on
// worker threads), redirects followed (at most 5) over http and https only, TLS peers and host
// names verified.
#pragma once

#include <string>

typedef void CURL;

void applyTransferDefaults(CURL* curl);
// Why a transfer failed, for a log line: libcurl's text for `code`, the details of the handle's
// error buffer when it holds some, and the system's reason (refused, unreachable, timed out) when there is
// one. Before the handle is cleaned up.
std::string describeTransferError(CURL* curl, int code, const char* errorBuffer);
