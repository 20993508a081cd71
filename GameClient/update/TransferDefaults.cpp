// Shared libcurl options of the update subsystem's transfers.
#include "GameClient/update/TransferDefaults.h"

#include <curl/curl.h>

// Stores options on the caller's easy handle, so it must run before the transfer; setting one
// again afterwards overrides it.
void applyTransferDefaults(CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The peer check alone would accept a valid certificate issued for another host.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}
