// Phone frame sizes for --device and F2: landscape, as the game runs. The design space maps onto
// each as on the phone (the library gets the frame size, nothing else); the density is shown for
// reference, the engine lays out by frame size alone.
#pragma once

#include <string>

struct DeviceProfile {
    const char* name;
    int width, height;
    int dpi;
    const char* why;

    // The profile called `name`; null when there is none.
    static const DeviceProfile* find(const std::string& name);
    // The profile after `name` (the first after the last, or after an unknown name).
    static const DeviceProfile& next(const std::string& name);
    // F2: the profile after `name`, or without one the profile after the current frame size's.
    static const DeviceProfile& next(const std::string& name, int width, int height);
    // "hd, fhd, ..." for messages.
    static std::string names();
    // One line per profile for --help.
    static std::string table();
};
