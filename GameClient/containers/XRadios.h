// XRadios: a row or column of up to ten radio buttons, each drawn with a selected and an unselected
// image and followed by a TTF text label, in single- or multiple-choice mode. Built from `wradios`
// elements and by scripts, in this order: count, direction, distances, images (selected first, then
// unselected, which makes the labels), states, texts. Main thread only.
//
// Radios are numbered from the first image position (the left one in a row, the top one in a
// column). Label slots are numbered in their own creation order; in a column slot j sits beside
// radio count - 1 - j. Operations that take a "label number" (SetText, GetText, SetFontColor with an
// index) use slots; those that take a radio (SetButtonState, getLabelTTF, removeOfItem, the hit
// test) use the label beside that radio.
#pragma once

#include <cstdint>
#include <string>

#include "GameClient/ui/XWindow.h"
#include "engine/math/Color.h"

namespace engine {
class LabelTTF;
}

#define MAX_RADIOS_NUM 10

enum XRadioState : int32_t {
    en_ButtonState_Select = 0,
    en_ButtonState_UnSelect = 1,
};

class XRadios : public XWindow {
public:
    XRadios() = default;
    ~XRadios() override;
    static XRadios* create();

    // Setters refuse values outside their range with a log line: direction 0 (column) or 1 (row),
    // choose mode 0 (single) or 1 (multiple), distance >= 10, count 0..10.
    void SetDirection(int direction);
    void SetChoseState(int state);
    void SetDistance(int distance);
    void SetInDis(int x) { m_nInDisX = x; }
    void SetInDisY(int y) { m_nInDisY = y; }
    void SetRadioNum(int count);
    int GetDirection() const { return m_nDirection; }
    int GetChoseState() const { return m_nChoseState; }
    int GetDistance() const { return m_nDistance; }

    // Every radio gets a new sprite of the whole texture of `sprite` (anchor (0, 0)) at its
    // position; the unselected one then makes the labels. Null ignored.
    void SetBitmapSelect(engine::Sprite* sprite);
    void SetBitmapUnSelect(engine::Sprite* sprite);

    // 0 selects radio i (its selected image shows, its label takes the selected colour, it becomes
    // the selected index), 1 deselects it; other states and radios that do not exist are refused.
    void SetButtonState(int state, int i);
    // The state of slot i (0..9); 1 for other indices.
    int GetButtonState(int i);
    // The last radio selected (-1 for none).
    int GetIsSelected() const { return m_nSelected; }
    int GetRadioNum() const { return m_nRadioNum; }

    // Text of label slot j (0..count-1; others ignored / "").
    void SetText(const char* text, int j);
    const char* GetText(int j);
    // Every label.
    void SetFontName(const char* name);
    void SetFontSize(int size);
    // Every label, and both text colours become `color`.
    void SetFontColor(const engine::Color3B& color);
    // Label slot j only.
    void SetFontColor(const engine::Color3B& color, int j);
    // Of label slot 0; "" / -1 / black without labels.
    const char* GetFontName();
    int GetFontSize();
    engine::Color3B GetFontColor();
    void setSelectColor(const engine::Color3B& color) { m_colSelect = color; }
    void setUnSelectColor(const engine::Color3B& color) { m_colUnSelect = color; }

    bool isExistOfIndex(int i) const { return i >= 0 && i < m_nRadioNum; }
    // The label beside radio i and its images; null when radio i does not exist.
    engine::LabelTTF* getLabelTTF(int i);
    engine::Sprite* getSelectedSpr(int i);
    engine::Sprite* getUnselectedSpr(int i);
    // Removes radio i: its images and label go, the radios after it answer to one index less and
    // stay where they are on screen (leaving a gap).
    void removeOfItem(int i);

    int GetWindowType() override;
    void SetWindowPos(const engine::Rect& rect) override { XWindow::SetWindowPos(rect); }
    void SetWindowText(const char* text) override { XWindow::SetWindowText(text); }
    // Always "".
    const char* GetWindowText() override { return ""; }
    // Every radio whose image-and-label box holds the touch toggles by the choose mode; then the
    // plain window behaviour (the tap handler runs on the end of the touch).
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override { return true; }
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Images and labels removed from outside are forgotten.
    void removeChild(engine::Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

private:
    struct Slot {
        engine::Sprite* selected = nullptr;  // children
        engine::Sprite* unselected = nullptr;
        int32_t state = en_ButtonState_UnSelect;
    };
    // The label slot beside radio i.
    int __LabelSlotOf(int i) const;
    engine::Point __RadioPosition(int n) const;
    void __SetImages(engine::Sprite* sprite, bool selected);
    void __CreateLabels();
    void __Forget(engine::Node* child);

    int32_t m_nDirection = 0;
    int32_t m_nChoseState = 0;
    int32_t m_nDistance = 10;
    int32_t m_nInDisX = 0;
    int32_t m_nInDisY = 0;
    int32_t m_nRadioNum = 1;
    int32_t m_nSelected = -1;
    Slot m_slots[MAX_RADIOS_NUM];
    engine::LabelTTF* m_pLabels[MAX_RADIOS_NUM] = {};  // children
    engine::Color3B m_colUnSelect{255, 255, 255};
    engine::Color3B m_colSelect{255, 255, 255};
};
