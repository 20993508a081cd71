// XRadios: radio images and labels per slot, choice modes, removal that leaves a gap.
#include "GameClient/containers/XRadios.h"

#include "GameClient/ui/CaptionLabel.h"
#include "GameClient/ui/XLabel.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"

namespace {
// Draws each radio as two sprites at one position plus a text label, and shows its state by hiding
// one of the sprites. Images and labels sit in two parallel arrays, which run in opposite
// directions in a column; __LabelSlotOf translates between them. Count, direction and distances
// are read when images and labels are made, so they have to be set first. A touch goes from
// OnTouchBegan to SetButtonState, which updates sprites, label colour and m_nSelected.
const char* const kTag = "containers";
}  // namespace

XRadios::~XRadios() {
    for (Slot& slot : m_slots) slot = Slot();
    for (engine::LabelTTF*& label : m_pLabels) label = nullptr;
}

XRadios* XRadios::create() {
    auto* radios = new XRadios();
    radios->autorelease();
    return radios;
}

void XRadios::SetDirection(int direction) {
    if (direction != 0 && direction != 1) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "radios %d: direction %d refused", getTag(),
                         direction);
        return;
    }
    // Existing sprites and labels are not moved, but __LabelSlotOf uses the new direction at once,
    // so changing it later pairs radios with other labels.
    m_nDirection = direction;
}

void XRadios::SetChoseState(int state) {
    if (state != 0 && state != 1) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "radios %d: choose mode %d refused", getTag(),
                         state);
        return;
    }
    m_nChoseState = state;
}

void XRadios::SetDistance(int distance) {
    if (distance < 10) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "radios %d: distance %d refused", getTag(),
                         distance);
        return;
    }
    m_nDistance = distance;
}

void XRadios::SetRadioNum(int count) {
    // The count must stay within the arrays: the loops over m_slots and m_pLabels, and
    // isExistOfIndex, rely on it. No sprite is made or removed here.
    if (count < 0 || count > MAX_RADIOS_NUM) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "radios %d: %d radios refused (0..%d)", getTag(),
                         count, MAX_RADIOS_NUM);
        return;
    }
    m_nRadioNum = count;
}

// In a column of 4, radio 0 at the top has label slot 3 and radio 3 has slot 0. Applying the
// mapping twice gives the first number back.
int XRadios::__LabelSlotOf(int i) const {
    // In a row the labels follow the radios; in a column they were made bottom-up.
    return m_nDirection == 1 ? i : m_nRadioNum - 1 - i;
}

engine::Point XRadios::__RadioPosition(int n) const {
    // In floats: a distance from a layout may be as large as an int goes.
    const float step = static_cast<float>(m_nDistance);
    if (m_nDirection == 1) return engine::Point(static_cast<float>(n) * step, 0);
    // Radio 0 is on top and y grows upwards: three radios at distance 30 get y 60, 30 and 0.
    return engine::Point(0, static_cast<float>(m_nRadioNum - 1 - n) * step);
}

void XRadios::__SetImages(engine::Sprite* sprite, bool selected) {
    if (!sprite || !sprite->getTexture()) return;
    // The source may itself be one of the images removed in the loop, and its texture is read on
    // each pass.
    engine::RefPtr<engine::Sprite> keep(sprite);
    for (int n = m_nRadioNum - 1; n >= 0; --n) {
        engine::Sprite* image = engine::Sprite::createWithTexture(sprite->getTexture());
        if (!image) continue;
        image->setAnchorPoint(engine::Point(0, 0));
        engine::Sprite*& slot = selected ? m_slots[n].selected : m_slots[n].unselected;
        if (slot) removeChild(slot, true);  // clears the slot
        image->setPosition(__RadioPosition(n));
        // Both images of a radio share a position and neither is hidden here, so the one added
        // later covers the other until SetButtonState hides one.
        addChild(image);
        slot = image;
    }
}

void XRadios::SetBitmapSelect(engine::Sprite* sprite) {
    __SetImages(sprite, true);
}

void XRadios::SetBitmapUnSelect(engine::Sprite* sprite) {
    // The same test as in __SetImages, repeated so that a refused sprite does not remake the
    // labels and lose their texts.
    if (!sprite || !sprite->getTexture()) return;
    // Images come first because the labels are placed by the width of the unselected ones.
    __SetImages(sprite, false);
    __CreateLabels();
}

void XRadios::__CreateLabels() {
    for (int j = 0; j < m_nRadioNum; ++j) {
        // Labels of an earlier call would stay on screen, unreachable: they go.
        if (m_pLabels[j]) removeChild(m_pLabels[j], true);
        engine::LabelTTF* label =
            engine::LabelTTF::create("", XLabel::kDefaultFont, XLabel::kDefaultFontSize);
        if (!label) continue;
        label->setAnchorPoint(engine::Point(0, 0));
        // In a column image j is not the one beside label j, but the unselected images share one
        // texture and so one width.
        const float w = m_slots[j].unselected ? m_slots[j].unselected->getContentSize().width : 0;
        const auto ox = static_cast<float>(m_nInDisX), oy = static_cast<float>(m_nInDisY);
        // In a column of 3 with distance 30 and oy 2, label slots 0, 1 and 2 get y 2, 32 and 62,
        // so slot 0 sits beside radio 2 at the bottom.
        if (m_nDirection == 1)
            label->setPosition(
                j == 0 ? ox + w : (static_cast<float>(m_nDistance) + ox) * static_cast<float>(j) + w, oy);
        else
            label->setPosition(ox + w, oy + static_cast<float>(j) * static_cast<float>(m_nDistance));
        addChild(label);
        m_pLabels[j] = label;
    }
}

void XRadios::SetButtonState(int state, int i) {
    if (!isExistOfIndex(i) || (state != en_ButtonState_Select && state != en_ButtonState_UnSelect)) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "radios %d: state %d of radio %d refused", getTag(),
                         state, i);
        return;
    }
    Slot& slot = m_slots[i];
    engine::LabelTTF* label = m_pLabels[__LabelSlotOf(i)];
    if (state == en_ButtonState_Select) {
        // Without a selected image nothing changes; hiding the unselected one would leave the
        // radio blank.
        if (!slot.selected) return;
        slot.selected->setVisible(true);
        if (label) label->setColor(m_colSelect);
        if (slot.unselected) slot.unselected->setVisible(false);
        slot.state = en_ButtonState_Select;
        // The choice mode is not looked at here: the radio selected before stays selected unless
        // the caller deselects it, as OnTouchBegan does.
        m_nSelected = i;
    } else {
        if (!slot.unselected) return;
        slot.unselected->setVisible(true);
        if (label) label->setColor(m_colUnSelect);
        if (slot.selected) slot.selected->setVisible(false);
        // m_nSelected stays as it was, so GetIsSelected still names this radio if it was the last
        // one selected.
        slot.state = en_ButtonState_UnSelect;
    }
}

int XRadios::GetButtonState(int i) {
    return i >= 0 && i < MAX_RADIOS_NUM ? m_slots[i].state : en_ButtonState_UnSelect;
}

void XRadios::SetText(const char* text, int j) {
    // Here j is a label slot: in a column of 3, SetText with 0 writes beside radio 2, while
    // getLabelTTF(0) gives the label beside radio 0.
    if (!text || !isExistOfIndex(j) || !m_pLabels[j]) return;
    m_pLabels[j]->setString(text);
}

const char* XRadios::GetText(int j) {
    return isExistOfIndex(j) && m_pLabels[j] ? m_pLabels[j]->getString().c_str() : "";
}

void XRadios::SetFontName(const char* name) {
    for (engine::LabelTTF* label : m_pLabels) caption::setFontName(label, name);
}

void XRadios::SetFontSize(int size) {
    for (engine::LabelTTF* label : m_pLabels) caption::setFontSize(label, size);
}

void XRadios::SetFontColor(const engine::Color3B& color) {
    for (engine::LabelTTF* label : m_pLabels) caption::setFontColor(label, color);
    // With both colours equal, selecting no longer changes the text colour until one of them is
    // set again.
    m_colSelect = m_colUnSelect = color;
}

void XRadios::SetFontColor(const engine::Color3B& color, int j) {
    // The two state colours are not changed, so the next SetButtonState on the radio beside this
    // label replaces the colour.
    if (isExistOfIndex(j)) caption::setFontColor(m_pLabels[j], color);
}

const char* XRadios::GetFontName() {
    return caption::getFontName(m_pLabels[0]);
}

int XRadios::GetFontSize() {
    return caption::getFontSize(m_pLabels[0]);
}

engine::Color3B XRadios::GetFontColor() {
    return caption::getFontColor(m_pLabels[0]);
}

engine::LabelTTF* XRadios::getLabelTTF(int i) {
    return isExistOfIndex(i) ? m_pLabels[__LabelSlotOf(i)] : nullptr;
}

engine::Sprite* XRadios::getSelectedSpr(int i) {
    return isExistOfIndex(i) ? m_slots[i].selected : nullptr;
}

engine::Sprite* XRadios::getUnselectedSpr(int i) {
    return isExistOfIndex(i) ? m_slots[i].unselected : nullptr;
}

void XRadios::removeOfItem(int i) {
    if (!isExistOfIndex(i)) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "radios %d: no radio %d to remove", getTag(), i);
        return;
    }
    // Read before the count drops, because the column mapping depends on it: radio 1 of 4 has
    // label slot 2, but with a count of 3 it would give 1.
    const int labelSlot = __LabelSlotOf(i);
    if (m_slots[i].selected) removeChild(m_slots[i].selected, true);
    if (m_slots[i].unselected) removeChild(m_slots[i].unselected, true);
    if (m_pLabels[labelSlot]) removeChild(m_pLabels[labelSlot], true);
    // The selected index follows its radio; a removed radio is no longer selected.
    if (m_nSelected == i)
        m_nSelected = -1;
    else if (m_nSelected > i)
        --m_nSelected;
    for (int k = i; k < m_nRadioNum - 1; ++k) {
        m_slots[k] = m_slots[k + 1];
        // A selected radio that shifts down becomes the selected index; with several of them the
        // last one wins.
        if (m_slots[k].state == en_ButtonState_Select) m_nSelected = k;
    }
    m_slots[m_nRadioNum - 1] = Slot();
    // Labels close up in their own numbering. Removing radio 1 from a column of 4 frees label slot
    // 2; slot 3, beside radio 0, moves to 2, which is what the mapping gives radio 0 once the
    // count is 3.
    for (int k = labelSlot; k < m_nRadioNum - 1; ++k) m_pLabels[k] = m_pLabels[k + 1];
    m_pLabels[m_nRadioNum - 1] = nullptr;
    --m_nRadioNum;
}

int XRadios::GetWindowType() {
    return WT_RADIO;
}

bool XRadios::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;
    const engine::Point local = convertToNodeSpace(touch->getLocation());
    if (!IsEnabled()) return false;
    for (int i = 0; i < m_nRadioNum; ++i) {
        // The unselected image sets the hit box even while it is hidden; a radio without one
        // cannot be touched.
        engine::Sprite* image = m_slots[i].unselected;
        if (!image) continue;
        engine::LabelTTF* label = m_pLabels[__LabelSlotOf(i)];
        const engine::Size& size = image->getContentSize();
        // The label is part of the target: an image 20 wide with a label 60 wide gives a box 80
        // wide, as high as the image.
        const float width = size.width + (label ? label->getContentSize().width : 0);
        if (!engine::Rect(image->getPosition(), engine::Size(width, size.height)).containsPoint(local))
            continue;
        if (m_slots[i].state == en_ButtonState_UnSelect) {
            // The old radio goes first, because selecting the new one overwrites m_nSelected.
            if (m_nChoseState == 0 && m_nSelected >= 0) SetButtonState(en_ButtonState_UnSelect, m_nSelected);
            SetButtonState(en_ButtonState_Select, i);
        } else if (m_nChoseState == 1) {
            // Reached only in multiple choice. In single choice a touch on the selected radio
            // changes nothing, so it stays selected.
            SetButtonState(en_ButtonState_UnSelect, i);
        }
    }
    return XWindow::OnTouchBegan(touch, event);
}

bool XRadios::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    return IsEnabled() ? XWindow::OnTouchEnded(touch, event) : false;
}

void XRadios::__Forget(engine::Node* child) {
    // Compares addresses only, so a node that is neither image nor label changes nothing. The
    // state of the slot is kept.
    for (Slot& slot : m_slots) {
        if (slot.selected == child) slot.selected = nullptr;
        if (slot.unselected == child) slot.unselected = nullptr;
    }
    for (engine::LabelTTF*& label : m_pLabels)
        if (label == child) label = nullptr;
}

void XRadios::removeChild(engine::Node* child, bool cleanup) {
    if (!child) return;
    __Forget(child);
    XWindow::removeChild(child, cleanup);
}

void XRadios::removeAllChildrenWithCleanup(bool cleanup) {
    // States and count stay, so isExistOfIndex still accepts these radios although their images
    // are null; other methods test the pointers for that reason.
    for (Slot& slot : m_slots) slot.selected = slot.unselected = nullptr;
    for (engine::LabelTTF*& label : m_pLabels) label = nullptr;
    XWindow::removeAllChildrenWithCleanup(cleanup);
}
