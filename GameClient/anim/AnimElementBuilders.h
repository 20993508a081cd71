// The layout file's `animate` element: its attributes, its builder (a CAnimateParser) and the
// checks of its own attribute types (the animation file with its sheet, the animation's name in
// that file, and the state), added to the layout element table at start-up.
#pragma once

#include <string>

#include "GameClient/ui/LayoutElementTable.h"

class LayoutDiagnostics;
class TiXmlElement;

// Adds `animate` to the layout element table; start-up calls it before any screen is built.
void registerAnimElements();

// Reports the problems of one present `animate` attribute (`who` prefixes each message). None of
// them stops the element from being built. The builder's own log gets the cheap checks only (a
// missing file, the state); the animation file itself is checked for every other diagnostics.
void checkAnimateAttribute(const TiXmlElement* element, LayoutValueType type, const char* value,
                           const std::string& who, LayoutDiagnostics& diag);
