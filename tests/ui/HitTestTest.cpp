// Hit-testing carries the point down one level at a time; it must pick exactly the window that
// converting the point from the scene into every candidate would pick, under scaled, turned and
// nested windows, on edges, and through transparent windows.
#include <gtest/gtest.h>

#include <vector>

#include "GameClient/ui/XContainer.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XMainWnd.h"
#include "engine/scene/Scene.h"
#include "support/DirectorFixture.h"

namespace {

// The choice made from scene coordinates, child by child, as windows are defined to choose.
XWindow* reference(engine::Node* parent, const engine::Point& world) {
    const std::vector<engine::Node*>& children = parent->getChildren();
    for (size_t i = children.size(); i-- > 0;) {
        auto* child = dynamic_cast<XWindow*>(children[i]);
        if (!child || !child->IsEnabled() || !child->isVisible()) continue;
        const engine::Point local = child->convertToNodeSpace(world);
        const engine::Size& size = child->getContentSize();
        if (engine::Rect(0, 0, size.width, size.height).containsPoint(local) && !child->IsTransparent(world))
            return child;
    }
    return nullptr;
}

class HitTestTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        scene = runFreshScene();
        desktop = XDesktop::Create();
        scene->addChild(desktop);
        screen = XMainWnd::create();
        desktop->addChild(screen);
        screen->SetWindowPos(engine::Rect(40, 20, 1000, 600));
    }
    XContainer* add(XWindow* parent, float x, float y, float w, float h) {
        XContainer* c = XContainer::create();
        parent->addChild(c);
        c->SetWindowPos(engine::Rect(x, y, w, h));
        return c;
    }
    engine::Scene* scene = nullptr;
    XDesktop* desktop = nullptr;
    XMainWnd* screen = nullptr;
};

TEST_F(HitTestTest, PicksWhatSceneConversionPicks) {
    // Three levels: scaled, turned, overlapping, hidden, disabled and transparent windows.
    XContainer* big = add(screen, 0, 0, 400, 300);
    XContainer* scaled = add(big, 20, 20, 100, 50);
    scaled->setScale(2);
    XContainer* inner = add(scaled, 10, 10, 30, 20);
    XContainer* turned = add(big, 200, 100, 120, 60);
    turned->setRotation(30);
    add(turned, 0, 0, 40, 40);
    XContainer* half = add(screen, 300, 200, 200, 200);
    half->setScale(0.5f);
    XContainer* hidden = add(screen, 0, 0, 1000, 600);
    hidden->setVisible(false);
    XContainer* disabled = add(screen, 0, 0, 1000, 600);
    disabled->SetWndTraits(XWT_ENABLED, 0);
    XContainer* glass = add(screen, 500, 0, 300, 300);
    glass->setTrans(true);
    add(glass, 50, 50, 40, 40);
    (void)inner;

    int compared = 0, hits = 0;
    // Every 5 points, so edges of the whole-number rectangles are on the grid.
    for (float y = 0; y <= 720; y += 5) {
        for (float x = 0; x <= 1280; x += 5) {
            const engine::Point world(x, y);
            std::vector<XWindow*> parents = {screen, big, scaled, turned, glass};
            for (XWindow* parent : parents) {
                XWindow* got = parent->GetChildWindowFromPoint(world);
                ASSERT_EQ(got, reference(parent, world)) << "at " << x << "," << y;
                ++compared;
                hits += got != nullptr;
            }
        }
    }
    EXPECT_GT(hits, 5000);
    EXPECT_GT(compared, 100000);
}

TEST_F(HitTestTest, DesktopPicksTheScreenUnderTheTouchOnItsEdges) {
    XMainWnd* top = XMainWnd::create();
    desktop->addChild(top);
    top->SetWindowPos(engine::Rect(100, 100, 200, 100));
    for (const auto& [point, expected] :
         std::vector<std::pair<engine::Point, XWindow*>>{{{100, 100}, top},
                                                         {{300, 200}, top},
                                                         {{301, 200}, screen},
                                                         {{40, 20}, screen},
                                                         {{39, 20}, nullptr}}) {
        EXPECT_EQ(reference(desktop, point), expected) << point.x << "," << point.y;
        EXPECT_EQ(XWindow::__ChildWindowFromLocalPoint(desktop, desktop->convertToNodeSpace(point), point),
                  expected)
            << point.x << "," << point.y;
    }
}

}  // namespace
