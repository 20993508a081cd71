// XPageDelegate: told by a page view when its content moves (not during the slide, which moves the
// container directly) or zooms. Not owned by the view; a delegate destroyed while set is forgotten.
#pragma once

#include "GameClient/containers/XScrollViewBase.h"

class XPage;

class XPageDelegate : public XScrollDelegateLink {
public:
    ~XPageDelegate() override {}
    virtual void scrollViewDidScroll(XPage* view) {}
    virtual void scrollViewDidZoom(XPage* view) {}
};
