// Fuzzes the colour label's segment markup: parsing (segments, style fields, limits) and building
// the character labels with their line flow in a window whose width comes from the input. Any
// crash, leak or sanitizer report is a bug, and so is a segment over its limit or a character label
// that is not one whole UTF-8 character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "GameClient/ui/XColorLabel.h"
#include "GameClient/ui/XLabel.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"

namespace {

// One whole UTF-8 character (by its lead byte's length, continuation bytes checked).
bool isOneCharacter(const std::string& s) {
    if (s.empty() || s.size() > 4) return false;
    const auto lead = static_cast<unsigned char>(s[0]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length != s.size()) return false;
    for (size_t i = 1; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogOutput([](engine::LogPriority, const char*, const char*) {});
    engine::Director::instance().resetForTests(1280, 720, 1280, 720);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every character is a texture of its own: long inputs only slow the search down.
    if (size < 1 || size > 8192) return 0;
    const float width = static_cast<float>(data[0]) * 4.0f;
    const std::string markup(reinterpret_cast<const char*>(data + 1), size - 1);

    for (const XColorLabel::Segment& segment : XColorLabel::parseMarkup(markup)) {
        if (segment.text.size() > XColorLabel::kMaxSegmentBytes) std::abort();
        if (segment.style.fontName.size() > XColorLabel::kMaxFontNameBytes) std::abort();
        if (segment.style.fontSize < 0 || segment.style.fontSize > XColorLabel::kMaxFontSize) std::abort();
    }
    // Building draws textures: only the first 512 bytes take part.
    XColorLabel* label = XColorLabel::create();
    label->SetWindowPos(engine::Rect(0, 0, width, 200));
    label->SetWindowText(markup.substr(0, 512).c_str());
    label->analyzing();
    if (label->getLabels().size() > XColorLabel::kMaxCharacters) std::abort();
    for (XLabel* character : label->getLabels())
        if (!isOneCharacter(character->GetWindowText())) std::abort();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
