#pragma once
// The parts of the dye panel's header and list that tests and the header
// reach by child code. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Content {
class IColorDef;
}

enum : uint32_t {
    DYE_HEADER_CHILD_MENU = 0,
    DYE_HEADER_CHILD_FAVORITES = 1,
    DYE_HEADER_CHILD_BAR = 2,
    DYE_HEADER_CHILD_SORT_BUTTON = 3,
    DYE_HEADER_CHILD_SORT_NAME = 4,
};

enum : uint32_t {
    DYE_FAVORITES_CHILD_GROUP = 0,
    DYE_FAVORITES_CHILD_STAR = 1,
    DYE_FAVORITES_CHILD_TITLE = 2,
    DYE_FAVORITES_CHILD_HINT = 3,
};

// The texts of the header.
enum : uint32_t {
    DYE_TEXT_SORT_BUTTON = 47329,
    DYE_TEXT_FAVORITES = 47257,
    DYE_TEXT_NO_FAVORITES = 48631,
};

// The art of the header (archive file ids).
enum : uint32_t {
    DYE_ART_HEADER_BAR = 154960,
    DYE_ART_SORT_NORMAL = 157109,
    DYE_ART_SORT_HOVER = 157110,
    DYE_ART_SORT_PRESSED = 157111,
    DYE_ART_FAVORITES_STAR = 156331,
};

// The dye list shows at most this many unlocked dyes.
inline constexpr uint32_t DYE_LIST_MAX_DYES = 254;

namespace Ui::Dye {

class IEntryTray {
public:
    // The categories of the sort order the list was built with.
    virtual uint32_t GetCategoryCount() const = 0;

protected:
    ~IEntryTray() = default;
};

class IHeader {
public:
    // Opens the sort menu as the sort button does.
    virtual void OpenSortMenu() = 0;

protected:
    ~IHeader() = default;
};

}  // namespace Ui::Dye

// The favourites panel of the header; no create record.
void DyeFavoritesPanelProc(const FrameMsgHdr* hdr, void* param, void* out);
