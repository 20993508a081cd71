// A node that takes input: when touch is enabled it registers with the director's touch dispatcher
// while it is on stage, when the keypad is enabled it gets the back and menu keys, and scripts can
// attach touch and keypad handlers to it. A layer covers the window: its content size is the
// director's window size, its anchor the centre, and it is positioned by its lower-left corner.
#pragma once

#include "engine/input/KeypadDelegate.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TouchMode { AllAtOnce, OneByOne };

// A layer's script touch handler and how it asked to be registered.
struct ScriptTouchHandler {
    int handler = 0;
    bool isMultiTouches = false;
    int priority = 0;
    bool swallowsTouches = false;
};

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    // A new, autoreleased, initialised layer; null when init() fails.
    static Layer* create();
    Layer();
    ~Layer() override;
    bool init() override;

    // Enables touches: registers with the touch dispatcher now when running, else on enter;
    // disabling unregisters. Unregistered on exit.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // How the default registration receives touches (default AllAtOnce). Re-registers when active.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    // Priority of the default registration (default 0); changes an active registration at once.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    // Whether a OneByOne registration swallows claimed touches (default true).
    void setSwallowsTouches(bool swallows) { m_swallowsTouches = swallows; }
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    // Registers this layer with the touch dispatcher. Default: with a script touch handler, as that
    // handler asked; else standard for AllAtOnce, targeted and swallowing for OneByOne, at the
    // layer's priority.
    virtual void registerWithTouchDispatcher();

    // A script touch handler (owned by the layer): the default touch callbacks forward to it.
    // Registering replaces (and removes) the previous handler; re-registers when active.
    void registerScriptTouchHandler(int handler, bool isMultiTouches = false, int priority = 0,
                                    bool swallowsTouches = false);
    void unregisterScriptTouchHandler();
    const ScriptTouchHandler& getScriptTouchHandler() const { return m_scriptTouch; }

    // Keypad: registers with the keypad dispatcher while on stage.
    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }
    // Default: forwards to the script keypad handler when one is registered.
    void keyBackClicked() override;
    void keyMenuClicked() override;
    // A script keypad handler (owned by the layer; registering replaces and removes the previous).
    void registerScriptKeypadHandler(int handler);
    void unregisterScriptKeypadHandler();
    int getScriptKeypadHandler() const { return m_scriptKeypadHandler; }

    // Stored only: there is no sensor on the desktop.
    virtual void setAccelerometerEnabled(bool enabled) { m_accelerometerEnabled = enabled; }
    bool isAccelerometerEnabled() const { return m_accelerometerEnabled; }

    void onEnter() override;
    void onExit() override;

    // Default touch callbacks: forward to the script touch handler when there is one.
    bool touchBegan(Touch* touch, Event* event) override;
    void touchMoved(Touch* touch, Event* event) override;
    void touchEnded(Touch* touch, Event* event) override;
    void touchCancelled(Touch* touch, Event* event) override;
    void touchesBegan(const std::vector<Touch*>& touches, Event* event) override;
    void touchesMoved(const std::vector<Touch*>& touches, Event* event) override;
    void touchesEnded(const std::vector<Touch*>& touches, Event* event) override;
    void touchesCancelled(const std::vector<Touch*>& touches, Event* event) override;

protected:
    // Unregisters and registers again when the layer is registered now.
    void reregisterTouch();

    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    bool m_accelerometerEnabled = false;
    bool m_swallowsTouches = true;
    TouchMode m_touchMode = TouchMode::AllAtOnce;
    int m_touchPriority = 0;
    ScriptTouchHandler m_scriptTouch;
    int m_scriptKeypadHandler = 0;
};

}  // namespace engine
