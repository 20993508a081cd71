// The animation suites' shared fixture and helpers.
#include "AnimTestSupport.h"

#include "GameClient/anim/CAnimateCell.h"
#include "engine/resources/FileUtils.h"

// Builds what the animation suites run on. The fixture's set-up makes the scratch folder the
// search path, then writes a sheet image and the XML that names its parts, so a test can refer to
// "sheet.xml" at once. The file writers share one helper that also creates folders. The two free
// functions need no files: one assembles an animation by hand, the other reads playback back from
// which cell is visible.
const engine::Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kWhite(255, 255, 255, 255), kYellow(255, 255, 0, 255);

const char* const kSheetXml = R"(<sheet name="sheet.png">
  <definitions>
    <dir name="/">
      <spr name="red" x="0" y="0" w="16" h="16"/>
      <spr name="green" x="16" y="0" w="16" h="16"/>
      <spr name="blue" x="32" y="0" w="16" h="16"/>
      <spr name="arm" x="48" y="0" w="16" h="16"/>
      <spr name="sq" x="0" y="16" w="20" h="20"/>
      <dir name="body">
        <spr name="arm" x="16" y="0" w="16" h="16"/>
        <spr name="leg" x="32" y="0" w="16" h="16"/>
      </dir>
      <dir name="a"><dir name=""><spr name="b" x="0" y="0" w="16" h="16"/></dir></dir>
    </dir>
  </definitions>
</sheet>
)";

void AnimFixture::SetUp() {
    RenderFixture::SetUp();
    // Names are joined to scratchDir() without a separator here, so it has to end in a slash.
    engine::FileUtils::instance().setSearchPaths({scratchDir()});
    ASSERT_TRUE(writePng(scratchDir() + "sheet.png", 64, 40, [](int x, int y) {
        if (y < 16) return x < 16 ? kRed : x < 32 ? kGreen : x < 48 ? kBlue : kWhite;
        // The square covers rows 16 to 35; the last four rows and everything right of it stay
        // transparent.
        if (y < 36 && x < 20) return kYellow;
        return engine::Color4B(0, 0, 0, 0);
    }));
    put("sheet.xml", kSheetXml);
}

std::string AnimFixture::put(const std::string& name, const std::string& text) {
    const std::string path = scratchDir() + name;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        engine::FileUtils::instance().createDirectory(scratchDir() + name.substr(0, slash));
    // EXPECT, not ASSERT: a fatal assertion needs a function that returns void.
    EXPECT_TRUE(writeFile(path, text));
    return path;
}

std::string AnimFixture::putAnim(const std::string& name, const std::string& body,
                                 const std::string& rootAttrs) {
    return put(name, "<animations spriteSheet=\"sheet.xml\" " + rootAttrs + ">" + body + "</animations>");
}

CAnimation* makeAnimation(const std::vector<float>& delays, int loops, engine::Node* parent) {
    CAnimation* animation = CAnimation::create();
    for (size_t i = 0; i < delays.size(); ++i) {
        CAnimateCell* cell = CAnimateCell::create();
        cell->setIndex(static_cast<int>(i));
        cell->setDelay(delays[i]);
        animation->addChild(cell, 0);
        cell->setVisible(i == 0);
        // With no delays the loop never runs, so the animation has no current cell.
        if (i == 0) animation->setCurrCell(cell);
    }
    animation->setMaxCellNum(static_cast<int>(delays.size()));
    animation->setLoop(loops, false);
    if (parent) parent->addChild(animation);
    return animation;
}

int shownCell(CAnimation* animation) {
    int found = -1;
    const auto& children = animation->getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i]->isVisible()) continue;
        // A second visible cell settles the answer, so the walk ends here.
        if (found != -1) return -2;
        found = static_cast<int>(i);
    }
    return found;
}
