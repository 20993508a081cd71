// The version-file request of the update window.
#include "GameClient/update/CVersionFile.h"

#include <curl/curl.h>

#include "GameClient/update/TransferDefaults.h"
#include "engine/base/Log.h"
#include "engine/text/Utf8.h"

namespace {
const char* const kTag = "update";

// The libcurl write callback: appends size x count bytes to the text, up to the cap (past it the
// transfer stops with CURLE_WRITE_ERROR).
size_t callback(void* data, size_t size, size_t count, void* text) {
    auto* out = static_cast<std::string*>(text);
    const size_t n = size * count;
    if (out->size() + n > CVersionFile::kMaxBytes) return 0;
    out->append(static_cast<const char*>(data), n);
    return n;
}
}  // namespace

std::string CVersionFile::shown(const std::string& text, size_t most) {
    if (text.size() <= most) return text;
    const size_t cut = engine::utf8BoundaryAtOrBelow(text.data(), text.size(), most);
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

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
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const std::string failure = result == CURLE_OK ? "" : describeTransferError(curl, result, error);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
        text->clear();
        ENGINE_LOGE(kTag, "%scan not get version file content, error code is %d", prefix ? prefix : "",
                    static_cast<int>(result));
        // The code alone names neither the server nor the cause.
        std::string reason;
        if (result == CURLE_HTTP_RETURNED_ERROR)
            reason = "HTTP status " + std::to_string(status);
        else if (result == CURLE_WRITE_ERROR)
            reason = "the version file is larger than " + std::to_string(kMaxBytes) + " bytes";
        else
            reason = failure;
        ENGINE_LOGE(kTag, "version file %s: %s", shown(url).c_str(), shown(reason).c_str());
        return static_cast<int32_t>(result);
    }
    *text = lastLine(*text);
    return 0;
}
