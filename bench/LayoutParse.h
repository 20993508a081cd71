// The layout benchmarks' limit reads a screen file the way the builder's parser does: the whole
// file through the file utilities, then a TinyXML parse from memory.
#pragma once

#include <tinyxml.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/FileUtils.h"

inline void parseAsTheBuilderDoes(const std::string& path, TiXmlDocument* document) {
    std::vector<uint8_t> data;
    engine::FileUtils::instance().getFileData(path, &data);
    data.push_back(0);
    document->Parse(reinterpret_cast<const char*>(data.data()), nullptr, TIXML_ENCODING_UTF8);
}
