// LayoutDiagnostics: problem lines of the layout builder, and the image and file tests.
#include "GameClient/ui/LayoutDiagnostics.h"

#include <tinyxml.h>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"

// Counting happens here and not in the virtual write(), so a subclass that overrides the output
// still gets a correct problemCount().
void LayoutDiagnostics::report(const std::string& file, int line, const std::string& message) {
    ++m_nProblems;
    write(file, line, message);
}

void LayoutDiagnostics::reportElement(const TiXmlElement* element, const std::string& message) {
    report(fileOf(element), element ? element->Row() : 0, message);
}

void LayoutDiagnostics::warn(const std::string& file, int line, const std::string& message) {
    // m_nProblems stays untouched, so a layout with nothing but warnings still counts as free of
    // problems.
    writeWarning(file, line, message);
}

void LayoutDiagnostics::warnElement(const TiXmlElement* element, const std::string& message) {
    warn(fileOf(element), element ? element->Row() : 0, message);
}

void LayoutDiagnostics::writeWarning(const std::string& file, int line, const std::string& message) {
    engine::logPrint(engine::LogPriority::Warn, "layout", "%s:%d: %s", file.c_str(), line, message.c_str());
}

void LayoutDiagnostics::write(const std::string& file, int line, const std::string& message) {
    engine::logPrint(engine::LogPriority::Error, "layout", "%s:%d: %s", file.c_str(), line, message.c_str());
}

// On false, `pixels` is not written, so callers must not read it then. A null or empty name fails
// before the cache is asked.
bool LayoutDiagnostics::imageSize(const char* name, engine::Size* pixels) {
    if (!name || !*name) return false;
    // Quietly: the caller reports the image once, in the layout's own terms.
    engine::LoadResult result;
    engine::Texture2D* texture = engine::TextureCache::instance().addImage(name, &result);
    if (!texture) return false;
    if (pixels) *pixels = texture->getContentSize();
    return true;
}

bool LayoutDiagnostics::fileExists(const char* name) {
    return name && *name && engine::FileUtils::instance().isFileExist(name);
}

// The result is a copy, so it stays valid after the document is destroyed.
std::string LayoutDiagnostics::fileOf(const TiXmlElement* element) {
    const TiXmlDocument* document = element ? element->GetDocument() : nullptr;
    if (!document) return "(no document)";
    const char* value = document->Value();
    return value && *value ? value : "(text)";
}

LayoutDiagnostics& LayoutDiagnostics::buildLog() {
    // Created on the first call and shared by all callers, so its problem count keeps growing
    // until resetProblemCount(); compare counts before and after a build.
    static LayoutDiagnostics log;
    return log;
}
