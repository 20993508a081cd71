// Parser of the scripted input file (see InputScript.h and gameclient --help).
#include "InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A frame number is digits only, so signs, spaces and decimals fail. At most 12 digits are taken,
// which always fit a long long and leave strtoll no overflow to report. "0" passes the digit test
// but fails the last check, since frames count from 1; *out has been written by then.
bool parseFrame(const std::string& word, long long* out) {
    if (word.empty() || word.size() > 12 || word.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    *out = std::strtoll(word.c_str(), nullptr, 10);
    return *out >= 1;
}

// The whole word must be a number: for "12px" strtod stops after "12", end is not the end of the
// word, and the result is false. *out is written only on success.
bool parseNumber(const std::string& word, float* out) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(word.c_str(), &end);
    // strtod also accepts "inf" and "nan", which isfinite turns away. The limit of 1e6 either way
    // is inclusive and keeps the narrowing to float in range.
    if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(v) || std::fabs(v) > 1e6)
        return false;
    *out = static_cast<float>(v);
    return true;
}

// Nine digits at most, so the largest id is 999999999, which fits an int and keeps atoi within its
// defined range. A minus sign fails the digit test, so ids are never negative.
bool parseId(const std::string& word, int* out) {
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    *out = std::atoi(word.c_str());
    return true;
}

}  // namespace

// The file is read whole and handed to parse, with the path serving as the name in messages.
// Binary mode leaves line ends alone; parse strips a trailing '\r' itself.
bool InputScript::load(const std::string& path, InputScript* out, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        out->m_events.clear();
        *error = path + ": cannot be read";
        return false;
    }
    std::stringstream buffer;
    buffer << file.rdbuf();
    return parse(buffer.str(), path, out, error);
}

bool InputScript::parse(const std::string& text, const std::string& name, InputScript* out,
                        std::string* error) {
    // *out is emptied first, and the events gather in a local vector that is moved in only at the
    // very end. A bad line anywhere therefore leaves *out empty, never half filled.
    out->m_events.clear();
    std::vector<Event> events;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Builds the message and returns false, so a bad line can leave parse with a single
        // "return fail(...)". It captures number by reference and so names the current line.
        auto fail = [&](const std::string& reason) {
            *error = name + ":" + std::to_string(number) + ": " + reason;
            return false;
        };
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::string frameWord, command;
        words >> frameWord >> command;
        Event event;
        event.line = number;
        if (!parseFrame(frameWord, &event.frame))
            return fail("\"" + frameWord + "\" is not a frame number (1 or more)");
        if (command.empty()) return fail("a command is missing after the frame number");
        std::vector<std::string> args;
        std::string word;
        // Splits what is left of the line at white space. The text and screenshot commands don't
        // call it, because they need their spaces kept.
        auto takeArgs = [&] {
            while (words >> word) args.push_back(word);
        };
        if (command == "touch-begin" || command == "touch-move" || command == "touch-end" ||
            command == "touch-cancel") {
            takeArgs();
            if (args.size() != 3) return fail(command + " wants ID X Y");
            if (!parseId(args[0], &event.id)) return fail("\"" + args[0] + "\" is not a touch id");
            if (!parseNumber(args[1], &event.x) || !parseNumber(args[2], &event.y)) {
                return fail(command + ": X and Y must be numbers");
            }
            event.kind = command == "touch-begin"  ? Kind::TouchBegin
                         : command == "touch-move" ? Kind::TouchMove
                         : command == "touch-end"  ? Kind::TouchEnd
                                                   : Kind::TouchCancel;
            events.push_back(event);
        } else if (command == "tap") {
            takeArgs();
            if (args.size() != 2) return fail("tap wants X Y");
            if (!parseNumber(args[0], &event.x) || !parseNumber(args[1], &event.y)) {
                return fail("tap: X and Y must be numbers");
            }
            // One tap line becomes two events with the same id 0, position and source line: "5 tap
            // 10 20" begins at frame 5 and ends at frame 6, so a frame is drawn while the touch is
            // down.
            event.kind = Kind::TouchBegin;
            events.push_back(event);
            event.kind = Kind::TouchEnd;
            event.frame += 1;
            events.push_back(event);
        } else if (command == "inspect") {
            takeArgs();
            if (args.size() != 2 || !parseNumber(args[0], &event.x) || !parseNumber(args[1], &event.y))
                return fail("inspect wants X Y");
            event.kind = Kind::Inspect;
            events.push_back(event);
        } else if (command == "key") {
            takeArgs();
            // The developer keys too, but F2: a scripted restart would run the script again.
            static const char* const kToolKeys[] = {"f3", "f4",  "f5",  "f6",  "f7", "f8",
                                                    "f9", "f10", "f11", "f12", "up", "down"};
            bool toolKey = false;
            // With one argument this looks for it in the table; with none or several toolKey stays
            // false, and the size test below rejects the line.
            for (const char* name : kToolKeys) toolKey |= args.size() == 1 && args[0] == name;
            if (args.size() != 1 || (args[0] != "back" && args[0] != "menu" && !toolKey))
                return fail("key wants back, menu, f3 to f12 (not f2), up or down");
            event.kind = toolKey ? Kind::ToolKey : args[0] == "back" ? Kind::KeyBack : Kind::KeyMenu;
            event.text = args[0];
            events.push_back(event);
        } else if (command == "text" || command == "screenshot") {
            // The rest of the line after one separator, verbatim (spaces included).
            size_t at = line.find(command, line.find(frameWord) + frameWord.size()) + command.size();
            std::string rest = at < line.size() ? line.substr(at + 1) : std::string();
            if (rest.empty())
                return fail(command + (command == "text" ? " wants the text" : " wants a path"));
            event.kind = command == "text" ? Kind::Text : Kind::Screenshot;
            event.text = rest;
            events.push_back(event);
        } else if (command == "return" || command == "delete" || command == "background" ||
                   command == "foreground") {
            takeArgs();
            if (!args.empty()) return fail(command + " takes no arguments");
            // Return has no kind of its own: it is sent as text holding one newline.
            if (command == "return") {
                event.kind = Kind::Text;
                event.text = "\n";
            } else {
                event.kind = command == "delete"       ? Kind::DeleteBackward
                             : command == "background" ? Kind::Background
                                                       : Kind::Foreground;
            }
            events.push_back(event);
        } else {
            return fail("unknown command \"" + command + "\"");
        }
    }
    // Lines may stand in any frame order, and a tap's end lies one frame after its line, so the
    // events need sorting. The sort must be stable, or a begin and a move on the same frame could
    // swap places.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    out->m_events = std::move(events);
    return true;
}
