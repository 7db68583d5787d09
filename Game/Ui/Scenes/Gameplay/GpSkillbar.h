#pragma once
// The gameplay scene's skill-bar keys: the skill keys press and release the
// controlled character's skill-bar slots, the game pad's slot buttons do
// the same without the targeting step, and its two modifier buttons tell
// the widgets which modifier is held (broadcast 0x10000035 neither,
// 0x10000036 the first, 0x10000037 the second; the last pressed wins while
// both are held). Client context thread only.

#include <cstdint>

namespace Ui::Gameplay {

enum : uint32_t {
    GP_SKILLBAR_MSG_MODIFIER_NONE = 0x10000035,
    GP_SKILLBAR_MSG_MODIFIER_FIRST = 0x10000036,
    GP_SKILLBAR_MSG_MODIFIER_SECOND = 0x10000037,
    // Game-pad buttons: the two modifiers and the ten slot buttons.
    GP_SKILLBAR_BUTTON_MODIFIER_FIRST = 131,
    GP_SKILLBAR_BUTTON_MODIFIER_SECOND = 132,
    GP_SKILLBAR_BUTTON_SLOT_FIRST = 139,
    GP_SKILLBAR_BUTTON_SLOT_LAST = 148,
    GP_SKILLBAR_KEYS = 14,
};

// The skill key commands and the slot each presses; the slots from 12 need
// a controlled character.
struct GpSkillbarKey {
    uint32_t command;
    uint32_t slot;
};
extern const GpSkillbarKey GP_SKILLBAR_KEY_TABLE[GP_SKILLBAR_KEYS];
inline constexpr uint32_t GP_SKILLBAR_SLOT_NEEDS_CHARACTER = 12;

// What the keys act on: the controlled character's skill bar, or a test's.
class IGpSkillbarActions {
public:
    virtual bool HasControlledCharacter() = 0;
    // targeting: with the targeting step of a key press.
    virtual void PressSlot(uint32_t slot, bool targeting) = 0;
    virtual void ReleaseSlot(uint32_t slot) = 0;
    // The first modifier's press reaches the controlled character.
    virtual void ModifierPress() = 0;
    virtual void Broadcast(uint32_t msgId) = 0;

protected:
    ~IGpSkillbarActions() = default;
};

// The game's actions: the controlled character's skill bar and the frame
// broadcasts.
IGpSkillbarActions* GpSkillbarGameActions();

class CSkillbarKeys {
public:
    explicit CSkillbarKeys(IGpSkillbarActions* actions = GpSkillbarGameActions()) : m_actions(actions) {}

    // Asserts a scene frame, once.
    void OnCreate(uint32_t sceneFrameId);
    // Registers the scene frame for the skill keys with any modifiers.
    void RegisterKeys();
    // Each answers whether the input was a skill-bar one.
    bool OnKeyDown(uint32_t command);
    bool OnKeyUp(uint32_t command);
    bool OnButtonDown(uint32_t button);
    bool OnButtonUp(uint32_t button);

    bool IsFirstHeld() const { return m_firstHeld; }
    bool IsSecondHeld() const { return m_secondHeld; }

private:
    // The key's slot; false for no skill key, or one that needs a
    // character while there is none.
    bool KeySlot(uint32_t command, uint32_t* slot);

    IGpSkillbarActions* m_actions;
    uint32_t m_sceneFrameId = 0;
    bool m_firstHeld = false;
    bool m_secondHeld = false;
};

}  // namespace Ui::Gameplay
