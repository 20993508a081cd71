// A game object that the game world can register by its 64-bit identifier.
#pragma once

#include <cstdint>

class IThing {
public:
    // The object's identifier.
    virtual uint64_t GetUID() = 0;

protected:
    ~IThing() = default;
};
