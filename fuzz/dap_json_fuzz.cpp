// Debugger protocol JSON fuzzer. An editor's message body goes through the parser; whatever it
// accepts must dump to JSON that parses again (so what the debugger echoes back is always valid
// JSON) and whose dump is then stable (the first dump may still differ: bad UTF-8 becomes the
// escape \ufffd, which parses to the character itself). Nothing may touch memory outside the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameClient/devtools/JsonValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JsonValue value;
    std::string error;
    if (!JsonValue::parse(reinterpret_cast<const char*>(data), size, &value, &error)) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    const std::string once = value.dump();
    JsonValue again;
    if (!JsonValue::parse(once.data(), once.size(), &again, &error)) __builtin_trap();
    const std::string twice = again.dump();
    JsonValue third;
    if (!JsonValue::parse(twice.data(), twice.size(), &third, &error)) __builtin_trap();
    if (third.dump() != twice) __builtin_trap();
    return 0;
}
