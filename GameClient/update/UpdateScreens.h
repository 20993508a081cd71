// The update subsystem's native screens: the update window (800) and the prompt (806).
#pragma once

// Registers them with the window manager; start-up calls it before any screen opens.
void registerUpdateScreens();
