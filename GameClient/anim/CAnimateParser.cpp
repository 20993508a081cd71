// CAnimateParser: loading animation files and sprite sheets into CAnimation trees, and driving the
// current animation (see the header).
#include "GameClient/anim/CAnimateParser.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "GameClient/anim/CAnimateCell.h"
#include "GameClient/anim/CAnimation.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/base/RefPtr.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace {

// Turns an animation file into a node tree (parser, animations, cells, sprites cut from one sheet
// image) and drives one current animation in it. Loading clears earlier content, opens the sheet
// and then builds the tree with the animations hidden; selecting one by name shows and starts it,
// and the playback and cell calls then act on it. The XML documents stay loaded afterwards because
// sprite lookups and copies read them again. The parser holds its own references to the current
// animation, the sheet sprite and a pending action, which a timer runs once playback has ended.
const char* const kTag = "anim";

// "File error": the box shows the GBK bytes, the log the text.
const char* const kFileErrorTitle = "\xCE\xC4\xBC\xFE\xB4\xED\xCE\xF3";
const char* const kFileErrorTitleText = "文件错误";
// "... the sprite cannot be found in": between the file and the sprite's first path component.
const char* const kSpriteMissing = "\xD6\xD0\xD5\xD2\xB2\xBB\xB5\xBD\xBE\xAB\xC1\xE9";
const char* const kSpriteMissingText = "中找不到精灵";
// Missing sprites shown in boxes per load; the rest are only counted in one log line, so a broken
// sheet cannot flood the screen with dialogs.
constexpr int kMaxMissingSpriteBoxes = 16;

// The usual decimal conversion: text that is not a number reads as 0, values clamp to int.
int intAttr(const TiXmlElement* element, const char* name, int fallback) {
    const char* text = element->Attribute(name);
    if (!text) return fallback;
    // The fallback is for an absent attribute only: "abc" reads as 0, "12px" as 12, and
    // "99999999999" is clamped to 2147483647.
    long long v = std::strtoll(text, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A real number read as "%f" reads it; non-finite values and unreadable text give the fallback.
float floatAttr(const TiXmlElement* element, const char* name, float fallback) {
    const char* text = element->Attribute(name);
    if (!text) return fallback;
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    // An unmoved `end` means no number was read. "45deg" gives 45, while "1e99" overflows to
    // infinity and gives the fallback.
    if (end == text || !std::isfinite(v)) return fallback;
    return v;
}

const char* nameOf(const TiXmlElement* element) {
    return element->Attribute("name");
}

// An element without a name matches nothing, not even an empty wanted name.
bool nameIs(const TiXmlElement* element, const std::string& wanted) {
    const char* name = nameOf(element);
    return name && wanted == name;
}

// The search includes `start` itself and takes the first match in document order, so of two
// siblings with one name the second is not reached. A null start gives null.
const TiXmlElement* findSibling(const TiXmlElement* start, const std::string& wanted) {
    for (const TiXmlElement* e = start; e; e = e->NextSiblingElement())
        if (nameIs(e, wanted)) return e;
    return nullptr;
}

// Delay truncation to int for sums of any float.
int truncateToInt(double v) {
    // NaN is the one value unequal to itself; it would pass through the clamp, and converting it
    // to int is undefined.
    if (!(v == v)) return 0;
    // Clamping comes before the cast because an out-of-range conversion is undefined too: 2.9
    // gives 2, 3e10 gives 2147483647.
    return static_cast<int>(
        std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

CAnimateParser* CAnimateParser::create() {
    auto* parser = new CAnimateParser();
    if (!parser->init()) {
        parser->release();
        return nullptr;
    }
    parser->autorelease();
    return parser;
}

// The three pointers hold references of their own besides those of the child list, so each is
// given back here.
CAnimateParser::~CAnimateParser() {
    if (m_pAction) m_pAction->release();
    if (m_pCurAnimation) m_pCurAnimation->release();
    if (m_pSheetSprite) m_pSheetSprite->release();
    m_animationDoc.UnLoad();
    m_sheetDoc.UnLoad();
}

// Drops the first component when there is a slash: "hero/body/arm" gives {"body", "arm"}, while
// "arm" gives {"arm"}. Empty components are kept, so "a//b" gives {"", "b"}. The result has at
// least one entry, which __BuildAnimations relies on when it takes element 0.
std::vector<std::string> CAnimateParser::splitSpritePath(const std::string& name) {
    std::vector<std::string> parts;
    size_t first = name.find('/');
    if (first == std::string::npos) {
        parts.push_back(name);
        return parts;
    }
    size_t start = first + 1;
    for (;;) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) {
            parts.push_back(name.substr(start));
            return parts;
        }
        parts.push_back(name.substr(start, slash - start));
        start = slash + 1;
    }
}

// Cancels what playWithdAction began: the action is released without running, the loop counts go
// to 0 and the polling stops. With no action pending it returns first, so loop counts read from
// the file survive.
void CAnimateParser::__DropPendingAction() {
    if (!m_pAction) return;
    m_pAction->release();
    m_pAction = nullptr;
    setLoop(0, false);
    unschedule(schedule_selector(CAnimateParser::update));
}

// The current animation is stopped and the pending action dropped while the children still exist,
// since resetting the loops walks them. Only then do the children, the documents and the remaining
// references go.
void CAnimateParser::__Teardown() {
    if (m_pCurAnimation) m_pCurAnimation->stop();
    __DropPendingAction();
    removeAllChildrenWithCleanup(true);
    m_animationDoc.UnLoad();
    m_sheetDoc.UnLoad();
    engine::assignRetained<CAnimation>(m_pCurAnimation, nullptr);
    engine::assignRetained<engine::Sprite>(m_pSheetSprite, nullptr);
    m_strSheetPath.clear();
}

void CAnimateParser::parseFile(const std::string& path) {
    // Holds a reference for the whole call, so the parser cannot be destroyed midway if teardown
    // or loading leads to its removal.
    engine::RefPtr<CAnimateParser> keepAlive(this);
    // A parser holds one file's content at a time: whatever it holds goes first, so a second load
    // (of any path) never stacks a second set of animations and sheet images.
    if (!m_strCurrentFile.empty() || getChildrenCount() || m_animationDoc.GetRootNode()) __Teardown();
    // Recorded before the load is known to work: the messages below use it, and a failed file
    // still counts as content to clear at the next load.
    m_strCurrentFile = path;
    m_animationDoc.LoadXmlFile(path.c_str(), TIXML_ENCODING_UTF8);
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) m_strBaseDir = path.substr(0, slash + 1);

    const TiXmlElement* root = m_animationDoc.GetRootNode();
    // The load result is not tested on its own; a failed load shows up here as a missing root.
    const char* sheet = root ? root->Attribute("spriteSheet") : nullptr;
    if (!sheet) {
        engine::logPrint(engine::LogPriority::Error, kTag, "%s: %s", path.c_str(),
                         root ? "the root element has no spriteSheet attribute" : "no animation file");
        engine::showMessageBox(path.c_str(), kFileErrorTitle, path.c_str(), kFileErrorTitleText);
        return;
    }
    m_strSheetPath = m_strBaseDir + sheet;
    engine::logPrint(engine::LogPriority::Debug, kTag, "%s", sheet);
    // The sheet must be open first, because the build cuts its sprites from the sheet's texture.
    // If opening fails, animations and cells are still built, without sprites, and the missing
    // sprites are reported.
    __OpenSheet();
    __BuildAnimations(root, this, true);

    double zoom = 1.0;
    if (const char* zoomText = root->Attribute("zoom")) {
        // A negative zoom mirrors (the scale is its reciprocal, sign and all); 0, text that is no
        // number, and values whose reciprocal a float cannot hold leave the size as is.
        const bool read = root->QueryDoubleAttribute("zoom", &zoom) == TIXML_SUCCESS;
        const float z = static_cast<float>(zoom);
        if (!read || z == 0 || std::isnan(z) || !std::isfinite(1.0f / z)) {
            engine::logPrint(engine::LogPriority::Warn, kTag,
                             "%s: zoom \"%s\" is zero or not a number, using 1", path.c_str(), zoomText);
            zoom = 1.0;
        }
    }
    // Zoom 2 gives scale 0.5 and zoom -1 gives -1. A file without a zoom sets 1, which also clears
    // the scale left by an earlier file.
    setScale(static_cast<float>(1.0 / static_cast<float>(zoom)));
}

void CAnimateParser::__OpenSheet() {
    // Leaving early keeps m_pSheetSprite null, which makes later sprite requests return null.
    if (!m_sheetDoc.LoadXmlFile(m_strSheetPath.c_str(), TIXML_ENCODING_UTF8)) return;
    const TiXmlElement* root = m_sheetDoc.GetRootNode();
    const char* png = root ? root->Attribute("name") : nullptr;
    engine::logPrint(engine::LogPriority::Debug, kTag, "pngName %s", png ? png : "");
    if (!png || !*png) {
        engine::logPrint(engine::LogPriority::Error, kTag, "%s: the sheet names no image",
                         m_strSheetPath.c_str());
        return;
    }
    engine::Sprite* sprite = engine::Sprite::create(m_strBaseDir + png);
    if (!sprite) return;  // the texture loader logged why
    // The sprite is both retained and a child: the member keeps the texture within reach for
    // cutting sprites, whatever happens to the child list.
    engine::assignRetained(m_pSheetSprite, sprite);
    addChild(sprite, 0);
    // It serves as the holder of the texture; shown, it would draw the entire sheet.
    sprite->setVisible(false);
}

// Follows the path down the folder elements and returns the entry, or null as soon as a component
// has no match. For {"a", "b", "c"} it finds a in the root folder, b among a's children and c
// among b's. Only the first folder of a given name is entered; there is no going back to try a
// second one.
const TiXmlElement* CAnimateParser::findSheetEntry(const TiXmlElement* rootFolder,
                                                   const std::vector<std::string>& path) {
    const size_t n = path.size();
    if (n == 0 || !rootFolder) return nullptr;
    const TiXmlElement* list = rootFolder->FirstChildElement();
    size_t k = 0;
    for (;;) {
        const TiXmlElement* match = findSibling(list, path[k]);
        if (!match) return nullptr;
        if (k + 1 < n - 1) {
            ++k;
            list = match->FirstChildElement();
            continue;
        }
        // The last component names the sprite among the last folder's children; a one-component
        // path names an element among the root folder's children directly.
        if (k + 1 < n) return findSibling(match->FirstChildElement(), path[k + 1]);
        // The search starts at the match, whose name is path[0], so this returns the match itself.
        return findSibling(match, path[0]);
    }
}

// The folder is the first child of the sheet root's first child; further elements on those two
// levels are not considered. Null when either is missing.
const TiXmlElement* CAnimateParser::sheetRootFolder(const TiXmlElement* sheetRoot) {
    const TiXmlElement* container = sheetRoot ? sheetRoot->FirstChildElement() : nullptr;
    return container ? container->FirstChildElement() : nullptr;
}

// Takes components as splitSpritePath leaves them, without the leading one, and makes a new sprite
// on each successful call.
engine::Sprite* CAnimateParser::getSpriteByPath(const std::vector<std::string>& path) {
    if (!m_pSheetSprite || !m_pSheetSprite->getTexture()) return nullptr;
    return __SpriteOf(findSheetEntry(sheetRootFolder(m_sheetDoc.GetRootNode()), path));
}

engine::Sprite* CAnimateParser::__SpriteOf(const TiXmlElement* entry) {
    if (!entry || !m_pSheetSprite || !m_pSheetSprite->getTexture()) return nullptr;
    engine::Texture2D* texture = m_pSheetSprite->getTexture();
    // The rectangle is clamped to the image: a sheet may not reach outside its own pixels.
    const int texW = texture->getPixelsWide(), texH = texture->getPixelsHigh();
    // The position is clamped first because the size limit depends on it: in an image 256 wide, x
    // 200 with w 100 is cut to w 56, and x 300 becomes 256 with w 0.
    const int x = std::clamp(intAttr(entry, "x", 0), 0, texW),
              y = std::clamp(intAttr(entry, "y", 0), 0, texH);
    const int w = std::clamp(intAttr(entry, "w", 0), 0, texW - x),
              h = std::clamp(intAttr(entry, "h", 0), 0, texH - y);
    return engine::Sprite::createWithTexture(
        texture, engine::Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                              static_cast<float>(h)));
}

// Serves both loading and copying. The documents and the texture are this parser's in either case;
// `target` receives the animations, and `report` decides whether missing sprites are announced and
// how a cell's size is found.
void CAnimateParser::__BuildAnimations(const TiXmlElement* root, CAnimateParser* target, bool report) {
    int animations = 0, cellsInFile = 0, missingBoxes = 0, missingQuiet = 0;
    // Placement names repeat across cells: one sheet lookup per distinct name. The keys view the
    // names in the animation document, which outlives the build.
    std::unordered_map<std::string_view, const TiXmlElement*> known;
    // With no texture the folder is null, so lookups give null and cells are built without
    // sprites.
    const TiXmlElement* folder =
        m_pSheetSprite && m_pSheetSprite->getTexture() ? sheetRootFolder(m_sheetDoc.GetRootNode()) : nullptr;
    for (const TiXmlElement* anim = root->FirstChildElement(); anim; anim = anim->NextSiblingElement()) {
        if (++animations > kMaxAnimations) {
            engine::logPrint(engine::LogPriority::Error, kTag,
                             "%s: more than %d animations, the rest ignored", m_strCurrentFile.c_str(),
                             kMaxAnimations);
            break;
        }
        CAnimation* animation = CAnimation::create();
        const char* name = nameOf(anim);
        animation->setName(name ? name : "");
        animation->setLoop(intAttr(anim, "loops", 0), false);
        int count = 0;
        for (const TiXmlElement* cellElement = anim->FirstChildElement(); cellElement;
             cellElement = cellElement->NextSiblingElement()) {
            // The second limit spans the whole file. Once it is reached, later animations are
            // still added, but with no cells, so their names stay selectable.
            if (count >= kMaxCellsPerAnimation || cellsInFile >= kMaxCellsPerFile) {
                engine::logPrint(engine::LogPriority::Error, kTag,
                                 "%s: animation %s has too many cells, the rest ignored",
                                 m_strCurrentFile.c_str(), name ? name : "");
                break;
            }
            ++cellsInFile;
            CAnimateCell* cell = CAnimateCell::create();
            cell->setIndex(intAttr(cellElement, "index", 0));
            // The delay is read as a whole number of ticks, so "2.5" counts as 2; fractions arise
            // only later, through setCellSpeed.
            cell->setDelay(static_cast<float>(intAttr(cellElement, "delay", 0)));
            // The box starts at the origin and only grows: a sprite at x 10 with width 20 makes it
            // 30 wide, one at x -5 makes it 20. It is kept in 64 bits because x plus width can
            // exceed an int.
            int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
            engine::Sprite* lastAdded = nullptr;
            int placements = 0;
            // Walks from last to first, so of sprites with equal z the one written first is added
            // last, and lastAdded ends up as the first placement in the file that gave a sprite.
            for (const TiXmlNode* node = cellElement->LastChild(); node; node = node->PreviousSibling()) {
                const TiXmlElement* placement = node->ToElement();
                if (!placement) continue;
                // Placements with missing sprites count too. As the walk runs backwards, the ones
                // dropped beyond the limit are those written first in the cell.
                if (++placements > kMaxPlacementsPerCell) {
                    engine::logPrint(engine::LogPriority::Error, kTag,
                                     "%s: a cell of animation %s has more than %d sprites, the rest ignored",
                                     m_strCurrentFile.c_str(), name ? name : "", kMaxPlacementsPerCell);
                    break;
                }
                const char* spriteName = nameOf(placement);
                const std::string_view fullName = spriteName ? spriteName : "";
                auto seen = known.find(fullName);
                // A failed lookup is stored as null as well, so a missing name used in many cells
                // is searched for once.
                if (seen == known.end())
                    seen =
                        known
                            .emplace(fullName, findSheetEntry(folder, splitSpritePath(std::string(fullName))))
                            .first;
                // The sheet entry is shared between placements but the sprite is not: a node can
                // have only one parent.
                engine::Sprite* sprite = __SpriteOf(seen->second);
                if (!sprite) {
                    if (!report) continue;
                    if (missingBoxes < kMaxMissingSpriteBoxes) {
                        ++missingBoxes;
                        const std::string first = splitSpritePath(std::string(fullName))[0];
                        const std::string message = m_strCurrentFile + kSpriteMissing + first;
                        const std::string text = m_strCurrentFile + kSpriteMissingText + first;
                        engine::showMessageBox(message.c_str(), "error", text.c_str(), "error");
                    } else {
                        ++missingQuiet;
                    }
                    continue;
                }
                const int x = intAttr(placement, "x", 0), y = intAttr(placement, "y", 0);
                // -z of the most negative int does not exist.
                const int z = std::max(intAttr(placement, "z", 0), INT_MIN + 1);
                // The sign turns the order round: z 3 in the file becomes -3 here, so larger
                // values lie further back.
                cell->addChild(sprite, -z);
                // The file's y grows downwards and the node's upwards, so y 10 is placed at -10.
                sprite->setPosition(static_cast<float>(x), -static_cast<float>(y));
                sprite->setRotation(floatAttr(placement, "angle", 0));
                if (intAttr(placement, "flipH", 0) != 0) sprite->setFlipX(true);
                if (intAttr(placement, "flipV", 0) != 0) sprite->setFlipY(true);
                lastAdded = sprite;
                const engine::Size& size = sprite->getContentSize();
                minX = std::min<int64_t>(minX, x);
                minY = std::min<int64_t>(minY, y);
                maxX = std::max<int64_t>(maxX, static_cast<int64_t>(x) + static_cast<int64_t>(size.width));
                maxY = std::max<int64_t>(maxY, static_cast<int64_t>(y) + static_cast<int64_t>(size.height));
            }
            // A loaded cell gets the box around its placements, with rotation left out of account.
            // A cell in a copy takes the size of the last sprite added, or keeps its default size
            // when it has none.
            if (report) {
                cell->setContentSize(
                    engine::Size(static_cast<float>(maxX - minX), static_cast<float>(maxY - minY)));
            } else if (lastAdded) {
                cell->setContentSize(lastAdded->getContentSize());
            }
            animation->addChild(cell, 0);
            cell->setVisible(false);
            // Each cell overwrites the size in turn, so the animation ends with that of its last
            // cell.
            animation->setContentSize(cell->getContentSize());
            // The first cell in file order is shown and made current, whatever its index, so
            // playback has a starting point.
            if (count == 0) {
                cell->setVisible(true);
                animation->setCurrCell(cell);
            }
            ++count;
        }
        target->addChild(animation, 0);
        animation->setVisible(false);
        // This is the number of cells really built, after the limits above.
        animation->setMaxCellNum(count);
    }
    if (missingQuiet > 0)
        engine::logPrint(engine::LogPriority::Error, kTag, "%s: %d more sprites not found in %s",
                         m_strCurrentFile.c_str(), missingQuiet, m_strSheetPath.c_str());
}

// Shows and starts the first child animation of that name. Asking for the current one again does
// nothing, so it does not restart.
void CAnimateParser::setAnimation(const std::string& name) {
    if (name.empty() || (m_pCurAnimation && m_pCurAnimation->getName() == name)) return;
    // This also guards the fallback below, which takes the front of the child list.
    if (getChildrenCount() == 0) return;
    engine::RefPtr<CAnimateParser> keepAlive(this);
    for (engine::Node* child : getChildren()) {
        auto* animation = CAnimation::from(child);
        if (!animation || animation->getName() != name) continue;
        animation->setVisible(true);
        if (m_pCurAnimation && m_pCurAnimation != animation) {
            m_pCurAnimation->setVisible(false);
            m_pCurAnimation->stop();
            // An action waiting for the old animation to end must not run when the new one does.
            __DropPendingAction();
        }
        // setCurCell and play act on the member, so it has to be replaced before they are called.
        engine::assignRetained(m_pCurAnimation, animation);
        setCurCell(0);
        play();
        setContentSize(m_pCurAnimation->getContentSize());
        return;
    }
    engine::logPrint(engine::LogPriority::Warn, kTag, "%s",
                     (m_strCurrentFile + " action not find " + name).c_str());
    // Fallback: a parser whose first child is an animation (a copy) shows that one.
    auto* first = CAnimation::from(getChildren().front());
    // A parser that opened its sheet image added that hidden sprite before its animations, so the
    // first child is normally no animation and nothing changes here.
    if (!first) return;
    engine::assignRetained(m_pCurAnimation, first);
    first->setVisible(true);
    first->play();
    setContentSize(first->getContentSize());
    __DropPendingAction();
}

void CAnimateParser::play() {
    if (m_pCurAnimation) m_pCurAnimation->play();
}

void CAnimateParser::stop() {
    if (m_pCurAnimation) m_pCurAnimation->stop();
}

// Applies to every animation in the parser, not just the current one.
void CAnimateParser::setReverse() {
    for (engine::Node* child : getChildren())
        if (auto* animation = CAnimation::from(child)) animation->reverse();
}

// Overrides the counts read from the file for every animation, so one selected later uses the new
// value too.
void CAnimateParser::setLoop(int loops, bool removeAll) {
    for (engine::Node* child : getChildren()) {
        if (auto* animation = CAnimation::from(child)) {
            animation->setLoop(loops, false);
            animation->setRemoveAll(removeAll);
        }
    }
}

// The factor multiplies the delays, so 2 makes playback slower. Calls add up: a delay of 8 with
// 0.5 applied twice becomes 2.
void CAnimateParser::setCellSpeed(float factor) {
    for (engine::Node* child : getChildren()) {
        auto* animation = CAnimation::from(child);
        if (!animation) continue;
        for (engine::Node* node : animation->getChildren())
            if (auto* cell = CAnimateCell::from(node)) cell->setDelay(cell->getDelay() * factor);
    }
}

// The index is the one given in the file, not the position. If several cells share it, they are
// all shown and the last becomes current; if none has it, all are hidden and the current cell is
// kept.
void CAnimateParser::setCurCell(int index) {
    if (!m_pCurAnimation) return;
    for (engine::Node* node : m_pCurAnimation->getChildren()) {
        auto* cell = CAnimateCell::from(node);
        if (!cell) continue;
        cell->setVisible(false);
        if (cell->getIndex() == index) {
            cell->setVisible(true);
            m_pCurAnimation->setCurrCell(cell);
        }
    }
}

int CAnimateParser::getCurCell() const {
    if (!m_pCurAnimation || !m_pCurAnimation->getCurrCell()) return 0;
    return m_pCurAnimation->getCurrCell()->getIndex();
}

int CAnimateParser::getMaxCellNum() const {
    return m_pCurAnimation ? static_cast<int>(m_pCurAnimation->getChildrenCount()) : 0;
}

// Length of one pass through the current animation in ticks. The fraction is dropped from the sum,
// not per cell: three cells of 2.5 give 7.
int CAnimateParser::getDelayTiem() const {
    if (!m_pCurAnimation) return 0;
    float sum = 0;
    for (engine::Node* node : m_pCurAnimation->getChildren())
        if (auto* cell = CAnimateCell::from(node)) sum += cell->getDelay();
    return truncateToInt(sum);
}

void CAnimateParser::playWithdAction(engine::Action* action, int loops) {
    if (!action) return;
    setLoop(loops, false);
    // Keeps the action alive until update runs it or __DropPendingAction gives it up; an action
    // already waiting is released without running.
    engine::assignRetained(m_pAction, action);
    // The same method is the per-frame update, so that schedule is removed before the slower poll
    // is set.
    unscheduleUpdate();
    schedule(schedule_selector(CAnimateParser::update), kActionPollInterval);
}

// Polled until the current animation no longer reports itself playing, then runs the waiting
// action once.
void CAnimateParser::update(float) {
    if (!m_pCurAnimation || m_pCurAnimation->getActionState() || !m_pAction) return;
    engine::RefPtr<CAnimateParser> keepAlive(this);
    // Cleared before the action runs, so an action that reloads or removes the parser finds it settled.
    engine::Action* action = m_pAction;
    // Cleared without a release: the reference passes to the local variable and is given back
    // after runAction.
    m_pAction = nullptr;
    unschedule(schedule_selector(CAnimateParser::update));
    setLoop(0, false);
    runAction(action);
    action->release();
}

bool CAnimateParser::getActionState() const {
    return m_pCurAnimation && m_pCurAnimation->getActionState();
}

// With a parent, the parent must do the reordering to keep its child list in step; without one,
// only the value is stored.
void CAnimateParser::setZorder(int z) {
    if (engine::Node* parent = getParent()) {
        parent->reorderChild(this, z);
    } else {
        setZOrder(z);
    }
}

// Colours the sprites of hidden cells and animations too, so the colour holds as playback moves
// on. Sprites built by a later load start without it.
void CAnimateParser::setColor(const engine::Color3B& color) {
    for (engine::Node* child : getChildren()) {
        auto* animation = CAnimation::from(child);
        if (!animation) continue;
        for (engine::Node* node : animation->getChildren()) {
            auto* cell = CAnimateCell::from(node);
            if (!cell) continue;
            for (engine::Node* sprite : cell->getChildren())
                if (dynamic_cast<engine::Sprite*>(sprite)) sprite->setColor(color);
        }
    }
}

// Builds afresh from the loaded document, so changes made since, such as delays, loops or colours,
// are not carried over. The copy gets animations but no document, so it cannot be copied in turn
// and returns null. The caller must add or retain the autoreleased result.
CAnimateParser* CAnimateParser::copyAnimate() {
    const TiXmlElement* root = m_animationDoc.GetRootNode();
    if (!root) return nullptr;
    CAnimateParser* copy = CAnimateParser::create();
    if (copy) __BuildAnimations(root, copy, false);
    return copy;
}

// The size follows playback from cell to cell. The returned reference belongs to the cell, so it
// should not be kept beyond a reload.
const engine::Size& CAnimateParser::getContentSize() const {
    if (m_pCurAnimation && m_pCurAnimation->getCurrCell())
        return m_pCurAnimation->getCurrCell()->getContentSize();
    return engine::Node::getContentSize();
}
