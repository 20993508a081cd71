// The version-file request of the update window.
#include "GameClient/update/CVersionFile.h"

#include <curl/curl.h>

#include "GameClient/update/TransferDefaults.h"
#include "engine/base/Log.h"

namespace {
const char* const kTag = "update";

// The libcurl write callback: appends size x count bytes to the text.
size_t callback(void* data, size_t size, size_t count, void* text) {
    static_cast<std::string*>(text)->append(static_cast<const char*>(data), size * count);
    return size * count;
}
}  // namespace

std::string CVersionFile::lastLine(const std::string& text) {
    const size_t feed = text.rfind('\n');
    return feed == std::string::npos ? text : text.substr(feed + 1);
}

int32_t CVersionFile::request(const std::string& url, std::string* text, const char* prefix) {
    text->clear();
    CURL* curl = curl_easy_init();
    if (!curl) {
        ENGINE_LOGE(kTag, "can not init curl");
        return CURLE_FAILED_INIT;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, callback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, text);
    applyTransferDefaults(curl);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
    // An error status ends the request with CURLE_HTTP_RETURNED_ERROR before any body is kept.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
        text->clear();
        ENGINE_LOGE(kTag, "%scan not get version file content, error code is %d", prefix ? prefix : "",
                    static_cast<int>(result));
        return static_cast<int32_t>(result);
    }
    *text = lastLine(*text);
    return 0;
}
