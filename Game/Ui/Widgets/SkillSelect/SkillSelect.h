#pragma once
// The skill chooser: a grid select (Common/GridSelect.h) of skill icons
// from which the player picks one skill. It holds no rule of which skills
// are offered: its owner adds them one by one, marks at most one as the
// current choice and learns of the clicked skill through
// ISkillSelectNotify. Skills the character cannot use in its current
// surroundings show shaded but can still be chosen; hovering a cell opens
// the skill's tool tip; only the left button chooses.
//
// Owners create it as a child with SkillSelectProc, style
// SKILL_SELECT_STYLE (it holds FRAME_STYLE_NOTIFY) and their
// ISkillSelectNotify* as the create parameter, place it over the frame the grid unfolds from
// (its natural size is the current cell's), fill it through
// CtlInstanceFromFrame<Ui::ISkillSelect> and destroy it after a choice or
// when it closes. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
}

namespace Content {
class ISkillDef;
}

namespace Ui {

class ISkillSelectNotify {
public:
    // The chooser's frame, the chosen cell's skill and the value its owner
    // gave the cell.
    virtual void OnSkillSelected(uint32_t selectFrameId, const Content::ISkillDef* skillDef, uint32_t value) = 0;

protected:
    ~ISkillSelectNotify() = default;
};

class ISkillSelect {
public:
    using Notify = ISkillSelectNotify;

    // Adds a cell of the skill for the character with the owner's value.
    // A dimmed cell shows shaded; the current cell is never dimmed, and a
    // second current cell is refused by the grid (asserted, not added). A
    // locked cell shows the skill's lock. A null skill is the empty cell
    // (choosing it tells a null skill); a null character is refused with an
    // Error line.
    virtual void AddEntry(const Content::ISkillDef* skillDef, CharClient::CCharacter* character, uint32_t value,
                          bool dim, bool locked, bool isCurrent) = 0;
    // The grid's heading (a coded text); null removes it.
    virtual void SetTitle(const char16_t* title) = 0;
    // The number of cells added so far.
    virtual uint32_t GetEntryCount() const = 0;

protected:
    ~ISkillSelect() = default;
};

}  // namespace Ui

enum : uint32_t {
    SKILL_SELECT_STYLE = 0xB0,
    SKILL_SELECT_CHILD_GRID = 0,
    // The grid style the chooser shows.
    SKILL_SELECT_GRID_STYLE = 0,
    // A cell's children: the skill icon and the skill tool tip.
    SKILL_SELECT_ENTRY_CHILD_IMAGE = 0,
    SKILL_SELECT_ENTRY_CHILD_TOOL_TIP = 1,
    SKILL_SELECT_ENTRY_MOUSE_BUTTONS = 0x17,
    // The mouse button that chooses.
    SKILL_SELECT_BUTTON_LEFT = 0,
};

// Whether the character may use the skill in its current surroundings
// (its skill bar's mode: land, under water or on the water's surface, as
// ConstCharSkillIsUsableInLocale reads the skill's flags); a character
// without a skill bar counts as on land. False for a null skill.
bool SkillSelectIsUsableHere(const Content::ISkillDef* skillDef, CharClient::CCharacter* character);
// The character's surroundings as its skill bar reads them
// (CHAR_LOCALE_...); land without a character or skill bar.
uint32_t SkillSelectCharacterLocale(CharClient::CCharacter* character);
// Whether a press of the button on a cell chooses it: the left button on a
// cell that is not blocked.
bool SkillSelectPressChooses(uint32_t button, bool blocked);

void SkillSelectProc(const FrameMsgHdr* hdr, void* param, void* out);
