// CAnimation: tick-driven frame playback (see the header).
#include "GameClient/anim/CAnimation.h"

#include <cmath>

#include "GameClient/anim/CAnimateCell.h"
#include "GameClient/ui/ScopedRetain.h"
#include "engine/scene/Sprite.h"

namespace {

// Whether a cell shown for `ticks` ticks has run out: the delay plus the extra, truncated toward
// zero. Computed in double so that any float (a script may set huge or odd delays) compares soundly.
bool cellRunOut(int32_t ticks, float delay, float extra) {
    return static_cast<double>(ticks) >= std::trunc(static_cast<double>(delay) + static_cast<double>(extra));
}

}  // namespace

CAnimation* CAnimation::create() {
    auto* animation = new CAnimation();
    if (!animation->init()) {
        animation->release();
        return nullptr;
    }
    animation->autorelease();
    return animation;
}

CAnimation::~CAnimation() {
    if (m_pCurrCell) m_pCurrCell->release();
}

void CAnimation::setLoop(int cycles, bool removeSelf) {
    m_iLoops = cycles;
    m_bRemoveSelf = removeSelf ? 1 : 0;
}

void CAnimation::setCurrCell(CAnimateCell* cell) {
    engine::assignRetained(m_pCurrCell, cell);
}

void CAnimation::play() {
    unschedule(schedule_selector(CAnimation::update));
    schedule(schedule_selector(CAnimation::update), kTickInterval);
    m_bPlaying = true;
}

void CAnimation::stop() {
    unschedule(schedule_selector(CAnimation::update));
    m_bPlaying = false;
}

void CAnimation::slowMotion(float duration, float extraTicks) {
    m_fSlowExtra = extraTicks;
    unschedule(schedule_selector(CAnimation::stopSlowMotion));
    scheduleOnce(schedule_selector(CAnimation::stopSlowMotion), duration);
}

void CAnimation::stopSlowMotion(float) {
    m_fSlowExtra = 0;
    unschedule(schedule_selector(CAnimation::stopSlowMotion));
}

void CAnimation::reverse() {
    for (engine::Node* child : getChildren()) {
        auto* cell = dynamic_cast<CAnimateCell*>(child);
        if (!cell) continue;
        for (engine::Node* node : cell->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(node);
            if (!sprite) continue;
            sprite->setPositionX(-sprite->getPositionX());
            sprite->setRotation(360.0f - sprite->getRotation());
            sprite->setFlipX(!sprite->isFlipX());
        }
    }
}

CAnimateCell* CAnimation::__FirstCell() const {
    for (engine::Node* child : getChildren())
        if (auto* cell = dynamic_cast<CAnimateCell*>(child)) return cell;
    return nullptr;
}

CAnimateCell* CAnimation::__CellAt(int position) const {
    const std::vector<engine::Node*>& children = getChildren();
    if (position >= 0 && static_cast<size_t>(position) < children.size())
        if (auto* cell = dynamic_cast<CAnimateCell*>(children[position])) return cell;
    // A cell count that does not match the children (a script changed them): rest on the last cell.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* cell = dynamic_cast<CAnimateCell*>(*it)) return cell;
    return nullptr;
}

void CAnimation::update(float) {
    if (!m_pCurrCell) return;
    // Removal at the end of the last cycle may drop the last reference to this animation.
    ScopedRetain<CAnimation> keepAlive(this);
    for (engine::Node* child : getChildren()) {
        auto* cell = dynamic_cast<CAnimateCell*>(child);
        if (!cell) continue;
        if (!m_pCurrCell->isVisible()) {
            setCurrCell(cell);
            cell->setVisible(true);
            break;
        }
        if (cell == m_pCurrCell && cellRunOut(m_iTick, cell->getDelay(), m_fSlowExtra)) {
            m_iTick = 0;
            cell->setVisible(false);
        }
    }
    if (!m_pCurrCell->isVisible()) {
        // The last cell ran out: wrap to the first.
        CAnimateCell* first = __FirstCell();
        if (first) {
            setCurrCell(first);
            first->setVisible(true);
        }
        if (m_iLoops != 0) {
            ++m_iCompleted;
            if (m_iCompleted >= m_iLoops) {
                if (first) first->setVisible(false);
                if (CAnimateCell* last = __CellAt(m_iCellCount - 1)) {
                    setCurrCell(last);
                    last->setVisible(true);
                }
                stop();
                if (m_bRemoveSelf) {
                    removeFromParentAndCleanup(true);
                    return;
                }
                if (m_bRemoveAll && getParent()) {
                    getParent()->removeFromParentAndCleanup(true);
                    return;
                }
            }
            if (m_iCompleted > kMaxCycles) m_iCompleted = 0;
        }
    }
    if (m_iTick < INT32_MAX) ++m_iTick;
    if (m_pCurrCell) setContentSize(m_pCurrCell->getContentSize());
}
