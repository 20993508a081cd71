// The scripted input of a headless (or windowed) run: touches, keys, text, background and
// foreground, and screenshots, each at a frame number. The format is in gameclient --help.
#pragma once

#include <string>
#include <vector>

class InputScript {
public:
    enum class Kind {
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        KeyBack,
        KeyMenu,
        Text,
        DeleteBackward,
        Background,
        Foreground,
        Screenshot,
        ToolKey,  // a developer key; text: its name ("f5")
        Inspect   // the inspector's Ctrl+click at x, y
    };

    struct Event {
        long long frame = 0;  // runs just before this frame (from 1) is drawn; screenshots after it
        Kind kind = Kind::TouchBegin;
        int id = 0;          // touches
        float x = 0, y = 0;  // touches, view pixels
        std::string text;    // Text: UTF-8; Screenshot: the path
        int line = 0;        // source line, for messages
    };

    // Reads and checks the whole file. False with "FILE:LINE: reason" in *error on the first bad
    // line (or when the file cannot be read); *out is then empty.
    static bool load(const std::string& path, InputScript* out, std::string* error);
    // The same from text already in memory; `name` is used in messages.
    static bool parse(const std::string& text, const std::string& name, InputScript* out, std::string* error);

    // Events in frame order (file order within a frame).
    const std::vector<Event>& events() const { return m_events; }

private:
    std::vector<Event> m_events;
};
