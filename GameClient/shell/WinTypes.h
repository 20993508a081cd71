// The Windows-style scalar names the client code uses, as fixed-width types: the phone is 32-bit,
// and every value the wire or a script sees keeps its size on any host.
#pragma once

#include <cstdint>

typedef int32_t BOOL;  // 0 or 1
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef uint32_t WPARAM;
typedef int32_t LPARAM;
typedef const char* LPCSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
