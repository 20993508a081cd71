// XBox: one box of a box grid (XViewBoxs). It shows a background, an item picture scaled into the
// box with a border, an optional cover picture, a caption label and a selection picture that is
// shown while the box is selected; it can also hold any window. A press held for
// kLongPressSeconds sets the box's touch delay (the long press): the box is selected and the grid's
// drag sprite takes the item picture and follows the finger until the release. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "GameClient/ui/XWindow.h"

class XLabel;
class XViewBoxs;
namespace engine {
class Sprite;
}

class XBox : public XWindow {
public:
    // How long a press must be held to become a long press.
    static constexpr float kLongPressSeconds = 0.5f;

    // A box of `grid` (not added to it); a box without a grid has its own border of 6.
    explicit XBox(XViewBoxs* grid = nullptr);
    ~XBox() override;
    // A new autoreleased box without a grid.
    static XBox* create();

    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    // Children that leave the box are forgotten.
    void removeChild(engine::Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // The selection picture (hidden), at the grid's selected-image order, centred on the
    // background. Returns the stored picture.
    engine::Sprite* SetSelectedPic(engine::Sprite* sprite);
    engine::Sprite* GetSelectedPic() const { return m_pSelectedPic; }
    // The item picture (z-order 1), centred on the background and scaled into the box minus the
    // border (not scaled when the grid's border is -1). Returns it; null for the same picture again
    // or for none.
    engine::Sprite* SetContextPic(engine::Sprite* sprite);
    engine::Sprite* GetContextPic() const { return m_pContextPic; }
    // The cover picture (z-order 3), placed and scaled like the item picture (also with border -1).
    // Returns the previous cover (alive until the end of the frame), null for the same one again.
    engine::Sprite* SetCoverPic(engine::Sprite* sprite);
    engine::Sprite* GetCoverPic() const { return m_pCoverPic; }
    void removeContextPic();
    void removeSelectedPic();

    // Hides the selection picture.
    void NoSelected();
    // With a selection picture: shows or hides it and records the selection; without: nothing.
    void setSelected(bool on);
    bool getSelected() const { return m_bSelected; }

    // The caption, shown by the label above the item picture.
    void setString(const std::string& text);
    std::string getString() { return GetWindowText(); }
    // Centres the label in the box (both axes / x only).
    void setFontContent();
    void setFontContentX();
    XLabel* getLabel() const { return m_pLabel; }
    // Places a window in the box (anchor (0, 0)); the previous one is removed; null leaves none.
    void setWindow(XWindow* window);
    XWindow* getWindow() const { return m_pWindow; }
    // The image file becomes the background when it exists.
    void setBackPic(const std::string& path);

    // The long-press callback: touch delay on, the box selected, the drag sprite set up.
    void touchDelay(float dt);
    void setTouchDelay(bool on) { m_bTouchDelay = on; }
    bool getTouchDelay() const { return m_bTouchDelay; }

    XViewBoxs* getViewBoxs() const { return m_pViewBoxs; }
    // The grid forgets the box (it left the grid or the grid is going away).
    void __ForgetGrid() { m_pViewBoxs = nullptr; }

private:
    // Places and scales an item or cover picture.
    void __FitPicture(engine::Sprite* picture, bool alwaysScale);
    void __CentreOnBackground(engine::Sprite* picture);

    XViewBoxs* m_pViewBoxs = nullptr;          // weak; cleared when the box leaves the grid
    engine::Sprite* m_pContextPic = nullptr;   // child
    engine::Sprite* m_pSelectedPic = nullptr;  // child
    engine::Sprite* m_pCoverPic = nullptr;     // child
    int32_t m_nBorder = 6;
    bool m_bTouchDelay = false;
    XLabel* m_pLabel = nullptr;    // child
    XWindow* m_pWindow = nullptr;  // child
    bool m_bSelected = false;
};
