// The console's line, history and output (see ConsoleState.h).
#include "ConsoleState.h"

// Typing ends a walk through the history: the index goes back to one past the newest line, so a
// recalled line becomes the line being edited while its history entry stays as it was.
void ConsoleState::type(const std::string& text) {
    m_line += text;
    m_historyAt = m_history.size();
}

void ConsoleState::backspace() {
    if (m_line.empty()) return;
    // Start at the last byte and step back over UTF-8 continuation bytes (10xxxxxx) to the lead
    // byte, so a character such as "é" (C3 A9) goes whole.
    size_t end = m_line.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(m_line[end]) & 0xC0) == 0x80) --end;
    m_line.erase(end);
}

void ConsoleState::walkHistory(int direction) {
    if (m_history.empty()) return;
    // Only the first step away from the typed line saves it; further steps must not overwrite the
    // draft with a recalled line.
    if (m_historyAt == m_history.size()) m_draft = m_line;
    if (direction < 0) {
        if (m_historyAt > 0) --m_historyAt;
    } else if (m_historyAt < m_history.size()) {
        ++m_historyAt;
    }
    m_line = m_historyAt == m_history.size() ? m_draft : m_history[m_historyAt];
}

std::string ConsoleState::take() {
    std::string taken = m_line;
    m_line.clear();
    m_draft.clear();
    if (!taken.empty() && (m_history.empty() || m_history.back() != taken)) {
        m_history.push_back(taken);
        if (m_history.size() > kHistory) m_history.pop_front();
    }
    // Set after the push and the possible drop of the oldest line, since both change the size that
    // means "not walking".
    m_historyAt = m_history.size();
    addOutput('i', "lua> " + taken);
    return taken;
}

void ConsoleState::addResult(const std::string& text, bool ok) {
    if (ok && text.empty()) return;  // a statement: nothing to show
    size_t at = 0;
    while (true) {
        size_t end = text.find('\n', at);
        std::string row = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (char& c : row)
            if (c == '\t') c = ' ';
        addOutput(ok ? 'r' : 'e', row);
        if (end == std::string::npos) break;
        at = end + 1;
    }
}

void ConsoleState::addOutput(char kind, const std::string& text) {
    m_output.push_back(kind + text);
    if (m_output.size() > kOutput) m_output.pop_front();
}

std::string ConsoleState::lines() const {
    std::string out;
    for (const std::string& row : m_output) out += row + "\n";
    return out + "plua> " + m_line + "_";
}
