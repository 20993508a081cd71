// LayoutDiagnostics: where the layout builder and checker send the problems they find in a layout
// file, and how they test the images and files it names. The base class is the builder's: one log
// line per problem ("FILE:LINE: message"), images tested through the engine's texture cache. The
// checker and tests derive from it to print or collect the problems instead.
#pragma once

#include <string>

#include "engine/math/Size.h"

class TiXmlElement;

class LayoutDiagnostics {
public:
    virtual ~LayoutDiagnostics() = default;

    // Counts one problem found at `line` of `file` (line 0: the file as a whole) and writes it.
    void report(const std::string& file, int line, const std::string& message);
    // Reports `message` about `element`: the file is the element's document's value, the line the
    // element's line; `message` should name the element.
    void reportElement(const TiXmlElement* element, const std::string& message);
    // A warning: something the builder ignores (an attribute no element of that kind reads, child
    // elements it does not build). Written, not counted as a problem.
    void warn(const std::string& file, int line, const std::string& message);
    void warnElement(const TiXmlElement* element, const std::string& message);
    int problemCount() const { return m_nProblems; }
    void resetProblemCount() { m_nProblems = 0; }

    // True when the image file `name` (through the search paths) loads; its size in pixels goes to
    // `pixels` when not null. Base: loads it into the engine's texture cache.
    virtual bool imageSize(const char* name, engine::Size* pixels);
    // True when `name` exists through the search paths.
    virtual bool fileExists(const char* name);

    // The file name problems of `element` are reported under ("(text)" for parsed strings,
    // "(no document)" for elements outside any document).
    static std::string fileOf(const TiXmlElement* element);
    // The builder's instance (log lines).
    static LayoutDiagnostics& buildLog();

protected:
    // Writes one problem. Base: an error line "FILE:LINE: message" in the log under the tag "layout".
    virtual void write(const std::string& file, int line, const std::string& message);
    // Writes one warning. Base: a warning line "FILE:LINE: message" in the log under "layout".
    virtual void writeWarning(const std::string& file, int line, const std::string& message);

private:
    int m_nProblems = 0;
};
