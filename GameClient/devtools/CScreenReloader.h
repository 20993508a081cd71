// Hot reload of the layout file: checks the changed file first (a file with problems, half written
// or broken, changes nothing: each problem goes to the log as "FILE:LINE: message" and the first is
// shown over the scene), then rebuilds every open screen the file describes, in place:
// - a native screen (update, prompt, channel login) is closed and made again by the window manager
//   at the same place among the desktop's children, with its visibility;
// - a screen the scripts built keeps its object (so the scripts' reference to it stays good): its
//   children with an id the file gives are rebuilt from the file, children the scripts added with
//   other ids stay, and script tap handlers move to the new widget at the same id path. The scripts'
//   references to the old widgets die; "layout_reloaded" (object: the screen) is posted so that
//   they can fetch the new ones with FindWindowByID.
// Main thread only.
#pragma once

#include <string>

class CScreenReloader {
public:
    // False when the file has problems (nothing changed); *message then holds what is shown.
    // *rebuilt counts the screens rebuilt.
    static bool ReloadLayout(std::string* message, int* rebuilt);
};
