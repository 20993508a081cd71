// XGrade: a rating row. A fixed number of items in a row, the first `grade` of them drawn with the
// full image and the rest with the empty image, each scaled to the item size. The two template
// images are given with SetGradeImages (files) or SetFullImage / SetEmptyImage (sprites). Created
// by scripts and native screens. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "GameClient/ui/XWindow.h"

class XGrade : public XWindow {
public:
    // Most items a row shows; larger counts are refused.
    static constexpr int kMaxItems = 100;

    XGrade() = default;
    // Releases the templates and the shown items.
    ~XGrade() override;
    static XGrade* create();

    // Stores the item count, 0..kMaxItems (others refused with a log line); no redraw.
    void SetMaxGrade(int count);
    int GetMaxGrade() const { return m_nMaxGrade; }
    // Stores the grade and redraws.
    void SetGrade(int grade);
    int GetGrade() const { return m_nGrade; }
    // Removes every shown item (with cleanup).
    void Remove();
    // Redraws: item i (0-based) at (i + 1) (width + space), height / 2, full below the grade.
    // Without both templates only the old items go (with a log line).
    void Renovate();

    // The templates (retained; only their texture and rectangle are used). Null clears.
    void SetFullImage(engine::Sprite* sprite);
    void SetEmptyImage(engine::Sprite* sprite);
    // Both templates from image files; false (templates unchanged) when either does not load.
    bool SetGradeImages(const char* fullFile, const char* emptyFile);
    // Item size and gap in points; sizes below 1 or above 4096 and negative gaps are refused.
    void SetItemSize(int width, int height);
    void SetItemSpace(int space);

    const std::vector<engine::Sprite*>& GetItems() const { return m_pItems; }

private:
    int32_t m_nMaxGrade = 5;
    int32_t m_nGrade = 3;
    engine::Sprite* m_pEmptyImage = nullptr;  // retained
    engine::Sprite* m_pFullImage = nullptr;   // retained
    int32_t m_nItemWidth = 50;
    int32_t m_nItemHeight = 50;
    int32_t m_nItemSpace = 10;
    std::vector<engine::Sprite*> m_pItems;  // retained
};
