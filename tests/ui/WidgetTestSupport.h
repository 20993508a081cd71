// Shared pieces of the widget suites: a director fixture whose resources are the widget fixtures
// (tests/data/widgets: images and a bitmap font of digits) and a touch at a design-space point.
#pragma once

#include <string>

#include "engine/input/Touch.h"
#include "support/DirectorFixture.h"

class WidgetFixture : public DirectorFixture {
protected:
    using DirectorFixture::DirectorFixture;
    void SetUp() override;
    void TearDown() override;
    // The fixture touch, placed at a scene point (design space).
    engine::Touch* at(float x, float y);

    engine::Touch* m_touch = nullptr;
};

// A tap (down, then up) of finger 1 through the GL view at a design-space point, so it travels the
// real dispatcher to the desktop.
void tapAt(float x, float y);

// The widget fixtures' folder (tests/data/widgets) as the only search path.
void useWidgetResources();
std::string widgetDataPath(const std::string& name);
