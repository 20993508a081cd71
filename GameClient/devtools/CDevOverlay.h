// A one-line message drawn over the running scene for the developer tools (a layout that failed to
// reload, a console result), red on the top left of the frame, above everything else. It follows
// the scene: a new scene gets it again with the next Show.
#pragma once

#include <string>

class CDevOverlay {
public:
    // Shows `text` (replacing what was shown); an empty text hides it.
    static void Show(const std::string& text);
    static void Hide() { Show(""); }
    // What is shown now ("" when nothing).
    static std::string Text();
};
