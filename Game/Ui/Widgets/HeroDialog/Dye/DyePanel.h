#pragma once
// The dye panel of the equipment page's dye mode: a header with the
// favourite dyes and the sort order (Ui::Dye::CHeader), and under it a
// scroll view whose content is the list of the account's unlocked dyes in
// titled categories of the sort order (Ui::Dye::CEntryTray). A left click
// on a swatch selects the dye in the dye service, a right click toggles
// it as a favourite. Every state lives in the dye service; the widgets
// read it and send it requests.
//
// The equipment page hosts DyePanelProc as its inset view's content (no
// create parameter). DyeHeaderProc and DyeEntryTrayProc make the two parts
// alone. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

enum : uint32_t {
    DYE_PANEL_CHILD_HEADER = 0,
    DYE_PANEL_CHILD_VIEW = 1,
};

// The panel's backdrop, ARGB.
inline constexpr uint32_t DYE_PANEL_BACKDROP_COLOR = 0x64000000;

// The dye panel host: header and scrolled dye list.
void DyePanelProc(const FrameMsgHdr* hdr, void* param, void* out);
// Ui::Dye::CHeader: favourites, sort order name and sort menu button.
void DyeHeaderProc(const FrameMsgHdr* hdr, void* param, void* out);
// Ui::Dye::CEntryTray: the unlocked dyes grouped by the sort order.
void DyeEntryTrayProc(const FrameMsgHdr* hdr, void* param, void* out);
