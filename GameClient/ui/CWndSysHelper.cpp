// CWndSysHelper: applies screen and stock attributes and creates widget elements through the
// element table. Every element is validated before it is built, so each problem of the layout is
// reported once and a malformed element is refused before anything of it is created.
#include "GameClient/ui/CWndSysHelper.h"

#include <tinyxml.h>

#include "GameClient/ui/LayoutDiagnostics.h"
#include "GameClient/ui/LayoutElementTable.h"
#include "GameClient/ui/LayoutValidator.h"
#include "GameClient/ui/LayoutValues.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XGeneralWindow.h"
#include "GameClient/ui/XMainWnd.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

// Turns layout elements into live windows. A screen's own attributes are applied first, by
// CreateMainWndProperty or CreateGeneralWndProperty, and its widgets then come from CreateXWindow,
// which finds the table rule for the element name, checks the element and calls the rule's
// builder. A container's builder calls CreateXWindow again for each child, so a null result
// travels back up through the enclosing containers. The shared state is the current zoom, which
// must be set before widgets are built, and the nesting depth. Attribute appliers look at the
// window's parent, so a window has to be attached before they run.
CWndSysHelper g_WndSysHelper;

namespace {
const char* const kTag = "ui";

// The rectangle of `element`'s "rect", or (0, 0) and the background's texture size.
engine::Rect windowRect(XWindow* window, TiXmlElement* element) {
    engine::Rect rect;
    // Only a missing "rect" falls through to the texture size; one that is present is used as
    // rectAttribute left it.
    if (LayoutValues::rectAttribute(element, "rect", &rect) != LayoutValues::kMissing) return rect;
    engine::Sprite* background = window->GetBackGroundBitmap();
    if (background && background->getTexture())
        return engine::Rect(engine::Point(0, 0), background->getTexture()->getContentSize());
    return engine::Rect();
}

// The element's zoom when it carries a usable one, else `fallback`.
float zoomOf(TiXmlElement* element, float fallback) {
    double zoom = fallback;
    // Written as !(zoom > 0) so that NaN is refused along with zero and negative values; the upper
    // limit also refuses infinity. With zoom="0" and a fallback of 1.5, the result is 1.5.
    if (LayoutValues::doubleAttribute(element, "zoom", &zoom) == LayoutValues::kMissing || !(zoom > 0) ||
        zoom > 1.0e6)
        return fallback;
    return static_cast<float>(zoom);
}
}  // namespace

CWndSysHelper::CWndSysHelper() = default;

CWndSysHelper::~CWndSysHelper() = default;

float CWndSysHelper::ZoomOf(TiXmlElement* element) const {
    return zoomOf(element, m_fZoom);
}

LayoutDiagnostics& CWndSysHelper::GetDiagnostics() {
    return m_pDiagnostics ? *m_pDiagnostics : LayoutDiagnostics::buildLog();
}

engine::Sprite* CWndSysHelper::GetSprite(const char* name) {
    if (!name || !*name) return nullptr;
    // Quietly: the layout check has reported an image that does not load.
    engine::LoadResult result;
    engine::Texture2D* texture = engine::TextureCache::instance().addImage(name, &result);
    return texture ? engine::Sprite::createWithTexture(texture) : nullptr;
}

XDesktop* CWndSysHelper::GetDesktop() {
    return XDesktop::GetInstance();
}

void CWndSysHelper::CreateMainWndProperty(XWindow* window, TiXmlElement* element) {
    // The cast also fails for a window without a parent, so calling this before the window joins
    // the desktop does nothing.
    if (!window || !element || !dynamic_cast<XDesktop*>(window->getParent())) return;
    LayoutValidator::checkMainWindow(element, GetDiagnostics());
    // The fallback is 1.0 rather than the current zoom, so a screen without a zoom does not
    // inherit the one left by the screen built before it.
    m_fZoom = zoomOf(element, 1.0f);
    window->setTag(LayoutValues::intOr(element, "id", 0));
    window->storeZOrder(LayoutValues::intOr(element, "zorder", 0));
    if (const char* plist = LayoutValues::text(element, "plist")) {
        if (auto* screen = dynamic_cast<XMainWnd*>(window)) screen->SetPlistName(plist);
        // An empty plist is still stored as the screen's name above, but nothing is loaded for it.
        if (*plist && engine::FileUtils::instance().isFileExist(plist))
            engine::SpriteFrameCache::instance().addSpriteFramesWithFile(plist);
    } else {
        engine::logPrint(engine::LogPriority::Debug, kTag, "window no plist");
    }
    // Must come before SetWindowPos below: without a "rect", windowRect takes the size from this
    // background's texture.
    if (engine::Sprite* background = GetSprite(LayoutValues::text(element, "src")))
        window->SetBackGroundBitmap(background);
    if (const char* caption = LayoutValues::text(element, "caption")) window->SetWindowText(caption);
    window->SetWindowPos(windowRect(window, element));
    window->SetWndTraits(XWT_ENABLED, 1);
}

bool CWndSysHelper::CreateGeneralWndProperty(XWindow* window, TiXmlElement* element) {
    if (!window || !element) return false;
    auto* general = dynamic_cast<XGeneralWindow*>(window);
    // Malformed pieces leave the window without a background rather than with a broken one.
    const bool usable = LayoutValidator::checkGeneralWindow(element, GetDiagnostics());
    // Applied even when the check failed, so a malformed window still has its id, order, caption
    // and position. The current zoom is left alone here, unlike in CreateMainWndProperty.
    window->setTag(LayoutValues::intOr(element, "id", 0));
    window->storeZOrder(LayoutValues::intOr(element, "zorder", 0));
    if (const char* caption = LayoutValues::text(element, "caption")) window->SetWindowText(caption);
    engine::Rect rect;
    LayoutValues::rectAttribute(element, "rect", &rect);
    window->SetWindowPos(rect);
    window->SetWndTraits(XWT_ENABLED, 1);
    if (!usable || !general) return false;
    return CreateGeneralProperty(general, element);
}

// Does no validation itself; CreateGeneralWndProperty runs the check before calling it.
bool CWndSysHelper::CreateGeneralProperty(XGeneralWindow* window, TiXmlElement* element) {
    if (!window || !element) return false;
    const char* src = LayoutValues::text(element, "src");
    window->SetImageFile(src ? src : "");
    const char* const* pieces = LayoutElementTable::generalWindowPieces();
    // The loop index is both the position in the attribute name table and the Piece value, so the
    // two must keep the same order. The rectangle is declared inside the loop so that a missing
    // piece cannot take over the previous one's values.
    for (int i = 0; i < XGeneralWindow::kPieceCount; ++i) {
        engine::Rect rect;
        LayoutValues::rectAttribute(element, pieces[i], &rect);
        window->SetPieceRect(static_cast<XGeneralWindow::Piece>(i), rect);
    }
    return window->BackGroundSlicer();
}

void CWndSysHelper::CreateStockProperty(XWindow* window, TiXmlElement* element) {
    if (!window || !element) return;
    // The widget must already be added to its parent, as buildContainerElement does; otherwise no
    // attribute is applied.
    auto* parent = dynamic_cast<XWindow*>(window->getParent());
    if (!parent) return;
    if (engine::Sprite* background = GetSprite(LayoutValues::text(element, "src")))
        window->SetBackGroundBitmap(background);
    if (const char* caption = LayoutValues::text(element, "caption")) window->SetWindowText(caption);
    window->SetWindowPos(windowRect(window, element));
    window->setVisible(LayoutValues::intOr(element, "visible", 1) != 0);
    // Under a disabled parent a widget is always marked enabled.
    const bool enabled = parent->IsEnabled() ? LayoutValues::intOr(element, "enabled", 1) != 0 : true;
    window->SetWndTraits(XWT_ENABLED, enabled ? 1 : 0);
}

engine::Node* CWndSysHelper::CreateXWindow(XWindow* parent, TiXmlElement* element) {
    if (!parent || !element || !element->Value() || !*element->Value()) return nullptr;
    LayoutDiagnostics& diagnostics = GetDiagnostics();
    const LayoutElementSpec* rule = LayoutElementTable::find(element->Value());
    if (!rule) {
        diagnostics.reportElement(element, "unknown element " + LayoutValidator::describe(element));
        return nullptr;
    }
    if (m_nDepth >= kMaxWidgetDepth) {
        diagnostics.reportElement(element, LayoutValidator::describe(element) +
                                               ": widgets nested deeper than " +
                                               std::to_string(kMaxWidgetDepth));
        return nullptr;
    }
    // The check and the builder read the element's attributes many times over.
    const LayoutValues::ElementScope attributes(element);
    if (!LayoutValidator::check(element, *rule, diagnostics)) return nullptr;
    LayoutBuildContext context{*this,
                               parent,
                               element,
                               LayoutValues::intOr(element, "id", 0),
                               LayoutValues::intOr(element, "zorder", 0),
                               ZoomOf(element)};
    ++m_nDepth;
    engine::Node* node = rule->build(context);
    --m_nDepth;
    return node;
}
