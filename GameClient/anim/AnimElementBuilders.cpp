// The `animate` layout element: building and checking (see the header).
#include "GameClient/anim/AnimElementBuilders.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "GameClient/anim/AnimateFileChecker.h"
#include "GameClient/anim/CAnimateParser.h"
#include "GameClient/ui/LayoutDiagnostics.h"
#include "GameClient/ui/LayoutValues.h"
#include "GameClient/ui/XWindow.h"

namespace {

// Ties the `animate` layout element to CAnimateParser: a spec table hands the layout builder the
// attributes and a build function, and a check function judges attribute values. The build
// function adds the parser to the parent, then applies the attributes in an order that matters:
// the file loads the animations, the name selects and starts one, and the state can then stop it.
// Checking against the build log stays cheap; with other diagnostics it parses the animation file
// and its sheet through AnimateFileChecker.
engine::Node* buildAnimateElement(LayoutBuildContext& ctx) {
    CAnimateParser* parser = CAnimateParser::create();
    if (!parser) return nullptr;
    ctx.parent->addChild(parser, ctx.zorder, ctx.id);
    const TiXmlElement* e = ctx.element;
    if (const char* file = LayoutValues::text(e, "file")) parser->parseFile(file);
    if (const char* animation = LayoutValues::text(e, "animation")) parser->setAnimation(animation);
    if (const char* state = LayoutValues::text(e, "state")) {
        if (std::strcmp(state, "stop") == 0) {
            parser->stop();
        } else if (std::strcmp(state, "play") == 0) {
            parser->play();
        }
    }
    // A loop of 0, or none, keeps the counts the animations read from their own "loops"; another
    // value replaces the count of every animation in the file.
    const int loop = LayoutValues::intOr(e, "loop", 0);
    if (loop != 0) parser->setLoop(loop, false);
    engine::Rect rect;
    // While a current cell exists, the parser's getContentSize reports that cell's size, so the
    // size set here shows only without one.
    if (LayoutValues::rectAttribute(e, "rect", &rect) != LayoutValues::kMissing) {
        parser->setPosition(rect.origin);
        parser->setContentSize(rect.size);
    }
    return parser;
}

using T = LayoutValueType;

// `animate` has no stock attributes: only these.
const LayoutAttributeSpec kAnimate[] = {
    {"id", T::Int, 0, nullptr},
    {"zorder", T::Int, 0, nullptr},
    {"file", T::AnimationFile, 0, nullptr, checkAnimateAttribute},
    {"animation", T::AnimationName, 0, nullptr, checkAnimateAttribute},
    {"state", T::AnimationState, kLayoutRequired, nullptr, checkAnimateAttribute},
    {"loop", T::Int, 0, nullptr},
    {"rect", T::Rect, 0, nullptr},
};

const LayoutElementSpec kElements[] = {
    {"animate", LAYOUT_ATTRIBUTES(kAnimate), false, false, buildAnimateElement},
};

}  // namespace

void registerAnimElements() {
    LayoutElementTable::add(kElements, sizeof(kElements) / sizeof(kElements[0]));
}

void checkAnimateAttribute(const TiXmlElement* element, LayoutValueType type, const char* value,
                           const std::string& who, LayoutDiagnostics& diag) {
    auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
    // Building a screen reads the file anyway and reports its problems itself: the file's own
    // checks (a second parse, every sprite looked up) are for the layout checker.
    const bool building = &diag == &LayoutDiagnostics::buildLog();
    // A state goes on to the switch even while building, as its check is just two string
    // comparisons. An animation name is passed over here because setAnimation logs a name it
    // cannot find.
    if (building && type != LayoutValueType::AnimationState) {
        if (type == LayoutValueType::AnimationFile && *value && !diag.fileExists(value))
            diag.reportElement(element, who + "file " + quoted(value) + " not found");
        return;
    }
    auto imageLoads = [&diag](const std::string& name) { return diag.imageSize(name.c_str(), nullptr); };
    switch (type) {
        case LayoutValueType::AnimationFile:
            if (!*value) return;
            if (!diag.fileExists(value)) {
                diag.reportElement(element, who + "file " + quoted(value) + " not found");
                return;
            }
            AnimateFileChecker::check(
                value,
                [&](const std::string& file, int line, const std::string& message) {
                    diag.reportElement(element, who + file + ":" + std::to_string(line) + ": " + message);
                },
                imageLoads);
            return;
        case LayoutValueType::AnimationName: {
            const char* file = element->Attribute("file");
            if (!file || !*file) {
                diag.reportElement(element, who + "no \"file\" to take animation " + quoted(value) + " from");
                return;
            }
            if (!diag.fileExists(file)) return;  // reported with the file
            std::vector<std::string> names;
            // Only the names are wanted: with no report and no image test, problems are counted
            // but not passed on, since checking the "file" attribute reports them.
            AnimateFileChecker::check(file, nullptr, nullptr, &names);
            // The comparison is exact, case included. A file that does not parse yields no names,
            // so its animation is reported as missing too.
            if (std::find(names.begin(), names.end(), value) == names.end())
                diag.reportElement(element, who + "no animation " + quoted(value) + " in " + quoted(file));
            return;
        }
        case LayoutValueType::AnimationState:
            if (std::strcmp(value, "play") != 0 && std::strcmp(value, "stop") != 0)
                diag.reportElement(
                    element, who + quoted(value) + " is neither \"play\" nor \"stop\" (it does nothing)");
            return;
        default:
            return;
    }
}
