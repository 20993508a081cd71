// The scene-graph node: geometry, children in draw order, lifecycle, transforms, and the bridge to
// the director's scheduler and action manager.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
const char* const kTag = "scene";
// Starts at 1, so an order of arrival of 0 marks a node that has not yet been added to a parent.
// insertChildSorted() compares z-orders only; the arrival number records the order for readers of
// getOrderOfArrival().
uint64_t s_globalOrderOfArrival = 1;

// One NaN or infinite component is enough to fail the test, since it would spread to each point
// the transform is applied to.
bool isFinite(const AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// Runs `fn` on a snapshot of the children (each retained), so children may be added or removed by
// the callbacks.
template <typename Fn>
void forEachChildSnapshot(const std::vector<Node*>& children, Fn fn) {
    // The snapshot fixes who gets a callback: children added meanwhile are not visited, and
    // children removed meanwhile still are. Callers that care therefore check the child's m_parent
    // in their callback.
    if (children.empty()) return;
    // Most nodes have a few children: their snapshot stays on the stack.
    constexpr size_t kOnStack = 8;
    Node* onStack[kOnStack];
    std::vector<Node*> onHeap;
    const size_t count = children.size();
    Node** snapshot = onStack;
    // With 8 children the stack array is just filled; a ninth moves the whole snapshot to the
    // heap.
    if (count > kOnStack) {
        onHeap.assign(children.begin(), children.end());
        snapshot = onHeap.data();
    } else {
        std::copy(children.begin(), children.end(), onStack);
    }
    // All are retained before the first callback runs, because the callback for one child may
    // remove, and so release, a sibling further on in the snapshot.
    for (size_t i = 0; i < count; ++i) snapshot[i]->retain();
    for (size_t i = 0; i < count; ++i) fn(snapshot[i]);
    for (size_t i = 0; i < count; ++i) snapshot[i]->release();
}
}  // namespace

Node* Node::create() {
    Node* node = new Node();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    // Hands the creation reference to the autorelease pool, so a caller who wants to keep the node
    // must retain it or add it to a parent.
    node->autorelease();
    return node;
}

Node::Node() {
    // Read once at construction: installing a script engine later does not change the type of
    // nodes that already exist.
    m_scriptType = ScriptEngineManager::instance().getScriptEngine()
                       ? ScriptEngineManager::instance().getScriptEngine()->getScriptType()
                       : kScriptTypeNone;
}

Node::~Node() {
    unregisterScriptHandler();
    if (m_userObject) m_userObject->release();
    // Not running here (a running node is retained by its parent); children just lose their parent.
    std::vector<Node*> children;
    // The list is emptied first, so code run by a child's release finds no half-released children
    // here.
    children.swap(m_children);
    ++m_childrenLayoutStamp;
    for (Node* child : children) {
        // Cleared before release() because a child with another owner outlives this node and would
        // otherwise keep a dangling parent pointer.
        child->m_parent = nullptr;
        child->release();
    }
}

bool Node::init() {
    return true;
}

// --- geometry ---------------------------------------------------------------------------------

void Node::setPosition(const Point& position) {
    m_position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    if (anchor == m_anchorPoint) return;
    m_anchorPoint = anchor;
    // The anchor in points is derived from both the anchor and the content size, so
    // setContentSize() recomputes it too. A 100x50 node with anchor (0.5, 0.5) gets (50, 25).
    m_anchorPointInPoints = Point(m_contentSize.width * anchor.x, m_contentSize.height * anchor.y);
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    // An unchanged size returns early, which leaves the cached transform and the parent's layout
    // stamp as they are.
    if (size == m_contentSize) return;
    m_contentSize = size;
    m_anchorPointInPoints = Point(size.width * m_anchorPoint.x, size.height * m_anchorPoint.y);
    markTransformDirty();
}

void Node::setScale(float scale) {
    m_scaleX = m_scaleY = scale;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
    markTransformDirty();
}

float Node::getScale() const {
    ENGINE_ASSERT(m_scaleX == m_scaleY);
    return m_scaleX;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    markTransformDirty();
}

void Node::setVisible(bool visible) {
    m_visible = visible;
}

void Node::setUserObject(Ref* object) {
    assignRetained(m_userObject, object);
}

// --- colour -----------------------------------------------------------------------------------

void Node::setColor(const Color3B& color) {
    m_color = color;
}

void Node::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
}

// Recurses upward for as long as each parent cascades and stops at the first that does not.
// Nothing is cached, so an ancestor's change shows at the next call. Own 128 under a displayed 128
// gives 128 * 128 / 255 = 64, rounded down.
uint8_t Node::getDisplayedOpacity() const {
    uint8_t own = getOpacity();
    if (!m_parent || !m_parent->isCascadeOpacityEnabled()) return own;
    return static_cast<uint8_t>(own * m_parent->getDisplayedOpacity() / 255);
}

// Works per channel in the same way as getDisplayedOpacity(), but follows the separate colour
// cascade flag. A white parent (255) leaves the child's colour unchanged.
Color3B Node::getDisplayedColor() const {
    Color3B own = getColor();
    if (!m_parent || !m_parent->isCascadeColorEnabled()) return own;
    Color3B p = m_parent->getDisplayedColor();
    return Color3B(static_cast<uint8_t>(own.r * p.r / 255), static_cast<uint8_t>(own.g * p.g / 255),
                   static_cast<uint8_t>(own.b * p.b / 255));
}

// --- children ---------------------------------------------------------------------------------

void Node::setZOrder(int z) {
    // A parented node must go through its parent, because writing m_zOrder alone would leave the
    // sibling list out of order and insertChildSorted() relies on that order.
    if (m_parent) {
        m_parent->reorderChild(this, z);
    } else {
        m_zOrder = z;
    }
}

void Node::addChild(Node* child) {
    if (!child) {
        ENGINE_LOGE(kTag, "addChild: null child refused (parent tag %d)", m_tag);
        return;
    }
    // Ends in the three-argument overload, which is virtual, so a subclass that overrides that one
    // also sees children added through this form.
    addChild(child, child->m_zOrder, child->m_tag);
}

void Node::addChild(Node* child, int z) {
    if (!child) {
        ENGINE_LOGE(kTag, "addChild: null child refused (parent tag %d)", m_tag);
        return;
    }
    addChild(child, z, child->m_tag);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        ENGINE_LOGE(kTag, "addChild: null child refused (parent tag %d)", m_tag);
        return;
    }
    // Refused before anything is changed: a node in two lists would have only one parent pointer
    // to clear on removal.
    if (child->m_parent) {
        ENGINE_LOGE(kTag, "addChild: child (tag %d) already has a parent, refused", child->m_tag);
        return;
    }
    if (child == this) {
        ENGINE_LOGE(kTag, "addChild: a node cannot be its own child (tag %d)", m_tag);
        return;
    }
    // This reference belongs to m_children; detachChildAt(), removeAllChildrenWithCleanup() or the
    // destructor gives it back.
    child->retain();
    child->m_zOrder = z;
    child->m_tag = tag;
    child->m_parent = this;
    child->m_orderOfArrival = s_globalOrderOfArrival++;
    insertChildSorted(child);
    // Runs last, so the child's callbacks already see it linked to its parent and in its sorted
    // place. When this node is not running, the child enters later through this node's onEnter().
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChildSorted(Node* child) {
    // After the last sibling whose z-order is not greater: new arrivals go last among equal z.
    // Room for a few at the first: widgets are built of a handful of nodes each.
    if (m_children.capacity() == 0) m_children.reserve(4);
    // Searches from the back, so adding at the top z-order costs no walk. With siblings at z 0, 0,
    // 5, a new child at z 0 steps over the 5 and lands at index 2, after both zeros.
    auto it = m_children.end();
    while (it != m_children.begin() && (*(it - 1))->m_zOrder > child->m_zOrder) --it;
    m_children.insert(it, child);
    ++m_childrenLayoutStamp;
}

Node* Node::getChildByTag(int tag) {
    for (Node* child : m_children) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

// Null and nodes that are not children are ignored silently, so a second removal of the same child
// does no harm.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    detachChildAt(static_cast<size_t>(it - m_children.begin()), cleanup);
}

void Node::detachChildAt(size_t index, bool cleanup) {
    Node* child = m_children[index];
    // Holds the child through the callbacks, which may themselves remove it and drop the list's
    // reference.
    RefPtr<Node> keep(child);
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The callbacks may have moved the child; find it again.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // A callback has already removed the child, and that nested call cleared the parent and
    // released it. Going on would release the list's reference twice.
    if (it == m_children.end()) return;
    m_children.erase(it);
    ++m_childrenLayoutStamp;
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        ENGINE_LOGW(kTag, "removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // The swap empties the live list before any callback runs. A callback that tries to remove one
    // of these children finds nothing, so none is released twice, and a child added by a callback
    // goes into the new list and stays.
    children.swap(m_children);
    ++m_childrenLayoutStamp;
    for (Node* child : children) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        // The parent pointer stays set during the exit and cleanup callbacks and is cleared only
        // after them.
        child->m_parent = nullptr;
        child->release();
    }
}

// The child keeps its parent, its running state and the list's reference: only its place changes,
// so no lifecycle callbacks run and nothing is retained or released.
void Node::reorderChild(Node* child, int z) {
    if (!child) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) {
        ENGINE_LOGW(kTag, "reorderChild: node (tag %d) is not a child", child->m_tag);
        return;
    }
    m_children.erase(it);
    ++m_childrenLayoutStamp;
    child->m_zOrder = z;
    // A new arrival number matches the new place, last among equal z-orders, even when z is the
    // same as before.
    child->m_orderOfArrival = s_globalOrderOfArrival++;
    insertChildSorted(child);
}

// --- lifecycle --------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their callbacks enters at once
    // through addChild(). The m_running test below then keeps a child that is already on stage
    // from entering twice.
    m_running = true;
    forEachChildSnapshot(m_children, [this](Node* child) {
        if (child->m_parent == this && !child->m_running) child->onEnter();
    });
    // The node's own schedules, actions and script event come after its children have entered, so
    // the script handler finds the subtree already running.
    resumeSchedulerAndActions();
    sendScriptNodeEvent(kNodeOnEnter);
}

void Node::onEnterTransitionDidFinish() {
    forEachChildSnapshot(m_children, [this](Node* child) {
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
    });
    sendScriptNodeEvent(kNodeOnEnterTransitionDidFinish);
}

void Node::onExitTransitionDidStart() {
    forEachChildSnapshot(m_children, [this](Node* child) {
        if (child->m_parent == this) child->onExitTransitionDidStart();
    });
    sendScriptNodeEvent(kNodeOnExitTransitionDidStart);
}

// Own schedules and actions pause first, and m_running drops before the children exit, so a child
// added by an exit callback does not enter a stage that is being left. The script event comes
// last.
void Node::onExit() {
    pauseSchedulerAndActions();
    m_running = false;
    forEachChildSnapshot(m_children, [this](Node* child) {
        if (child->m_parent == this && child->m_running) child->onExit();
    });
    sendScriptNodeEvent(kNodeOnExit);
}

// Own actions and schedules go before the script event and the children's turn. The children stay
// attached and m_running is not touched; taking nodes off stage is the job of onExit().
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    sendScriptNodeEvent(kNodeOnCleanup);
    forEachChildSnapshot(m_children, [](Node* child) { child->cleanup(); });
}

void Node::registerScriptHandler(int handler) {
    unregisterScriptHandler();
    m_scriptHandler = handler;
}

// Zero means no handler. Without a script engine the number is just forgotten, which lets the
// destructor call this at any time.
void Node::unregisterScriptHandler() {
    if (m_scriptHandler == 0) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::instance().getScriptEngine()) {
        engine->removeScriptHandler(m_scriptHandler);
    }
    m_scriptHandler = 0;
}

void Node::sendScriptNodeEvent(int event) {
    if (m_scriptHandler == 0) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::instance().getScriptEngine()) {
        engine->executeNodeEvent(this, event);
    }
}

// --- drawing ----------------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!m_visible) return;
    // The node's own transform applies first, then the parent's. It is a copy, so geometry changes
    // made by callbacks during this visit do not move what is left of it.
    const AffineTransform toWorld = nodeToParentTransform().then(parentToWorld);
    if (!isFinite(toWorld)) {
        // Nothing under a transform that is not a number can be placed: the subtree is skipped.
        reportUndrawable("its transform is not finite");
        return;
    }
    // Shapes of this node's own drawing that the renderer refused (children report their own).
    uint32_t refused = 0;
    auto drawSelf = [&]() {
        // The renderer's counter covers all nodes, so only the growth across this one draw() is
        // charged here: 3 before and 5 after means 2 refused.
        const uint32_t before = renderer ? renderer->getStats().refused : 0;
        draw(renderer, toWorld);
        if (renderer) refused += renderer->getStats().refused - before;
    };
    bool selfDrawn = false;
    // Index walk: a child's visit may remove children (its own or its siblings); the visited child
    // is kept alive and the walk continues after wherever it now is.
    size_t i = 0;
    while (i < m_children.size()) {
        Node* child = m_children[i];
        // Children are sorted by z-order, so the first one at 0 or above marks the point where all
        // those below zero have been visited and this node must draw.
        if (!selfDrawn && child->m_zOrder >= 0) {
            drawSelf();
            selfDrawn = true;
            continue;  // the list may have changed; look at index i again
        }
        RefPtr<Node> keep(child);
        child->visit(renderer, toWorld);
        if (i < m_children.size() && m_children[i] == child) {
            ++i;
        } else {
            // The list changed during the visit. If child 3 removed child 1, it now sits at 2 and
            // the walk goes on at 3. If the child removed itself, i stays, because the next
            // sibling has moved into its slot.
            auto it = std::find(m_children.begin(), m_children.end(), child);
            if (it != m_children.end()) i = static_cast<size_t>(it - m_children.begin()) + 1;
        }
    }
    // Reached when there are no children at 0 or above, which includes a node without children.
    if (!selfDrawn) drawSelf();
    if (refused != 0) {
        reportUndrawable("it lies far outside any frame");
    } else {
        // Drawing without a refusal re-arms the log, so a later failure is reported again. An
        // invisible node returns earlier and keeps the flag as it was.
        m_undrawableReported = false;
    }
}

void Node::reportUndrawable(const char* why) {
    // Once until the node is drawn again, not at every frame.
    if (m_undrawableReported) return;
    m_undrawableReported = true;
    ENGINE_LOGW(kTag,
                "node (tag %d) not drawn: %s (position %g,%g anchor %g,%g scale %g,%g rotation %g, "
                "content %gx%g)",
                m_tag, why, m_position.x, m_position.y, m_anchorPoint.x, m_anchorPoint.y, m_scaleX, m_scaleY,
                m_rotation, m_contentSize.width, m_contentSize.height);
}

void Node::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {}

// --- transforms -------------------------------------------------------------------------------

const AffineTransform& Node::nodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    float x = m_position.x;
    float y = m_position.y;
    if (m_ignoreAnchorPointForPosition) {
        // Shifts the target point by the anchor, which the translation below takes off again. At
        // position (10, 20) with the anchor at (50, 25) points, unscaled and unrotated, x becomes
        // 60 and tx is 60 - 50 = 10, so the lower-left corner sits at the position.
        x += m_anchorPointInPoints.x;
        y += m_anchorPointInPoints.y;
    }
    // Rotation is clockwise on screen (y up), so the angle is negated for the math convention.
    float c = 1.0f, s = 0.0f;
    if (m_rotation != 0.0f) {
        // At 90 degrees the angle is -pi/2, so c is 0 and s is -1: a point to the right, (1, 0),
        // goes to (0, -1), below, which is a clockwise turn.
        const float radians = -m_rotation * static_cast<float>(M_PI) / 180.0f;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    // p' = R * S * (p - anchor) + (x, y)
    AffineTransform t;
    t.a = c * m_scaleX;
    t.b = s * m_scaleX;
    t.c = -s * m_scaleY;
    t.d = c * m_scaleY;
    const float ax = m_anchorPointInPoints.x;
    const float ay = m_anchorPointInPoints.y;
    // Chosen so that the anchor itself lands on (x, y) whatever the scale and rotation. For 90
    // degrees, scale 1 and anchor (50, 25), tx is x - 25 and ty is y + 50.
    t.tx = x - (t.a * ax + t.c * ay);
    t.ty = y - (t.b * ax + t.d * ay);
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::parentToNodeTransform() const {
    return nodeToParentTransform().inverted();
}

AffineTransform Node::nodeToWorldTransform() const {
    // A copy, since the loop changes it. Each ancestor is applied in turn from the nearest
    // outward; only the per-node transforms are cached, so each call walks the whole parent chain.
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) t = t.then(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    // The anchor offset is taken off after the conversion, in unscaled node units, so the result
    // is (0, 0) when the world point is at the anchor.
    return convertToNodeSpace(worldPoint) - m_anchorPointInPoints;
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + m_anchorPointInPoints);
}

Point Node::convertTouchToNodeSpace(Touch* touch) const {
    if (!touch) return Point();
    return convertToNodeSpace(touch->getLocation());
}

Point Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    if (!touch) return Point();
    return convertToNodeSpaceAR(touch->getLocation());
}

// For a node of 100x50 turned by 90 degrees the box is 50 wide and 100 high.
Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// --- actions ----------------------------------------------------------------------------------

Scheduler* Node::getScheduler() const {
    return Director::instance().getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::instance().getActionManager();
}

Action* Node::runAction(Action* action) {
    if (!action) {
        ENGINE_LOGE(kTag, "runAction: null action refused (tag %d)", m_tag);
        return nullptr;
    }
    // Off stage the action is added paused; resumeSchedulerAndActions() in onEnter() starts it.
    getActionManager()->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

// Only the action is passed on, with no check here that it runs on this node.
void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) {
    return getActionManager()->getActionByTag(tag, this);
}

unsigned Node::numberOfRunningActions() {
    return getActionManager()->numberOfRunningActionsInTarget(this);
}

// --- schedules --------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    getScheduler()->scheduleUpdateForTarget(this, priority, !m_running);
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdateForTarget(this);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    if (!selector) {
        ENGINE_LOGE(kTag, "schedule: null selector refused (tag %d)", m_tag);
        return;
    }
    getScheduler()->scheduleSelector(selector, this, interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // A repeat count of 0 means a single call, after the delay.
    schedule(selector, 0.0f, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    if (selector) getScheduler()->unscheduleSelector(selector, this);
}

void Node::unscheduleAllSelectors() {
    getScheduler()->unscheduleAllForTarget(this);
}

// Called by onExit(), with the resume counterpart called by onEnter(). Children are paused by
// their own onExit(), so calling this directly stops this node alone.
void Node::pauseSchedulerAndActions() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

}  // namespace engine
