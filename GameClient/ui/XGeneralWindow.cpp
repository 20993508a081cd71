// XGeneralWindow: the nine-slice background and the touch handling of a general window. Piece
// rectangles are in image pixels with the origin at the image's top-left; the window's node space
// has y up, so a piece y pixels below the image's top edge sits y points below the window's top.
#include "GameClient/ui/XGeneralWindow.h"

#include <tinyxml.h>

#include <cmath>

#include "GameClient/ui/CBackgroundTiles.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/LayoutValidator.h"
#include "GameClient/ui/LayoutValues.h"
#include "GameClient/ui/XDesktop.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {
const char* const kTag = "ui";

int truncated(float v) {
    return LayoutValues::truncate(v);
}

// ceil(length / step) for a positive step; 0 when the length is not positive.
int64_t tileCount(int64_t length, int64_t step) {
    // Rounds up so that a partly covered tile counts: 260 over 60 gives (260 + 59) / 60 = 5. The
    // sums are 64-bit, so adding step - 1 to a large length cannot overflow.
    return length > 0 ? (length + step - 1) / step : 0;
}

struct PieceBox {
    int x, y, w, h;
};

// Drops fractions once, so the checks, the sprites and the layout work from the same whole pixels.
PieceBox box(const engine::Rect& r) {
    return {truncated(r.origin.x), truncated(r.origin.y), truncated(r.size.width), truncated(r.size.height)};
}

// The geometry BackGroundSet lays out, shared with the tile count.
struct Layout {
    int W, H, IW, IH;
    PieceBox p[XGeneralWindow::kPieceCount];
    // Corner positions.
    int ltX, ltY, ldX, ldY, rtX, rtY, rdX, rdY;
    // Edge origins and counts.
    int topX0, topY;
    // The counts are 64-bit because the columns and rows of the centre are multiplied before they
    // are compared with the tile limit.
    int64_t topCount;
    int downX0, downY;
    int64_t downCount;
    int leftX, leftY0;
    int64_t leftCount;
    int rightX, rightY0;
    int64_t rightCount;
    int centreX0, centreTopY;
    int64_t centreColumns, centreRows;
};

// Computes positions and counts without touching a node. The comments below follow one example: a
// 300 x 200 window and a 100 x 100 image with 20 x 20 corners, edges 60 long and 20 thick, and a
// 60 x 60 centre at (20, 20). On false, *out is partly filled and must not be used.
bool makeLayout(const engine::Size& window, const engine::Size& image, const engine::Rect pieces[],
                Layout* out) {
    Layout& L = *out;
    L.W = truncated(window.width);
    L.H = truncated(window.height);
    L.IW = truncated(image.width);
    L.IH = truncated(image.height);
    for (int i = 0; i < XGeneralWindow::kPieceCount; ++i) {
        L.p[i] = box(pieces[i]);
        // Also guarantees the positive step that tileCount divides by.
        if (L.p[i].w <= 0 || L.p[i].h <= 0) return false;
    }
    const PieceBox& lt = L.p[XGeneralWindow::kLeftTop];
    const PieceBox& ld = L.p[XGeneralWindow::kLeftDown];
    const PieceBox& left = L.p[XGeneralWindow::kLeft];
    const PieceBox& top = L.p[XGeneralWindow::kTop];
    const PieceBox& rt = L.p[XGeneralWindow::kRightTop];
    const PieceBox& right = L.p[XGeneralWindow::kRight];
    const PieceBox& rd = L.p[XGeneralWindow::kRightDown];
    const PieceBox& down = L.p[XGeneralWindow::kDown];
    const PieceBox& centre = L.p[XGeneralWindow::kCentre];
    // Corners keep their distances from the image's edges.
    L.ltX = lt.x;
    // Turns a distance from the top into a y of the piece's lower edge: 200 - 0 - 20 = 180.
    L.ltY = L.H - lt.y - lt.h;
    L.ldX = ld.x;
    // The lower corners use the image's height, not the window's: what lies below the piece in the
    // image is its height above the window's bottom. Here 100 - 80 - 20 = 0, whatever the window's
    // height.
    L.ldY = L.IH - ld.y - ld.h;
    // Keeps the distance to the right edge: 300 - (100 - 80) = 280.
    L.rtX = L.W - (L.IW - rt.x);
    L.rtY = L.H - rt.h - rt.y;
    L.rdX = L.W - (L.IW - rd.x);
    L.rdY = L.IH - rd.y - rd.h;
    // Edges fill the gaps between the corners.
    L.topX0 = L.ltX + lt.w;
    L.topY = L.H - top.y - top.h;
    // The gap runs from the left corner's right side to the right corner's left side: 280 - 0 - 20
    // = 260, so 5 tiles of 60, the last one to be cut.
    L.topCount = tileCount(static_cast<int64_t>(L.rtX) - L.ltX - lt.w, top.w);
    L.downX0 = L.ldX + ld.w;
    L.downY = L.IH - down.y - down.h;
    L.downCount = tileCount(static_cast<int64_t>(L.rdX) - L.ldX - ld.w, down.w);
    L.leftX = left.x;
    // The first tile hangs directly under the upper corner, 180 - 60 = 120, and later ones step
    // down from it. The gap of 180 - 0 - 20 = 160 takes 3 tiles.
    L.leftY0 = L.ltY - left.h;
    L.leftCount = tileCount(static_cast<int64_t>(L.ltY) - L.ldY - ld.h, left.h);
    L.rightX = L.W - (L.IW - rt.x);
    L.rightY0 = L.rtY - right.h;
    L.rightCount = tileCount(static_cast<int64_t>(L.rtY) - L.rdY - rd.h, right.h);
    // The centre fills what the edges enclose.
    L.centreX0 = L.leftX + left.w;
    // This is the upper side of the first row, the line where the top edge begins. The example
    // gives 5 columns and 3 rows.
    L.centreTopY = L.topY;
    L.centreColumns = tileCount(static_cast<int64_t>(L.rightX) - L.leftX - left.w, centre.w);
    L.centreRows = tileCount(static_cast<int64_t>(L.topY) - L.downY - down.h, centre.h);
    return true;
}

}  // namespace

XGeneralWindow::XGeneralWindow() = default;

XGeneralWindow::~XGeneralWindow() {
    // Gives back the reference BackGroundSlicer took on each piece. The loop variable is a
    // reference, so the assignment clears the member itself.
    for (engine::Sprite*& piece : m_pPiece) {
        if (piece) piece->release();
        piece = nullptr;
    }
}

XGeneralWindow* XGeneralWindow::create() {
    auto* window = new XGeneralWindow();
    window->autorelease();
    return window;
}

bool XGeneralWindow::Create(CWndSysHelper* helper, XDesktop* parent, TiXmlElement* element) {
    if (!helper || !parent || !element) return false;
    // The window joins the desktop before its properties and children are read. On a false return
    // it is still the desktop's child, with the children made so far.
    parent->addChild(this);
    if (!helper->CreateGeneralWndProperty(this, element)) return false;
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        if (!helper->CreateXWindow(this, child)) return false;
    return true;
}

int XGeneralWindow::GetWindowType() {
    return WT_MAINWND;
}

// The desktop calls this when the active window changes; a general window has nothing to do then.
void XGeneralWindow::OnActivate(int on) {}

bool XGeneralWindow::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;  // a null touch (from a script) is ignored
    // A child's handler may remove this window, so the extra reference keeps it alive until the
    // method returns.
    engine::RefPtr<XGeneralWindow> self(this);
    const engine::Point location = engine::Director::instance().convertToGL(touch->getLocationInView());
    // The child under the touch must become the active one first, because __TouchActive is given
    // no point or child to work on.
    SetActiveWindow(GetChildWindowFromPoint(location));
    return __TouchActive(&XWindow::OnTouchBegan, touch, event);
}

bool XGeneralWindow::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;  // a null touch (from a script) is ignored
    engine::RefPtr<XGeneralWindow> self(this);
    const engine::Point location = engine::Director::instance().convertToGL(touch->getLocationInView());
    // Unlike the end and cancel handling, a move looks up the child under the touch again and
    // passes it on.
    __MoveActive(GetChildWindowFromPoint(location), touch, event);
    return false;
}

bool XGeneralWindow::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;  // a null touch (from a script) is ignored
    // No new hit test: the end goes by the active child as the began and move handling left it.
    return __TouchActive(&XWindow::OnTouchEnded, touch, event);
}

bool XGeneralWindow::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;  // a null touch (from a script) is ignored
    return __TouchActive(&XWindow::OnTouchCancelled, touch, event);
}

XWindow* XGeneralWindow::SetActiveWindow(XWindow* window) {
    return __SetActiveChild(window);
}

XWindow* XGeneralWindow::GetActiveWindow() {
    return m_pActiveWindow;
}

void XGeneralWindow::removeChild(engine::Node* child, bool cleanup) {
    if (!child) return;
    // The tile nodes are held by plain pointers without a reference, so they are forgotten before
    // the base can destroy them.
    if (child == m_pCentreTiles) m_pCentreTiles = nullptr;
    if (child == m_pEdgeTiles) m_pEdgeTiles = nullptr;
    XWindow::removeChild(child, cleanup);
}

void XGeneralWindow::removeAllChildrenWithCleanup(bool cleanup) {
    // The nine piece sprites need no clearing, since the window retains them; BackGroundSet adds
    // the corners again when it next runs.
    m_pCentreTiles = nullptr;
    m_pEdgeTiles = nullptr;
    XWindow::removeAllChildrenWithCleanup(cleanup);
}

void XGeneralWindow::SetPieceRect(Piece piece, const engine::Rect& rect) {
    // Only stores the rectangle; the sprites are cut from it by the next BackGroundSlicer. An
    // index out of range is ignored.
    if (piece >= 0 && piece < kPieceCount) m_rcPiece[piece] = rect;
}

engine::Rect XGeneralWindow::GetPieceRect(Piece piece) const {
    return piece >= 0 && piece < kPieceCount ? m_rcPiece[piece] : engine::Rect();
}

int64_t XGeneralWindow::CountBackgroundTiles(const engine::Size& window, const engine::Size& image,
                                             const engine::Rect pieces[kPieceCount]) {
    Layout L;
    if (!makeLayout(window, image, pieces, &L)) return -1;
    // The 4 are the corners. The example comes to 4 + 5 + 5 + 3 + 3 + 5 * 3 = 35.
    return 4 + L.topCount + L.downCount + L.leftCount + L.rightCount + L.centreColumns * L.centreRows;
}

// Loading, the piece rectangles and the tile count are checked before any sprite is replaced, so a
// failure there leaves the existing background as it was.
bool XGeneralWindow::BackGroundSlicer() {
    // Quietly: the line below is the one about this image.
    engine::LoadResult result;
    engine::Texture2D* texture = engine::TextureCache::instance().addImage(m_strImageFile, &result);
    if (!texture) {
        engine::logPrint(engine::LogPriority::Error, kTag, "window %d: image \"%s\" does not load", getTag(),
                         m_strImageFile.c_str());
        return false;
    }
    const engine::Size image = texture->getContentSize();
    for (int i = 0; i < kPieceCount; ++i) {
        const PieceBox b = box(m_rcPiece[i]);
        // A piece may touch the image's edge but not cross it: in an image 100 wide, x 80 with
        // width 20 passes and x 81 fails.
        if (b.w <= 0 || b.h <= 0 || b.x < 0 || b.y < 0 || b.x + b.w > image.width ||
            b.y + b.h > image.height) {
            engine::logPrint(engine::LogPriority::Error, kTag,
                             "window %d: piece %d is not an area inside \"%s\"", getTag(), i,
                             m_strImageFile.c_str());
            return false;
        }
    }
    // Counted by arithmetic before any node is made, because small pieces in a large window
    // multiply quickly.
    const int64_t tiles = CountBackgroundTiles(getContentSize(), image, m_rcPiece);
    if (tiles < 0 || tiles > LayoutValidator::kMaxBackgroundTiles) {
        engine::logPrint(engine::LogPriority::Error, kTag, "window %d: the background would need %lld tiles",
                         getTag(), static_cast<long long>(tiles));
        return false;
    }
    for (int i = 0; i < kPieceCount; ++i) {
        const PieceBox b = box(m_rcPiece[i]);
        engine::Sprite* piece = engine::Sprite::createWithTexture(
            texture, engine::Rect(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w),
                                  static_cast<float>(b.h)));
        if (!piece) return false;
        if (m_pPiece[i]) {
            // The parent's hold ends first, then the window's own reference is given back. A piece
            // that was never placed has no parent to leave.
            if (m_pPiece[i]->getParent() == this) removeChild(m_pPiece[i], true);
            m_pPiece[i]->release();
        }
        m_pPiece[i] = piece;
        // Balanced by the release above or in the destructor. The edge and centre sprites are
        // never added as children, so this reference is what keeps them alive.
        piece->retain();
        // With the anchor at the lower-left, the layout's coordinates can be used as positions
        // directly.
        piece->setAnchorPoint(engine::Point(0, 0));
    }
    BackGroundSet();
    return true;
}

void XGeneralWindow::__RemoveTiles() {
    // This calls the class's own removeChild, which also clears the member.
    if (m_pCentreTiles) removeChild(m_pCentreTiles, true);
    if (m_pEdgeTiles) removeChild(m_pEdgeTiles, true);
}

// Needs the nine sprites of an earlier BackGroundSlicer and returns without them. It can run again
// after a size change: the corners are moved and the tile nodes are built anew.
void XGeneralWindow::BackGroundSet() {
    for (engine::Sprite* piece : m_pPiece)
        if (!piece || !piece->getTexture()) return;
    // Removed before the new layout is checked, so a size refused below leaves no edge or centre
    // tiles.
    __RemoveTiles();
    Layout L;
    if (!makeLayout(getContentSize(), m_pPiece[kLeftTop]->getTexture()->getContentSize(), m_rcPiece, &L))
        return;
    if (CountBackgroundTiles(getContentSize(), m_pPiece[kLeftTop]->getTexture()->getContentSize(),
                             m_rcPiece) > LayoutValidator::kMaxBackgroundTiles)
        return;

    auto place = [this](engine::Sprite* sprite, int x, int y, int z) {
        // On a repeated call the corner is already a child and is just moved; adding it twice is
        // avoided.
        if (sprite->getParent() != this) addChild(sprite, z);
        sprite->setAnchorPoint(engine::Point(0, 0));
        sprite->setPosition(static_cast<float>(x), static_cast<float>(y));
    };
    // The edges (z -1) and the centre (z -2) are each one node drawing all their tiles. The centre
    // is added first: children are kept sorted by z, so it lands at the end of its group.
    engine::Texture2D* texture = m_pPiece[kLeftTop]->getTexture();
    m_pCentreTiles = CBackgroundTiles::create(texture);
    m_pEdgeTiles = CBackgroundTiles::create(texture);
    if (!m_pCentreTiles || !m_pEdgeTiles) {
        m_pCentreTiles = m_pEdgeTiles = nullptr;  // autoreleased, never children
        return;
    }
    addChild(m_pCentreTiles, -2);
    addChild(m_pEdgeTiles, -1);
    // The counts are known exactly, so each node reserves its room once: 15 centre tiles and 16
    // edge tiles in the example.
    m_pCentreTiles->Reserve(static_cast<size_t>(L.centreColumns * L.centreRows));
    m_pEdgeTiles->Reserve(static_cast<size_t>(L.topCount + L.downCount + L.leftCount + L.rightCount));
    // A tile of `piece`, showing the part (0, 0, w, h) of the piece's rectangle.
    auto tile = [this, &L](Piece piece, int x, int y, int w, int h, int z) {
        // The source corner (b.x, b.y) stays the same for a cut tile, so a smaller w or h keeps
        // the piece's upper-left part. The z value merely selects the node.
        const PieceBox& b = L.p[piece];
        (z == -2 ? m_pCentreTiles : m_pEdgeTiles)->AddTile(x, y, w, h, b.x, b.y);
    };

    // 1. Corners.
    place(m_pPiece[kLeftTop], L.ltX, L.ltY, 0);
    place(m_pPiece[kLeftDown], L.ldX, L.ldY, 0);
    place(m_pPiece[kRightTop], L.rtX, L.rtY, 0);
    place(m_pPiece[kRightDown], L.rdX, L.rdY, 0);

    const PieceBox& top = L.p[kTop];
    const PieceBox& down = L.p[kDown];
    const PieceBox& left = L.p[kLeft];
    const PieceBox& right = L.p[kRight];
    const PieceBox& centre = L.p[kCentre];

    // 6. Centre, cut on the right and at the bottom like the edges.
    const int centreLimit = L.W - right.w;
    // The upper side of the bottom edge: 100 - 80 = 20.
    const int centreFloor = L.IH - down.y;
    // Rows start at 1 because y is a tile's lower side, one tile height below centreTopY for the
    // first row.
    for (int64_t row = 1; row <= L.centreRows; ++row) {
        int y = L.centreTopY - static_cast<int>(row) * centre.h;
        int h = centre.h;
        if (y < centreFloor) {
            // The height must be worked out before y is overwritten. Row 3 has y = 180 - 180 = 0,
            // below 20, so h = 0 + 60 - 20 = 40 and y becomes 20.
            h = y + centre.h - centreFloor;
            y = centreFloor;
        }
        for (int64_t column = 0; column < L.centreColumns; ++column) {
            const int x = L.centreX0 + static_cast<int>(column) * centre.w;
            // The fifth column starts at 20 + 240 = 260 and would end at 320, past the limit of
            // 280, so it is 20 wide.
            tile(kCentre, x, y, x + centre.w > centreLimit ? centreLimit - x : centre.w, h, -2);
        }
    }

    // 2, 3. Top and bottom edges: tiles passing the right corner are cut, keeping their left part.
    const int topLimit = L.W - L.p[kRightTop].w;
    for (int64_t i = 0; i < L.topCount; ++i) {
        const int x = L.topX0 + static_cast<int>(i) * top.w;
        // Same cut as in the centre: the tile at 260 keeps 280 - 260 = 20 of its 60 pixels.
        tile(kTop, x, L.topY, x + top.w > topLimit ? topLimit - x : top.w, top.h, -1);
    }
    // Has its own limit because the lower right corner may differ in width from the upper one.
    const int downLimit = L.W - L.p[kRightDown].w;
    for (int64_t i = 0; i < L.downCount; ++i) {
        const int x = L.downX0 + static_cast<int>(i) * down.w;
        tile(kDown, x, L.downY, x + down.w > downLimit ? downLimit - x : down.w, down.h, -1);
    }

    // 4, 5. Left and right edges, stepping down: tiles passing the lower corner are cut, keeping
    // their top part, and moved up onto the corner.
    const int leftFloor = L.IH - L.p[kLeftDown].y;
    for (int64_t j = 0; j < L.leftCount; ++j) {
        // The third tile lands at 120 - 120 = 0, under the floor of 20, so it is drawn at 20 with
        // height 0 + 60 - 20 = 40 and meets the corner exactly.
        const int y = L.leftY0 - static_cast<int>(j) * left.h;
        if (y < leftFloor)
            tile(kLeft, L.leftX, leftFloor, left.w, y + left.h - leftFloor, -1);
        else
            tile(kLeft, L.leftX, y, left.w, left.h, -1);
    }
    // Taken from the right corner, whose top may lie at another height than the left one's.
    const int rightFloor = L.IH - L.p[kRightDown].y;
    for (int64_t j = 0; j < L.rightCount; ++j) {
        const int y = L.rightY0 - static_cast<int>(j) * right.h;
        if (y < rightFloor)
            tile(kRight, L.rightX, rightFloor, right.w, y + right.h - rightFloor, -1);
        else
            tile(kRight, L.rightX, y, right.w, right.h, -1);
    }
}
