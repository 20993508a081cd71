// XSuperScrollViewDelegate: told by a scroll view when its content moves or zooms. Not owned by the
// view; a delegate destroyed while set is forgotten by the views it served. Scripts set a table of
// functions instead (see the binding).
#pragma once

#include "GameClient/containers/XScrollViewBase.h"

class XSuperScrollView;

class XSuperScrollViewDelegate : public XScrollDelegateLink {
public:
    ~XSuperScrollViewDelegate() override {}
    // After every change of the content offset (also during flings and animated offsets).
    virtual void scrollViewDidScroll(XSuperScrollView* view) {}
    // After every zoom request (the scale itself stays between the zoom limits).
    virtual void scrollViewDidZoom(XSuperScrollView* view) {}
};
