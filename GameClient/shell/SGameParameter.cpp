// Bounded copies into the configuration record's text fields.
#include "GameClient/shell/SGameParameter.h"

#include "engine/base/Log.h"
#include "engine/text/Utf8.h"

void copyParameterText(char (&field)[GAME_PARAMETER_TEXT_SIZE], const char* text, const char* key) {
    if (!text) text = "";
    size_t len = std::strlen(text);
    // A 79-byte text still fits whole; at 80 bytes the terminating zero would have no room, so the
    // cut starts there.
    if (len >= GAME_PARAMETER_TEXT_SIZE) {
        // Never split a UTF-8 sequence.
        len = engine::utf8BoundaryAtOrBelow(text, len, GAME_PARAMETER_TEXT_SIZE - 1);
        ENGINE_LOGW("shell", "value of %s cut to %u bytes (field holds %d)", key ? key : "?",
                    static_cast<unsigned>(len), GAME_PARAMETER_TEXT_SIZE - 1);
    }
    std::memcpy(field, text, len);
    // len is at most 79 here, so at least one zero is written; clearing the whole rest also wipes
    // the tail of a longer earlier value.
    std::memset(field + len, 0, GAME_PARAMETER_TEXT_SIZE - len);
}
