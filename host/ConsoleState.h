// The Lua console's text state: the line being typed, the history of the lines run (Up and Down
// walk it, as in a shell) and the output kept for the last screenful. Pure state: the Simulator
// feeds it keys and results and shows Lines().
#pragma once

#include <deque>
#include <string>

class ConsoleState {
public:
    static const size_t kHistory = 100;  // lines run that Up reaches
    static const size_t kOutput = 200;   // output lines kept (more than any frame shows)

    const std::string& line() const { return m_line; }
    void type(const std::string& text);
    // Removes the last UTF-8 character.
    void backspace();
    // Up (-1) and Down (+1): the older or newer line of the history; Down past the newest gives
    // back what was being typed.
    void walkHistory(int direction);
    // The typed line is taken (history, echo) and emptied; returns it.
    std::string take();
    // Output of a line: `ok` results in the neutral colour, errors in red; several lines split.
    void addResult(const std::string& text, bool ok);
    // The view: one line per row led by its kind ('i' typed, 'r' result, 'e' error, 'p' prompt).
    std::string lines() const;

private:
    void addOutput(char kind, const std::string& text);

    std::string m_line;
    std::string m_draft;  // what was typed before walking the history
    std::deque<std::string> m_history;
    size_t m_historyAt = 0;  // == m_history.size() when not walking
    std::deque<std::string> m_output;
};
