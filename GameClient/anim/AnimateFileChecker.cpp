// AnimateFileChecker: problems of an animation file and its sheet, with lines (see the header).
#include "GameClient/anim/AnimateFileChecker.h"

#include <tinyxml.h>

#include <set>

#include "GameClient/anim/CAnimateParser.h"
#include "GameClient/ui/CXmlParser.h"
#include "engine/resources/FileUtils.h"

namespace {

// Checks an animation file and the sprite sheet it names, using CAnimateParser's own path
// splitting and sheet lookup so that both agree on which sprites exist. Both files go through one
// loading function, and one collector counts the problems and forwards them up to a limit. An
// unusable animation file or a missing sheet name ends the check early, while a bad sheet only
// switches off the sprite lookups, so animations are still examined and their names gathered.
class Collector {
public:
    Collector(const AnimateFileChecker::Report& report) : m_report(report) {}
    void operator()(const std::string& file, int line, const std::string& message) {
        // Counted even when there is no report function, so the number check returns does not
        // depend on who listens.
        ++m_count;
        if (m_count <= AnimateFileChecker::kMaxReports && m_report) m_report(file, line, message);
    }
    int finish(const std::string& file) {
        if (m_count > AnimateFileChecker::kMaxReports && m_report)
            m_report(file, 0, std::to_string(m_count - AnimateFileChecker::kMaxReports) + " more problems");
        return m_count;
    }

private:
    // Held by reference, so the caller's function must outlive the collector; within check it
    // does.
    const AnimateFileChecker::Report& m_report;
    int m_count = 0;
};

// Reads and parses `path`; false (reported) when it cannot be read or parsed.
bool load(const std::string& path, TiXmlDocument* document, Collector& report, const char* what) {
    engine::FileUtils& files = engine::FileUtils::instance();
    const std::string full = files.fullPathForFilename(path);
    if (!files.isFileExist(full)) {
        report(path, 0, std::string(what) + " not found");
        return false;
    }
    const std::string text = files.getStringFromFile(full);
    int line = 0;
    std::string error;
    if (!CXmlParser::ParseDocument(document, text.c_str(), TIXML_ENCODING_UTF8, &line, &error)) {
        report(path, line, std::string(what) + " is not well-formed XML: " + error);
        return false;
    }
    // Well-formed text can still lack an element, and the callers use the root without testing it.
    if (!document->RootElement()) {
        report(path, 0, std::string(what) + " has no root element");
        return false;
    }
    return true;
}

}  // namespace

int AnimateFileChecker::check(const std::string& path, const Report& reportTo, const ImageTest& imageLoads,
                              std::vector<std::string>* animations) {
    Collector report(reportTo);
    TiXmlDocument document;
    if (!load(path, &document, report, "animation file")) return report.finish(path);
    const TiXmlElement* root = document.RootElement();
    const char* sheetName = root->Attribute("spriteSheet");
    if (!sheetName) {
        report(path, root->Row(), "the root element has no spriteSheet attribute");
        return report.finish(path);
    }
    double zoom = 1.0;
    if (root->Attribute("zoom")) {
        // As the player reads it: a negative zoom mirrors, only 0 and non-numbers are unusable.
        const bool read = root->QueryDoubleAttribute("zoom", &zoom) == TIXML_SUCCESS;
        // Tested as a float because the player narrows the value before dividing: 1e-40 is not 0,
        // yet its reciprocal is too large for a float and is reported.
        const float z = static_cast<float>(zoom);
        if (!read || z == 0 || std::isnan(z) || !std::isfinite(1.0f / z))
            report(path, root->Row(),
                   std::string("zoom \"") + root->Attribute("zoom") + "\" is zero or not a number");
    }

    const size_t slash = path.rfind('/');
    // Sheet and image names are relative to the animation file: "anim/hero.xml" gives "anim/", and
    // "hero.xml" gives an empty prefix.
    const std::string baseDir = slash != std::string::npos && slash > 0 ? path.substr(0, slash + 1) : "";
    const std::string sheetPath = baseDir + sheetName;
    TiXmlDocument sheet;
    // Points into `sheet`, so that document has to live until the last lookup below.
    const TiXmlElement* folder = nullptr;
    if (load(sheetPath, &sheet, report, "sprite sheet")) {
        const TiXmlElement* sheetRoot = sheet.RootElement();
        const char* image = sheetRoot->Attribute("name");
        if (!image || !*image) {
            report(sheetPath, sheetRoot->Row(), "the sprite sheet names no image");
        } else if (imageLoads && !imageLoads(baseDir + image)) {
            report(sheetPath, sheetRoot->Row(), "sheet image \"" + baseDir + image + "\" does not load");
        }
        folder = CAnimateParser::sheetRootFolder(sheetRoot);
        if (!folder) report(sheetPath, sheetRoot->Row(), "the sprite sheet has no sprite folder");
    }

    std::set<std::string> names;
    for (const TiXmlElement* anim = root->FirstChildElement(); anim; anim = anim->NextSiblingElement()) {
        const char* name = anim->Attribute("name");
        if (!name || !*name) {
            report(path, anim->Row(), "an animation without a name cannot be selected");
        } else if (!names.insert(name).second) {
            report(path, anim->Row(),
                   std::string("animation \"") + name + "\" is defined twice; the first is used");
        }
        // Names go out in file order with duplicates kept; only an animation lacking the attribute
        // is left out.
        if (animations && name) animations->push_back(name);
        if (!anim->FirstChildElement())
            report(path, anim->Row(), std::string("animation \"") + (name ? name : "") + "\" has no cells");
        // Without a folder every lookup would fail, and one sheet problem would be repeated for
        // each placement.
        if (!folder) continue;
        for (const TiXmlElement* cell = anim->FirstChildElement(); cell; cell = cell->NextSiblingElement()) {
            for (const TiXmlElement* p = cell->FirstChildElement(); p; p = p->NextSiblingElement()) {
                const char* spriteName = p->Attribute("name");
                // A placement without a name is looked up as an empty path, so it normally ends up
                // reported as not found.
                const std::string full = spriteName ? spriteName : "";
                if (!CAnimateParser::findSheetEntry(folder, CAnimateParser::splitSpritePath(full)))
                    report(path, p->Row(), "sprite \"" + full + "\" not found in " + sheetPath);
            }
        }
    }
    return report.finish(path);
}
