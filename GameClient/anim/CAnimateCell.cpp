// CAnimateCell: a frame of a CAnimation (see the header).
#include "GameClient/anim/CAnimateCell.h"

CAnimateCell* CAnimateCell::create() {
    auto* cell = new CAnimateCell();
    if (!cell->init()) {
        cell->release();
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

CAnimateCell::~CAnimateCell() = default;
