#pragma once
// The points counter (Ui::CSkillPoints): how many skill points, or in trait
// mode trait points, the controlled player has not spent, as a number, an
// icon and, in the full form, a caption. The compact form drops the
// caption, shows a larger icon and a tool tip with the count while the
// cursor is over it. The counter follows the controlled player's skill and
// trait managers for as long as it exists. Owners create it with
// SkillPointsCreate (or SkillPointsProc, create parameter null) and switch
// its modes through Ui::ISkillPoints (CtlInstanceFromFrame); modes only
// switch on. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Ui {

enum : uint32_t {
    SKILL_POINTS_CHILD_ICON = 0,
    SKILL_POINTS_CHILD_TOOL_TIP = 1,
    SKILL_POINTS_CHILD_COUNT = 2,
    SKILL_POINTS_CHILD_CAPTION = 3,
    // The styles owners give the counter.
    SKILL_POINTS_STYLE_VIEW = 0x30,
    SKILL_POINTS_STYLE_COMPACT = 0x90,
    SKILL_POINTS_TEXT_NUMBER = 49780,
    SKILL_POINTS_TEXT_CAPTION_SKILL = 49688,
    SKILL_POINTS_TEXT_CAPTION_TRAIT = 49689,
    SKILL_POINTS_TEXT_TIP_SKILL = 49669,
    SKILL_POINTS_TEXT_TIP_TRAIT = 49670,
    SKILL_POINTS_ART_SKILL = 157173,
    SKILL_POINTS_ART_TRAIT = 157174,
};

inline constexpr uint32_t SKILL_POINTS_COLOR_ACTIVE = 0xFFFFFFFF;
inline constexpr uint32_t SKILL_POINTS_COLOR_INACTIVE = 0xFF7F7F7F;

class ISkillPoints {
public:
    // The icon lit and the count white, or both dimmed.
    virtual void SetActive(bool active) = 0;
    // Larger icon, a tool tip instead of the caption.
    virtual void SetCompact() = 0;
    // Counts the unspent trait points from now on.
    virtual void SetTraitMode() = 0;
    // What the counter shows now.
    virtual uint32_t GetPoints() const = 0;
    virtual bool IsTraitMode() const = 0;

protected:
    ~ISkillPoints() = default;
};

// The counter's icon (Ui::CPointsIcon): the point art of the counter's kind.
class IPointsIcon {
public:
    virtual void SetLit(bool lit) = 0;
    virtual void SetLarge() = 0;
    virtual void SetTraitArt() = 0;
    virtual bool IsLit() const = 0;

protected:
    ~IPointsIcon() = default;
};

}  // namespace Ui

// Ui::CSkillPoints; the create parameter is ignored.
void SkillPointsProc(const FrameMsgHdr* hdr, void* param, void* out);
// Creates a counter in skill mode under the parent; its interface, or null
// when the frame could not be made.
Ui::ISkillPoints* SkillPointsCreate(uint32_t parent, uint32_t childCode, uint32_t style);
