// KeyboardNotificationLayer: the base of windows that open the soft keyboard for a node they track
// (a text field): a touch delegate and an input-method delegate with a tracked node and the start
// point of the last touch. It adds no behaviour of its own; subclasses say what a click on the
// tracked node does. It is not registered with the touch dispatcher by the edit box.
#pragma once

#include "engine/input/InputMethodDelegate.h"
#include "engine/input/TouchDelegate.h"
#include "engine/math/Point.h"

namespace engine {
class Node;
}

class KeyboardNotificationLayer : public engine::TouchDelegate, public engine::InputMethodDelegate {
public:
    KeyboardNotificationLayer() = default;
    ~KeyboardNotificationLayer() override = default;

    // attach: open the keyboard for the tracked node; otherwise close it.
    virtual void onClickTrackNode(bool attach) = 0;

protected:
    engine::Node* m_pTrackNode = nullptr;  // weak
    engine::Point m_beginPos;
};
