// Shared libcurl options of the update subsystem's transfers.
#include "GameClient/update/TransferDefaults.h"

#include <curl/curl.h>

#include <cstring>

// Prepares a curl handle before its transfer and afterwards words its failure, reading the
// handle's last system error, so the handle must still be open.
void applyTransferDefaults(CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets have their own list; the one above covers only the starting URL.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

std::string describeTransferError(CURL* curl, int code, const char* errorBuffer) {
    std::string text = curl_easy_strerror(static_cast<CURLcode>(code));
    // Skipped when empty or equal to the general text, which would otherwise appear twice.
    if (errorBuffer && *errorBuffer && text != errorBuffer) text += std::string(": ") + errorBuffer;
    long system = 0;
    if (curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &system) == CURLE_OK && system != 0)
        text += std::string(" (") + std::strerror(static_cast<int>(system)) + ")";
    return text;
}
