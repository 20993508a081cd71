// Alignment of text inside a label's box. The numbers are the ones the widgets store (0, 1, 2).
#pragma once

namespace engine {

enum class TextHAlignment : int { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment : int { Top = 0, Center = 1, Bottom = 2 };

}  // namespace engine
