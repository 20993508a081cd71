// XContainer: a plain grouping window for other widgets. It forwards touches to its children like
// any window (only while enabled) and offers a point-inside test. Built from `container` elements
// of the layout file and by scripts.
#pragma once

#include "GameClient/ui/XWindow.h"

class XContainer : public XWindow {
public:
    XContainer() = default;
    // Removes the children with cleanup.
    ~XContainer() override;
    // A new autoreleased container.
    static XContainer* create();

    // True when `point` (scene coordinates) lies in (0, 0, width, height) of the container's node
    // space, edges included.
    bool isInternal(const engine::Point& point);

    // Began, ended and cancelled reach the base window only while enabled (false otherwise);
    // moves always do.
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;
};
