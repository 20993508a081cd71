// CAnimateParser: the animation player. It loads one animation file (XML, by convention ".anim")
// with the sprite-sheet file it names, builds one hidden CAnimation per animation element (cells
// and sprites cut from the sheet image), and then shows and controls one of them at a time.
// Element names are never read: both files are walked by position and only attributes count.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "GameClient/ui/CXmlParser.h"
#include "engine/math/Color.h"
#include "engine/scene/Node.h"

class CAnimation;
namespace engine {
class Action;
class Sprite;
}  // namespace engine

class CAnimateParser : public engine::Node {
public:
    // Seconds between two polls of playWithdAction.
    static constexpr float kActionPollInterval = 0.2f;
    // Limits that keep a hostile file from taking unbounded memory or time: animations per file,
    // cells per animation, placements per cell, and elements walked per sprite lookup.
    static constexpr int kMaxAnimations = 4096;
    static constexpr int kMaxCellsPerAnimation = 65536;
    static constexpr int kMaxPlacementsPerCell = 1024;
    static constexpr int kMaxCellsPerFile = 262144;

    // A new, autoreleased, empty parser.
    static CAnimateParser* create();
    CAnimateParser() = default;
    ~CAnimateParser() override;

    // Loads an animation file (resolved through the search paths). Problems are shown in the
    // engine's message box and logged; whatever could be built stays. A parser that already shows
    // a file is emptied first; loading again into a parser that holds content without showing it
    // (or the same path again) discards that content first as well, so a parser never holds two
    // sets of animations.
    void parseFile(const std::string& path);
    // Makes the named animation current, shows it and plays it from its first cell; the current
    // name or an empty one: nothing. An unknown name is logged (see the falling back in the .cpp).
    void setAnimation(const std::string& name);
    // The current animation (the name is not used), or null.
    CAnimation* getAnimation(const std::string& name = std::string()) const { return m_pCurAnimation; }
    // The sprite at `path` (components, see splitSpritePath) in the loaded sheet: a new,
    // autoreleased sprite on the sheet image's texture, or null.
    engine::Sprite* getSpriteByPath(const std::vector<std::string>& path);

    void play();
    void stop();
    // Mirrors every animation horizontally; twice restores them.
    void setReverse();
    // On every animation: cycles to play, remove-self cleared, the remove-all flag.
    void setLoop(int loops, bool removeAll = false);
    // Multiplies every cell's delay by `factor` (repeated calls compound).
    void setCellSpeed(float factor);
    // Hides the current animation's cells, showing again (and making current) those of `index`.
    void setCurCell(int index);
    int getCurCell() const;
    int getMaxCellNum() const;
    // Sum of the current animation's cell delays, truncated toward zero.
    int getDelayTiem() const;
    // Plays the current animation `loops` times, then runs `action` on this node once (polled
    // every 0.2 s; call play() first). Null action: nothing.
    void playWithdAction(engine::Action* action, int loops);
    engine::Action* getAction() const { return m_pAction; }
    bool getActionState() const;
    void setZorder(int z);
    // Colours every sprite of every cell of every animation.
    void setColor(const engine::Color3B& color) override;
    // A second parser built from this one's animation file and sheet (no documents of its own, no
    // zoom, nothing selected); null when nothing is loaded.
    CAnimateParser* copyAnimate();

    // The current animation's current cell's size, or the node's own size without one.
    const engine::Size& getContentSize() const;
    // The pending-action poll (the timer callback).
    void update(float dt) override;

    // The path components of a placement name: everything up to and including the first "/" is
    // dropped, the rest is cut at every "/" (empty components kept).
    static std::vector<std::string> splitSpritePath(const std::string& name);

    // The sprite entry at `path` below a sheet's root folder (level 2), or null; and that folder
    // of a sheet document's root element.
    static const TiXmlElement* findSheetEntry(const TiXmlElement* rootFolder,
                                              const std::vector<std::string>& path);
    static const TiXmlElement* sheetRootFolder(const TiXmlElement* sheetRoot);

    const std::string& getCurrentFile() const { return m_strCurrentFile; }
    const std::string& getSheetPath() const { return m_strSheetPath; }

private:
    // Releases the pending action, clears the loops and cancels the poll.
    void __DropPendingAction();
    // Empties the parser: stops, drops children and documents.
    void __Teardown();
    void __OpenSheet();
    // A new sprite of the sheet entry's rectangle (clamped to the sheet image), or null.
    engine::Sprite* __SpriteOf(const TiXmlElement* entry);
    // Builds the animations of `root` (the animation file's root element) into `target`, finding
    // sprites in this parser's sheet. `report` shows missing sprites and computes bounding boxes
    // (parseFile); without it missing sprites are skipped and a cell takes its last sprite's size.
    void __BuildAnimations(const TiXmlElement* root, CAnimateParser* target, bool report);

    CXmlParser m_animationDoc;
    CXmlParser m_sheetDoc;
    engine::Sprite* m_pSheetSprite = nullptr;  // a child of this node
    std::string m_strBaseDir;
    std::string m_strSheetPath;
    CAnimation* m_pCurAnimation = nullptr;  // a child of this node
    engine::Action* m_pAction = nullptr;    // retained
    std::string m_strCurrentFile;
};
