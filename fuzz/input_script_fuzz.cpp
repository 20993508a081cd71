// Fuzzes the host's scripted input (`gameclient --input FILE`): any text gives either events in
// frame order with the line they came from, or one "NAME:LINE: reason" message and no events.
#include <cstddef>
#include <cstdint>
#include <string>

#include "InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::string error;
    if (!InputScript::parse(text, "in.txt", &script, &error)) {
        if (!script.events().empty() || error.compare(0, 7, "in.txt:") != 0) __builtin_trap();
        return 0;
    }
    long long frame = 0;
    for (const InputScript::Event& event : script.events()) {
        if (event.frame < frame || event.line < 1) __builtin_trap();
        frame = event.frame;
    }
    return 0;
}
