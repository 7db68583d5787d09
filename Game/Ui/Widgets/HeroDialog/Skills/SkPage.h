#pragma once
// The skills and traits page, the hero window's second tab: the side bar at
// the left and one of three views beside it in a scrolling dialog frame:
// the skills view (heal, utility and elite skills in slot grids), the
// traits page and the weapon skills view (one grid per weapon type the
// profession wields). The view shown is the remembered sub-tab
// (HeroDialogPrefGetSkillsTab); the side bar writes it and the page
// follows every change of it, from wherever it comes. Client context thread
// only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Ui::Skills {

enum : uint32_t {
    SKILLS_VIEW_SKILLS = 0,
    SKILLS_VIEW_TRAITS = 1,
    SKILLS_VIEW_WEAPONS = 2,
    SKILLS_PAGE_CHILD_HOST = 0,
    SKILLS_PAGE_CHILD_SIDE_BAR = 1,
    SKILLS_PAGE_STYLE_CHILD = 0x10,
};

inline constexpr float SKILLS_PAGE_WIDTH = 960;
inline constexpr float SKILLS_PAGE_HEIGHT = 720;
inline constexpr float SKILLS_PAGE_SIDE_BAR_WIDTH = 235;

// The view procedure the page shows for a sub-tab; a sub-tab outside
// 0 .. 2 takes the weapon skills view.
FFrameProc SkillsPageViewProc(uint32_t view);

// The traits page's procedure, which the page shows as view 1 (an empty page
// until one is set). Null restores the empty page.
void SkillsPageSetTraitsProc(FFrameProc proc);

}  // namespace Ui::Skills

// Ui::Skills::CSkillTraitViewFrame, the page the hero window lists for its
// skills tab; the create parameter is ignored.
void SkillTraitViewProc(const FrameMsgHdr* hdr, void* param, void* out);
// The two skill views, shown by the page inside its host.
void SkillsViewProc(const FrameMsgHdr* hdr, void* param, void* out);
void WeaponSkillsViewProc(const FrameMsgHdr* hdr, void* param, void* out);
