// XStaticBitmap: a picture. One image shown as the window's background image, with a choice of
// which point of the image sits at the window's origin, and horizontal flipping. Built from
// `staticbitmap` elements and by scripts. Main thread only.
#pragma once

#include "GameClient/ui/XWindow.h"

class XStaticBitmap : public XWindow {
public:
    // No image; image anchor (1, 1) (the image's lower-left corner at the origin).
    XStaticBitmap();
    // The image of `file` as the background; image anchor (0, 0).
    explicit XStaticBitmap(const char* file);
    ~XStaticBitmap() override;
    static XStaticBitmap* create();

    using engine::Node::setAnchorPoint;
    // Stores the image anchor and places the image's centre at ((ax - 0.5) w, (ay - 0.5) h): the
    // origin then lies on the image point (1 - ax, 1 - ay). (1, 1) lower-left corner at the origin,
    // (0.5, 0.5) centred on it, (0.5, 1) the middle of its lower edge.
    void setAnchorPoint(float ax, float ay);
    const engine::Point& getImageAnchor() const { return m_ptImageAnchor; }
    // A non-empty name: the file's image becomes the background (a file that does not load
    // changes nothing) and the anchor is applied again. Empty or null: the image goes.
    void setImage(const char* file);
    void setFlipX(bool flip);
    // The background image (null without one).
    engine::Sprite* getSprite();
    // 1 -> setAnchorPoint(0.5, 1); 2 -> setAnchorPoint(0.5, 0.5); other values change nothing.
    void setMiddleXY(int kind);
    // setAnchorPoint(1, 1).
    void setLeft();

    int GetWindowType() override;
    void OnActivate(int on) override {}
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;

private:
    engine::Sprite* m_pImage = nullptr;  // the background image, refreshed from it
    engine::Point m_ptImageAnchor{1.0f, 1.0f};
};
