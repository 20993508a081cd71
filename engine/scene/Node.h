// The scene-graph node: a position in its parent's space, an anchor point, a content size, scale,
// rotation, visibility, colour and opacity, a z-order, a tag, children kept in draw order, and the
// actions and schedules that run on it. Nodes are reference counted: a parent retains its children.
// Scene space has y up; node space has its origin at the lower-left corner of the content rectangle.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/ScriptSupport.h"
#include "engine/base/Selectors.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Point.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"

namespace engine {

class Renderer;
class Action;
class Touch;
class Scheduler;
class ActionManager;

// The tag of a node that was given none.
constexpr int kNodeTagInvalid = -1;

class Node : public Ref {
public:
    // A new, autoreleased, initialised node; null when init() fails.
    static Node* create();
    Node();
    ~Node() override;
    // Second construction step; false means the node is unusable.
    virtual bool init();

    // --- geometry -----------------------------------------------------------------------------
    // Position of the anchor point (or of the lower-left corner when the anchor is ignored for
    // positioning) in the parent's space, in points.
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }

    // Anchor point, normalised to the content size ((0,0) lower-left, (1,1) upper-right). It is the
    // pivot of rotation and scale and, unless ignored for positioning, the point that sits at the
    // position.
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    // The anchor point in node-space points (anchor x content size).
    const Point& getAnchorPointInPoints() const { return m_anchorPointInPoints; }
    // When true the node is positioned by its lower-left corner; the anchor stays the pivot.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    // Size of the content rectangle in node-space points.
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    // Scale factors about the anchor point (1 = unscaled). getScale() is the x factor and logs an
    // assertion when x and y differ.
    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const;
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Rotation about the anchor point in degrees; positive turns clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    // Invisible nodes and their children are neither drawn nor hit.
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    // --- identity -----------------------------------------------------------------------------
    // Free integer identifier (kNodeTagInvalid by default).
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    // Untyped pointer for the owner's use; never dereferenced or freed by the node.
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    // Kind bits a subclass declares for itself (their meaning is the subclass's), so that hot
    // paths can tell nodes apart without dynamic_cast. The engine sets none.
    uint32_t getNodeKinds() const { return m_nodeKinds; }
    // An object the node retains for its owner (null clears it).
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return m_userObject; }

    // --- colour and opacity -------------------------------------------------------------------
    // Own colour and opacity (white, 255 by default). Drawing nodes use the displayed values.
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return m_color; }
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return m_opacity; }
    // Own value multiplied by the parent's displayed value when the parent cascades, else own value.
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    // Whether this node's displayed opacity/colour multiplies into its children's (default off).
    virtual void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    virtual void setCascadeColorEnabled(bool enabled) { m_cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }

    // --- z-order and children -----------------------------------------------------------------
    // Children are kept sorted by (z-order, order of arrival): equal z-orders keep insertion order,
    // lower z is drawn first (below), z < 0 below the parent itself. Setting the z-order of a child
    // re-sorts it among its siblings as if it had just arrived.
    virtual void setZOrder(int z);
    int getZOrder() const { return m_zOrder; }
    // Stores the z-order value without moving the node among its siblings.
    void storeZOrder(int z) { m_zOrder = z; }
    // Process-wide counter value given when the node was last added or re-sorted.
    uint64_t getOrderOfArrival() const { return m_orderOfArrival; }

    // Adds a child (retained). addChild(child) keeps the child's z-order and tag; the other forms
    // set them. A null child or one that already has a parent is refused with a log line. The child
    // enters the stage at once when this node is running.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    const std::vector<Node*>& getChildren() const { return m_children; }
    // Changes whenever a child is added, removed or reordered, or its position, size, scale,
    // rotation or anchor changes: what was worked out from the children's places is still right
    // while it stays the same.
    uint64_t getChildrenLayoutStamp() const { return m_childrenLayoutStamp; }
    size_t getChildrenCount() const { return m_children.size(); }
    // The first child in child order with that tag, or null.
    virtual Node* getChildByTag(int tag);
    Node* getParent() const { return m_parent; }
    // Sets the parent pointer only (the parent's children list is not changed).
    void setParent(Node* parent) { m_parent = parent; }

    // Removes this node from its parent with cleanup (nothing without a parent).
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Removes a child: it exits the stage when running, is cleaned up when asked (actions and
    // schedules stopped, recursively), loses its parent and is released. Not a child: nothing.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Gives a child a new z-order and re-sorts it (it arrives again: last among equal z).
    virtual void reorderChild(Node* child, int z);

    // --- lifecycle ----------------------------------------------------------------------------
    // Called when the node (with its parent chain) joins the running scene: resumes its schedules
    // and actions, then its children enter. The script handler is told.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    // Called when the node leaves the running scene: pauses its schedules and actions; children exit.
    virtual void onExit();
    // Stops the node's actions and schedules, and its children's.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // Script handler for node events; the node owns it (unregistering removes it from the engine).
    void registerScriptHandler(int handler);
    void unregisterScriptHandler();
    int getScriptHandler() const { return m_scriptHandler; }
    // kScriptTypeLua when a script engine was installed when the node was created.
    ScriptType getScriptType() const { return m_scriptType; }

    // --- drawing ------------------------------------------------------------------------------
    // Draws the subtree: skips invisible nodes; children with z < 0, then this node, then the other
    // children. `renderer` may be null (update-only runs); draw() is still called. A node whose
    // transform is not finite is skipped with its subtree, and one whose shapes the renderer
    // refuses (far outside any frame) is not drawn; either logs one line until it is drawn again.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld);
    // Draws this node alone in node space. Node: nothing.
    virtual void draw(Renderer* renderer, const AffineTransform& nodeToWorld);

    // --- transforms ---------------------------------------------------------------------------
    // Node space -> parent space (cached until a geometry setter runs).
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    // Node space -> scene space through every ancestor; and its inverse.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    // Scene point -> node space (origin at the lower-left of the content rectangle); the AR forms
    // are relative to the anchor point.
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    // The touch's scene location in node space (AR: relative to the anchor point).
    Point convertTouchToNodeSpace(Touch* touch) const;
    Point convertTouchToNodeSpaceAR(Touch* touch) const;
    // The content rectangle in the parent's space (bounds of the transformed rectangle).
    Rect boundingBox() const;

    // --- actions ------------------------------------------------------------------------------
    // Runs the action on this node (retained by the action manager until done or stopped); paused
    // while the node is not running. Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    // The first running action with that tag, or null.
    Action* getActionByTag(int tag);
    unsigned numberOfRunningActions();

    // --- schedules ----------------------------------------------------------------------------
    // Calls update(dt) every frame, lower priority first (retains the node while scheduled).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Calls the selector every frame, every `interval` seconds, or `repeat` + 1 times after
    // `delay` seconds (repeat kRepeatForever = forever). Rescheduling a selector updates it.
    void schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f); }
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    // Removes every selector and the per-frame update of this node.
    void unscheduleAllSelectors();
    // Pauses / resumes this node's schedules and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

protected:
    // Inserts `child` at its sorted place (after every sibling whose z-order is not greater).
    void insertChildSorted(Node* child);
    // Detaches the child at `index`: exit, cleanup when asked, parent cleared, released.
    void detachChildAt(size_t index, bool cleanup);
    void markTransformDirty() {
        m_transformDirty = true;
        if (m_parent) ++m_parent->m_childrenLayoutStamp;
    }
    // Calls the script engine for a node event when a handler is registered.
    void sendScriptNodeEvent(int event);

    Point m_position;
    Point m_anchorPoint;
    Point m_anchorPointInPoints;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    bool m_visible = true;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_running = false;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    uint8_t m_opacity = 255;
    Color3B m_color;
    int m_zOrder = 0;
    uint64_t m_orderOfArrival = 0;
    int m_tag = kNodeTagInvalid;
    void* m_userData = nullptr;
    uint32_t m_nodeKinds = 0;
    Ref* m_userObject = nullptr;
    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    uint64_t m_childrenLayoutStamp = 0;
    int m_scriptHandler = 0;
    ScriptType m_scriptType = kScriptTypeNone;

private:
    // Logs once that the node cannot be drawn, until it is drawn again.
    void reportUndrawable(const char* why);

    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;
    bool m_undrawableReported = false;
};

}  // namespace engine
