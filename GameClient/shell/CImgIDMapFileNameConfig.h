// CImgIDMapFileNameConfig: image identifiers mapped to image file names, read from the resource
// file "imgidfile.xml": a root element holding one element per image with the attributes `id`
// (a positive decimal) and `src` (the file name). Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

// One image: its identifier and its file name (at most 63 bytes, zero-terminated).
struct SImgIDMapFileName_Info {
    int32_t id;
    char fileName[64];
};

class CImgIDMapFileNameConfig {
public:
    static const char* const kFileName;

    CImgIDMapFileNameConfig() = default;
    virtual ~CImgIDMapFileNameConfig() = default;

    // Adds the images of "imgidfile.xml" (found through the search paths) to the map, a later
    // element replacing an earlier one of the same id. Elements without a positive decimal `id` or
    // without `src` are skipped, each with a log line; a `src` beyond 63 bytes is cut at a character
    // boundary (logged). False (logged, the map unchanged) when the file cannot be read, does not
    // parse or has no root element.
    bool Create();
    // The stored record of `id`; null when there is none. Valid until the next Create.
    const SImgIDMapFileName_Info* GetImgIDMapFileName(int32_t id) const;
    size_t size() const { return m_mapInfo.size(); }

private:
    std::map<int32_t, SImgIDMapFileName_Info> m_mapInfo;
};
