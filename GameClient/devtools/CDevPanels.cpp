// The host's panels over the scene (see CDevPanels.h).
#include "GameClient/devtools/CDevPanels.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <lua.hpp>
#include <typeinfo>
#include <unordered_set>

#include "GameClient/devtools/CDevTextBlock.h"
#include "GameClient/devtools/CErrorPanel.h"
#include "GameClient/net/CSocketManager.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XWindow.h"
#include "engine/base/ScriptSupport.h"
#include "engine/platform/Director.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/script/LuaEngine.h"

namespace {

// Draws four text blocks over the scene on the director's overlay node and refills them on each
// Tick. Start builds the nodes; SetConsole, SetStatusLine and the counters only store values in
// the one shared Panels object, which Tick turns into lines, sizes and positions. Without Start,
// Tick runs only the error panel's own tick. Inspect reads the desktop's window tree and needs no
// Start.
const float kFontSize = 16;
const float kStatsWidth = 470;

struct Panels {
    bool started = false;
    engine::Node* root = nullptr;  // retained; the director's overlay node
    // The four blocks are children of root, so these pointers may be used only between Start and
    // Stop.
    CDevTextBlock* errors = nullptr;
    CDevTextBlock* stats = nullptr;
    CDevTextBlock* console = nullptr;
    CDevTextBlock* status = nullptr;
    // The first character of each line picks its colour and is not shown.
    std::vector<std::string> consoleLines;
    std::string statusLine;
    CSocketManager* sockets = nullptr;
    bool outlines = false;
    std::unordered_set<const void*> hadBorder;  // compared, never followed
    // Packets per second over whole seconds of frame time.
    long long sent = 0, delivered = 0;
    // The totals of the last closed period, which the stats show while sent and delivered go on
    // growing.
    long long sentLastSecond = 0, deliveredLastSecond = 0;
    double secondStart = 0;
};

// Made on first use and never deleted, so it outlives static objects that might still call in at
// exit.
Panels& panels() {
    static Panels* p = new Panels();
    return *p;
}

// The demangled name is allocated with malloc, hence the free. On failure the pointer is null,
// which free accepts, and the raw type name is returned.
std::string className(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

// Each conversion in the pattern must take a double, three at most; surplus arguments are ignored.
// The text is cut at 159 characters.
std::string format(const char* pattern, double a, double b = 0, double c = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}

std::vector<std::string> statsLines() {
    Panels& p = panels();
    const engine::FrameStats& f = engine::Director::instance().getFrameStats();
    std::vector<std::string> lines;
    lines.push_back(
        format("%.1f fps   update %.2f ms   draw %.2f ms", f.framesPerSecond, f.updateMs, f.drawMs));
    lines.push_back(format("%.0f quads   %.0f texture switches a frame", f.quads, f.batches));
    // Without a script engine the Lua figure stays 0 and no Lua state is asked for.
    double lua = 0;
    if (engine::ScriptEngineManager::instance().getScriptEngine())
        lua = lua_gc(engine::LuaEngine::instance()->getLuaState(), LUA_GCCOUNT, 0);
    lines.push_back(
        format("textures %.1f MB (%.0f)   Lua %.0f KB",
               static_cast<double>(engine::TextureCache::instance().totalBytes()) / (1024.0 * 1024.0),
               static_cast<double>(engine::TextureCache::instance().count()), lua));
    double waiting = 0, waitingBytes = 0;
    if (p.sockets) {
        waiting = p.sockets->GetPendingPacketCount();
        waitingBytes = static_cast<double>(p.sockets->GetBacklogBytes());
    }
    // Joined from two format calls because one takes at most three values.
    lines.push_back(format("packets in %.0f/s   out %.0f/s", static_cast<double>(p.deliveredLastSecond),
                           static_cast<double>(p.sentLastSecond)) +
                    format("   waiting %.0f (%.0f bytes)", waiting, waitingBytes));
    return lines;
}

// Visits the whole subtree, since a window can sit below a plain node. The kind bit must be tested
// before the static_cast, which checks nothing itself.
void walkWindows(engine::Node* node, bool on) {
    Panels& p = panels();
    if ((node->getNodeKinds() & XWindow::kWindowNodeKind) != 0) {
        auto* window = static_cast<XWindow*>(node);
        // Windows the game outlined itself (hadBorder) keep their outline when the outlines go off.
        if (on) {
            window->showBorder(true);
        } else if (!p.hadBorder.count(window)) {
            window->showBorder(false);
        }
    }
    for (engine::Node* child : node->getChildren()) walkWindows(child, on);
}

void recordBorders(engine::Node* node) {
    if ((node->getNodeKinds() & XWindow::kWindowNodeKind) != 0 && static_cast<XWindow*>(node)->isShowBorder())
        panels().hadBorder.insert(node);
    for (engine::Node* child : node->getChildren()) recordBorders(child);
}

// Example: "eno such table" becomes "no such table" in red. Empty lines are skipped, so line[0]
// and substr(1) have a character to work on.
std::vector<CDevTextBlock::Line> consoleBlockLines() {
    std::vector<CDevTextBlock::Line> lines;
    for (const std::string& line : panels().consoleLines) {
        if (line.empty()) continue;
        engine::Color3B color(225, 225, 225);  // results: neutral
        switch (line[0]) {
            case 'e':
                color = engine::Color3B(255, 90, 80);
                break;
            case 'i':
                color = engine::Color3B(140, 190, 255);
                break;
            case 'o':
                color = engine::Color3B(190, 190, 190);
                break;
            case 'p':
                color = engine::Color3B(255, 255, 255);
                break;
            default:
                break;
        }
        lines.push_back({line.substr(1), color});
    }
    return lines;
}

// Example: a height of 300 gives (300 - 12) / 20.8 = 13.8, so 13 lines. The lower bound of 1 is
// applied before the cast, because a negative float cannot be converted to size_t.
size_t linesThatFit(float height) {
    return static_cast<size_t>(std::max(1.0f, (height - 12) / (kFontSize * 1.3f)));
}

}  // namespace

void CDevPanels::Start(CSocketManager* sockets) {
    Panels& p = panels();
    // Stored before the started check, so a repeated Start still switches to the new socket
    // manager but builds nothing twice.
    p.sockets = sockets;
    if (p.started) return;
    p.started = true;
    CErrorPanel::Install();
    p.root = engine::Node::create();
    // Paired with the release in Stop; p.root stays valid even if another node takes the overlay
    // slot.
    p.root->retain();
    p.errors = CDevTextBlock::create(100, kFontSize, engine::Color4B(70, 0, 0, 225));
    p.stats = CDevTextBlock::create(kStatsWidth, kFontSize, engine::Color4B(0, 0, 0, 225));
    p.console = CDevTextBlock::create(100, kFontSize, engine::Color4B(20, 22, 28, 235));
    p.status = CDevTextBlock::create(100, kFontSize, engine::Color4B(10, 30, 50, 215));
    // The z orders decide what covers what where blocks overlap: the console is on top, then
    // status, stats and errors.
    p.root->addChild(p.errors, 1);
    p.root->addChild(p.stats, 2);
    p.root->addChild(p.status, 3);
    p.root->addChild(p.console, 4);
    engine::Director::instance().setOverlayNode(p.root);
}

bool CDevPanels::IsStarted() {
    return panels().started;
}

void CDevPanels::Stop() {
    Panels& p = panels();
    if (!p.started) return;
    CErrorPanel::Uninstall();
    // Another node may have been set as the overlay since Start; that one is left in place.
    if (engine::Director::instance().getOverlayNode() == p.root)
        engine::Director::instance().setOverlayNode(nullptr);
    p.root->release();
    // Assigning a fresh object resets the block pointers, counters, texts and flags together, so a
    // later Start begins from the defaults.
    Panels fresh;
    p = fresh;
}

void CDevPanels::Tick() {
    Panels& p = panels();
    CErrorPanel::Tick();
    if (!p.started) return;
    engine::Director& director = engine::Director::instance();
    const double now = director.getTotalTime();
    // Once at least a second of director time has passed, the running counts become the shown ones
    // and start again from 0.
    if (now - p.secondStart >= 1.0) {
        p.sentLastSecond = p.sent;
        p.deliveredLastSecond = p.delivered;
        p.sent = p.delivered = 0;
        p.secondStart = now;
    }
    const engine::Point origin = director.getVisibleOrigin();
    const engine::Size size = director.getVisibleSize();
    const float top = origin.y + size.height;
    float y = top;

    std::vector<CDevTextBlock::Line> status;
    if (!p.statusLine.empty()) status.push_back({p.statusLine, engine::Color3B(200, 230, 255)});
    p.status->SetWidth(size.width);
    p.status->SetLines(status, 1);
    p.status->setPosition(engine::Point(origin.x, y));
    // Read after SetLines, so the stats start below the status block as it is in this tick.
    y -= p.status->getContentSize().height;

    std::vector<CDevTextBlock::Line> stats;
    if (director.isDisplayStats()) {
        for (const std::string& line : statsLines()) stats.push_back({line, engine::Color3B(120, 255, 140)});
    }
    // With the stats switched off an empty list is still passed, which clears the lines of earlier
    // ticks.
    p.stats->SetLines(stats, stats.size());
    // The stats block has a fixed width, so its left edge is found from the right: in a view 960
    // wide it starts 490 from the left.
    p.stats->setPosition(engine::Point(origin.x + size.width - kStatsWidth, y));

    const float errorHeight = size.height * 0.55f;
    p.errors->SetWidth(size.width);
    p.errors->SetLines(CErrorPanel::Lines(linesThatFit(errorHeight)), linesThatFit(errorHeight));
    // Positions mark a block's top edge, as with the status line at `top`; adding the block's own
    // height rests its bottom on the lower edge of the view.
    p.errors->setPosition(engine::Point(origin.x, origin.y + p.errors->getContentSize().height));

    const float consoleHeight = size.height * 0.5f;
    p.console->SetWidth(size.width);
    p.console->SetLines(consoleBlockLines(), linesThatFit(consoleHeight), true);
    p.console->setPosition(engine::Point(origin.x, origin.y + p.console->getContentSize().height));

    // Applied again on each tick so that windows added since the switch, or a new scene, get
    // outlines too.
    if (p.outlines) {
        if (engine::Scene* scene = director.getRunningScene()) walkWindows(scene, true);
    }
}

// May be called before Start: the lines are kept and appear with the first Tick after it.
void CDevPanels::SetConsole(const std::vector<std::string>& lines) {
    panels().consoleLines = lines;
}

void CDevPanels::SetStatusLine(const std::string& text) {
    panels().statusLine = text;
}

void CDevPanels::SetOutlines(bool on) {
    Panels& p = panels();
    // A repeated switch-on must stop here: recording again would take the outlines drawn by
    // walkWindows for the game's own.
    if (on == p.outlines) return;
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (on) {
        p.hadBorder.clear();
        // Has to come before walkWindows, while the borders still show what the game set.
        if (scene) recordBorders(scene);
    }
    p.outlines = on;
    if (scene) walkWindows(scene, on);
    // Cleared only after the walk, which consults the set to decide which borders stay.
    if (!on) p.hadBorder.clear();
}

bool CDevPanels::Outlines() {
    return panels().outlines;
}

// Starts with the desktop's child under the point and goes down until no child window holds it, so
// the innermost window is described.
std::string CDevPanels::Inspect(float viewX, float viewY) {
    XDesktop* desktop = XDesktop::GetInstance();
    engine::Director& director = engine::Director::instance();
    if (!desktop || !desktop->isRunning()) return "no window: no desktop is shown";
    const engine::Point world = director.convertToGL(engine::Point(viewX, viewY));
    XWindow* window =
        XWindow::__ChildWindowFromLocalPoint(desktop, desktop->convertToNodeSpace(world), world);
    if (!window) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "no window at (%.0f, %.0f)", world.x, world.y);
        return buffer;
    }
    while (XWindow* child = window->GetChildWindowFromPoint(world)) window = child;
    // Built from the inside out, each tag put in front: a window tagged 7 inside one tagged 3
    // gives "3/7". Nodes that are not windows and the desktop itself are left out.
    std::string path;
    for (engine::Node* node = window; node && node != desktop; node = node->getParent()) {
        if ((node->getNodeKinds() & XWindow::kWindowNodeKind) == 0) continue;
        path = std::to_string(node->getTag()) + (path.empty() ? "" : "/" + path);
    }
    const engine::Rect rect = window->GetWindowRect();
    // The rect is in the parent's coordinates; this gives the window's origin in world
    // coordinates.
    const engine::Point corner = window->convertToWorldSpace(engine::Point(0, 0));
    std::string tap = "no tap handler";
    // A script handler is named first, even when a native one is set too; the native one counts
    // only with both function and target.
    if (window->getScriptTapHandler() != 0) {
        tap = "script tap handler " + std::to_string(window->getScriptTapHandler());
    } else if (window->m_pfnClickHandler && window->m_pClickTarget) {
        tap = "native click handler";
    }
    char buffer[512];
    std::snprintf(
        buffer, sizeof buffer,
        "window %s: %s, rect (%.0f, %.0f, %.0f, %.0f) in its parent, at (%.0f, %.0f) on the screen, %s",
        path.c_str(), className(typeid(*window)).c_str(), rect.origin.x, rect.origin.y, rect.size.width,
        rect.size.height, corner.x, corner.y, tap.c_str());
    return buffer;
}

// The blocks exist only after Start, hence the check. The text is what the last Tick put in; an
// unknown name gives the same empty answer.
std::string CDevPanels::PanelText(const std::string& panel) {
    Panels& p = panels();
    if (!p.started) return "";
    if (panel == "errors") return p.errors->Text();
    if (panel == "stats") return p.stats->Text();
    if (panel == "console") return p.console->Text();
    if (panel == "status") return p.status->Text();
    return "";
}

// Computed at the call, unlike PanelText("stats"), so it works with the stats display off and
// without Start.
std::string CDevPanels::StatsText() {
    std::string out;
    for (const std::string& line : statsLines()) out += (out.empty() ? "" : "  ") + line;
    return out;
}

// Counts add up until Tick closes the period; while the panels are not started nothing moves them
// on.
void CDevPanels::CountSent() {
    ++panels().sent;
}

void CDevPanels::CountDelivered() {
    ++panels().delivered;
}
