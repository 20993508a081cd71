// The configuration file both settings holders read (the global client's record and
// g_GameParameter), and how its numbers are read.
#pragma once

#include <cstdint>

// "config.xml" when a file of that name is found over the search paths (after an update the
// writable resource folder comes first), else "game_config.xml".
const char* configFileName();

// Decimal value of `text` by the leading-digits rule ("12ab" 12, "x" 0, null 0), wrapped to 32
// bits as a 32-bit atoi would.
int32_t configDecimal(const char* text);
