// The engine's message box: logged at error priority under "msgbox", recorded for tests, and
// shown by the host's presenter when one is installed (a real dialog when windowed).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct MessageBoxRecord {
    std::string message;
    std::string title;
};

void showMessageBox(const char* message, const char* title);
// A box whose texts are kept in another encoding (the client's GBK messages): the record keeps the
// given bytes, the log and the presenter get `textMessage` / `textTitle`, their UTF-8 form.
void showMessageBox(const char* message, const char* title, const char* textMessage, const char* textTitle);

// Every box shown since the last clear, oldest first (main thread only).
const std::vector<MessageBoxRecord>& shownMessageBoxes();
void clearShownMessageBoxes();

// The host's presenter; empty to remove.
void setMessageBoxPresenter(std::function<void(const char* message, const char* title)> presenter);

}  // namespace engine
