#pragma once
// The skill, learning and trait tool tips: contents that widgets open with
// CtlDialogCreateToolTip (Game/Ui/Controls/CtlTooltip.h) or, simpler, with
// the Open functions below.
//
// - The skill tool tip (SkillTipFrameProc, Ui::ISkillTipFrame) hosts the
//   skill description block (SkillDescription.h) and keeps it current for
//   one character: it listens to the character's core stats, endurance,
//   skill bar and skill manager while it shows a character.
// - The learning tool tip (SkillTipLearningFrameProc,
//   Ui::ISkillTipLearningFrame): the name of the skill a weapon slot is
//   still learning and the progress in percent.
// - The trait tool tip (TraitTipFrameProc, create parameter
//   TraitTipCreateParam): a trait shown as a skill (Ui::CTraitToSkillDefWrapper)
//   in a skill tool tip.
//
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
}

namespace Content {
class ISkillDef;
class ITraitDef;
}  // namespace Content

enum : uint32_t {
    // The skill tool tip's child 0: the description block.
    SKILL_TIP_CHILD_DESCRIPTION = 0,
    // The learning tool tip's child 0: its text.
    SKILL_TIP_LEARNING_CHILD_TEXT = 0,
    // The trait tool tip's child 0: the skill tool tip.
    TRAIT_TIP_CHILD_SKILL_TIP = 0,
    // A tool tip that shows no skill-bar slot.
    SKILL_TIP_NO_SLOT = 17,
};

namespace Ui {

class ISkillTipFrame {
public:
    // A given skill, no slot. A null character shows the default snapshot.
    virtual void SetSkill(CharClient::CCharacter* character, const Content::ISkillDef* skillDef) = 0;
    // The skill of a skill-bar slot 0..16 of the character.
    virtual void SetSkillbarSlot(CharClient::CCharacter* character, uint32_t skillbarSlot) = 0;

    // What it shows, for owners and tests.
    virtual CharClient::CCharacter* GetCharacter() const = 0;
    virtual const Content::ISkillDef* GetSkill() const = 0;
    virtual uint32_t GetSkillbarSlot() const = 0;

protected:
    ~ISkillTipFrame() = default;
};

class ISkillTipLearningFrame {
public:
    // Once per tip: a weapon slot of a player character.
    virtual void SetSkillbarSlot(CharClient::CCharacter* character, uint32_t skillbarSlot) = 0;

protected:
    ~ISkillTipLearningFrame() = default;
};

}  // namespace Ui

// The trait tool tip's create record.
struct TraitTipCreateParam {
    const Content::ITraitDef* traitDef;
    CharClient::CCharacter* character;
};

void SkillTipFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void SkillTipLearningFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void TraitTipFrameProc(const FrameMsgHdr* hdr, void* param, void* out);

// Opens a tool tip as the child of the code under the parent and sets it
// up; each answers the tool-tip dialog's id (0 when none was made).
uint32_t SkillTipOpen(uint32_t parentId, uint32_t childCode, CharClient::CCharacter* character,
                      const Content::ISkillDef* skillDef);
uint32_t SkillTipOpenForSlot(uint32_t parentId, uint32_t childCode, CharClient::CCharacter* character,
                             uint32_t skillbarSlot);
uint32_t SkillTipLearningOpen(uint32_t parentId, uint32_t childCode, CharClient::CCharacter* character,
                              uint32_t skillbarSlot);
uint32_t TraitTipOpen(uint32_t parentId, uint32_t childCode, const TraitTipCreateParam& param);

// The learning tool tip's text: the skill's name and the whole percent of
// the progress (0..1; outside it is clamped).
const char16_t* SkillTipLearningText(const Content::ISkillDef* skillDef, float progress);

// The content frame of a tool-tip dialog the functions above opened; 0
// when there is none.
uint32_t SkillTipGetContent(uint32_t dialogId);
