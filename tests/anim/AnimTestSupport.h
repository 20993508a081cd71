// Shared pieces of the animation suites: a fixture with a scratch resource folder holding a small
// sprite sheet of solid colour blocks, helpers that write animation files into it, and
// hand-built animations for the playback tests.
#pragma once

#include <string>
#include <vector>

#include "GameClient/anim/CAnimation.h"
#include "engine/math/Color.h"
#include "engine/scene/Scene.h"
#include "support/RenderFixture.h"

// The sheet image "sheet.png" (64 x 40): four 16 x 16 blocks in a row, red, green, blue and white,
// and below them a yellow 20 x 20 square at (0, 16).
extern const engine::Color4B kRed, kGreen, kBlue, kWhite, kYellow;

class AnimFixture : public RenderFixture {
protected:
    void SetUp() override;
    // Writes `text` to `name` in the scratch folder (the only search path); returns its path.
    std::string put(const std::string& name, const std::string& text);
    // An animation file naming "sheet.xml", with `body` inside its root (`rootAttrs` added).
    std::string putAnim(const std::string& name, const std::string& body, const std::string& rootAttrs = "");
};

// The sprite-sheet file "sheet.xml" of sheet.png. Root folder children: red, green, blue, arm
// (white), sq (yellow 20 x 20), folder "body" with arm (green) and leg (blue), folder "a" holding
// an empty-named folder holding b (red).
extern const char* const kSheetXml;

// An animation of cells with these delays (index = position), the first shown and current as the
// file builder leaves it, added to `parent` when given.
CAnimation* makeAnimation(const std::vector<float>& delays, int loops, engine::Node* parent = nullptr);
// The position of the visible cell among the animation's children, -1 for none, -2 for several.
int shownCell(CAnimation* animation);
