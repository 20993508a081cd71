// Window 806: the update size prompt.
#include "GameClient/update/CPromptWnd.h"

#include "GameClient/ui/XLabelEx.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

// Turns a tap on one of two buttons into a number that outlives the window. Create() connects the
// buttons to onOk() and onCancel(); both end in __Answer(), which stores the answer here and then
// takes the prompt down. The result leaves through this global because the prompt object may be
// gone once the tap has been handled.
int32_t g_CPromptWnd_iState = 0;

namespace {
const char* const kTag = "update";
const int kPanel = 1;
// Looked up inside the panel, so this 1 does not clash with the panel's own id 1.
const int kCancelButton = 1;
const int kOkButton = 2;
const int kMessage = 3;
}  // namespace

CPromptWnd::~CPromptWnd() {
    __Unbind();
}

void CPromptWnd::__Unbind() {
    // The buttons may outlive the prompt (a tap in progress, the autorelease pool): they must not
    // call into it afterwards.
    if (XWindow* panel = FindWindowByID(kPanel)) {
        // Runs from __Answer() and again from the destructor; clearing a handler that is already
        // empty changes nothing.
        for (int id : {kOkButton, kCancelButton})
            if (XWindow* button = panel->FindWindowByID(id)) button->SetClickHandler(nullptr, nullptr);
    }
}

XMainWnd* CPromptWnd::createScreen() {
    return new CPromptWnd();
}

bool CPromptWnd::Create(CWndSysHelper* helper, XDesktop* parent, TiXmlElement* element) {
    if (!XMainWnd::Create(helper, parent, element)) return false;
    _bind();
    return init();
}

bool CPromptWnd::init() {
    ENGINE_LOGI(kTag, " CPromptWnd::init()_____________________________________");
    m_iState = 0;
    return true;
}

void CPromptWnd::_bind() {
    XWindow* panel = FindWindowByID(kPanel);
    XWindow* ok = panel ? panel->FindWindowByID(kOkButton) : nullptr;
    XWindow* cancel = panel ? panel->FindWindowByID(kCancelButton) : nullptr;
    if (ok) ok->SetClickHandler(this, xwindow_click_selector(CPromptWnd::onOk));
    if (cancel) cancel->SetClickHandler(this, xwindow_click_selector(CPromptWnd::onCancel));
    // A missing button is only logged: the prompt still opens, and whichever button was found
    // keeps working.
    if (!ok || !cancel)
        ENGINE_LOGW(kTag, "prompt %d has no buttons %d and %d in panel %d", getTag(), kOkButton,
                    kCancelButton, kPanel);
}

void CPromptWnd::setMessage(const std::string& text) {
    XWindow* panel = FindWindowByID(kPanel);
    // The cast also turns away a child 3 of another type, which then counts as no label.
    auto* label = dynamic_cast<XLabelEx*>(panel ? panel->FindWindowByID(kMessage) : nullptr);
    if (!label) {
        ENGINE_LOGW(kTag, "prompt %d has no message label", getTag());
        return;
    }
    label->setString(text);
}

void CPromptWnd::onOk(XWindow*) {
    __Answer(kAnswerUpdate);
}

void CPromptWnd::onCancel(XWindow*) {
    __Answer(kAnswerSkip);
}

void CPromptWnd::__Answer(int32_t answer) {
    g_CPromptWnd_iState = answer;
    // The tap that got here runs inside one of this prompt's buttons: keep both alive through it.
    engine::RefPtr<CPromptWnd> self(this);
    // The handlers go while the buttons can still be found under the panel, so a further tap
    // cannot overwrite the stored answer.
    __Unbind();
    removeFromParentAndCleanup(true);
}

bool CPromptWnd::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    return XMainWnd::OnTouchBegan(touch, event);
}

bool CPromptWnd::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    return XMainWnd::OnTouchMove(touch, event);
}

bool CPromptWnd::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    return XMainWnd::OnTouchEnded(touch, event);
}
