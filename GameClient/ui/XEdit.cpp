// XEdit: touch handling that opens the keyboard, the text field's delegate answers (length limit,
// trimming and look on close), and the password masking.
#include "GameClient/ui/XEdit.h"

#include <algorithm>

#include "GameClient/ui/LayoutValues.h"
#include "engine/base/Log.h"
#include "engine/scene/LabelTTF.h"
#include "engine/text/Utf8.h"

namespace {
const char* const kTag = "ui";
const char* const kDefaultFont = "Marker Felt";
constexpr float kDefaultFontSize = 30;
constexpr uint8_t kDimmedOpacity = 200;
}  // namespace

XEdit::XEdit() {
    m_pTextField = engine::TextFieldTTF::textFieldWithPlaceHolder("", kDefaultFont, kDefaultFontSize);
    // A null field is tolerated: the later methods test m_pTextField, so a box whose field could
    // not be made ignores edits.
    if (m_pTextField) {
        m_pTextField->setDelegate(this);
        m_pTextField->setColorSpaceHolder(m_colDefault);
        m_pTextField->setColor(m_colDefault);
        addChild(m_pTextField, 1);
    }
    m_pMeasureLabel = engine::LabelTTF::create("", kDefaultFont, kDefaultFontSize);
    if (m_pMeasureLabel) {
        // The label is never shown; it exists so that getContentWidth can read the size of the
        // last measured text.
        m_pMeasureLabel->setVisible(false);
        addChild(m_pMeasureLabel, 1);
    }
}

XEdit::~XEdit() {
    // The field may outlive the box (a script can hold it): it must not call back into it.
    if (m_pTextField) {
        // The delegate goes first, so that detaching the field cannot call
        // onTextFieldDetachWithIME on a box that is being destroyed.
        m_pTextField->setDelegate(nullptr);
        m_pTextField->detachWithIME();
    }
    m_pTextField = nullptr;
    m_pMeasureLabel = nullptr;
}

XEdit* XEdit::create() {
    auto* edit = new XEdit();
    edit->autorelease();
    return edit;
}

void XEdit::SetWindowText(const char* text) {
    if (!text) return;
    // Kept apart from the field because "the field's text equals the caption" is the test for an
    // untouched box in __ClearForInput, getString and hidePassword.
    m_strCaption = text;
    XWindow::SetWindowText(text);
    if (!m_pTextField) return;
    m_pTextField->setPlaceHolder(text);
    // The caption becomes real text of the field as well as its placeholder, replacing whatever
    // had been typed.
    m_pTextField->setString(text);
    // The caption shows dimmed until the box is tapped.
    if (!m_strCaption.empty()) {
        m_pTextField->setColor(m_colDefault);
        m_pTextField->setOpacity(kDimmedOpacity);
    }
}

const char* XEdit::GetWindowText() {
    // In a password box this is the row of asterisks once hidePassword has run; getString gives
    // the real text.
    return m_pTextField ? m_pTextField->getString().c_str() : XWindow::GetWindowText();
}

void XEdit::__PlaceField() {
    const engine::Size& size = getContentSize();
    // Both nodes sit at the middle, shifted right by the margin: a 200 x 40 box with the default
    // margin of 2 gives (102, 20).
    const engine::Point at(size.width * 0.5f + static_cast<float>(m_nMargin), size.height * 0.5f);
    if (m_pTextField) m_pTextField->setPosition(at);
    if (m_pMeasureLabel) m_pMeasureLabel->setPosition(at);
}

void XEdit::SetWindowPos(const engine::Rect& rect) {
    XWindow::SetWindowPos(rect);
    if (m_pTextField) m_pTextField->setDimensions(rect.size);
    // Comes after the base has handled the rectangle, because it works from getContentSize().
    __PlaceField();
}

void XEdit::SetMargin(int margin) {
    if (margin == m_nMargin) return;
    m_nMargin = margin;
    __PlaceField();
}

void XEdit::OnActivate(int on) {
    if (!on) onClickTrackNode(false);
}

void XEdit::__ClearForInput() {
    if (!m_pTextField) return;
    // Going through setString also restores the typed colour and full opacity and, in a password
    // box, empties the stored password, since hidePassword then finds no text.
    if (m_pTextField->getString() == m_strCaption || m_bPassword) setString("");
}

bool XEdit::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!IsEnabled()) return false;
    __ClearForInput();
    return XWindow::OnTouchBegan(touch, event);
}

bool XEdit::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    return XWindow::OnTouchEnded(touch, event);
}

bool XEdit::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!IsEnabled()) return false;
    // A read-only box leaves here, before the keyboard is attached and before the base's end
    // handling.
    if (m_bReadOnly == 1) return false;
    __ClearForInput();
    onClickTrackNode(true);
    return XWindow::OnTouchEnded(touch, event);
}

bool XEdit::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    return IsEnabled() ? XWindow::OnTouchCancelled(touch, event) : false;
}

void XEdit::onClickTrackNode(bool attach) {
    if (!m_pTextField) return;
    if (attach) {
        ENGINE_LOGD(kTag, "edit box %d: keyboard attach", getTag());
        m_pTextField->attachWithIME();
    } else {
        ENGINE_LOGD(kTag, "edit box %d: keyboard detach", getTag());
        m_pTextField->detachWithIME();
    }
}

bool XEdit::onTextFieldAttachWithIME(engine::TextFieldTTF* sender) {
    ENGINE_LOGD(kTag, "edit box %d: attach with the input method", getTag());
    return false;
}

// Trimming comes first, because its setString applies the typed look; _showDefault then dims an
// empty field again, and the width is measured from the text that is left.
bool XEdit::onTextFieldDetachWithIME(engine::TextFieldTTF* sender) {
    ENGINE_LOGD(kTag, "edit box %d: detach from the input method", getTag());
    _fixText();
    _showDefault();
    if (m_pMeasureLabel && m_pTextField) {
        // A password is measured as shown, so the real text is not kept in a second place.
        const std::string text = m_bPassword ? m_pTextField->getString() : getString();
        // A caption counts as no text, so an untouched box is measured as empty.
        m_pMeasureLabel->setString(text == m_strCaption ? "" : text);
    }
    return false;
}

bool XEdit::onTextFieldInsertText(engine::TextFieldTTF* sender, const char* text, int length) {
    // False hands the input to the field itself, so a leading newline is neither counted nor cut
    // here.
    if (!sender || !text || length <= 0 || text[0] == '\n') return false;
    const int count = sender->getCharCount();
    if (count >= m_nMaxLen) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "XEdit::onTextFieldInsertText__iCharCount__%d",
                         count);
        return true;
    }
    // A paste may hold more than the room left, or bytes that are not UTF-8: the part that fits
    // goes in, cut at a character boundary.
    const std::string insert(text, static_cast<size_t>(length));
    size_t keep = engine::utf8ValidPrefix(insert);
    // The check above makes the room at least 1, so the cast cannot wrap. With a limit of 10 and 8
    // characters present, "abcd" gives room 2 and keep 2.
    keep = engine::utf8FitChars(insert.substr(0, keep), static_cast<size_t>(m_nMaxLen - count));
    if (m_bPassword) {
        // One asterisk stands for one byte, so the field's size is the length of the password so
        // far. With 49 bytes used the room is 2, and a three-byte character is dropped whole.
        const size_t used = sender->getString().size();
        const size_t room = used < static_cast<size_t>(kPasswordBytes) ? kPasswordBytes - used : 0;
        keep = engine::utf8FitBytes(insert.substr(0, keep), room);
    }
    if (keep == insert.size()) return false;
    ENGINE_LOGW(kTag, "edit box %d: input of %d bytes cut to %zu (limit %d characters%s)", getTag(), length,
                keep, m_nMaxLen, m_bPassword ? ", password 51 bytes" : "");
    // Set on the field directly: XEdit::setString would zero m_nMaskedBytes, and hidePassword
    // would then store the old asterisks as the password. Returning true stops the field from
    // inserting the uncut text as well.
    if (keep > 0) sender->setString(sender->getString() + insert.substr(0, keep));
    return true;
}

bool XEdit::onTextFieldDeleteBackward(engine::TextFieldTTF* sender, const char* deletedText, int length) {
    // A deletion is refused when there is nothing to delete or the deleted text starts with a
    // newline.
    return !deletedText || length <= 0 || deletedText[0] == '\n';
}

std::string XEdit::getString() {
    if (!m_pTextField) return "";
    if (!m_bPassword) return m_pTextField->getString();
    if (m_pTextField->getString() == m_strCaption) return "";
    // Holds what the last hidePassword stored; characters typed since then are added on its next
    // run.
    return m_szPasswordText;
}

void XEdit::setString(const std::string& text) {
    if (!m_pTextField) return;
    m_pTextField->setColor(m_colText);
    m_pTextField->setOpacity(255);
    m_pTextField->setString(text);
    // Marks the whole new text as input. A count left at 6 would make hidePassword keep the six
    // old bytes in front of the new ones.
    m_nMaskedBytes = 0;
    // A password set from code is masked at once rather than on the next frame.
    if (m_bPassword) hidePassword();
}

void XEdit::SetPassword(int on) {
    m_bPassword = on;
    // Unscheduled first, so that turning the mode on twice does not leave two schedules.
    unschedule(schedule_selector(XEdit::hidePassword));
    if (on) schedule(schedule_selector(XEdit::hidePassword));
}

void XEdit::hidePassword(float) {
    if (!m_pTextField) return;
    const std::string& shown = m_pTextField->getString();
    // The caption stays readable. An empty caption must not match, or an emptied field would never
    // reach the reset below.
    if (shown == m_strCaption && !shown.empty()) return;
    if (shown.empty()) {
        m_szPasswordText[0] = '\0';
        m_nMaskedBytes = 0;
        return;
    }
    // The field only grows at its end and shrinks from it, so the bytes before m_nMaskedBytes are
    // masks and every later byte is new input, a typed "*" included.
    size_t stop = std::min<size_t>(shown.size(), kPasswordWorkBytes);
    // At most 51, so that the terminator written at index stop stays inside the 52-byte buffer.
    stop = std::min<size_t>(stop, kPasswordBytes);
    stop = std::min<size_t>(stop, m_nMaxLen < 0 ? 0 : static_cast<size_t>(m_nMaxLen) + 1);
    // Never keep part of a character.
    stop = engine::utf8BoundaryAtOrBelow(shown.data(), shown.size(), stop);
    // After a deletion the field is shorter than the mask count: with 6 masked and 5 left, masked
    // and stop are both 5, nothing is copied, and the terminator drops the sixth byte.
    const size_t masked = std::min<size_t>(static_cast<size_t>(m_nMaskedBytes), stop);
    // Example: "***ab" with 3 masked gives stop 5. Bytes 3 and 4 join the three already stored,
    // and the field becomes five asterisks.
    for (size_t i = masked; i < stop; ++i) m_szPasswordText[i] = shown[i];
    m_szPasswordText[stop] = '\0';
    m_nMaskedBytes = static_cast<int32_t>(stop);
    if (stop < shown.size()) {
        ENGINE_LOGW(kTag, "edit box %d: password of %zu bytes cut to %zu", getTag(), shown.size(), stop);
    }
    // Written back only when there was new input or a cut, so idle frames leave the field alone.
    if (masked < stop || stop < shown.size()) m_pTextField->setString(std::string(stop, '*'));
}

void XEdit::_fixText() {
    if (m_nWordNum <= 0) return;
    // Works on the real text of a password box; setString then stores the shortened password and
    // masks it again.
    const std::string text = getString();
    const size_t keep = engine::utf8FitChars(text, static_cast<size_t>(m_nWordNum));
    if (keep < text.size()) setString(text.substr(0, keep));
}

void XEdit::_showDefault() {
    if (!m_pTextField) return;
    // An emptied field with a caption shows the placeholder, so the dimmed look belongs to this
    // case.
    if (!m_strCaption.empty() && m_pTextField->getString().empty()) {
        m_pTextField->setColor(m_colDefault);
        m_pTextField->setColorSpaceHolder(m_colDefault);
        m_pTextField->setOpacity(kDimmedOpacity);
    } else {
        m_pTextField->setOpacity(255);
        m_pTextField->setColor(m_colText);
    }
}

void XEdit::SetFontName(const char* name) {
    if (name && m_pTextField) m_pTextField->setFontName(name);
}

const char* XEdit::GetFontName() {
    return m_pTextField ? m_pTextField->getFontName().c_str() : "";
}

void XEdit::SetFontSize(int size) {
    if (m_pTextField) m_pTextField->setFontSize(static_cast<float>(size));
}

int XEdit::GetFontSize() {
    return m_pTextField ? LayoutValues::truncate(m_pTextField->getFontSize()) : -1;
}

void XEdit::SetDimensions(const engine::Size& size) {
    if (m_pTextField) m_pTextField->setDimensions(size);
}

engine::Size XEdit::GetDimensions() {
    return m_pTextField ? m_pTextField->getDimensions() : engine::Size();
}

void XEdit::SetHorizontal(int alignment) {
    // Values outside 0 to 2 leave the alignment as it is, so the cast yields a valid enumerator.
    if (m_pTextField && alignment >= 0 && alignment <= 2)
        m_pTextField->setHorizontalAlignment(static_cast<engine::TextHAlignment>(alignment));
}

int XEdit::GetHorizontal() {
    return m_pTextField ? static_cast<int>(m_pTextField->getHorizontalAlignment()) : 0;
}

void XEdit::SetVertical(int alignment) {
    if (m_pTextField && alignment >= 0 && alignment <= 2)
        m_pTextField->setVerticalAlignment(static_cast<engine::TextVAlignment>(alignment));
}

int XEdit::GetVertical() {
    return m_pTextField ? static_cast<int>(m_pTextField->getVerticalAlignment()) : 0;
}

engine::Color3B XEdit::GetFontColor() {
    return m_pTextField ? m_pTextField->getColor() : engine::Color3B{0, 0, 0};
}

float XEdit::getContentWidth() {
    // Reads the hidden label, which is set when the keyboard closes, so typing does not change the
    // result until then.
    return m_pMeasureLabel ? m_pMeasureLabel->getContentSize().width : 0;
}
