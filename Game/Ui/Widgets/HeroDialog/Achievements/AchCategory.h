#pragma once
// A row of the achievements page's category list
// (Ui::Achievements::CCategoryFrame): the category's icon and name, its
// completion percentage for the daily and monthly rotations
// (Ui::Achievements::CCategoryStatusFrame), and a highlight while it is
// the selected category or under the cursor. A click selects it.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

enum : uint32_t {
    ACH_CATEGORY_CHILD_HIGHLIGHT = 0,
    ACH_CATEGORY_CHILD_ICON = 1,
    ACH_CATEGORY_CHILD_NAME = 2,
    ACH_CATEGORY_CHILD_STATUS = 3,
    ACH_CATEGORY_ART_ICON = 155059,
    ACH_STATUS_CHILD_TEXT = 0,
    ACH_STATUS_TEXT_PERCENT = 48610,
};

// The whole percent of completed out of total, rounded down; 0 for no
// total.
uint32_t AchCategoryPercent(uint32_t completed, uint32_t total);

namespace Ui::Achievements {

class ICategoryFrame {
public:
    // 0 until set.
    virtual uint32_t GetCategoryId() const = 0;
    virtual void SetCategory(uint32_t categoryId) = 0;

protected:
    ~ICategoryFrame() = default;
};

class ICategoryStatusFrame {
public:
    // Shows the category's percentage; the same category again changes
    // nothing.
    virtual void SetCategory(uint32_t categoryId) = 0;
    // Reads the category's progress again.
    virtual void Refresh() = 0;

protected:
    ~ICategoryStatusFrame() = default;
};

}  // namespace Ui::Achievements

void AchCategoryProc(const FrameMsgHdr* hdr, void* param, void* out);
void AchCategoryStatusProc(const FrameMsgHdr* hdr, void* param, void* out);
