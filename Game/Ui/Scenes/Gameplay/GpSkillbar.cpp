/*
 * Translates key commands and game-pad buttons into slot calls and modifier broadcasts, sent
 * through an actions interface that a test can replace. Keys go through a table lookup, which may
 * refuse a slot for want of a character, while pad buttons map to slots by subtraction. Between
 * inputs two held flags remain, and the modifier to announce is worked out from them. OnCreate has
 * to supply the scene frame before RegisterKeys can register anything.
 */
#include "Game/Ui/Scenes/Gameplay/GpSkillbar.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameKey.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Services/Skillbar/Skillbar.h"

namespace {

class CGpSkillbarGameActions final : public Ui::Gameplay::IGpSkillbarActions {
public:
    bool HasControlledCharacter() override { return CharClientContext()->GetControlledCharacter() != nullptr; }
    // The key's press chooses the target first; the game pad's is plain.
    void PressSlot(uint32_t slot, bool targeting) override { Ui::SkillbarActivateSlot(slot, targeting ? 0 : 1); }
    void ReleaseSlot(uint32_t slot) override { Ui::SkillbarReleaseSlot(slot); }
    // The character's order object takes no modifier yet.
    void ModifierPress() override {}
    void Broadcast(uint32_t msgId) override { FrameBroadcastMsg(msgId, nullptr, nullptr); }
};

}  // namespace

namespace Ui::Gameplay {

// Commands do not follow slot order (185 presses slot 4), so lookups compare entries instead of
// subtracting. Slots 10 and 11 have no key. GP_SKILLBAR_KEYS fixes the array size: with fewer rows
// the rest would be zeroed and read as command 0 for slot 0.
const GpSkillbarKey GP_SKILLBAR_KEY_TABLE[GP_SKILLBAR_KEYS] = {
    {186, 0}, {196, 1}, {197, 2}, {198, 3}, {185, 4}, {187, 5}, {188, 6},
    {189, 7}, {190, 8}, {191, 9}, {192, 12}, {193, 13}, {194, 14}, {195, 15},
};

IGpSkillbarActions* GpSkillbarGameActions() {
    // Built on first use, so a CSkillbarKeys made during static initialisation can already take it
    // as its default argument.
    static CGpSkillbarGameActions s_actions;
    return &s_actions;
}

void CSkillbarKeys::OnCreate(uint32_t sceneFrameId) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    if (!m_sceneFrameId)
        m_sceneFrameId = sceneFrameId;
}

void CSkillbarKeys::RegisterKeys() {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    if (!m_sceneFrameId)
        return;
    for (const GpSkillbarKey& key : GP_SKILLBAR_KEY_TABLE)
        FrameRegisterKey(m_sceneFrameId, key.command, FRAME_KEY_ANY_MODIFIERS);
}

bool CSkillbarKeys::KeySlot(uint32_t command, uint32_t* slot) {
    for (const GpSkillbarKey& key : GP_SKILLBAR_KEY_TABLE) {
        if (key.command != command)
            continue;
        // Command 193 means slot 13: without a controlled character it is reported as not handled,
        // on press and release alike. Slots 0 to 9 skip the query.
        if (key.slot >= GP_SKILLBAR_SLOT_NEEDS_CHARACTER && !m_actions->HasControlledCharacter())
            return false;
        *slot = key.slot;
        return true;
    }
    return false;
}

bool CSkillbarKeys::OnKeyDown(uint32_t command) {
    uint32_t slot = 0;
    if (!KeySlot(command, &slot))
        return false;
    m_actions->PressSlot(slot, true);
    return true;
}

bool CSkillbarKeys::OnKeyUp(uint32_t command) {
    uint32_t slot = 0;
    if (!KeySlot(command, &slot))
        return false;
    m_actions->ReleaseSlot(slot);
    return true;
}

bool CSkillbarKeys::OnButtonDown(uint32_t button) {
    if (button == GP_SKILLBAR_BUTTON_MODIFIER_FIRST || button == GP_SKILLBAR_BUTTON_MODIFIER_SECOND) {
        const bool first = button == GP_SKILLBAR_BUTTON_MODIFIER_FIRST;
        bool& held = first ? m_firstHeld : m_secondHeld;
        // A repeated down while held is still consumed, but broadcasts nothing more.
        if (!held) {
            held = true;
            if (first)
                m_actions->ModifierPress();
            m_actions->Broadcast(first ? GP_SKILLBAR_MSG_MODIFIER_FIRST : GP_SKILLBAR_MSG_MODIFIER_SECOND);
        }
        return true;
    }
    // Button 139 gives slot 0 and 148 slot 9, all below the slots that need a character, so no
    // character is asked for.
    if (button >= GP_SKILLBAR_BUTTON_SLOT_FIRST && button <= GP_SKILLBAR_BUTTON_SLOT_LAST) {
        m_actions->PressSlot(button - GP_SKILLBAR_BUTTON_SLOT_FIRST, false);
        return true;
    }
    return false;
}

bool CSkillbarKeys::OnButtonUp(uint32_t button) {
    if (button == GP_SKILLBAR_BUTTON_MODIFIER_FIRST || button == GP_SKILLBAR_BUTTON_MODIFIER_SECOND) {
        const bool first = button == GP_SKILLBAR_BUTTON_MODIFIER_FIRST;
        bool& held = first ? m_firstHeld : m_secondHeld;
        const bool otherHeld = first ? m_secondHeld : m_firstHeld;
        if (held) {
            held = false;
            // The modifier still held decides the message: with both down, releasing 132 announces
            // the first again, and releasing 131 after that announces none.
            m_actions->Broadcast(!otherHeld ? GP_SKILLBAR_MSG_MODIFIER_NONE
                                 : first    ? GP_SKILLBAR_MSG_MODIFIER_SECOND
                                            : GP_SKILLBAR_MSG_MODIFIER_FIRST);
        }
        return true;
    }
    if (button >= GP_SKILLBAR_BUTTON_SLOT_FIRST && button <= GP_SKILLBAR_BUTTON_SLOT_LAST) {
        m_actions->ReleaseSlot(button - GP_SKILLBAR_BUTTON_SLOT_FIRST);
        return true;
    }
    return false;
}

}  // namespace Ui::Gameplay
