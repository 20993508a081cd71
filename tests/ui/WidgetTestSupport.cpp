/*
 * Points file lookup at the widget fixtures and turns design-space points into touches, either as
 * one reused Touch object or as a down and up sent through the GL view. The base fixture is set up
 * first and torn down last, because both ways need the director for the conversion to view
 * coordinates.
 */
#include "ui/WidgetTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/BMFontConfiguration.h"
#include "support/TestPaths.h"

std::string widgetDataPath(const std::string& name) {
    return std::string(testing_paths::dataDir()) + "/widgets/" + name;
}

void useWidgetResources() {
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setDefaultResourceRootPath(widgetDataPath(""));
    files.setSearchPaths({""});
    // Names already looked up under earlier paths must not be answered from the cache.
    files.purgeCachedEntries();
}

void WidgetFixture::SetUp() {
    DirectorFixture::SetUp();
    useWidgetResources();
    m_touch = new engine::Touch();
}

void WidgetFixture::TearDown() {
    m_touch->release();
    engine::AutoreleasePool::instance().drain();
    engine::BMFontConfiguration::purgeCache();
    DirectorFixture::TearDown();
}

engine::Touch* WidgetFixture::at(float x, float y) {
    const engine::Point view = director().convertToUI(engine::Point(x, y));
    m_touch->setTouchInfo(1, view.x, view.y);
    // The same object comes back each time, so a second call also moves a touch the test still
    // holds.
    return m_touch;
}

void tapAt(float x, float y) {
    engine::Director& director = engine::Director::instance();
    const engine::Point view = director.convertToUI(engine::Point(x, y));
    const int ids[1] = {1};
    const float xs[1] = {view.x};
    const float ys[1] = {view.y};
    director.getOpenGLView()->handleTouchesBegin(1, ids, xs, ys);
    director.getOpenGLView()->handleTouchesEnd(1, ids, xs, ys);
}
