// Script forms of the text widgets' operations.
#include "GameClient/binding/TextScriptForms.h"

#include <string>

#include "GameClient/ui/XEdit.h"
#include "GameClient/ui/XLabelEx.h"
#include "engine/base/Assert.h"

namespace text_binding {

namespace {
// True when `text` may be used; otherwise a script error is raised for `function`.
bool present(const char* text, const char* function) {
    if (text) return true;
    const std::string message = std::string(function) + ": string expected, got nil";
    engine::scriptAssert(message.c_str(), __FILE__, function, __LINE__);
    return false;
}
}  // namespace

void setString(XLabelEx* self, const char* text) {
    if (present(text, "XLabelEx::setString")) self->setString(text);
}

void parserString(XLabelEx* self, const char* markup) {
    if (present(markup, "XLabelEx::parserString")) self->parserString(markup);
}

void parserString2(XLabelEx* self, const char* markup) {
    if (present(markup, "XLabelEx::parserString2")) self->parserString2(markup);
}

void setFontFile(XLabelEx* self, const char* file) {
    if (present(file, "XLabelEx::setFontFile")) self->setFontFile(file);
}

void setString(XEdit* self, const char* text) {
    if (present(text, "XEdit::setString")) self->setString(text);
}

}  // namespace text_binding
