// Member-function callback types used by the scheduler, call-function actions and the notification
// centre. A callback is a (target object, member function of the target's class) pair; the macros
// turn a derived class's member into the base-class form the engine stores.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Timer and per-frame callback; dt in seconds.
typedef void (Ref::*SEL_SCHEDULE)(float);
// Call-function callbacks without argument, with the acting node, with an object.
typedef void (Ref::*SEL_CallFunc)();
typedef void (Ref::*SEL_CallFuncN)(Node*);
typedef void (Ref::*SEL_CallFuncND)(Node*, void*);
typedef void (Ref::*SEL_CallFuncO)(Ref*);

}  // namespace engine

#define schedule_selector(X) static_cast<::engine::SEL_SCHEDULE>(&X)
#define callfunc_selector(X) static_cast<::engine::SEL_CallFunc>(&X)
#define callfuncN_selector(X) static_cast<::engine::SEL_CallFuncN>(&X)
#define callfuncND_selector(X) static_cast<::engine::SEL_CallFuncND>(&X)
#define callfuncO_selector(X) static_cast<::engine::SEL_CallFuncO>(&X)
