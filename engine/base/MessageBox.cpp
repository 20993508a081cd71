// Message boxes: logged, recorded for tests, and shown by the window backend when one exists.
#include "engine/base/MessageBox.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
std::vector<MessageBoxRecord>& records() {
    static std::vector<MessageBoxRecord> shown;
    return shown;
}
std::function<void(const char*, const char*)>& presenter() {
    static std::function<void(const char*, const char*)> p;
    return p;
}
}  // namespace

// The same pointers serve as raw and readable text, so a null one ends up as an empty string in
// both roles.
void showMessageBox(const char* message, const char* title) {
    showMessageBox(message, title, message, title);
}

void showMessageBox(const char* message, const char* title, const char* textMessage, const char* textTitle) {
    if (!message) message = "";
    if (!title) title = "";
    // Must follow the two checks above: the fallback is then non-null, which the %s formats below
    // need.
    if (!textMessage) textMessage = message;
    if (!textTitle) textTitle = title;
    logPrint(LogPriority::Error, "msgbox", "%s: %s", textTitle, textMessage);
    // Recorded before the presenter runs, so a presenter that reads shownMessageBoxes() already
    // finds this box.
    records().push_back({message, title});
    if (presenter()) presenter()(textMessage, textTitle);
}

const std::vector<MessageBoxRecord>& shownMessageBoxes() {
    // This is the live list, not a copy: a later box or clear can invalidate references to its
    // elements.
    return records();
}

void clearShownMessageBoxes() {
    records().clear();
}

void setMessageBoxPresenter(std::function<void(const char*, const char*)> p) {
    presenter() = std::move(p);
}

}  // namespace engine
