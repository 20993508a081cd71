// XImgLabel: a selectable image label. A normal image, a selected image, an icon drawn over the
// normal image's centre and a TTF caption; pressing selects it, sliding off returns it to normal,
// and a tapped label stays selected. Built by native code. Main thread only.
#pragma once

#include "GameClient/ui/XWindow.h"
#include "engine/math/Color.h"

namespace engine {
class LabelTTF;
}

class XImgLabel : public XWindow {
public:
    XImgLabel();
    // Removes the children with cleanup and releases the caption and the three images.
    ~XImgLabel() override;
    static XImgLabel* create();

    // The normal image: retained, placed at half its size and shown (null or the current one:
    // nothing).
    void SetBitmapNormal(engine::Sprite* sprite);
    // The selected image and the icon: retained and placed, shown by SetImgLabelState.
    void SetBitmapSelect(engine::Sprite* sprite);
    void SetBitmapThing(engine::Sprite* sprite);
    // 0 normal, 1 selected (each needs its image, the icon and the normal image); others refused.
    void SetImgLabelState(int state);
    int GetImgLabelState() const { return m_nState; }

    int GetWindowType() override;
    void SetWindowPos(const engine::Rect& rect) override;
    void SetWindowText(const char* text) override;
    const char* GetWindowText() override;
    void OnActivate(int on) override {}
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // The caption's font operations (as XLabel's).
    void SetFontName(const char* name);
    void SetFontSize(int size);
    void SetFontColor(const engine::Color3B& color);
    void SetDimensions(const engine::Size& size);
    void SetHorizontal(int alignment);
    void SetVertical(int alignment);
    engine::LabelTTF* getLabelTTF() const { return m_pTTFLabel; }
    engine::Sprite* GetBitmapNormal() const { return m_pNormal; }
    engine::Sprite* GetBitmapSelect() const { return m_pSelect; }
    engine::Sprite* GetBitmapThing() const { return m_pThing; }

private:
    void __Show(engine::Sprite* image);
    // Replaces a retained image: the old one leaves the window (with cleanup) and is released.
    static bool __Replace(engine::Sprite*& slot, engine::Sprite* sprite);

    engine::LabelTTF* m_pTTFLabel = nullptr;  // retained
    engine::Sprite* m_pNormal = nullptr;      // retained
    engine::Sprite* m_pSelect = nullptr;      // retained
    engine::Sprite* m_pThing = nullptr;       // retained
    int m_nState = 0;
};
