// Selection: a range of characters in an edit box, start and end index.
#pragma once

#include <cstdint>

class Selection {
public:
    int32_t iStartIndex = 0;
    int32_t iEndIndex = 0;
};
