#pragma once
// The skill description block: the body of every skill tool tip. A header
// line with the skill's name and up to three cost icons (endurance,
// resource, recharge), the summary text under it, then one fact line per
// skill fact (damage, healing, buffs, durations, ranges ...), every value
// computed for a character's stats snapshot (SkillDescriptionStats.h).
//
// The skill tool tip creates the root as its child 0 with
// SKILL_DESCRIPTION_STYLE and its own ITFrameNotify as the create
// parameter, then drives it through ISkillDescriptionRoot::SetSkill again
// whenever the skill or the stats may have changed; the block rebuilds only
// when the skill or the snapshot differ. Nothing here subscribes to
// anything. A fact of no known data kind, an area type past 0..9 and an
// interact type past 0..6 get no line; what a skill's lines could not show
// is told in one Warning line per skill. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/SkillDescription/SkillDescriptionStats.h"

#include <cstdint>

namespace Content {
class ISkillDef;
class ISkillDescriptionFact;
}  // namespace Content

enum : uint32_t {
    SKILL_DESCRIPTION_STYLE = 0xB0,

    // The root's children: the cost icons, the name, the summary, and the
    // fact lines from 1 on.
    SKILL_DESCRIPTION_CHILD_COST = 0,
    SKILL_DESCRIPTION_CHILD_FACT_FIRST = 1,
    SKILL_DESCRIPTION_CHILD_NAME = 1002,
    SKILL_DESCRIPTION_CHILD_SUMMARY = 1003,

    // The cost frame's icons and each icon's children.
    SKILL_DESCRIPTION_COST_ENDURANCE = 0,
    SKILL_DESCRIPTION_COST_RESOURCE = 1,
    SKILL_DESCRIPTION_COST_RECHARGE = 2,
    SKILL_DESCRIPTION_COST_ICONS = 3,
    SKILL_DESCRIPTION_COST_ICON_CHILD_IMAGE = 0,
    SKILL_DESCRIPTION_COST_ICON_CHILD_TEXT = 1,

    // A fact line's children.
    SKILL_DESCRIPTION_FACT_CHILD_TEXT = 0,
    SKILL_DESCRIPTION_FACT_CHILD_COUNT = 1,
    SKILL_DESCRIPTION_FACT_CHILD_IMAGE = 2,

    // Art (archive file ids of icon textures).
    SKILL_DESCRIPTION_ART_ENDURANCE = 156647,
    SKILL_DESCRIPTION_ART_RESOURCE = 156649,
    SKILL_DESCRIPTION_ART_RECHARGE = 156651,

    // The widest a fact line or the header is laid out.
    SKILL_DESCRIPTION_MAX_WIDTH = 300,
};

namespace Ui::SkillDescription {

class ISkillDescriptionRoot {
public:
    // Null shows empty texts and no facts.
    virtual void SetSkill(const Content::ISkillDef* skillDef, const SkillDescriptionStats& stats) = 0;

protected:
    ~ISkillDescriptionRoot() = default;
};

class ISkillDescriptionName {
public:
    virtual void SetSkill(const Content::ISkillDef* skillDef) = 0;

protected:
    ~ISkillDescriptionName() = default;
};

class ISkillDescriptionCost {
public:
    virtual void SetSkill(const Content::ISkillDef* skillDef, const SkillDescriptionStats& stats) = 0;

protected:
    ~ISkillDescriptionCost() = default;
};

class ISkillDescriptionCostIcon {
public:
    virtual void SetIcon(uint32_t iconRef) = 0;
    virtual void SetInteger(uint32_t n) = 0;
    virtual void SetSeconds(float seconds) = 0;

protected:
    ~ISkillDescriptionCostIcon() = default;
};

class ISkillDescriptionSummary {
public:
    virtual void SetSkill(const Content::ISkillDef* skillDef) = 0;

protected:
    ~ISkillDescriptionSummary() = default;
};

}  // namespace Ui::SkillDescription

namespace Ui {

// One line: an icon, "name: value" and for buffs a stack count over the
// icon. Each setter shows exactly one thing and does nothing when its
// inputs equal what the line shows.
class ISkillDescriptionFact {
public:
    virtual void SetFlag(const Content::ISkillDef* skillDef, uint32_t flag, const SkillDescriptionStats& stats) = 0;
    virtual void SetInteractType(const Content::ISkillDef* skillDef, uint32_t interactType,
                                 const SkillDescriptionStats& stats) = 0;
    virtual void SetAreaType(const Content::ISkillDef* skillDef, uint32_t areaType,
                             const SkillDescriptionStats& stats) = 0;
    virtual void SetFact(const Content::ISkillDescriptionFact* fact, const SkillDescriptionStats& stats) = 0;
    virtual void SetSkillFact(const Content::ISkillDef* skillDef, const Content::ISkillDescriptionFact* fact,
                              const SkillDescriptionStats& stats) = 0;
    virtual void SetRange(const Content::ISkillDef* skillDef, const SkillDescriptionStats& stats) = 0;

    // What the line shows, for owners and tests: its coded text, the icon's
    // art file name (empty for none), the stack count, and the fault bits
    // of what it could not show (SkillFact.h).
    virtual const char16_t* GetText() const = 0;
    virtual const char16_t* GetIconName() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetFaults() const = 0;

protected:
    ~ISkillDescriptionFact() = default;
};

}  // namespace Ui

void SkillDescriptionRootProc(const FrameMsgHdr* hdr, void* param, void* out);
void SkillDescriptionNameProc(const FrameMsgHdr* hdr, void* param, void* out);
void SkillDescriptionSummaryProc(const FrameMsgHdr* hdr, void* param, void* out);
void SkillDescriptionCostProc(const FrameMsgHdr* hdr, void* param, void* out);
void SkillDescriptionCostIconProc(const FrameMsgHdr* hdr, void* param, void* out);
void SkillDescriptionFactProc(const FrameMsgHdr* hdr, void* param, void* out);
