// The publisher platform's native screen: the channel login window (801).
#pragma once

// Registers it with the window manager; start-up calls it before any screen opens.
void registerSdkScreens();
