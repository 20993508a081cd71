// XDesktop: design-space scaling, choosing the main window under a touch, the touch-forever window,
// the four touch callbacks and the alignment operations for scripts.
#include "GameClient/ui/XDesktop.h"

#include <algorithm>

#include "GameClient/shell/CGameParameter.h"
#include "GameClient/ui/XMainWnd.h"
#include "GameClient/ui/XWindow.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

namespace {
const char* const kTag = "ui";
// The desktop's place among the touch dispatcher's targeted delegates.
constexpr int kDesktopTouchPriority = -128;

// A child's width or height as the whole number the row and column layouts count in; sizes that
// are negative, NaN or absurdly large are held to 0 .. 2^24 (a float outside an unsigned's range
// has no defined conversion).
unsigned int wholeSize(float v) {
    // Written as a negated comparison so that NaN, which fails every ordering test, also gives 0.
    // Fractions are cut: 40.7 becomes 40.
    if (!(v > 0)) return 0;
    return v > 16777216.0f ? 16777216u : static_cast<unsigned int>(v);
}

// Logs "invalid state" when a gesture callback arrives while no gesture is followed.
void assertEngaged(int state) {
    if (state != en_Desktop_StateTrackingTouch) {
        engine::logPrint(engine::LogPriority::Error, kTag, "invalid state");
        ENGINE_ASSERT(state == en_Desktop_StateTrackingTouch);
    }
}
}  // namespace

XDesktop* XDesktop::m_pDesktop = nullptr;

XDesktop::XDesktop() {
    XDesktop::init();
}

XDesktop::~XDesktop() {
    unregisterScriptKeypadHandler();
    m_pActiveWindow = nullptr;
    removeAllChildrenWithCleanup(true);
    engine::logPrint(engine::LogPriority::Debug, kTag,
                     "~XDesktop()_______________________________________%d,m_uReference = %d", getTag(),
                     static_cast<int>(referenceCount()));
    // GetInstance() must never hand out a destroyed desktop.
    if (m_pDesktop == this) m_pDesktop = nullptr;
}

XDesktop* XDesktop::Create() {
    if (m_pDesktop) m_pDesktop->unregisterScriptKeypadHandler();
    auto* desktop = new XDesktop();
    // The new desktop takes over at once, while the old one may live on for whoever still holds
    // it. The static pointer takes no reference, so the caller must attach or retain the result
    // before the autorelease pool lets it go.
    m_pDesktop = desktop;
    desktop->autorelease();
    return desktop;
}

XDesktop* XDesktop::GetInstance() {
    return m_pDesktop;
}

bool XDesktop::init() {
    if (!engine::Layer::init()) return false;
    const SGameParameter& parameter = g_GameParameter.GetParameter();
    const engine::Size content(static_cast<float>(parameter.dwDesktopWidth),
                               static_cast<float>(parameter.dwDesktopHeight));
    setContentSize(content);
    // Scaled about the centre and placed by the lower-left corner, the design space's origin
    // lands on the scene's origin and (1280, 720) on the visible area's far corner.
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    ignoreAnchorPointForPosition(true);
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    const float scaleX = visible.width / kDesignWidth;
    const float scaleY = visible.height / kDesignHeight;
    setScaleX(scaleX);
    setScaleY(scaleY);
    // Scaling about the centre pushes the left edge out by (scaleX - 1) * width / 2, and this
    // offset brings it back. With a content width of 1280 and a visible width of 1920, the scale
    // is 1.5 and the offset 320. Each axis has its own scale, so proportions can change.
    setPosition((scaleX - 1.0f) * content.width * 0.5f, (scaleY - 1.0f) * content.height * 0.5f);
    setTouchEnabled(true);
    return true;
}

bool XDesktop::__IsDeskChild(engine::Node* child) {
    // A null child fails the cast too, so the addChild() overloads drop it silently, like anything
    // that is not a main window.
    auto* window = dynamic_cast<XWindow*>(child);
    return window && window->IsMainWindow();
}

void XDesktop::addChild(engine::Node* child) {
    if (__IsDeskChild(child)) engine::Layer::addChild(child);
}

void XDesktop::addChild(engine::Node* child, int zOrder) {
    if (__IsDeskChild(child)) engine::Layer::addChild(child, zOrder);
}

void XDesktop::addChild(engine::Node* child, int zOrder, int tag) {
    if (__IsDeskChild(child)) engine::Layer::addChild(child, zOrder, tag);
}

void XDesktop::removeChild(engine::Node* child, bool cleanup) {
    if (!child) return;
    // Cleared before the removal, which may free the window. The window gets no OnActivate(0)
    // here.
    if (child == m_pActiveWindow) m_pActiveWindow = nullptr;
    engine::Layer::removeChild(child, cleanup);
}

void XDesktop::removeAllChildrenWithCleanup(bool cleanup) {
    // A screen that survives its removal (someone else holds it), or dies once this desktop is no
    // longer the current one, must not stay behind as the active window.
    m_pActiveWindow = nullptr;
    engine::Layer::removeAllChildrenWithCleanup(cleanup);
}

engine::Node* XDesktop::getChildByTag(int tag) {
    // Only the first child with the tag counts: if it is no XMainWnd the result is null, even when
    // a later child with the same tag would fit.
    for (engine::Node* child : getChildren())
        if (child->getTag() == tag) return dynamic_cast<XMainWnd*>(child);
    return nullptr;
}

// Returns the previous active window after a switch, but the current one when nothing changes
// (same window, or not a main window). Null clears the active window without telling it through
// OnActivate(0).
XWindow* XDesktop::SetActiveWindow(XWindow* window) {
    if (!window) {
        m_pActiveWindow = nullptr;
        return nullptr;
    }
    if (window == m_pActiveWindow || !window->IsMainWindow()) return m_pActiveWindow;
    XWindow* previous = m_pActiveWindow;
    // Set before the callbacks, so that code run from OnActivate() already finds the new active
    // window.
    m_pActiveWindow = window;
    if (previous) previous->OnActivate(0);
    if (!window->IsActive()) window->OnActivate(1);
    return previous;
}

void XDesktop::SetHandlerPriority(int priority) {
    engine::Director::instance().getTouchDispatcher()->setPriority(priority, this);
}

void XDesktop::registerWithTouchDispatcher() {
    engine::Director::instance().getTouchDispatcher()->addTargetedDelegate(this, kDesktopTouchPriority,
                                                                           false);
}

void XDesktop::onEnter() {
    engine::Layer::onEnter();
}

void XDesktop::onExit() {
    // Leaving in mid-gesture may mean that no end or cancel arrives; with the state left on
    // tracking, touchBegan() would refuse the touches that follow.
    if (m_nState == en_Desktop_StateTrackingTouch) m_nState = en_Desktop_StateWaiting;
    m_pActiveWindow = nullptr;
    engine::Layer::onExit();
}

void XDesktop::cleanup() {
    engine::Layer::cleanup();
    if (!getParent()) return;
    // Detaching may drop the last reference; the pool keeps the desktop until this call is over.
    retain();
    // Asks for no further cleanup, as this call is already one. The retain() before it and the
    // autorelease() after it balance each other.
    removeFromParentAndCleanup(false);
    autorelease();
}

void XDesktop::removeFromParentAndCleanup(bool cleanup) {
    engine::Layer::removeFromParentAndCleanup(cleanup);
}

XWindow* XDesktop::__ItemForTouch(engine::Touch* touch) {
    const engine::Point location = touch->getLocation();
    return XWindow::__ChildWindowFromLocalPoint(this, convertToNodeSpace(location), location);
}

XMainWnd* XDesktop::__windowForTouch() {
    const std::vector<engine::Node*>& children = getChildren();
    // Goes from the last child to the first, so among several visible touch-forever windows the
    // last in child order wins. The index is tested before it is decremented, so the loop body
    // never sees it wrapped.
    for (size_t i = children.size(); i-- > 0;) {
        if (!children[i]->isVisible()) continue;
        auto* window = dynamic_cast<XMainWnd*>(children[i]);
        if (window && window->getTouchForever()) return window;
    }
    return nullptr;
}

bool XDesktop::touchBegan(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;  // a null touch (from a script) is ignored
    // A second finger during a gesture is never seen.
    if (m_nState == en_Desktop_StateTrackingTouch) return false;
    // Handlers may close windows or the desktop itself; the local references here and in the other
    // callbacks keep the objects alive until the calls return.
    engine::RefPtr<XDesktop> self(this);
    SetActiveWindow(__ItemForTouch(touch));
    // A touch on no window ends here with the active window cleared, and the touch-forever window
    // hears nothing of it either.
    if (!m_pActiveWindow) return false;
    {
        engine::RefPtr<XWindow> active(m_pActiveWindow);
        // The window's answer is not used: the gesture is followed even if it returns false.
        active->OnTouchBegan(touch, event);
    }
    m_nState = en_Desktop_StateTrackingTouch;
    XMainWnd* forever = __windowForTouch();
    if (forever && forever != m_pActiveWindow) {
        engine::RefPtr<XMainWnd> keep(forever);
        forever->OnTouchBegan(touch, event);
    }
    return true;
}

void XDesktop::touchMoved(engine::Touch* touch, engine::Event* event) {
    if (!touch) return;  // a null touch (from a script) is ignored
    assertEngaged(m_nState);
    engine::RefPtr<XDesktop> self(this);
    // Both windows are looked up before a handler runs, so what the first handler opens or closes
    // does not change who is considered for this move.
    engine::RefPtr<XWindow> under(__ItemForTouch(touch));
    engine::RefPtr<XMainWnd> forever(__windowForTouch());
    if (forever) forever->OnTouchMove(touch, event);
    if (forever && under && under.get() != forever.get() && m_pActiveWindow == forever.get()) {
        // The finger left the touch-forever window it began on: it gets the move again and the
        // gesture has no active window any more.
        forever->OnTouchMove(touch, event);
        m_pActiveWindow = nullptr;
    } else if (m_pActiveWindow) {
        engine::RefPtr<XWindow> active(m_pActiveWindow);
        active->OnTouchMove(touch, event);
    }
}

void XDesktop::touchEnded(engine::Touch* touch, engine::Event* event) {
    if (!touch) return;  // a null touch (from a script) is ignored
    assertEngaged(m_nState);
    engine::RefPtr<XDesktop> self(this);
    // Held locally because the handler may change m_pActiveWindow; the comparison below still
    // means the window that got the first call. The touch-forever window is looked up only
    // afterwards, so one that the handler removed is not called.
    engine::RefPtr<XWindow> active(m_pActiveWindow);
    if (active) active->OnTouchEnded(touch, event);
    engine::RefPtr<XMainWnd> forever(__windowForTouch());
    if (forever && active && forever.get() != active.get()) forever->OnTouchEnded(touch, event);
    m_nState = en_Desktop_StateWaiting;
}

void XDesktop::touchCancelled(engine::Touch* touch, engine::Event* event) {
    if (!touch) return;  // a null touch (from a script) is ignored
    assertEngaged(m_nState);
    engine::RefPtr<XDesktop> self(this);
    // Only the active window is told of a cancel. It stays active afterwards; just the gesture
    // state goes back to waiting, so that the next touch is accepted.
    if (m_pActiveWindow) {
        engine::RefPtr<XWindow> active(m_pActiveWindow);
        active->OnTouchCancelled(touch, event);
    }
    m_nState = en_Desktop_StateWaiting;
}

void XDesktop::AlignItemsVertically() {
    AlignItemsVerticallyWithPadding(1.0f);
}

void XDesktop::AlignItemsVerticallyWithPadding(float padding) {
    const std::vector<engine::Node*> children = getChildren();
    // Starting at minus one padding leaves gaps only between children. Heights 100 and 50 with
    // padding 10 add up to 160, so y starts at 80 and the positions are 30 and -55, which centres
    // the stack on 0 for centre-anchored children.
    float height = -padding;
    for (engine::Node* child : children)
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.0f;
    for (engine::Node* child : children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0.0f, y - h / 2.0f);
        y -= h + padding;
    }
}

void XDesktop::AlignItemsHorizontally() {
    AlignItemsHorizontallyWithPadding(1.0f);
}

void XDesktop::AlignItemsHorizontallyWithPadding(float padding) {
    const std::vector<engine::Node*> children = getChildren();
    float width = -padding;
    for (engine::Node* child : children)
        width += child->getContentSize().width * child->getScaleX() + padding;
    // Widths 100 and 50 with padding 10 give 160, a start at -80 and positions -30 and 55.
    float x = -width / 2.0f;
    for (engine::Node* child : children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2.0f, 0.0f);
        x += w + padding;
    }
}

void XDesktop::AlignItemsInColumns(unsigned int columns, ...) {
    va_list args;
    va_start(args, columns);
    AlignItemsInColumnsWithArgs(columns, args);
    va_end(args);
}

void XDesktop::AlignItemsInColumnsWithArgs(unsigned int columns, va_list args) {
    std::vector<unsigned int> rows;
    // The caller has to end the list with a 0; without it va_arg reads past the arguments given. A
    // first count of 0 gives an empty list.
    for (unsigned int count = columns; count; count = va_arg(args, unsigned int)) rows.push_back(count);
    AlignItemsInColumnsWithArray(rows);
}

void XDesktop::AlignItemsInColumnsWithArray(const std::vector<unsigned int>& rows) {
    const std::vector<engine::Node*> children = getChildren();
    // First pass: the height of every row.
    int64_t height = -5;  // wide: sizes are held to 2^24, but there may be many rows
    size_t row = 0;
    unsigned int rowHeight = 0, columnsOccupied = 0;
    size_t placed = 0;  // children the counts cover
    for (engine::Node* child : children) {
        // Children beyond the sum of the counts end the pass and keep their positions.
        if (!ENGINE_ASSERT(row < rows.size())) break;
        const unsigned int rowColumns = rows[row];
        ENGINE_ASSERT(rowColumns != 0);
        rowHeight = std::max(rowHeight, wholeSize(child->getContentSize().height));
        ++columnsOccupied;
        ++placed;
        if (columnsOccupied >= rowColumns) {
            height += static_cast<int64_t>(rowHeight) + 5;
            columnsOccupied = 0;
            rowHeight = 0;
            ++row;
        }
    }
    ENGINE_ASSERT(columnsOccupied == 0);
    // Second pass: place them.
    const engine::Size win = engine::Director::instance().getWinSize();
    row = 0;
    rowHeight = 0;
    columnsOccupied = 0;
    unsigned int rowColumns = 0;
    // Rows of 2 and 1 with heights 40, 60 and 30 measure -5 + 65 + 35 = 95, so y starts at 47. At
    // a window width of 1280 the first row stands at x of about -213 and 213, its children at y 27
    // and 17; y then drops by 65 to -18, and the last child goes to (0, -33).
    float w = 0, x = 0, y = static_cast<float>(height / 2);
    // Both passes advance the row at the same children, so stopping at this count keeps rows[row]
    // in range. An unfilled last row is placed too, though its height is not in the total.
    for (size_t i = 0; i < placed; ++i) {
        engine::Node* child = children[i];
        if (rowColumns == 0) {
            rowColumns = rows[row];
            w = win.width / static_cast<float>(1 + rowColumns);
            x = w;
        }
        rowHeight = std::max(rowHeight, wholeSize(child->getContentSize().height));
        child->setPosition(x - win.width / 2.0f, y - child->getContentSize().height / 2.0f);
        x += w;
        ++columnsOccupied;
        if (columnsOccupied >= rowColumns) {
            y -= static_cast<float>(rowHeight + 5);
            columnsOccupied = 0;
            rowColumns = 0;
            rowHeight = 0;
            ++row;
        }
    }
}

void XDesktop::AlignItemsInRows(unsigned int rows, ...) {
    va_list args;
    va_start(args, rows);
    AlignItemsInRowsWithArgs(rows, args);
    va_end(args);
}

void XDesktop::AlignItemsInRowsWithArgs(unsigned int rows, va_list args) {
    std::vector<unsigned int> columns;
    for (unsigned int count = rows; count; count = va_arg(args, unsigned int)) columns.push_back(count);
    AlignItemsInRowsWithArray(columns);
}

void XDesktop::AlignItemsInRowsWithArray(const std::vector<unsigned int>& columns) {
    const std::vector<engine::Node*> children = getChildren();
    // First pass: the width and height of every column.
    std::vector<unsigned int> columnWidths;
    std::vector<int64_t> columnHeights;
    int64_t width = -10, columnHeight = -5;
    size_t column = 0;
    unsigned int columnWidth = 0, rowsOccupied = 0;
    size_t placed = 0;  // children in complete columns
    for (engine::Node* child : children) {
        if (!ENGINE_ASSERT(column < columns.size())) break;
        const unsigned int columnRows = columns[column];
        ENGINE_ASSERT(columnRows != 0);
        columnWidth = std::max(columnWidth, wholeSize(child->getContentSize().width));
        columnHeight += static_cast<int64_t>(wholeSize(child->getContentSize().height)) + 5;
        ++rowsOccupied;
        if (rowsOccupied >= columnRows) {
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            width += static_cast<int64_t>(columnWidth) + 10;
            placed += rowsOccupied;
            rowsOccupied = 0;
            columnWidth = 0;
            columnHeight = -5;
            ++column;
        }
    }
    ENGINE_ASSERT(rowsOccupied == 0);
    // Second pass: place the children of the complete columns.
    const engine::Size win = engine::Director::instance().getWinSize();
    column = 0;
    columnWidth = 0;
    rowsOccupied = 0;  // an incomplete last column leaves the first pass's count behind
    unsigned int columnRows = 0;
    int64_t x = -width / 2;
    float y = 0;
    for (size_t i = 0; i < placed; ++i) {
        engine::Node* child = children[i];
        if (columnRows == 0) {
            columnRows = columns[column];
            y = static_cast<float>(columnHeights[column]);
        }
        columnWidth = std::max(columnWidth, wholeSize(child->getContentSize().width));
        child->setPosition(static_cast<float>(x + columnWidths[column] / 2), y - win.height / 2.0f);
        y -= child->getContentSize().height + 10;
        ++rowsOccupied;
        if (rowsOccupied >= columnRows) {
            x += static_cast<int64_t>(columnWidth) + 5;
            rowsOccupied = 0;
            columnRows = 0;
            columnWidth = 0;
            ++column;
        }
    }
}

void XDesktop::AlignItemsInColumnsList(unsigned int c1, unsigned int c2, unsigned int c3, unsigned int c4,
                                       unsigned int c5, unsigned int c6, unsigned int c7, unsigned int c8) {
    const unsigned int all[8] = {c1, c2, c3, c4, c5, c6, c7, c8};
    std::vector<unsigned int> rows;
    for (unsigned int count : all) {
        // The first 0 ends the list: 3, 2, 0, 4 gives rows of 3 and 2, and the 4 is ignored. Eight
        // nonzero counts need no terminator.
        if (!count) break;
        rows.push_back(count);
    }
    AlignItemsInColumnsWithArray(rows);
}

void XDesktop::AlignItemsInRowsList(unsigned int r1, unsigned int r2, unsigned int r3, unsigned int r4,
                                    unsigned int r5, unsigned int r6, unsigned int r7, unsigned int r8) {
    const unsigned int all[8] = {r1, r2, r3, r4, r5, r6, r7, r8};
    std::vector<unsigned int> columns;
    for (unsigned int count : all) {
        // Stops at the first 0 as the column form does, so unused trailing arguments are passed as
        // 0.
        if (!count) break;
        columns.push_back(count);
    }
    AlignItemsInRowsWithArray(columns);
}
