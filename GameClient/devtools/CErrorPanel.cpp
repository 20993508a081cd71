// Collapsed Lua errors and their rate-limited log (see CErrorPanel.h).
#include "GameClient/devtools/CErrorPanel.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/script/LuaStack.h"

namespace {

// Collects script errors from LuaStack's observer in two records: `logged` decides when a line
// goes to the log, and `entries` is what the panel shows. Report updates both, Tick writes the
// repeat lines that Report held back, and Lines turns the entries into coloured text. Dismiss
// empties the entries alone, so the counts of the two records can differ. One State holds
// everything for the static methods.
const char* const kTag = "lua";

struct Logged {
    std::string what;
    std::string headline;
    long long count = 0;        // every occurrence since the first
    // A difference from `count` means repeats that the log has not mentioned yet.
    long long loggedCount = 0;  // the count the last log line gave
    double loggedAt = 0;        // frame time of that line
};

struct State {
    bool installed = false;
    std::unordered_map<std::string, Logged> logged;  // by message
    // Changed together with `logged`: eviction takes the front message here and erases that key
    // there.
    std::deque<std::string> order;                   // messages of `logged`, oldest first
    std::vector<CErrorPanel::Entry> entries;         // newest first
};

State& state() {
    static State* s = new State();  // outlives every script engine
    return *s;
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    // The loop runs at least once, so even an empty text gives one line, which Lines relies on
    // when it reads message[0]. "a\n" gives "a" and an empty line.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        for (char& c : line)
            if (c == '\t') c = ' ';
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Gives the headline only, as the first report already put the whole message in the log.
void logRepeat(Logged& entry, double now) {
    ENGINE_LOGE(kTag, "error in %s again (\xC3\x97%lld in all): %s", entry.what.c_str(), entry.count,
                entry.headline.c_str());
    entry.loggedCount = entry.count;
    entry.loggedAt = now;
}

}  // namespace

void CErrorPanel::Install() {
    state().installed = true;
    engine::LuaStack::setErrorObserver(&CErrorPanel::Report);
}

void CErrorPanel::Uninstall() {
    state().installed = false;
    engine::LuaStack::setErrorObserver(nullptr);
}

bool CErrorPanel::IsInstalled() {
    return state().installed;
}

bool CErrorPanel::Report(const char* what, const char* message) {
    State& s = state();
    const std::string text = message ? message : "(no message)";
    const double now = engine::Director::instance().getTotalTime();
    auto found = s.logged.find(text);
    if (found == s.logged.end()) {
        // The message first seen longest ago goes, however recent its last repeat. Should it
        // return, it is logged in full as a new one.
        if (s.order.size() >= kMaxDistinct) {
            s.logged.erase(s.order.front());
            s.order.pop_front();
        }
        Logged& entry = s.logged[text];
        entry.what = what ? what : "script";
        entry.headline = firstLine(text);
        entry.count = entry.loggedCount = 1;
        entry.loggedAt = now;
        s.order.push_back(text);
        ENGINE_LOGE(kTag, "error in %s: %s", entry.what.c_str(), text.c_str());
    } else {
        Logged& entry = found->second;
        ++entry.count;
        // First seen at 5.0 s, repeats at 5.3 and 5.7 only raise the count; one at 6.2 logs a
        // total of 4, unless Tick has written a line in between.
        if (now - entry.loggedAt >= kRepeatLogSeconds) logRepeat(entry, now);
    }
    auto shown = std::find_if(s.entries.begin(), s.entries.end(),
                              [&text](const Entry& e) { return e.message == text; });
    Entry entry;
    if (shown != s.entries.end()) {
        // Copied out before the erase invalidates the iterator, then put back in front, so a
        // repeat moves its error to the top.
        entry = *shown;
        s.entries.erase(shown);
    } else {
        entry.what = what ? what : "script";
        entry.message = text;
    }
    ++entry.count;
    s.entries.insert(s.entries.begin(), entry);
    if (s.entries.size() > kMaxDistinct) s.entries.pop_back();
    return true;
}

void CErrorPanel::Tick() {
    State& s = state();
    const double now = engine::Director::instance().getTotalTime();
    // Report logs only when an error arrives; without this pass the last repeats of a burst would
    // go unmentioned.
    for (auto& item : s.logged) {
        Logged& entry = item.second;
        if (entry.count != entry.loggedCount && now - entry.loggedAt >= kRepeatLogSeconds)
            logRepeat(entry, now);
    }
}

void CErrorPanel::Dismiss() {
    state().entries.clear();
}

const std::vector<CErrorPanel::Entry>& CErrorPanel::Entries() {
    return state().entries;
}

std::vector<CDevTextBlock::Line> CErrorPanel::Lines(size_t maxLines) {
    const engine::Color3B title(255, 230, 120), head(255, 110, 100), body(255, 215, 210), dim(200, 160, 160);
    std::vector<CDevTextBlock::Line> lines;
    const auto& entries = state().entries;
    if (entries.empty() || maxLines == 0) return lines;
    lines.push_back({std::to_string(entries.size()) + (entries.size() == 1 ? " Lua error" : " Lua errors") +
                         "  (F11 dismisses)",
                     title});
    for (size_t i = 0; i < entries.size() && lines.size() < maxLines; ++i) {
        const Entry& e = entries[i];
        std::vector<std::string> message = splitLines(e.message);
        std::string count = e.count > 1 ? "\xC3\x97" + std::to_string(e.count) + "  " : "";
        lines.push_back({count + message[0], head});
        if (i == 0) {
            lines.push_back({"  in " + e.what, dim});
            for (size_t m = 1; m < message.size() && lines.size() < maxLines; ++m)
                lines.push_back({"  " + message[m], body});
        }
    }
    // The newest entry adds its headline and its "in" line with no test between them. With
    // maxLines 2 that makes three lines with the title, and the cut restores the limit.
    if (lines.size() > maxLines) lines.resize(maxLines);
    return lines;
}

void CErrorPanel::Reset() {
    State& s = state();
    // `installed` is left alone, so an installed observer goes on reporting.
    s.logged.clear();
    s.order.clear();
    s.entries.clear();
}
