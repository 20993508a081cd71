// Fuzzes the rich-text label's markup: the flowing form (line splitting by the width estimate,
// the continuation bookkeeping, hit-testing), the one-line form and plain wrapped text, under a
// width, row space and fixed size taken from the input's first bytes. Any crash, hang, leak or
// sanitizer report is a bug; refused markup is expected and silent.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameClient/ui/XLabelEx.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogOutput([](engine::LogPriority, const char*, const char*) {});
    engine::Director::instance().resetForTests(1280, 720, 1280, 720);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // Widths from 0 (no wrapping) to 1016 points or the largest int, row spaces from -128000 to
    // 127000 (beyond the label's bound), fixed sizes 0-30 (0 = the markup's) or the largest int.
    const int width = data[0] == 255 ? 2147483647 : data[0] * 4;
    const int rowSpace = static_cast<int8_t>(data[1]) * 1000;
    const int fixedSize = (data[2] & 0x1f) == 31 ? 2147483647 : data[2] & 0x1f;
    const std::string markup(reinterpret_cast<const char*>(data + 3), size - 3);

    XLabelEx* label = XLabelEx::create();
    label->retain();
    label->setMaxWidth(width);
    label->setRowSpace(rowSpace);
    label->setFixedFontSize(fixedSize);
    label->setPosition(40, 680);
    label->parserString(markup);
    for (int y = 0; y <= 720; y += 90) label->getProperty(60, y);
    label->parserString2(markup);
    label->setString(markup);
    label->parserString(markup);
    label->release();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
