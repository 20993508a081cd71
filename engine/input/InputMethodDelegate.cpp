// Input-method delegates attach and detach through the dispatcher, and leave it when destroyed.
#include "engine/input/InputMethodDelegate.h"

#include "engine/input/InputMethodDispatcher.h"

namespace engine {

InputMethodDelegate::~InputMethodDelegate() {
    InputMethodDispatcher::instance().removeDelegate(this);
}

bool InputMethodDelegate::attachWithIME() {
    return InputMethodDispatcher::instance().attachDelegateWithIME(this);
}

bool InputMethodDelegate::detachWithIME() {
    return InputMethodDispatcher::instance().detachDelegateWithIME(this);
}

}  // namespace engine
