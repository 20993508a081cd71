// Fuzzes the layout file path: parsing with the nesting guard, the whole-file checker, building
// every screen (main and general windows, with the nine-slice background) and one touch routed
// through what was built. Any crash, leak or sanitizer report is a bug; problems found in the input
// are expected and reported silently.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GameClient/shell/ClientSubsystems.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/LayoutChecker.h"
#include "GameClient/ui/LayoutDiagnostics.h"
#include "GameClient/ui/LayoutValidator.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XGeneralWindow.h"
#include "GameClient/ui/XMainWnd.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/resources/FileUtils.h"

namespace {

// The 30 x 30 nine-piece image the seeds' general windows name ("n.png").
const unsigned char kNinePng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x1e, 0x00, 0x00, 0x00, 0x1e, 0x08, 0x06, 0x00, 0x00, 0x00, 0x3b, 0x30, 0xae, 0xa2, 0x00,
    0x00, 0x00, 0x4e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xed, 0xd4, 0x31, 0x11, 0xc0, 0x30, 0x10, 0x03,
    0x41, 0x83, 0x08, 0x08, 0x41, 0x7c, 0x10, 0x01, 0x26, 0x38, 0x5f, 0xbb, 0x71, 0x1e, 0x82, 0xc6, 0x69,
    0xaf, 0xb8, 0x4e, 0x33, 0xdb, 0x69, 0x59, 0x3a, 0x49, 0x72, 0x98, 0x1c, 0xb5, 0x80, 0x81, 0x81, 0x81,
    0xef, 0xe1, 0x19, 0x27, 0x75, 0x77, 0x94, 0xec, 0x28, 0x60, 0x60, 0x60, 0xe0, 0x1f, 0xf0, 0xdc, 0x57,
    0x52, 0x55, 0x45, 0xed, 0xf7, 0x89, 0x02, 0x06, 0x06, 0x06, 0xbe, 0x86, 0x3f, 0xbf, 0x14, 0x12, 0xcc,
    0xc7, 0x2f, 0x55, 0x9b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const unsigned int kNinePng_len = 135;

// Counts problems without writing them.
class SilentDiagnostics : public LayoutDiagnostics {
protected:
    void write(const std::string&, int, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogOutput([](engine::LogPriority, const char*, const char*) {});
    // "n.png" is a real 30 x 30 image, so general windows in the inputs get sliced.
    char dir[] = "/tmp/layout_fuzz_XXXXXX";
    if (!mkdtemp(dir)) return 0;
    const std::string image = std::string(dir) + "/n.png";
    if (std::FILE* out = std::fopen(image.c_str(), "wb")) {
        std::fwrite(kNinePng, 1, kNinePng_len, out);
        std::fclose(out);
    }
    engine::FileUtils::instance().setDefaultResourceRootPath(dir);
    engine::Director::instance().resetForTests(1280, 720, 1280, 720);
    registerClientSubsystems();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    int line = 0;
    std::string error;
    // As the layout file is read: what was parsed before a syntax error is built too.
    if (!CXmlParser::ParseDocument(&document, text.c_str(), TIXML_ENCODING_UTF8, &line, &error) &&
        !document.RootElement())
        return 0;
    document.SetValue("fuzz.xml");

    SilentDiagnostics diagnostics;
    LayoutChecker::checkDocument(document, diagnostics);

    CWndSysHelper helper;
    helper.SetDiagnostics(&diagnostics);
    XDesktop* desktop = XDesktop::Create();
    desktop->retain();
    if (TiXmlElement* root = document.FirstChildElement()) {
        int screens = 0;
        for (TiXmlElement* screen = root->FirstChildElement(); screen && screens < 16;
             screen = screen->NextSiblingElement(), ++screens) {
            if (LayoutValidator::isGeneralWindowElement(screen))
                XGeneralWindow::create()->Create(&helper, desktop, screen);
            else
                XMainWnd::create()->Create(&helper, desktop, screen);
        }
    }
    // One gesture through whatever was built.
    auto* touch = new engine::Touch();
    touch->setTouchInfo(1, 120.0f, 600.0f);
    if (desktop->touchBegan(touch, nullptr)) {
        touch->setTouchInfo(1, 700.0f, 300.0f);
        desktop->touchMoved(touch, nullptr);
        desktop->touchEnded(touch, nullptr);
    }
    touch->release();
    desktop->release();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
