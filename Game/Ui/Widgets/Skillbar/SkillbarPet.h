#pragma once
// The ranger pet's bar beside the skill bar: a button that opens the pet
// window, a command button (kennel command 0 at the current selection), the
// pet's special skill (kennel command 2, by mouse or the key of control
// 193), a behaviour-mode button and the pet swap button with its cooldown
// sweep. In pet state 4 the command and mode buttons and the special skill
// give way to one replacement button that swaps the pet. Every command goes
// through the character's kennel (CharClient::CKennel).
//
// Parents create it with SkillbarPetProc, no create parameter, and bind the
// character with control message 72 (the pointer itself, null for none).
// Without a character or kennel the bar shows only the pet window button.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
class CKennel;
}  // namespace CharClient

namespace Content {
class ISkillDef;
}

enum : uint32_t {
    SKILLBAR_PET_MSG_SET_CHARACTER = 72,
    SKILLBAR_PET_CHILD_WINDOW = 0,
    SKILLBAR_PET_CHILD_COMMAND = 1,
    SKILLBAR_PET_CHILD_REPLACEMENT = 2,
    SKILLBAR_PET_CHILD_MODE = 3,
    SKILLBAR_PET_CHILD_SWAP = 4,
    SKILLBAR_PET_CHILD_COOLDOWN = 5,
    SKILLBAR_PET_CHILD_SPECIAL = 6,
    // The pet state in which the replacement button stands alone.
    SKILLBAR_PET_STATE_REPLACED = 4,
    // Kennel commands: the command button's and the special skill's.
    SKILLBAR_PET_COMMAND_ATTACK = 0,
    SKILLBAR_PET_COMMAND_SPECIAL = 2,
    // The controls: skill-bar slots 12 to 15.
    SKILLBAR_PET_CONTROL_COMMAND = 192,
    SKILLBAR_PET_CONTROL_SPECIAL = 193,
    SKILLBAR_PET_CONTROL_MODE = 194,
    SKILLBAR_PET_CONTROL_SWAP = 195,
    // The pet's skill-bar slot of its special skill.
    SKILLBAR_PET_SPECIAL_SLOT = 11,
    SKILLBAR_PET_SOUND_COMMAND = 68,
    // Art (archive file ids), 32 x 32 each.
    SKILLBAR_PET_ART_WINDOW = 156795,
    SKILLBAR_PET_ART_WINDOW_PRESSED = 156796,
    SKILLBAR_PET_ART_WINDOW_HOVER = 156797,
    SKILLBAR_PET_ART_REPLACEMENT_DISABLED = 156798,
    SKILLBAR_PET_ART_REPLACEMENT_HOVER = 156799,
    SKILLBAR_PET_ART_REPLACEMENT = 156800,
    SKILLBAR_PET_ART_REPLACEMENT_PRESSED = 156801,
    SKILLBAR_PET_ART_COMMAND_DISABLED = 156810,
    SKILLBAR_PET_ART_COMMAND_HOVER = 156811,
    SKILLBAR_PET_ART_COMMAND = 156812,
    SKILLBAR_PET_ART_COMMAND_PRESSED = 156813,
    SKILLBAR_PET_ART_MODE0_HOVER = 156826,
    SKILLBAR_PET_ART_MODE0 = 156827,
    SKILLBAR_PET_ART_MODE0_PRESSED = 156828,
    SKILLBAR_PET_ART_MODE1_HOVER = 156836,
    SKILLBAR_PET_ART_MODE1 = 156837,
    SKILLBAR_PET_ART_MODE1_PRESSED = 156838,
    // Labels.
    SKILLBAR_PET_TEXT_WINDOW = 47992,
    SKILLBAR_PET_TEXT_COMMAND = 46643,
    SKILLBAR_PET_TEXT_REPLACEMENT = 46236,
    SKILLBAR_PET_TEXT_MODE0 = 49224,
    SKILLBAR_PET_TEXT_MODE1 = 49287,
};

namespace Ui::Skillbar {

// Which of the state-dependent children show (each is enabled exactly when
// shown), and the mode the mode button shows.
struct SkillbarPetLook {
    bool command, replacement, mode, special;
    uint32_t modeIndex;
};
// No kennel counts as no character. A mode index of 2 or more reports
// "modeIndex < CHAR_KENNEL_RANGER_PET_MODES" and shows mode 0.
SkillbarPetLook SkillbarPetChooseLook(const CharClient::CKennel* kennel);

// What the special skill's icon shows, from the pet's skill bar.
struct SkillbarPetSpecialState {
    const Content::ISkillDef* skill;
    bool recharging;
    // 1 - remaining / total while recharging (0 for a total of 0), else 0.
    float progress;
    float rechargeRate;
    bool activating;
    // The pet is downed: the icon is shaded.
    bool energyNeeded;
};
// Without a kennel, an active pet or its skill bar: no skill, nothing on.
SkillbarPetSpecialState SkillbarPetReadSpecial(const CharClient::CKennel* kennel);

class ISkillbarPetSpecialSkillFrame {
public:
    virtual void SetCharacter(CharClient::CCharacter* character) = 0;
    virtual const SkillbarPetSpecialState& GetState() const = 0;

protected:
    ~ISkillbarPetSpecialSkillFrame() = default;
};

}  // namespace Ui::Skillbar

void SkillbarPetProc(const FrameMsgHdr* hdr, void* param, void* out);
void SkillbarPetSpecialSkillProc(const FrameMsgHdr* hdr, void* param, void* out);
