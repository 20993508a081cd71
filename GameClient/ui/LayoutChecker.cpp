// LayoutChecker: the whole-file check behind `--check-layout`. It walks every screen and widget
// element like the builder would, but validates only, so every problem of every screen is found.
#include "GameClient/ui/LayoutChecker.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/LayoutDiagnostics.h"
#include "GameClient/ui/LayoutElementTable.h"
#include "GameClient/ui/LayoutValidator.h"
#include "engine/resources/FileUtils.h"

namespace {

// Prints problems as "FILE:LINE: message", FILE as the user named it.
class PrintingDiagnostics : public LayoutDiagnostics {
public:
    // The file name is copied because it must outlive the argument. The stream is only borrowed:
    // nothing in this class closes it, so the caller must keep it open for as long as problems are
    // reported.
    PrintingDiagnostics(std::FILE* out, std::string file) : m_out(out), m_file(std::move(file)) {}

protected:
    // `file` is ignored on purpose: the name printed is the one passed to the constructor,
    // whatever the document's value says. The counting is done by the base class before it calls
    // this.
    void write(const std::string& file, int line, const std::string& message) override {
        std::fprintf(m_out, "%s:%d: %s\n", m_file.c_str(), line, message.c_str());
    }
    void writeWarning(const std::string& file, int line, const std::string& message) override {
        std::fprintf(m_out, "%s:%d: warning: %s\n", m_file.c_str(), line, message.c_str());
    }

private:
    std::FILE* m_out;
    std::string m_file;
};

// Child elements under an element that builds none are never looked at.
void warnUnbuiltChildren(const TiXmlElement* element, LayoutDiagnostics& diag) {
    // Only direct children are counted, so three elements with children of their own under a
    // button give one warning saying 3.
    int count = 0;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        ++count;
    if (count > 0)
        diag.warnElement(element, LayoutValidator::describe(element) + ": " + std::to_string(count) +
                                      " child element(s) under an element that builds none, ignored");
}

// `depth` counts the widget elements around `parent`'s children, as the builder's nesting does.
void checkWidgets(const TiXmlElement* parent, LayoutDiagnostics& diag, int depth) {
    // Recursive walk over the child elements. An unknown or too deeply nested element is reported
    // once and its subtree skipped, while its siblings are still visited.
    for (const TiXmlElement* element = parent->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        const LayoutElementSpec* rule = LayoutElementTable::find(element->Value());
        if (!rule) {
            diag.reportElement(element, "unknown element " + LayoutValidator::describe(element));
            continue;
        }
        // A screen's own children arrive with depth 0, so depths 0 to kMaxWidgetDepth - 1 are
        // accepted and the next level is reported. The test comes before the recursion and so also
        // bounds how deep this function can call itself.
        if (depth >= CWndSysHelper::kMaxWidgetDepth) {
            diag.reportElement(element, LayoutValidator::describe(element) + ": widgets nested deeper than " +
                                            std::to_string(CWndSysHelper::kMaxWidgetDepth));
            continue;
        }
        // The result is ignored: even when the element is unusable, its unread attributes and its
        // children are still checked, because the aim is to list problems and not to stop at the
        // first.
        LayoutValidator::check(element, *rule, diag);
        LayoutValidator::warnUnread(element, *rule, diag);
        if (!rule->containsWidgets) {
            warnUnbuiltChildren(element, diag);
            continue;
        }
        checkWidgets(element, diag, depth + 1);
    }
}

// Tries the path as given and falls back to the search paths only when that cannot be opened.
// `*out` is written only on success; an empty file counts as read and gives an empty text.
bool readWholeFile(const char* path, std::string* out) {
    // Binary mode keeps the bytes as they are on disk, with no newline translation before parsing.
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        *out = text.str();
        return true;
    }
    engine::FileUtils& files = engine::FileUtils::instance();
    if (!files.isFileExist(path)) return false;
    std::vector<uint8_t> data;
    if (!files.getFileData(files.fullPathForFilename(path), &data)) return false;
    out->assign(data.begin(), data.end());
    return true;
}

// The two XML mistakes TinyXML reports without saying where they started: an element left open
// (it names the end tag that did not match) and an attribute given twice (it says only that the
// element could not be read). A small scan of the text finds them; false when it finds neither.
bool findOpenOrDuplicate(const std::string& text, int* line, std::string* message) {
    // One start tag still waiting for its end tag, with the line its name stands on.
    struct Open {
        std::string name;
        int line;
    };
    // Used as a stack: the last entry is the innermost open element, the one that the next end tag
    // has to match.
    std::vector<Open> open;
    int row = 1;
    size_t at = 0;
    const size_t n = text.size();
    // Moves `at` just past the next `end`, or to the end of the text when there is none. It steps
    // through the characters one by one so that newlines inside comments, quoted values and the
    // like still count towards `row`.
    auto skipTo = [&](const char* end) {
        const size_t found = text.find(end, at);
        const size_t stop = found == std::string::npos ? n : found + std::strlen(end);
        for (; at < stop; ++at)
            if (text[at] == '\n') ++row;
    };
    // Bytes with the high bit set are accepted so that names with multi-byte UTF-8 characters stay
    // whole. The cast is needed because std::isalnum is undefined for negative char values.
    auto isNameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':' || c == '.' ||
               (c & 0x80);
    };
    auto skipSpace = [&] {
        while (at < n && std::isspace(static_cast<unsigned char>(text[at]))) {
            if (text[at] == '\n') ++row;
            ++at;
        }
    };
    while (at < n) {
        // A newline is never '<', so the next test steps past it and it is counted once.
        if (text[at] == '\n') ++row;
        if (text[at] != '<') {
            ++at;
            continue;
        }
        // The order matters: "<!--" and "<![CDATA[" also begin with "<!", so the longer openings
        // must be tested first. Otherwise a '>' inside a comment would end it early and the rest
        // would be scanned as markup.
        if (text.compare(at, 4, "<!--") == 0) {
            skipTo("-->");
        } else if (text.compare(at, 9, "<![CDATA[") == 0) {
            skipTo("]]>");
        } else if (text.compare(at, 2, "<?") == 0) {
            skipTo("?>");
        } else if (text.compare(at, 2, "<!") == 0) {
            skipTo(">");
        } else if (text.compare(at, 2, "</") == 0) {
            at += 2;
            const size_t start = at;
            while (at < n && isNameChar(text[at])) ++at;
            const std::string name = text.substr(start, at - start);
            if (!open.empty() && open.back().name != name) {
                *line = open.back().line;
                *message = "<" + open.back().name + "> is not closed: </" + name + "> at line " +
                           std::to_string(row) + " comes first";
                return true;
            }
            // An end tag with nothing open is passed over without a report; the guard keeps
            // pop_back off an empty vector.
            if (!open.empty()) open.pop_back();
            skipTo(">");
        } else {
            ++at;
            const size_t start = at;
            while (at < n && isNameChar(text[at])) ++at;
            // The row is taken here, before the attributes are scanned, so a tag spread over
            // several lines is reported at the line of its name.
            const Open element{text.substr(start, at - start), row};
            std::vector<std::string> seen;
            bool closed = false;
            // Reads the attributes until the tag ends. Each pass either leaves the loop, returns,
            // or moves `at` forward past a name.
            for (;;) {
                skipSpace();
                // The text ended inside the tag. `closed` is still false, so the element goes on
                // the stack and is reported below as not closed.
                if (at >= n) break;
                if (text.compare(at, 2, "/>") == 0) {
                    at += 2;
                    closed = true;
                    break;
                }
                if (text[at] == '>') {
                    ++at;
                    break;
                }
                const size_t nameStart = at;
                while (at < n && isNameChar(text[at])) ++at;
                // Without this return a character that cannot start a name would leave `at` where
                // it is and the loop would never end. The caller then falls back on the parser's
                // own message.
                if (at == nameStart) return false;  // not XML this scan understands
                const std::string attribute = text.substr(nameStart, at - nameStart);
                const int attributeRow = row;
                // The names seen belong to this one tag, so the same attribute on two different
                // elements is no duplicate. The line reported is that of the second occurrence.
                for (const std::string& before : seen) {
                    if (before == attribute) {
                        *line = attributeRow;
                        *message = "<" + element.name + ">: attribute \"" + attribute + "\" is given twice";
                        return true;
                    }
                }
                seen.push_back(attribute);
                skipSpace();
                if (at < n && text[at] == '=') {
                    ++at;
                    skipSpace();
                    if (at < n && (text[at] == '"' || text[at] == '\'')) {
                        // skipTo searches for a C string, so the quote character needs a
                        // terminator after it. Using the same quote that opened the value lets the
                        // other kind appear inside it.
                        const char quote[2] = {text[at], 0};
                        // Steps over the opening quote first, or skipTo would stop at it at once.
                        // A '>' or "/>" inside the value is skipped with it and does not end the
                        // tag.
                        ++at;
                        skipTo(quote);
                    }
                }
            }
            if (!closed) open.push_back(element);
        }
    }
    // An empty stack means that the tags matched up, so the scan has nothing to add and leaves
    // `line` and `message` untouched.
    if (open.empty()) return false;
    *line = open.back().line;
    *message = "<" + open.back().name + "> is not closed before the end of the file";
    return true;
}

}  // namespace

// Reads an already parsed tree and keeps going after each problem. The screens are the root's
// direct children; the root's own name and attributes are not looked at.
int LayoutChecker::checkDocument(const TiXmlDocument& document, LayoutDiagnostics& diag) {
    // The diagnostics object may already hold problems from earlier work, so the result is the
    // difference: with 4 before and 7 after, 3 is returned.
    const int before = diag.problemCount();
    const TiXmlElement* root = document.FirstChildElement();
    if (!root) {
        diag.report(document.Value() ? document.Value() : "(text)", 0, "no root element");
        return diag.problemCount() - before;
    }
    std::map<std::string, int> screenIds;  // id text -> line of its first screen
    for (const TiXmlElement* screen = root->FirstChildElement(); screen;
         screen = screen->NextSiblingElement()) {
        if (const char* id = screen->Attribute("id")) {
            // Ids are compared as text. Only the first screen with an id is stored, so a third one
            // is reported against the line of the first and not of the second. A screen with a
            // repeated id still has its contents checked.
            auto known = screenIds.find(id);
            if (known != screenIds.end())
                diag.reportElement(screen, LayoutValidator::describe(screen) + ": screen id " + id +
                                               " is already used at line " + std::to_string(known->second) +
                                               "; only that one can be opened");
            else
                screenIds.emplace(id, screen->Row());
        }
        // The kind of screen decides both the attributes that are checked and those that count as
        // unread, so the two calls in each branch must use the same rule.
        if (LayoutValidator::isGeneralWindowElement(screen)) {
            LayoutValidator::checkGeneralWindow(screen, diag);
            LayoutValidator::warnUnread(screen, LayoutElementTable::generalWindow(), diag);
        } else {
            LayoutValidator::checkMainWindow(screen, diag);
            LayoutValidator::warnUnread(screen, LayoutElementTable::mainWindow(), diag);
        }
        // Reached whatever the screen's own result was, so a broken screen does not hide problems
        // in its widgets.
        checkWidgets(screen, diag, 0);
    }
    return diag.problemCount() - before;
}

// Reads, parses and then checks. A failure in one of the first two steps ends the run with one
// problem, because there is no tree to walk.
int LayoutChecker::checkFile(const char* path, std::FILE* out) {
    PrintingDiagnostics diag(out, path ? path : "");
    std::string text;
    // The null test must come first: it keeps a null path from reaching the file stream.
    if (!path || !readWholeFile(path, &text)) {
        diag.report(path ? path : "", 0, "cannot read the file");
        return 1;
    }
    TiXmlDocument document;
    int line = 0;
    std::string error;
    if (!CXmlParser::ParseDocument(&document, text.c_str(), TIXML_ENCODING_UTF8, &line, &error)) {
        int where = 0;
        std::string what;
        // rfind with position 0 can match only at the start, so this tests for a prefix. The two
        // texts are TinyXML's own wording and have to match it exactly; with other wording the
        // message would just be printed as the parser gave it.
        const bool vague =
            error.rfind("Error reading end tag", 0) == 0 || error.rfind("Error parsing Element", 0) == 0;
        // The scan runs only for these two errors and only replaces the message when it found the
        // cause. For other errors the parser's line and text are kept.
        if (vague && findOpenOrDuplicate(text, &where, &what))
            diag.report(path, where, what);
        else
            diag.report(path, line, error);
        return 1;
    }
    // Parsing can succeed and still leave a text in `error`. That is printed as a warning and so
    // does not change the number returned.
    if (!error.empty()) diag.warn(path, line, error);
    // Elements are reported under their document's value, so the path has to be set before the
    // check starts.
    document.SetValue(path);
    return checkDocument(document, diag);
}

// The count is reduced to 0 or 1 because exit statuses are commonly cut to 8 bits: 256 problems
// returned as they are would look like success.
int checkLayoutFile(const char* path, std::FILE* out) {
    return LayoutChecker::checkFile(path, out) > 0 ? 1 : 0;
}
