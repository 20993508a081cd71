// CPromptWnd: window 806, the yes/no prompt the update window opens before a large download.
// Button 2 of panel 1 answers "update", button 1 "skip"; the answer goes to g_CPromptWnd_iState
// and the prompt removes itself. Child 3 of panel 1 is the message (rich text). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "GameClient/ui/XMainWnd.h"

// The prompt's answer: 0 before any, 2 after "update", 1 after "skip". Only the prompt writes it.
extern int32_t g_CPromptWnd_iState;

class CPromptWnd : public XMainWnd {
public:
    static constexpr int32_t kAnswerNone = 0;
    static constexpr int32_t kAnswerSkip = 1;
    static constexpr int32_t kAnswerUpdate = 2;

    CPromptWnd() = default;
    ~CPromptWnd() override;
    // The window manager's factory for window 806.
    static XMainWnd* createScreen();

    // Builds the prompt from its layout element, binds the buttons and runs init().
    bool Create(CWndSysHelper* helper, XDesktop* parent, TiXmlElement* element) override;
    bool init() override;

    void setState(int32_t state) { m_iState = state; }
    int32_t getState() const { return m_iState; }
    // The message (child 3 of panel 1); nothing without that label.
    void setMessage(const std::string& text);
    void onOk(XWindow* sender);
    void onCancel(XWindow* sender);

    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    void _bind();
    void __Answer(int32_t answer);
    void __Unbind();

    int32_t m_iState = 0;
};
