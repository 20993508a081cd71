// Layers: touch and keypad registration while on stage, and the script handlers.
#include "engine/scene/Layer.h"

#include "engine/base/ScriptSupport.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

namespace engine {
namespace {
// Connects layers to the touch and keypad dispatchers while they are enabled and on stage, and
// forwards the events to script handlers. The setters store their value at once but reach for a
// dispatcher only while the layer runs; onEnter() and onExit() apply the stored flags at the other
// times. An event goes from the dispatcher to a callback here and on to the script engine, and is
// dropped when the handler id is 0 or no engine is set.
ScriptEngineProtocol* scriptEngine() {
    return ScriptEngineManager::instance().getScriptEngine();
}
}  // namespace

Layer* Layer::create() {
    Layer* layer = new Layer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Layer::Layer() {
    m_ignoreAnchorPointForPosition = true;
    setAnchorPoint(Point(0.5f, 0.5f));
}

Layer::~Layer() {
    unregisterScriptTouchHandler();
    unregisterScriptKeypadHandler();
}

bool Layer::init() {
    // Takes the window size as it is now; nothing here follows a later change.
    setContentSize(Director::instance().getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    // Off stage the stored flag is enough, since onEnter() reads it. Registering now as well would
    // add the layer twice.
    if (!m_running) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        Director::instance().getTouchDispatcher()->removeDelegate(this);
    }
}

// Removes and adds the layer again, because whether it is a standard or a targeted delegate is
// decided when it is added. Off stage or with touch disabled there is no registration to renew.
void Layer::reregisterTouch() {
    if (!m_touchEnabled || !m_running) return;
    TouchDispatcher* dispatcher = Director::instance().getTouchDispatcher();
    dispatcher->removeDelegate(this);
    registerWithTouchDispatcher();
}

void Layer::setTouchMode(TouchMode mode) {
    if (m_touchMode == mode) return;
    m_touchMode = mode;
    reregisterTouch();
}

void Layer::setTouchPriority(int priority) {
    if (m_touchPriority == priority) return;
    m_touchPriority = priority;
    // A new priority is passed on in place; unlike a change of mode, it does not need the
    // registration to be renewed.
    if (m_touchEnabled && m_running) Director::instance().getTouchDispatcher()->setPriority(priority, this);
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = Director::instance().getTouchDispatcher();
    // A script handler brings its own mode, priority and swallowing, and the layer's own settings
    // are not consulted while it is set. With isMultiTouches false, priority -1 and
    // swallowsTouches true, the layer becomes a targeted delegate at -1 that swallows.
    if (m_scriptTouch.handler) {
        if (m_scriptTouch.isMultiTouches) {
            dispatcher->addStandardDelegate(this, m_scriptTouch.priority);
        } else {
            dispatcher->addTargetedDelegate(this, m_scriptTouch.priority, m_scriptTouch.swallowsTouches);
        }
        return;
    }
    if (m_touchMode == TouchMode::AllAtOnce) {
        dispatcher->addStandardDelegate(this, m_touchPriority);
    } else {
        dispatcher->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
    }
}

// Gives any earlier handler back to the engine first, as overwriting its id would leave it
// registered there. This does not enable touch: on a layer with touch disabled the settings wait
// for setTouchEnabled().
void Layer::registerScriptTouchHandler(int handler, bool isMultiTouches, int priority, bool swallowsTouches) {
    unregisterScriptTouchHandler();
    m_scriptTouch.handler = handler;
    m_scriptTouch.isMultiTouches = isMultiTouches;
    m_scriptTouch.priority = priority;
    m_scriptTouch.swallowsTouches = swallowsTouches;
    reregisterTouch();
}

void Layer::unregisterScriptTouchHandler() {
    if (m_scriptTouch.handler == 0) return;
    if (ScriptEngineProtocol* engine = scriptEngine()) engine->removeScriptHandler(m_scriptTouch.handler);
    // Cleared before reregisterTouch(), so that registerWithTouchDispatcher() finds no handler and
    // returns to the layer's own mode and priority.
    m_scriptTouch = ScriptTouchHandler();
    reregisterTouch();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled) return;
    m_keypadEnabled = enabled;
    if (!m_running) return;
    KeypadDispatcher* dispatcher = Director::instance().getKeypadDispatcher();
    if (enabled) {
        dispatcher->addDelegate(this);
    } else {
        dispatcher->removeDelegate(this);
    }
}

void Layer::keyBackClicked() {
    // The id only tells whether a handler exists; the engine is given the layer and the event
    // type, not the id.
    if (m_scriptKeypadHandler == 0) return;
    if (ScriptEngineProtocol* engine = scriptEngine())
        engine->executeLayerKeypadEvent(this, kTypeBackClicked);
}

void Layer::keyMenuClicked() {
    if (m_scriptKeypadHandler == 0) return;
    if (ScriptEngineProtocol* engine = scriptEngine())
        engine->executeLayerKeypadEvent(this, kTypeMenuClicked);
}

// No dispatcher is involved, unlike with touch: the keypad registration is the same with or
// without a script, and keys arrive only after setKeypadEnabled().
void Layer::registerScriptKeypadHandler(int handler) {
    unregisterScriptKeypadHandler();
    m_scriptKeypadHandler = handler;
}

void Layer::unregisterScriptKeypadHandler() {
    if (m_scriptKeypadHandler == 0) return;
    if (ScriptEngineProtocol* engine = scriptEngine()) engine->removeScriptHandler(m_scriptKeypadHandler);
    m_scriptKeypadHandler = 0;
}

void Layer::onEnter() {
    // Registered before the children enter, so the layer's own registration comes first.
    if (m_touchEnabled) registerWithTouchDispatcher();
    if (m_keypadEnabled) Director::instance().getKeypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    // The flags still match what was registered, because the setters update the dispatcher
    // whenever they change a flag on a running layer.
    if (m_touchEnabled) Director::instance().getTouchDispatcher()->removeDelegate(this);
    if (m_keypadEnabled) Director::instance().getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

bool Layer::touchBegan(Touch* touch, Event* event) {
    if (m_scriptTouch.handler == 0) return false;
    ScriptEngineProtocol* engine = scriptEngine();
    // A non-zero script result becomes true. Without an engine the answer is false, the same as
    // without a handler.
    return engine && engine->executeLayerTouchEvent(this, kTouchBegan, touch) != 0;
}

void Layer::touchMoved(Touch* touch, Event* event) {
    if (m_scriptTouch.handler == 0) return;
    if (ScriptEngineProtocol* engine = scriptEngine())
        engine->executeLayerTouchEvent(this, kTouchMoved, touch);
}

void Layer::touchEnded(Touch* touch, Event* event) {
    if (m_scriptTouch.handler == 0) return;
    if (ScriptEngineProtocol* engine = scriptEngine())
        engine->executeLayerTouchEvent(this, kTouchEnded, touch);
}

void Layer::touchCancelled(Touch* touch, Event* event) {
    if (m_scriptTouch.handler == 0) return;
    if (ScriptEngineProtocol* engine = scriptEngine())
        engine->executeLayerTouchEvent(this, kTouchCancelled, touch);
}

// The touches...() callbacks hand the whole set to the script in one call, and no result comes
// back, so a script cannot claim single touches this way.
void Layer::touchesBegan(const std::vector<Touch*>& touches, Event* event) {
    if (m_scriptTouch.handler == 0) return;
    if (ScriptEngineProtocol* engine = scriptEngine())
        engine->executeLayerTouchesEvent(this, kTouchBegan, touches);
}

void Layer::touchesMoved(const std::vector<Touch*>& touches, Event* event) {
    if (m_scriptTouch.handler == 0) return;
    if (ScriptEngineProtocol* engine = scriptEngine())
        engine->executeLayerTouchesEvent(this, kTouchMoved, touches);
}

void Layer::touchesEnded(const std::vector<Touch*>& touches, Event* event) {
    if (m_scriptTouch.handler == 0) return;
    if (ScriptEngineProtocol* engine = scriptEngine())
        engine->executeLayerTouchesEvent(this, kTouchEnded, touches);
}

void Layer::touchesCancelled(const std::vector<Touch*>& touches, Event* event) {
    if (m_scriptTouch.handler == 0) return;
    if (ScriptEngineProtocol* engine = scriptEngine()) {
        engine->executeLayerTouchesEvent(this, kTouchCancelled, touches);
    }
}

}  // namespace engine
