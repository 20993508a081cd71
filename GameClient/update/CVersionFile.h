// CVersionFile: the update window's version-file request. The file is text whose last line (the
// text after the last line feed; all of it without one) is one version "V" or two joined by a colon
// "A:B". The request blocks the calling (main) thread, so it is bounded by time-outs.
#pragma once

#include <cstdint>
#include <string>

class CVersionFile {
public:
    // Time-outs of the request: the connection, and the whole transfer.
    static const long kConnectTimeoutSeconds = 5;
    static const long kTimeoutSeconds = 15;

    // Fetches `url` (redirects followed, http and https only) into *text, which keeps only the last
    // line. Returns libcurl's code: 0 on success; an answer that is not 2xx gives
    // CURLE_HTTP_RETURNED_ERROR (22) and an empty text, so an error page is never read as a version.
    // A failure logs `prefix` + "can not get version file content, error code is %d".
    static int32_t request(const std::string& url, std::string* text, const char* prefix = "");
    // The last line of `text`.
    static std::string lastLine(const std::string& text);
};
