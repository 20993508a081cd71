// CaptionLabel: TTF caption pass-throughs shared by the label-like windows.
#include "GameClient/ui/CaptionLabel.h"

#include "engine/base/Log.h"
#include "engine/scene/LabelTTF.h"

namespace caption {

// A null label or a null name leaves everything as it was; an empty name is still passed on.
void setFontName(engine::LabelTTF* label, const char* name) {
    if (label && name) label->setFontName(name);
}

const char* getFontName(engine::LabelTTF* label) {
    return label ? label->getFontName().c_str() : "";
}

// The label stores its size as a float, so getFontSize truncates on the way back: a label set
// elsewhere to 12.5 reads as 12.
void setFontSize(engine::LabelTTF* label, int size) {
    if (label) label->setFontSize(static_cast<float>(size));
}

int getFontSize(engine::LabelTTF* label) {
    return label ? static_cast<int>(label->getFontSize()) : -1;
}

void setFontColor(engine::LabelTTF* label, const engine::Color3B& color) {
    if (label) label->setColor(color);
}

engine::Color3B getFontColor(engine::LabelTTF* label) {
    return label ? label->getColor() : engine::Color3B::black();
}

void setDimensions(engine::LabelTTF* label, const engine::Size& size) {
    if (!label) return;
    // Negative or non-finite boxes mean nothing to the text layout.
    if (!(size.width >= 0) || !(size.height >= 0) || size.width > 1.0e5f || size.height > 1.0e5f) {
        ENGINE_LOGW("ui", "caption dimensions %gx%g refused", static_cast<double>(size.width),
                    static_cast<double>(size.height));
        return;
    }
    label->setDimensions(size);
}

engine::Size getDimensions(engine::LabelTTF* label) {
    return label ? label->getDimensions() : engine::Size();
}

void setHorizontal(engine::LabelTTF* label, int alignment, const char* tag, int windowId) {
    if (!label) return;
    // The number is cast straight to the engine's enum below, so the range has to be tested first;
    // 3 or -1 leaves the current alignment in place.
    if (alignment < 0 || alignment > 2) {
        engine::logPrint(engine::LogPriority::Warn, tag, "window %d: horizontal alignment %d ignored",
                         windowId, alignment);
        return;
    }
    label->setHorizontalAlignment(static_cast<engine::TextHAlignment>(alignment));
}

int getHorizontal(engine::LabelTTF* label) {
    // Without a label the answer is 0, which is also a valid alignment, so a caller cannot tell
    // the two apart.
    return label ? static_cast<int>(label->getHorizontalAlignment()) : 0;
}

void setVertical(engine::LabelTTF* label, int alignment, const char* tag, int windowId) {
    if (!label) return;
    // Same range and same handling as the horizontal setter; tag and windowId serve just the log
    // line.
    if (alignment < 0 || alignment > 2) {
        engine::logPrint(engine::LogPriority::Warn, tag, "window %d: vertical alignment %d ignored", windowId,
                         alignment);
        return;
    }
    label->setVerticalAlignment(static_cast<engine::TextVAlignment>(alignment));
}

int getVertical(engine::LabelTTF* label) {
    return label ? static_cast<int>(label->getVerticalAlignment()) : 0;
}

engine::Size getContentSize(engine::LabelTTF* label) {
    return label ? label->getContentSize() : engine::Size();
}

}  // namespace caption
