// CAnimation: one named frame animation. Its children are its cells (CAnimateCell) in frame order;
// exactly one is shown at a time. While playing, a 0.03 s timer fires the tick, which counts how
// long the shown cell has been up and moves on when the cell's delay has run out, counts cycles,
// rests on the last cell after the set number of cycles and can then remove itself or its owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "engine/scene/Node.h"

class CAnimateCell;

class CAnimation final : public engine::Node {
public:
    // Seconds between two playback ticks.
    static constexpr float kTickInterval = 0.03f;
    // The completed-cycle counter wraps to 0 past this.
    static constexpr int32_t kMaxCycles = 100000;

    // `node` as an animation, or null (an exact type test: the class is final).
    static CAnimation* from(engine::Node* node) {
        return node && typeid(*node) == typeid(CAnimation) ? static_cast<CAnimation*>(node) : nullptr;
    }
    // A new, autoreleased animation: not playing, no current cell.
    static CAnimation* create();
    CAnimation() = default;
    ~CAnimation() override;

    void setName(const std::string& name) { m_strName = name; }
    const std::string& getName() const { return m_strName; }
    // Cycles to play (0 = forever) and the remove-self flag; the completed cycles stay.
    void setLoop(int cycles, bool removeSelf);
    int getLoop() const { return m_iLoops; }
    // The cell being shown; setting it shows or hides nothing. The animation holds a reference.
    void setCurrCell(CAnimateCell* cell);
    CAnimateCell* getCurrCell() const { return m_pCurrCell; }
    // Starts (or restarts) the tick timer; nothing else is reset.
    void play();
    // Cancels the tick timer; the shown cell stays shown.
    void stop();
    // For `duration` seconds every cell stays up `extraTicks` ticks longer; a second call replaces
    // the extra and restarts the wait.
    void slowMotion(float duration, float extraTicks);
    // Ends slow motion (the scheduler calls it once after the duration).
    void stopSlowMotion(float elapsed);
    // Mirrors every sprite of every cell horizontally; twice restores them.
    void reverse();
    // At the end of the last cycle, remove this animation's parent from its own parent.
    void setRemoveAll(bool removeAll) { m_bRemoveAll = removeAll; }
    void setMaxCellNum(int count) { m_iCellCount = count; }
    int getMaxCellNum() const { return m_iCellCount; }
    // True between play() and stop() (or the end of the last cycle).
    bool getActionState() const { return m_bPlaying; }

    // The playback tick (the timer callback; scripts may call it too).
    void update(float dt) override;

    // Read-outs for tools and tests.
    int getCompletedCycles() const { return m_iCompleted; }
    int getTickCounter() const { return m_iTick; }
    float getSlowMotionExtra() const { return m_fSlowExtra; }
    bool getRemoveSelf() const { return m_bRemoveSelf != 0; }
    bool getRemoveAll() const { return m_bRemoveAll; }

private:
    // The cell at child position `position`, or the last cell when that position holds none.
    CAnimateCell* __CellAt(int position) const;
    // Makes `cell`, the child at `position`, current and shows it.
    void __ShowCell(CAnimateCell* cell, size_t position);

    std::string m_strName;
    int32_t m_iLoops = 0;
    int32_t m_iCompleted = 0;
    int32_t m_iTick = 0;
    float m_fSlowExtra = 0;
    CAnimateCell* m_pCurrCell = nullptr;  // retained
    size_t m_uCurrPos = SIZE_MAX;         // its child position when known (a hint, checked)
    int32_t m_bRemoveSelf = 0;
    bool m_bRemoveAll = false;
    int32_t m_iCellCount = 0;
    bool m_bPlaying = false;
};
