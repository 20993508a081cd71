// The device profiles (see DeviceProfile.h).
#include "DeviceProfile.h"

namespace {
// The order matters: next() steps through it and wraps from tablet to hd, names() and table()
// print it, and the first entry is the fallback for an unknown name.
const DeviceProfile kProfiles[] = {
    {"hd", 1280, 720, 320, "the design size; mid-range phones"},
    {"fhd", 1920, 1080, 480, "the most common phone screen"},
    {"tall", 2340, 1080, 400, "19.5:9, many current phones"},
    {"wide", 2400, 1080, 400, "20:9, the longest common shape"},
    {"small", 854, 480, 240, "low-end and old phones"},
    {"tablet", 2048, 1536, 320, "4:3 tablets"},
};
const int kCount = sizeof kProfiles / sizeof kProfiles[0];
}  // namespace

// The pointer is into the static table, so it stays valid for the whole run and must not be freed.
const DeviceProfile* DeviceProfile::find(const std::string& name) {
    for (const DeviceProfile& p : kProfiles)
        if (name == p.name) return &p;
    return nullptr;
}

const DeviceProfile& DeviceProfile::next(const std::string& name) {
    for (int i = 0; i < kCount; ++i)
        if (name == kProfiles[i].name) return kProfiles[(i + 1) % kCount];
    return kProfiles[0];
}

// A known name wins over the size, so two profiles of equal size could still be told apart.
const DeviceProfile& DeviceProfile::next(const std::string& name, int width, int height) {
    if (find(name)) return next(name);
    // No profile named (--size or the default): the one after the profile of the current size, else
    // the first whose size differs from it.
    for (int i = 0; i < kCount; ++i)
        if (kProfiles[i].width == width && kProfiles[i].height == height) return kProfiles[(i + 1) % kCount];
    // Reached only when no profile has this size, so 800x600 leads to hd.
    for (const DeviceProfile& p : kProfiles)
        if (p.width != width || p.height != height) return p;
    return kProfiles[0];
}

std::string DeviceProfile::names() {
    std::string out;
    for (const DeviceProfile& p : kProfiles) out += (out.empty() ? "" : ", ") + std::string(p.name);
    return out;
}

std::string DeviceProfile::table() {
    std::string out;
    for (const DeviceProfile& p : kProfiles) {
        // Pads the name to eight columns ("tall" gets four spaces). A name longer than eight would
        // make the unsigned subtraction wrap.
        out += "  " + std::string(p.name) + std::string(8 - std::string(p.name).size(), ' ') +
               std::to_string(p.width) + "x" + std::to_string(p.height) + ", " + std::to_string(p.dpi) +
               " dpi: " + p.why + "\n";
    }
    return out;
}
