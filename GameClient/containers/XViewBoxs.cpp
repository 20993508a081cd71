// XViewBoxs: grid layouts, removal with the following boxes moving up, selection, swapping and the
// touches that go to the box under the finger.
#include "GameClient/containers/XViewBoxs.h"

#include "GameClient/ui/LayoutValues.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace {
// Keeps child boxes in a grid of equal cells, numbers them by tag from 0 and passes touches to the
// box under the finger. A row or a column limit chooses the layout: addBox places boxes and sizes
// the grid as they arrive, removeBox closes the gap, and updateViewSize recomputes the size. Some
// layouts look boxes up by tag while removal renumbers them by child order, so the two orders have
// to agree. The selected and the pressed box are plain pointers without a reference, and the child
// removal overrides clear them through __Forget before the child goes.
const char* const kTag = "containers";

// For counts of 0 or more and b above 0: 7 boxes at 3 per line need 3 lines, 6 need 2.
int ceilDiv(int a, int b) {
    return a / b + (a % b > 0 ? 1 : 0);
}

float truncated(float v) {
    return static_cast<float>(LayoutValues::truncate(v));
}

// Null for an empty name or a missing file, in which case createBoxWithNum leaves that picture
// out.
engine::Sprite* spriteOf(const std::string& image) {
    if (image.empty() || !engine::FileUtils::instance().isFileExist(image)) return nullptr;
    return engine::Sprite::create(image);
}

// Takes the node position as the origin of the rectangle, so scale and anchor play no part in the
// hit test.
bool holds(engine::Node* node, const engine::Size& size, const engine::Point& point) {
    return engine::Rect(node->getPosition(), size).containsPoint(point);
}
}  // namespace

XViewBoxs::XViewBoxs() = default;

XViewBoxs::~XViewBoxs() {
    // A box may outlive the grid if something else holds it, so its pointer back is cleared here.
    // Boxes that name another grid are left alone.
    for (XBox* box : boxes())
        if (box->getViewBoxs() == this) box->__ForgetGrid();
    m_pSelectedBox = m_pPressedBox = nullptr;
    setDragSpr(nullptr);
}

XViewBoxs* XViewBoxs::create() {
    auto* grid = new XViewBoxs();
    grid->autorelease();
    return grid;
}

int XViewBoxs::GetWindowType() {
    return WT_LISTBOX;
}

// Holds one reference to the sprite, and null gives it up. The new sprite is retained before the
// old one is released.
void XViewBoxs::setDragSpr(engine::Sprite* sprite) {
    if (sprite == m_pDragSprite) return;
    if (sprite) sprite->retain();
    if (m_pDragSprite) m_pDragSprite->release();
    m_pDragSprite = sprite;
}

// A snapshot in child order that leaves out children of other types. The pointers carry no
// reference, so callers that run handlers take their own.
std::vector<XBox*> XViewBoxs::boxes() const {
    std::vector<XBox*> result;
    result.reserve(getChildren().size());
    for (engine::Node* child : getChildren())
        if (auto* box = dynamic_cast<XBox*>(child)) result.push_back(box);
    return result;
}

// A child of another type may share the tag, so the search goes on past it.
XBox* XViewBoxs::__BoxWithTag(int tag) const {
    for (engine::Node* child : getChildren())
        if (child->getTag() == tag)
            if (auto* box = dynamic_cast<XBox*>(child)) return box;
    return nullptr;
}

// Drops what ties the grid and a child together. It has to run while the child still exists, as it
// reads the child's type and its grid.
void XViewBoxs::__Forget(engine::Node* child) {
    if (child == m_pSelectedBox) m_pSelectedBox = nullptr;
    if (child == m_pPressedBox) m_pPressedBox = nullptr;
    if (auto* box = dynamic_cast<XBox*>(child))
        if (box->getViewBoxs() == this) box->__ForgetGrid();
}

void XViewBoxs::removeChild(engine::Node* child, bool cleanup) {
    if (!child) return;
    __Forget(child);
    XWindow::removeChild(child, cleanup);
}

void XViewBoxs::removeAllChildrenWithCleanup(bool cleanup) {
    for (engine::Node* child : getChildren()) __Forget(child);
    XWindow::removeAllChildrenWithCleanup(cleanup);
}

// Adds a box as the last one and lays the grid out for the new count. Mode 1 fills rows of up to R
// boxes; mode 0 keeps at most C rows and adds columns. With any other mode, or a limit below 1,
// the box is added and tagged but not placed.
void XViewBoxs::addBox(XBox* box, int mode) {
    if (!box) return;
    // Leaving its old parent may drop the last other reference to the box.
    engine::RefPtr<XBox> keep(box);
    const int w = m_nBoxWidth, h = m_nBoxHeight, dx = m_nDistanceX, dy = m_nDistanceY;
    const int R = m_nRowBoxMaxNum, C = m_nColBoxMaxNum;
    if (engine::Sprite* back = box->GetBackGroundBitmap()) {
        const engine::Size& image = back->getContentSize();
        // Guards the divisions below. A 200 x 200 image in a 100 x 50 cell gets the scales 0.5 and
        // 0.25; the other pictures are centred but not scaled.
        if (image.width > 0 && image.height > 0) {
            back->setScaleX(static_cast<float>(w) / image.width);
            back->setScaleY(static_cast<float>(h) / image.height);
            // Scaled about its centre, it covers the box only when that centre is the box's.
            back->setPosition(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f);
            for (engine::Sprite* picture : {box->GetSelectedPic(), box->GetContextPic(), box->GetCoverPic()})
                if (picture) picture->setPosition(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f);
        }
    }
    if (w != 0 && h != 0) box->setContentSize(engine::Size(static_cast<float>(w), static_cast<float>(h)));
    if (box->getParent() != this) {
        // Detached without cleanup, since the box is moving to a new parent and not being
        // discarded.
        if (box->getParent()) box->removeFromParentAndCleanup(false);
        addChild(box, 0);
    }
    const int n = static_cast<int>(boxes().size());
    // The count already includes the new box, so the first one gets tag 0.
    box->setTag(n < 1 ? 0 : n - 1);
    float width = 0, height = 0;
    if (mode == 1 && R >= 1) {
        if (n <= R) {
            box->setPosition(static_cast<float>((n - 1) * (w + dx)), 0);
            width = static_cast<float>(n * w + (n - 1) * dx);
            height = static_cast<float>(h);
        } else {
            const int row = (n - 1) / R, column = (n - 1) % R;
            box->setPosition(static_cast<float>(column * (w + dx)), static_cast<float>(row * (h + dy)));
            width = static_cast<float>(R * w + (R - 1) * dx);
            height = static_cast<float>((row + 1) * h + row * dy);
        }
    } else if (mode == 0 && C >= 1) {
        if (n <= C) {
            box->setPosition(0, static_cast<float>((n - 1) * (h + dy)));
            width = static_cast<float>(w);
            height = static_cast<float>(n * h + (n - 1) * dy);
        } else {
            const int column = (n - 1) / C, row = (n - 1) % C;
            box->setPosition(static_cast<float>(column * (w + dx)), static_cast<float>(row * (h + dy)));
            width = static_cast<float>((column + 1) * w + column * dx);
            height = static_cast<float>(C * h + (C - 1) * dy);
        }
    } else {
        return;
    }
    // A negative spacing can cancel the box sizes out; the old content size then stays.
    if (!(width > 0 && height > 0)) return;
    setContentSize(engine::Size(width, height));
    // Placed from the top down.
    if (mode == 0) {
        // Cells are filled row by row over K columns, so a new column moves earlier boxes. With C
        // = 2, four boxes stand as 0 1 over 2 3, and a fifth turns them into 0 1 2 over 3 4.
        const int K = ceilDiv(n, C);
        int t = 0;
        for (int i = 0; i < C; ++i)
            for (int j = 0; j < K; ++j)
                if (XBox* child = __BoxWithTag(t)) {
                    child->setPosition(static_cast<float>(j * (w + dx)),
                                       truncated(height - static_cast<float>(i * (h + dy) + h)));
                    // Advances on a hit, so a gap in the tags leaves the boxes after it where they
                    // were.
                    ++t;
                }
    } else if (n > R) {
        int k = 0;
        for (XBox* child : boxes()) {
            // Turns the rows over so that the first is on top; x stays as set on insertion. With R
            // = 3, h = 100 and dy = 10, four boxes give a height of 210: the first three go to y
            // 110 and the fourth to 0.
            child->setPositionY(height - static_cast<float>(h + (k / R) * (h + dy)));
            ++k;
        }
    }
}

void XViewBoxs::createBoxWithNum(int n, const std::string& backgroundImage,
                                 const std::string& selectedImage) {
    // Too large a count is refused as a whole, not cut down. The limit also bounds the layout
    // work, which addBox can repeat over the whole grid for each new box. A count of 0 or less
    // creates nothing.
    if (n > kMaxBoxes) {
        ENGINE_LOGW(kTag, "grid %d: %d boxes refused, at most %d", getTag(), n, kMaxBoxes);
        return;
    }
    for (int i = 0; i < n; ++i) {
        auto* box = new XBox(this);
        box->autorelease();
        if (engine::Sprite* back = spriteOf(backgroundImage)) box->SetBackGroundBitmap(back);
        if (engine::Sprite* selected = spriteOf(selectedImage)) {
            selected->setAnchorPoint(m_tSelectImgAnchor);
            box->SetSelectedPic(selected);
        }
        // The row limit wins when both are set. With neither, the box is not added and goes with
        // the autorelease pool.
        if (m_nRowBoxMaxNum >= 1)
            addBox(box, 1);
        else if (m_nColBoxMaxNum >= 1)
            addBox(box, 0);
    }
}

// Closes the gap by handing positions down: after removing B from A B C D, C takes B's place and D
// takes C's. Tags are then renumbered to the child index, the selection is cleared and the grid is
// resized.
void XViewBoxs::removeBox(int tag) {
    std::vector<XBox*> list = boxes();
    XBox* target = tag >= 0 && tag <= static_cast<int>(list.size()) ? __BoxWithTag(tag) : nullptr;
    if (!target) {
        ENGINE_LOGW(kTag, "grid %d: no box %d to remove", getTag(), tag);
        return;
    }
    // The position and the index are read before the removal, and the reference keeps the box
    // alive until the method returns.
    engine::RefPtr<XBox> keep(target);
    engine::Point p = target->getPosition();
    size_t k = 0;
    while (k < list.size() && list[k] != target) ++k;
    target->removeAllChildrenWithCleanup(true);
    removeChild(target, true);
    list = boxes();
    for (size_t i = k; i < list.size(); ++i) {
        const engine::Point remembered = list[i]->getPosition();
        list[i]->setPosition(p);
        list[i]->setTag(static_cast<int>(i));
        p = remembered;
    }
    shut();
    updateViewSize();
}

// Sizes the grid from the box count without moving a box; the column limit is looked at first.
// With C = 3, 7 boxes, w = 100 and dx = 10 there are 3 columns, 320 wide. An empty grid with
// spacing of 0 or more fails the final check and keeps its old size.
void XViewBoxs::updateViewSize() {
    const int n = static_cast<int>(boxes().size());
    // Sizes in double: scripts may set any int, and products of them overflow an int.
    const double w = m_nBoxWidth, h = m_nBoxHeight, dx = m_nDistanceX, dy = m_nDistanceY;
    const int R = m_nRowBoxMaxNum, C = m_nColBoxMaxNum;
    double width = 0, height = 0;
    if (C >= 1) {
        if (n <= C) {
            width = w;
            height = n * h + (n - 1) * dy;
        } else {
            const int K = ceilDiv(n, C);
            width = K * w + (K - 1) * dx;
            height = C * h + (C - 1) * dy;
        }
    } else if (R >= 1) {
        if (n <= R) {
            width = n * w + (n - 1) * dx;
            height = h;
        } else {
            const int Q = ceilDiv(n, R);
            width = R * w + (R - 1) * dx;
            height = Q * h + (Q - 1) * dy;
        }
    } else {
        return;
    }
    if (width >= 1 && height >= 1)
        setContentSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
}

// Arranges the boxes in pages of m columns and C rows, each filled row by row, with the pages side
// by side. Boxes are found by tag, so the tags must run from 0 without gaps.
void XViewBoxs::setBoxPositionByColNum(int m) {
    const int C = m_nColBoxMaxNum;
    if (C < 1) return;
    if (m < 1) {
        ENGINE_LOGW(kTag, "grid %d: %d columns per page refused", getTag(), m);
        return;
    }
    const int n = static_cast<int>(boxes().size());
    const double w = m_nBoxWidth, h = m_nBoxHeight, dx = m_nDistanceX, dy = m_nDistanceY;
    int t = 0;
    // Fewer than C full rows, so one page holds everything. Its height still covers C rows, and
    // the boxes start at the top.
    if (n / m < C) {
        const float H = static_cast<float>(C * h + (C - 1) * dy);
        // Placing stops at the first tag without a box: no later one can be found (huge counts
        // from scripts would otherwise spin through empty cells).
        for (int i = 0; i <= n / m && t < n; ++i)
            for (int j = 0; j < m && t < n; ++j) {
                XBox* child = __BoxWithTag(t);
                if (!child) {
                    t = n;
                    break;
                }
                child->setPosition(static_cast<float>(j * (dx + w)),
                                   truncated(H - static_cast<float>(i * (h + dy) + h)));
                ++t;
            }
        setContentSize(engine::Size(static_cast<float>(m * w + (m - 1) * dx), H));
        return;
    }
    const int K = ceilDiv(n, C);
    if (K < m) return;
    const int P = ceilDiv(K, m);
    // The paged layout keeps the current height, so the content size must already suit C rows.
    const float H = getContentSize().height;
    for (int p = 0; p < P && t < n; ++p)
        for (int r = 0; r < C && t < n; ++r)
            for (int c = 0; c < m && t < n; ++c) {
                XBox* child = __BoxWithTag(t);
                if (!child) {
                    t = n;
                    break;
                }
                // With C = 2, m = 3 and 14 boxes there are 3 pages. Tag 7 is on the second page,
                // top row, second place, which is column 1 * 3 + 1 = 4 counted from 0. The product
                // is taken in double so that large counts cannot overflow an int.
                child->setPosition(static_cast<float>((static_cast<double>(p) * m + c) * (dx + w)),
                                   truncated(H - static_cast<float>(r * (h + dy) + h)));
                ++t;
            }
    const double columns = static_cast<double>(P) * m;
    setContentSize(engine::Size(static_cast<float>(columns * w + (columns - 1) * dx), H));
}

// Tests the grid's cell size, whereas the touch handlers use each box's own content size. The
// first match in child order wins, and a point in the spacing gives null.
XBox* XViewBoxs::getBox(const engine::Point& point) {
    const engine::Point local = convertToNodeSpace(point);
    const engine::Size size(static_cast<float>(m_nBoxWidth), static_cast<float>(m_nBoxHeight));
    for (XBox* box : boxes())
        if (holds(box, size, local)) return box;
    return nullptr;
}

XBox* XViewBoxs::getBox(int tag) {
    // A window found under this tag that is not a box also gives null.
    return dynamic_cast<XBox*>(FindWindowByID(tag));
}

// Clears the old selection first, so null just deselects. A box that is not a direct child of this
// grid is not selected either.
void XViewBoxs::setSelectBox(XBox* box) {
    shut();
    m_pSelectedBox = box && box->getParent() == this ? box : nullptr;
    if (m_pSelectedBox && m_pSelectedBox->GetSelectedPic())
        m_pSelectedBox->GetSelectedPic()->setVisible(true);
}

void XViewBoxs::shut() {
    for (XBox* box : boxes()) box->NoSelected();
    m_pSelectedBox = nullptr;
}

// Exchanges the context picture and the caption; the boxes keep their places, tags and other
// pictures. A missing picture is exchanged too, leaving the other box without one.
bool XViewBoxs::changeTowBox(XBox* a, XBox* b) {
    if (!a || !b || a == b) return false;
    engine::RefPtr<XBox> keepA(a), keepB(b);
    const auto copyOf = [](engine::Sprite* picture) -> engine::Sprite* {
        if (!picture || !picture->getTexture()) return nullptr;
        return engine::Sprite::createWithTexture(picture->getTexture());
    };
    // Both copies are made before either box changes, because setting a new picture may release
    // the old one. The captions are copied out first for the same reason.
    engine::Sprite* fromA = copyOf(a->GetContextPic());
    engine::Sprite* fromB = copyOf(b->GetContextPic());
    a->SetContextPic(fromB);
    b->SetContextPic(fromA);
    const std::string captionA = a->getString(), captionB = b->getString();
    a->setString(captionB);
    b->setString(captionA);
    return true;
}

// Swaps the selected box with the one at the point and moves the selection along with the content.
// The touch delay of the selected box is switched off even when nothing is swapped.
bool XViewBoxs::changeTowBox(const engine::Point& point) {
    if (!m_pSelectedBox) return false;
    m_pSelectedBox->setTouchDelay(false);
    XBox* other = getBox(point);
    const bool swapped = changeTowBox(m_pSelectedBox, other);
    if (swapped) setSelectBox(other);
    return swapped;
}

bool XViewBoxs::containsPoint(engine::Point& point) {
    // Overwrites the caller's point with local coordinates, whatever the result, so a second call
    // with the same variable would convert it twice.
    point = convertToNodeSpace(point);
    const engine::Size& size = getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(point);
}

void XViewBoxs::setTouchDelay(bool on) {
    if (m_pSelectedBox) m_pSelectedBox->setTouchDelay(on);
}

bool XViewBoxs::getTouchDelay() {
    return m_pSelectedBox ? m_pSelectedBox->getTouchDelay() : false;
}

void XViewBoxs::setSelectImgAnchor(const engine::Point& anchor) {
    // Remembered for the boxes createBoxWithNum makes later; the loop updates the ones already
    // here.
    m_tSelectImgAnchor = anchor;
    for (XBox* box : boxes())
        if (engine::Sprite* picture = box->GetSelectedPic()) picture->setAnchorPoint(anchor);
}

bool XViewBoxs::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!IsEnabled() || !touch || boxes().empty()) return false;
    engine::RefPtr<XViewBoxs> self(this);
    const engine::Point local = convertTouchToNodeSpace(touch);
    for (XBox* box : boxes()) {
        if (!holds(box, box->getContentSize(), local)) continue;
        // Recorded before the call because OnTouchEnded and OnTouchCancelled compare with it or
        // use it. The reference below covers a handler that removes the box.
        m_pPressedBox = box;
        engine::RefPtr<XBox> pressed(box);
        return box->OnTouchBegan(touch, event);
    }
    m_pPressedBox = nullptr;
    return XWindow::OnTouchBegan(touch, event);
}

bool XViewBoxs::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    if (!IsEnabled() || !touch) return false;
    engine::RefPtr<XViewBoxs> self(this);
    // Moves go to the selected box, not the pressed one, and its result is ignored in favour of
    // the window's.
    if (m_pSelectedBox) {
        engine::RefPtr<XBox> selected(m_pSelectedBox);
        selected->OnTouchMove(touch, event);
    }
    return XWindow::OnTouchMove(touch, event);
}

bool XViewBoxs::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!IsEnabled() || !touch) return false;
    engine::RefPtr<XViewBoxs> self(this);
    const engine::Point local = convertTouchToNodeSpace(touch);
    // "Here is: x,y", in GBK.
    engine::logPrint(engine::LogPriority::Debug, kTag, "\xD5\xE2\xC0\xEF\xCA\xC7\xA3\xBA%f,%f", local.x,
                     local.y);
    for (XBox* box : boxes()) {
        if (!holds(box, box->getContentSize(), local)) continue;
        // A release counts for the box where the touch began. Over a different box, or over none,
        // it goes to the window handler instead.
        if (box != m_pPressedBox) break;
        engine::RefPtr<XBox> pressed(box);
        return box->OnTouchEnded(touch, event);
    }
    return XWindow::OnTouchEnded(touch, event);
}

bool XViewBoxs::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    // Reaches the pressed box even when the grid is disabled and wherever the finger is now, so a
    // press can be undone.
    if (m_pPressedBox) {
        engine::RefPtr<XBox> pressed(m_pPressedBox);
        pressed->OnTouchCancelled(touch, event);
    }
    return false;
}
