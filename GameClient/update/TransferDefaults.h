// The libcurl options every transfer of the update subsystem shares: no signals (transfers run on
// worker threads), redirects followed (at most 5) over http and https only, TLS peers and host
// names verified.
#pragma once

typedef void CURL;

void applyTransferDefaults(CURL* curl);
