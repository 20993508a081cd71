// CAnimation: tick-driven frame playback (see the header).
#include "GameClient/anim/CAnimation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "GameClient/anim/CAnimateCell.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

namespace {

// Whether a cell shown for `ticks` ticks has run out: ticks >= the delay plus the extra, truncated
// toward zero. In double, so that any float (a script may set huge or odd delays) compares
// soundly; for a whole number t, t >= trunc(d) is t + 1 > d when d >= 0 and t >= d below (NaN: never).
bool cellRunOut(int32_t ticks, float delay, float extra) {
    const double d = static_cast<double>(delay) + static_cast<double>(extra);
    const double t = static_cast<double>(ticks);
    return d >= 0 ? t + 1.0 > d : t >= d;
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
    if (cell == m_pCurrCell) return;
    engine::assignRetained(m_pCurrCell, cell);
    m_uCurrPos = SIZE_MAX;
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
        auto* cell = CAnimateCell::from(child);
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

CAnimateCell* CAnimation::__CellAt(int position) const {
    const std::vector<engine::Node*>& children = getChildren();
    if (position >= 0 && static_cast<size_t>(position) < children.size())
        if (auto* cell = CAnimateCell::from(children[position])) return cell;
    // A cell count that does not match the children (a script changed them): rest on the last cell.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* cell = CAnimateCell::from(*it)) return cell;
    return nullptr;
}

void CAnimation::__ShowCell(CAnimateCell* cell, size_t position) {
    setCurrCell(cell);
    m_uCurrPos = position;
    cell->setVisible(true);
}

void CAnimation::update(float) {
    if (!m_pCurrCell) return;
    const std::vector<engine::Node*>& children = getChildren();
    // The walk over the cells, without visiting them when nothing changes: with the current cell
    // shown and its delay not run out, no cell of the walk does anything.
    if (!m_pCurrCell->isVisible()) {
        // Hidden from outside: the first cell visited becomes current.
        for (size_t i = 0; i < children.size(); ++i) {
            if (auto* first = CAnimateCell::from(children[i])) {
                __ShowCell(first, i);
                break;
            }
        }
    } else if (cellRunOut(m_iTick, m_pCurrCell->getDelay(), m_fSlowExtra)) {
        size_t at = m_uCurrPos;
        if (at >= children.size() || children[at] != m_pCurrCell)
            at = static_cast<size_t>(std::find(children.begin(), children.end(), m_pCurrCell) -
                                     children.begin());
        if (at < children.size()) {
            m_iTick = 0;
            m_pCurrCell->setVisible(false);
            // The next cell visited is shown; none after the last means a wrap (below).
            for (size_t i = at + 1; i < children.size(); ++i) {
                if (auto* next = CAnimateCell::from(children[i])) {
                    __ShowCell(next, i);
                    break;
                }
            }
        }
    }
    if (!m_pCurrCell->isVisible()) {
        // The last cell ran out: wrap to the first.
        size_t firstAt = 0;
        CAnimateCell* first = nullptr;
        for (; firstAt < children.size() && !first; ++firstAt) first = CAnimateCell::from(children[firstAt]);
        if (first) __ShowCell(first, firstAt - 1);
        if (m_iLoops != 0) {
            ++m_iCompleted;
            if (m_iCompleted >= m_iLoops) {
                if (first) first->setVisible(false);
                if (CAnimateCell* last = __CellAt(m_iCellCount - 1)) {
                    setCurrCell(last);
                    m_uCurrPos = SIZE_MAX;
                    last->setVisible(true);
                }
                stop();
                // Removal may drop the last reference to this animation.
                if (m_bRemoveSelf) {
                    engine::RefPtr<CAnimation> keepAlive(this);
                    removeFromParentAndCleanup(true);
                    return;
                }
                if (m_bRemoveAll && getParent()) {
                    engine::RefPtr<CAnimation> keepAlive(this);
                    getParent()->removeFromParentAndCleanup(true);
                    return;
                }
            }
            if (m_iCompleted > kMaxCycles) m_iCompleted = 0;
        }
    }
    if (m_iTick < INT32_MAX) ++m_iTick;
    if (m_pCurrCell && !(getContentSize() == m_pCurrCell->getContentSize()))
        setContentSize(m_pCurrCell->getContentSize());
}
