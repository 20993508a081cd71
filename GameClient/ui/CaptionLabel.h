// CaptionLabel: the operations that label-like windows (XLabel, XImgLabel, XProgressbar) pass on
// to their TTF caption label, with the neutral answers they give when there is no such label
// (size -1, black, zero size, empty font name). Alignments outside 0-2 are ignored with a log line
// naming the window.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Size.h"

namespace engine {
class LabelTTF;
}

namespace caption {

void setFontName(engine::LabelTTF* label, const char* name);  // null ignored
const char* getFontName(engine::LabelTTF* label);
void setFontSize(engine::LabelTTF* label, int size);
int getFontSize(engine::LabelTTF* label);
void setFontColor(engine::LabelTTF* label, const engine::Color3B& color);
engine::Color3B getFontColor(engine::LabelTTF* label);
void setDimensions(engine::LabelTTF* label, const engine::Size& size);
engine::Size getDimensions(engine::LabelTTF* label);
void setHorizontal(engine::LabelTTF* label, int alignment, const char* tag, int windowId);
int getHorizontal(engine::LabelTTF* label);
void setVertical(engine::LabelTTF* label, int alignment, const char* tag, int windowId);
int getVertical(engine::LabelTTF* label);
engine::Size getContentSize(engine::LabelTTF* label);

}  // namespace caption
