// XButton: the pressable button. Up to three images (up, down, disabled) with their lower-left
// corners at the button's origin, a caption drawn with a system font (TTF) or a bitmap font, and a
// pressed look while a finger is on it (type 0; other types never change their look). The click is
// the base window's: the native click target or the script tap handler on touch end. Built from
// `button` elements, by native screens and by scripts. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "GameClient/ui/XWindow.h"
#include "engine/math/Color.h"

namespace engine {
class LabelBMFont;
class LabelTTF;
}  // namespace engine

enum XButtonState : uint32_t {
    en_ButtonState_Normal = 0,
    en_ButtonState_Down = 1,
    en_ButtonState_Up = 2,
};

class XButton : public XWindow {
public:
    // An empty button: state 0, no images, a TTF caption label ("Marker Felt", 30) at z-order 1.
    XButton();
    // A simple button: the three images are separate sprites of `file` (disabled, down, up set in
    // that order), simple, enabled. A file that does not load gives a button without images.
    explicit XButton(const char* file);
    ~XButton() override;
    static XButton* create();
    // A new autoreleased simple button of `file`.
    static XButton* create(const char* file);

    // Turns the button into a simple button of `file`: every child goes (with cleanup), the state,
    // images, simple flag and bitmap caption are cleared, a new TTF caption label is made, then the
    // images are set as the file constructor does. Font file, type and alignment stay.
    void setDefult(const char* file);

    // Replace an image (the old one is removed with cleanup; null clears). The sprite's lower-left
    // corner goes to the button's origin; the down image also gives the button its (scaled) size,
    // which is the touch area.
    void SetBitmapUp(engine::Sprite* sprite);
    void SetBitmapDown(engine::Sprite* sprite);
    void SetBitmapDisable(engine::Sprite* sprite);
    engine::Sprite* GetBitmapUp() const { return m_pBitmapUp; }
    engine::Sprite* GetBitmapDown() const { return m_pBitmapDown; }
    engine::Sprite* GetBitmapDisable() const { return m_pBitmapDisable; }
    // Simple: pressing tints the down image black at opacity 40.
    void SetSimple(bool simple) { m_bSimple = simple; }
    bool IsSimple() const { return m_bSimple; }

    // 1 shows the down image (when there is one); 0 and 2 the up image (when there is one); any
    // other value (negative ones included) is refused with a log line. The disabled image is never
    // switched.
    void SetButtonState(int state);
    int getButtonState() const { return static_cast<int>(m_nButtonState); }

    // Without a font file: the TTF caption shows `text`, centred (`scale` unused). With one: a new
    // bitmap caption of `text` at `scale`, centred by its scaled size (the TTF caption stays).
    void setString(const std::string& text, float scale);
    // Script form: a null text (nil) changes nothing.
    void setString(const char* text, float scale) {
        if (text) setString(std::string(text), scale);
    }
    // The TTF caption's text ("" without one).
    std::string getString() const;
    // -1 left of centre, 0 centred, 1 right of centre (TTF caption only); other values ignored.
    void setStringAlignment(int alignment);
    int getStringAlignment() const { return m_nStringAlignment; }
    // The bitmap font the next setString uses; empty = TTF.
    void setFontFile(const std::string& file) { m_strFontFile = file; }
    void setFontFile(const char* file) {
        if (file) m_strFontFile = file;
    }
    // Forwarded to the TTF caption.
    void setFontName(const char* name);
    void setFontSize(int size);
    void setFontColor(const engine::Color3B& color);
    // 0 shows the pressed look; any other value never changes the look on touch.
    void setType(int type) { m_nType = type; }
    int getType() const { return m_nType; }

    engine::LabelTTF* getLabelTTF() const { return m_pTTFLabel; }
    engine::LabelBMFont* getLabelBMFont() const { return m_pBMFontLabel; }

    int GetWindowType() override;
    // A disabled button refuses the touch; type 0 shows the pressed look; then the base decides.
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Leaving the button restores the normal look (type 0); coming back does not press it again.
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    // State 2, then the base's tap (click target or script tap handler).
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Images and captions removed from outside (removeChild, removeAllChildren) are forgotten.
    void removeChild(engine::Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

private:
    void __CreateTTFLabel();
    void __SetImages(const char* file);
    // Replaces the image in `slot` by `sprite`.
    void __SetImage(engine::Sprite*& slot, engine::Sprite* sprite);

    uint32_t m_nButtonState = en_ButtonState_Normal;
    engine::Sprite* m_pBitmapUp = nullptr;  // children: not separately retained
    engine::Sprite* m_pBitmapDown = nullptr;
    engine::Sprite* m_pBitmapDisable = nullptr;
    bool m_bSimple = false;
    engine::LabelBMFont* m_pBMFontLabel = nullptr;
    std::string m_strFontFile;
    engine::LabelTTF* m_pTTFLabel = nullptr;
    int32_t m_nType = 0;
    int32_t m_nStringAlignment = 0;
};
