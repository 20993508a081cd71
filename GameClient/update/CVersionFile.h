// CVersionFile: the update window's version-file request. The file is text whose last line (the
// text after the last line feed; all of it without one) is one version "V" or two joined by a colon
// "A:B". The request blocks the calling (main) thread, so it is bounded by time-outs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CVersionFile {
public:
    // Time-outs of the request: the connection, and the whole transfer.
    static const long kConnectTimeoutSeconds = 5;
    static const long kTimeoutSeconds = 15;
    // The most a version file may hold: one or two versions need a few bytes; a larger answer
    // is refused (CURLE_WRITE_ERROR) before it can fill memory, the state file or the log.
    static const size_t kMaxBytes = 4096;
    // The most of a server-given text echoed in a log line.
    static const size_t kMaxShown = 200;

    // Fetches `url` (redirects followed, http and https only) into *text, which keeps only the last
    // line. Returns libcurl's code: 0 on success; an answer that is not 2xx gives
    // CURLE_HTTP_RETURNED_ERROR (22) and an empty text, so an error page is never read as a version.
    // A failure logs `prefix` + "can not get version file content, error code is %d", then the URL
    // with the HTTP status or the transfer's own error text.
    static int32_t request(const std::string& url, std::string* text, const char* prefix = "");
    // The last line of `text`.
    static std::string lastLine(const std::string& text);
    // `text` for a log line: at most `most` bytes, a longer text cut and its size told.
    static std::string shown(const std::string& text, size_t most = kMaxShown);
};
