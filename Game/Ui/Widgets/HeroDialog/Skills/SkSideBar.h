#pragma once
// The skills page's side bar (Ui::Skills::CSkillsSideBar): two compact
// points counters at the top (unspent skill points left, trait points
// right) and three stacked buttons below them that choose the page's view:
// weapon skills, skills, traits. A button only writes the remembered
// sub-tab (HeroDialogLastSkillsTab); the side bar follows that preference
// like the page does, so the selected button and the lit counter always
// match the shown view. The traits button stays disabled until the
// character's level earns trait points and explains the level it needs.
// The page creates it with SkillsSideBarProc (no create parameter).
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Ui::Skills {

enum : uint32_t {
    SIDE_BAR_CHILD_WEAPONS = 0,
    SIDE_BAR_CHILD_SKILLS = 1,
    SIDE_BAR_CHILD_TRAITS = 2,
    SIDE_BAR_CHILD_SKILL_POINTS = 3,
    SIDE_BAR_CHILD_TRAIT_POINTS = 4,
    SIDE_BAR_STYLE_CHILD = 0x90,
    SIDE_BAR_TEXT_WEAPONS = 46308,
    SIDE_BAR_TEXT_SKILLS = 49648,
    SIDE_BAR_TEXT_TRAITS = 46799,
    // The disabled traits button's tool tip (tag 1: the level).
    SIDE_BAR_TEXT_TRAITS_LEVEL = 48288,
    SIDE_BAR_BUTTON_CHILD_LABEL = 0,
    SIDE_BAR_BUTTON_CHILD_TOOL_TIP = 1,
    SIDE_BAR_ART_BACKGROUND = 156073,
    SIDE_BAR_ART_HIGHLIGHT = 156071,
    SIDE_BAR_ART_HIGHLIGHT_MASK = 156072,
};

inline constexpr uint32_t SIDE_BAR_COLOR_DISABLED = 0xFF959595;
inline constexpr float SIDE_BAR_TWEEN_TIME = 0.25f;

class ISkillsSideBarButtonNotify {
public:
    virtual void OnButtonClicked(uint32_t childCode) = 0;

protected:
    ~ISkillsSideBarButtonNotify() = default;
};

class ISkillsSideBarButton {
public:
    using Notify = ISkillsSideBarButtonNotify;

    // Ignored while the button is disabled.
    virtual void SetSelected(bool selected) = 0;
    // A coded text; null asserts.
    virtual void SetTitle(const char16_t* title) = 0;
    // Enabled from now on only while the character's level earns trait points.
    virtual void MakeTraitsButton() = 0;
    virtual bool IsSelected() const = 0;
    virtual bool IsLit() const = 0;
    // The highlight's glow and fade values.
    virtual float GetGlow() const = 0;
    virtual float GetFade() const = 0;

protected:
    ~ISkillsSideBarButton() = default;
};

class ISkillsSideBar {
protected:
    ~ISkillsSideBar() = default;
};

// The view a side bar button writes into the remembered sub-tab; another
// child code asserts and answers the traits view.
uint32_t SkillsSideBarViewOfButton(uint32_t childCode);

}  // namespace Ui::Skills

void SkillsSideBarProc(const FrameMsgHdr* hdr, void* param, void* out);
