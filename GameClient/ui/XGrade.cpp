// XGrade: a row of full and empty items made from two template images.
#include "GameClient/ui/XGrade.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace {
// Keeps a row of sprites that is thrown away and rebuilt as a whole on each redraw. The setters
// for count, size, gap and templates only store their values, and SetGrade is the one setter that
// redraws through Renovate. So set the rest first and the grade last, or call Renovate afterwards.
// The row holds its own reference to each shown item and to both templates, and gives them back in
// Remove, on replacement or in the destructor.
const char* const kTag = "ui";

// Retains the new sprite before releasing the old one, and returns early when both are the same,
// so the count never dips in between.
void replaceTemplate(engine::Sprite*& slot, engine::Sprite* sprite) {
    if (sprite == slot) return;
    if (sprite) sprite->retain();
    if (slot) slot->release();
    slot = sprite;
}
}  // namespace

XGrade::~XGrade() {
    for (engine::Sprite* item : m_pItems) item->release();
    m_pItems.clear();
    replaceTemplate(m_pEmptyImage, nullptr);
    replaceTemplate(m_pFullImage, nullptr);
}

XGrade* XGrade::create() {
    auto* grade = new XGrade();
    grade->autorelease();
    return grade;
}

void XGrade::SetMaxGrade(int count) {
    if (count < 0 || count > kMaxItems) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "rating row %d: %d items refused (0..%d)", getTag(),
                         count, kMaxItems);
        return;
    }
    m_nMaxGrade = count;
}

// The grade is not clamped: one above the item count fills the whole row, and a negative one
// leaves every item empty.
void XGrade::SetGrade(int grade) {
    m_nGrade = grade;
    Renovate();
}

void XGrade::Remove() {
    std::vector<engine::Sprite*> items;
    // The list is emptied before any child is removed, so m_pItems never holds an item that is
    // already released. The parent test skips items that have since left this row.
    items.swap(m_pItems);
    for (engine::Sprite* item : items) {
        if (item->getParent() == this) removeChild(item, true);
        item->release();
    }
}

void XGrade::Renovate() {
    Remove();
    if (!m_pFullImage || !m_pEmptyImage) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "rating row %d: no %s image", getTag(),
                         m_pFullImage ? "empty" : "full");
        return;
    }
    int x = 0;
    for (int i = 0; i < m_nMaxGrade; ++i) {
        engine::Sprite* model = i < m_nGrade ? m_pFullImage : m_pEmptyImage;
        engine::Sprite* item =
            engine::Sprite::createWithTexture(model->getTexture(), model->getTextureRect());
        // A failed item is skipped before x advances, so the next one takes its place without a
        // hole.
        if (!item) continue;
        // With the defaults (width 50, gap 10, 5 items, grade 3), x runs 60, 120, 180, 240, 300;
        // the first three are full.
        x += m_nItemWidth + m_nItemSpace;
        item->setPosition(static_cast<float>(x), static_cast<float>(m_nItemHeight / 2));
        const engine::Size& size = item->getContentSize();
        // Each axis scales by itself, so proportions may change: a 100x25 texture in a 50x50 item
        // gets 0.5 and 2. The tests avoid dividing by zero.
        if (size.width > 0) item->setScaleX(static_cast<float>(m_nItemWidth) / size.width);
        if (size.height > 0) item->setScaleY(static_cast<float>(m_nItemHeight) / size.height);
        item->retain();
        m_pItems.push_back(item);
        addChild(item);
    }
}

void XGrade::SetFullImage(engine::Sprite* sprite) {
    replaceTemplate(m_pFullImage, sprite);
}

void XGrade::SetEmptyImage(engine::Sprite* sprite) {
    replaceTemplate(m_pEmptyImage, sprite);
}

bool XGrade::SetGradeImages(const char* fullFile, const char* emptyFile) {
    engine::Sprite* full = fullFile && *fullFile ? engine::Sprite::create(fullFile) : nullptr;
    engine::Sprite* empty = emptyFile && *emptyFile ? engine::Sprite::create(emptyFile) : nullptr;
    // Both files are loaded before either template is touched, so one failure cannot leave a mixed
    // pair.
    if (!full || !empty) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "rating row %d: images '%s' and '%s' refused",
                         getTag(), fullFile ? fullFile : "", emptyFile ? emptyFile : "");
        return false;
    }
    SetFullImage(full);
    SetEmptyImage(empty);
    return true;
}

void XGrade::SetItemSize(int width, int height) {
    if (width < 1 || height < 1 || width > 4096 || height > 4096) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "rating row %d: item size %dx%d refused", getTag(),
                         width, height);
        return;
    }
    m_nItemWidth = width;
    m_nItemHeight = height;
}

void XGrade::SetItemSpace(int space) {
    if (space < 0 || space > 4096) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "rating row %d: item gap %d refused", getTag(),
                         space);
        return;
    }
    m_nItemSpace = space;
}
