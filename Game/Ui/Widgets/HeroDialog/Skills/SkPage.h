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

// The view procedure the page shows for a sub-tab (the traits page's comes
// from SkillsPageGetParts); a sub-tab outside 0 .. 2 takes the weapon
// skills view.
FFrameProc SkillsPageViewProc(uint32_t view);

// The host's create record: the view to show in the scrolling dialog frame.
struct SkillsPageHostRecord {
    FFrameProc pageProc;
};

// The three slot grids of the skills view: {slot kind, columns, title}.
struct SkillsViewGridRow {
    uint32_t slotKind;
    uint32_t columns;
    uint32_t title;
};
inline constexpr SkillsViewGridRow SKILLS_VIEW_GRIDS[] = {
    {2, 7, 49614},   // heal
    {14, 7, 49615},  // utility
    {0, 7, 49613},   // elite
};

enum : uint32_t {
    SKILLS_VIEW_CHILD_TITLE = 0,
    SKILLS_VIEW_CHILD_POINTS = 1,
    SKILLS_VIEW_CHILD_GRID_FIRST = 0x2000,
    WEAPON_SKILLS_VIEW_CHILD_GRID_FIRST = 1,
    SKILLS_VIEW_TEXT_TITLE = 49617,
    WEAPON_SKILLS_VIEW_TEXT_TITLE = 49643,
    SKILLS_VIEW_TEXT_STYLE = 9,
    SKILLS_VIEW_STYLE_CHILD = 0x30,
    SKILLS_PAGE_HOST_DIALOG_STYLE = 0x230,
    SKILLS_PAGE_HOST_VIEW_STYLE = 0x1000,
    // A skill of the skills view's grids sorts by this value.
    SKILLS_VIEW_SKILL_VALUE = 9,
};

// Whether the weapon skills view shows a grid for the weapon type of the
// profession (the bundles and the toy never get one).
bool WeaponSkillsViewShowsWeapon(uint32_t profession, uint32_t weaponType);

}  // namespace Ui::Skills

// Ui::Skills::CSkillTraitViewFrame, the page the hero window lists for its
// skills tab; the create parameter is ignored.
void SkillTraitViewProc(const FrameMsgHdr* hdr, void* param, void* out);
// The two skill views, shown by the page inside its host.
void SkillsViewProc(const FrameMsgHdr* hdr, void* param, void* out);
void WeaponSkillsViewProc(const FrameMsgHdr* hdr, void* param, void* out);
