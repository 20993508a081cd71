// XViewBoxs: a window that arranges equal-sized boxes (XBox) in a grid, row-first or column-first,
// optionally in pages of columns for a page view, and manages which box is selected (one, or the
// last released in multi-choose mode). Boxes keep their tags equal to their indices through
// removals. Two boxes can swap their pictures and captions. Built from `viewboxs` elements and by
// scripts. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameClient/containers/XBox.h"
#include "GameClient/ui/XWindow.h"

// Kept for the scripts: a type name only.
struct stcContent {};

class XViewBoxs : public XWindow {
public:
    // Most boxes createBoxWithNum and the layout file make in one grid.
    static constexpr int kMaxBoxes = 4096;

    XViewBoxs();
    ~XViewBoxs() override;
    static XViewBoxs* create();

    int GetWindowType() override;
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void removeChild(engine::Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Adds a box and lays the grid out: mode 1 row-first (needs boxes per row), mode 0
    // column-first (needs boxes per column). Null is ignored.
    void addBox(XBox* box, int mode);
    // n boxes with that background and selection image (empty or missing: none).
    void createBoxWithNum(int n, const std::string& backgroundImage, const std::string& selectedImage);
    // Removes the box with that tag; the following boxes move up one place. Unknown tags are
    // refused with a log line.
    void removeBox(int tag);
    // The content size from the box count.
    void updateViewSize();
    // Lays a column-first grid out in pages of m columns side by side.
    void setBoxPositionByColNum(int m);

    // The first box whose (position, box size) holds the scene point; null when none.
    XBox* getBox(const engine::Point& point);
    XBox* getBox(int tag);
    void setSelectBox(XBox* box);
    XBox* getSelected() const { return m_pSelectedBox; }
    // Every box hides its selection picture; none is selected.
    void shut();
    // Swaps the boxes' item pictures (as copies) and captions; false for the same box or a null.
    bool changeTowBox(XBox* a, XBox* b);
    // Swaps the selected box with the box under the scene point, which then becomes selected.
    bool changeTowBox(const engine::Point& point);
    // Converts `point` (scene) into grid coordinates in place; true inside the content.
    bool containsPoint(engine::Point& point);
    bool isclick(engine::Touch* touch) { return false; }
    void setTouchDelay(bool on);
    bool getTouchDelay();

    void setDistanceX(int d) { m_nDistanceX = d; }
    void setDistanceY(int d) { m_nDistanceY = d; }
    void setRowBoxMaxNum(int n) { m_nRowBoxMaxNum = n; }
    void setColBoxMaxNum(int n) { m_nColBoxMaxNum = n; }
    void setBoxWidth(int w) { m_nBoxWidth = w; }
    void setBoxHeight(int h) { m_nBoxHeight = h; }
    void setBorder(int border) { m_nBorder = border; }
    void setBoxSelectOrder(int order) { m_nSelectImgOrder = order; }
    // The sprite that shows a long-pressed box's item picture (retained while set, so a script
    // that drops it cannot leave the grid pointing at a dead sprite).
    void setDragSpr(engine::Sprite* sprite);
    engine::Sprite* getDragSpr() const { return m_pDragSprite; }
    void setMultChose(bool on) { m_bMultChose = on; }
    bool getMultChose() const { return m_bMultChose; }
    // Also applied to the selection picture of every box.
    void setSelectImgAnchor(const engine::Point& anchor);
    const engine::Point& getSelectImgAnchor() const { return m_tSelectImgAnchor; }

    int getDistanceX() const { return m_nDistanceX; }
    int getDistanceY() const { return m_nDistanceY; }
    int getRowBoxMaxNum() const { return m_nRowBoxMaxNum; }
    int getColBoxMaxNum() const { return m_nColBoxMaxNum; }
    int getBoxWidth() const { return m_nBoxWidth; }
    int getBoxHeight() const { return m_nBoxHeight; }
    int getBorder() const { return m_nBorder; }
    int getBoxSelectOrder() const { return m_nSelectImgOrder; }
    // The boxes in child order (other children, such as a background, are not boxes).
    std::vector<XBox*> boxes() const;

private:
    // A box records that it was selected by a touch or a long press.
    friend class XBox;
    void __SetSelected(XBox* box) { m_pSelectedBox = box; }

    XBox* __BoxWithTag(int tag) const;
    void __Forget(engine::Node* child);

    XBox* m_pSelectedBox = nullptr;  // weak; cleared when it leaves
    XBox* m_pPressedBox = nullptr;   // weak; cleared when it leaves
    int32_t m_nDistanceX = 0;
    int32_t m_nDistanceY = 0;
    int32_t m_nRowBoxMaxNum = 0;
    int32_t m_nColBoxMaxNum = 0;
    int32_t m_nBoxWidth = 0;
    int32_t m_nBoxHeight = 0;
    int32_t m_nBorder = 0;
    engine::Sprite* m_pDragSprite = nullptr;  // retained
    bool m_bMultChose = false;
    int32_t m_nSelectImgOrder = 0;
    engine::Point m_tSelectImgAnchor = engine::Point(0.5f, 0.5f);
};
