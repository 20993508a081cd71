// The developer tools' message line (see CDevOverlay.h).
#include "GameClient/devtools/CDevOverlay.h"

#include "GameClient/ui/XLabel.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"

namespace {
// Keeps one red label on the running scene without holding a pointer to it: Show and Text look it
// up by tag on each call, so a scene change cannot leave a stale pointer. Show creates the label
// on first use, rewrites it later and removes it for an empty text.
const int kTag = 0x7de7;        // the overlay's tag on the scene
const int kZOrder = 0x7fffff0;  // above every screen
const float kFontSize = 20;

// A child with this tag but of another type counts as no label.
engine::LabelTTF* findLabel(engine::Scene* scene) {
    return scene ? dynamic_cast<engine::LabelTTF*>(scene->getChildByTag(kTag)) : nullptr;
}
}  // namespace

void CDevOverlay::Show(const std::string& text) {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return;
    engine::LabelTTF* label = findLabel(scene);
    if (text.empty()) {
        if (label) scene->removeChild(label, true);
        return;
    }
    if (!label) {
        label = engine::LabelTTF::create(text, XLabel::kDefaultFont, kFontSize);
        if (!label) return;
        label->setAnchorPoint(engine::Point(0, 1));
        label->setColor(engine::Color3B(255, 64, 64));
        scene->addChild(label, kZOrder, kTag);
    } else {
        label->setString(text);
    }
    // Placed again on each Show, so a changed window size is picked up.
    engine::Size size = engine::Director::instance().getWinSize();
    label->setPosition(engine::Point(8, size.height - 8));
}

std::string CDevOverlay::Text() {
    engine::LabelTTF* label = findLabel(engine::Director::instance().getRunningScene());
    return label ? label->getString() : std::string();
}
