// Script forms of the text widgets' operations that take a text: tolua++ lets nil through as a
// null string, which the native std::string forms cannot take. A nil text becomes a script error
// naming the function, and the widget is left as it was. Called only by the generated binding.
#pragma once

class XEdit;
class XLabelEx;

namespace text_binding {

void setString(XLabelEx* self, const char* text);
void parserString(XLabelEx* self, const char* markup);
void parserString2(XLabelEx* self, const char* markup);
void setFontFile(XLabelEx* self, const char* file);
void setString(XEdit* self, const char* text);

}  // namespace text_binding
