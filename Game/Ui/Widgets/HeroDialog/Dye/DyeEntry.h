#pragma once
// The swatches of the dye panel: an entry (Ui::Dye::CEntry) shows one dye,
// its selection, favourite mark and hover; a left click selects the dye in
// the dye service, a right click toggles it as a favourite. An entry group
// (Ui::Dye::CEntryGroup) is a title over a grid of entries, sorted by the
// service's sort order unless the group's style has DYE_ENTRY_STYLE_KEEP_ORDER
// (the favourites' group, which also never shows the favourite mark).
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Content {
class IColorDef;
}

// Style bit of a group and of its entries: keep the order entries came in
// and show no favourite mark.
inline constexpr uint32_t DYE_ENTRY_STYLE_KEEP_ORDER = 0x100;

enum : uint32_t {
    DYE_ENTRY_GROUP_CHILD_TITLE = 0,
    DYE_ENTRY_GROUP_CHILD_GRID = 1,
};

// The art of an entry (archive file ids, 32 x 32 artwork) and its cursor.
enum : uint32_t {
    DYE_ART_SWATCH_TURNED = 156863,
    DYE_ART_SWATCH = 156864,
    DYE_ART_SWATCH_CURSOR = 156167,
    DYE_ART_SWATCH_SELECTED = 156866,
    DYE_ART_SWATCH_HOVER = 156867,
    DYE_ART_SWATCH_FAVORITE = 156868,
};
inline constexpr float DYE_ENTRY_SIZE = 24;
inline constexpr uint32_t DYE_ENTRY_FAVORITE_TINT = 0xC8FFFFFF;

namespace Ui::Dye {

class IEntry {
public:
    // Follows the dye service and the favourites from then on.
    virtual void SetDye(const Content::IColorDef* dye) = 0;
    virtual const Content::IColorDef* GetDye() const = 0;

protected:
    ~IEntry() = default;
};

class IEntryGroup {
public:
    // A coded text; null asserts.
    virtual void SetTitle(const char16_t* title) = 0;
    // style: DYE_ENTRY_STYLE_KEEP_ORDER or 0.
    virtual void AddEntry(const Content::IColorDef* dye, uint32_t style) = 0;
    // The first entry of the dye goes.
    virtual void RemoveEntry(const Content::IColorDef* dye) = 0;
    // The entries' dyes in the grid's order, up to max; answers the count.
    virtual uint32_t GetEntryDyes(const Content::IColorDef** out, uint32_t max) const = 0;

protected:
    ~IEntryGroup() = default;
};

}  // namespace Ui::Dye

// Ui::Dye::CEntry; the create parameter is the dye, or null.
void DyeEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
// Ui::Dye::CEntryGroup; no create record.
void DyeEntryGroupProc(const FrameMsgHdr* hdr, void* param, void* out);
