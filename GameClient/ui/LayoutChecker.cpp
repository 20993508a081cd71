// LayoutChecker: the whole-file check behind `--check-layout`. It walks every screen and widget
// element like the builder would, but validates only, so every problem of every screen is found.
#include "GameClient/ui/LayoutChecker.h"

#include <tinyxml.h>

#include <cstdint>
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
    PrintingDiagnostics(std::FILE* out, std::string file) : m_out(out), m_file(std::move(file)) {}

protected:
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
    int count = 0;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        ++count;
    if (count > 0)
        diag.warnElement(element, LayoutValidator::describe(element) + ": " + std::to_string(count) +
                                      " child element(s) under an element that builds none, ignored");
}

// `depth` counts the widget elements around `parent`'s children, as the builder's nesting does.
void checkWidgets(const TiXmlElement* parent, LayoutDiagnostics& diag, int depth) {
    for (const TiXmlElement* element = parent->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        const LayoutElementSpec* rule = LayoutElementTable::find(element->Value());
        if (!rule) {
            diag.reportElement(element, "unknown element " + LayoutValidator::describe(element));
            continue;
        }
        if (depth >= CWndSysHelper::kMaxWidgetDepth) {
            diag.reportElement(element, LayoutValidator::describe(element) + ": widgets nested deeper than " +
                                            std::to_string(CWndSysHelper::kMaxWidgetDepth));
            continue;
        }
        LayoutValidator::check(element, *rule, diag);
        LayoutValidator::warnUnread(element, *rule, diag);
        if (!rule->containsWidgets) {
            warnUnbuiltChildren(element, diag);
            continue;
        }
        checkWidgets(element, diag, depth + 1);
    }
}

bool readWholeFile(const char* path, std::string* out) {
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

}  // namespace

int LayoutChecker::checkDocument(const TiXmlDocument& document, LayoutDiagnostics& diag) {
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
            auto known = screenIds.find(id);
            if (known != screenIds.end())
                diag.reportElement(screen, LayoutValidator::describe(screen) + ": screen id " + id +
                                               " is already used at line " + std::to_string(known->second) +
                                               "; only that one can be opened");
            else
                screenIds.emplace(id, screen->Row());
        }
        if (LayoutValidator::isGeneralWindowElement(screen)) {
            LayoutValidator::checkGeneralWindow(screen, diag);
            LayoutValidator::warnUnread(screen, LayoutElementTable::generalWindow(), diag);
        } else {
            LayoutValidator::checkMainWindow(screen, diag);
            LayoutValidator::warnUnread(screen, LayoutElementTable::mainWindow(), diag);
        }
        checkWidgets(screen, diag, 0);
    }
    return diag.problemCount() - before;
}

int LayoutChecker::checkFile(const char* path, std::FILE* out) {
    PrintingDiagnostics diag(out, path ? path : "");
    std::string text;
    if (!path || !readWholeFile(path, &text)) {
        diag.report(path ? path : "", 0, "cannot read the file");
        return 1;
    }
    TiXmlDocument document;
    int line = 0;
    std::string error;
    if (!CXmlParser::ParseDocument(&document, text.c_str(), TIXML_ENCODING_UTF8, &line, &error)) {
        diag.report(path, line, error);
        return 1;
    }
    if (!error.empty()) diag.warn(path, line, error);
    document.SetValue(path);
    return checkDocument(document, diag);
}

int checkLayoutFile(const char* path, std::FILE* out) {
    return LayoutChecker::checkFile(path, out) > 0 ? 1 : 0;
}
