// What receives the back and menu keys from the keypad dispatcher. A registered delegate that is
// also a Ref is retained while registered.
#pragma once

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() {}
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace engine
