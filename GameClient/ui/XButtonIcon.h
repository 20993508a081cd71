// XButtonIcon: a small window with an arrangement number and a born point kept for scripts, and a
// bitmap-font caption that is shown only once both a font file and a caption label exist. The
// layout builder does not create it. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "GameClient/ui/XWindow.h"

namespace engine {
class LabelBMFont;
}

class XButtonIcon : public XWindow {
public:
    XButtonIcon() = default;
    ~XButtonIcon() override;
    static XButtonIcon* create();

    void SetArrange(int arrange) { m_nArrange = arrange; }
    int GetArrange() const { return m_nArrange; }
    void SetBornPoint(const engine::Point& point) { m_ptBorn = point; }
    const engine::Point& GetBornPoint() const { return m_ptBorn; }
    // Where a caption label goes.
    void SetLabelPosition(const engine::Point& point) { m_ptLabel = point; }

    int GetWindowType() override;
    // Only with both a font file and a caption label: stores the caption and adds a new bitmap-font
    // label of `text` at the label position. Nothing else sets the font file, so as built this
    // changes nothing.
    void SetWindowText(const char* text) override;
    // Began and ended reach the base window while enabled (false otherwise); moves are taken and
    // ignored; cancel is the base's.
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void removeChild(engine::Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

private:
    int32_t m_nArrange = -1;
    engine::Point m_ptLabel{0, 0};
    std::string m_strFontFile;
    engine::LabelBMFont* m_pLabel = nullptr;  // a child
    engine::Point m_ptBorn{-1, -1};
};
