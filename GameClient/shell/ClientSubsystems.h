// The subsystems' screens and layout elements, registered with the window system at start-up.
#pragma once

// Registers every subsystem's native screens and layout elements. Start-up calls it before the
// first screen is built; calling it again changes nothing. An explicit call, not static
// initialisers, so that linking the client as a static library keeps every registration.
void registerClientSubsystems();
