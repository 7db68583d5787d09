#pragma once
// The UI animation controller: the controlled character's states (downed,
// defeated, stunned, hit, low health, a mini-pet battle, chat activity and
// a few flags) as smoothed blend values from 0 to 1 that widgets fade,
// tint and show screen effects by; listeners hear whenever a value moves.
// The UI manager enters and leaves it with the game and advances it every
// frame in between. Client context thread only.

#include "Core/Collections/NotifyList.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Ui/Services/AnimController/AcChannel.h"

#include <cstdint>

namespace Ui {

// Each event has an empty default; a listener takes the ones it needs.
class IAnimControllerNotify {
public:
    virtual void OnCombatantStateBlendChanged(float value) {}
    virtual void OnFadeChanged(float chatFade, float chatReveal) {}
    virtual void OnFlagBlendChanged(float value) {}
    virtual void OnControlledCharacterChanged() {}
    virtual void OnUnusedEvent4() {}
    virtual void OnHitFeedbackChanged(float lowHealthIntensity, const float* hitDirection) {}
    virtual void OnLifeStateBlendChanged(float defeated, float notAlive, float lifeForce) {}
    virtual void OnDyeFadeChanged(float value) {}
    virtual void OnUnusedEvent8() {}
    virtual void OnStateFlag0Changed(bool on) {}
    virtual void OnStateFlag1Changed(bool on) {}
    virtual void OnStateFlag2Changed(bool on) {}
    virtual void OnMinipetBattleBlendChanged(float value) {}
    virtual void OnUnusedEvent13() {}
    virtual void OnStunBlendChanged(float kind0, float kind1, float kind2) {}
    virtual void OnModeTwoBlendChanged(float value) {}
    virtual void OnModeBlendChanged(float value) {}

protected:
    ~IAnimControllerNotify() = default;
};

class IAnimController {
public:
    virtual float GetCombatantStateBlend() const = 0;
    virtual float GetChatFade() const = 0;
    virtual float GetChatReveal() const = 0;
    virtual float GetFlagBlend() const = 0;
    virtual float GetLowHealthIntensity() const = 0;
    virtual float GetStunBlend0() const = 0;
    virtual float GetDefeatedBlend() const = 0;
    virtual float GetNotAliveBlend() const = 0;
    virtual float GetDyeFade() const = 0;
    virtual float GetStunBlend1() const = 0;
    // The four weights: from behind, from the left, from the right, ahead.
    virtual const float* GetHitDirection() const = 0;
    virtual float GetMinipetBattleBlend() const = 0;
    virtual float GetLifeForceBlend() const = 0;
    virtual float GetStunBlend2() const = 0;
    virtual float GetModeTwoBlend() const = 0;
    virtual float GetModeBlend() const = 0;
    virtual bool GetStateFlag0() const = 0;
    virtual bool GetStateFlag1() const = 0;
    virtual bool GetStateFlag2() const = 0;
    // Each broadcasts its event, also when the flag did not change.
    virtual void SetStateFlag0(bool on) = 0;
    virtual void SetStateFlag1(bool on) = 0;
    virtual void SetStateFlag2(bool on) = 0;
    // No broadcast.
    virtual void SetChatReveal(bool on) = 0;
    virtual void AddNotify(IAnimControllerNotify* notify) = 0;
    virtual void RemoveNotify(IAnimControllerNotify* notify) = 0;
    // The chat channels move with the unscaled frame time, the others with
    // the scaled seconds.
    virtual void Advance(float seconds, float frameTime) = 0;
    virtual void EnterGame() = 0;
    // Answers whether the chat is active.
    virtual bool ResetChatFade() = 0;
    virtual void LeaveGame() = 0;

protected:
    ~IAnimController() = default;
};

enum : uint32_t {
    ANIM_CONTROLLER_STATE_FLAG_0 = 1u << 0,
    ANIM_CONTROLLER_STATE_FLAG_1 = 1u << 1,
    ANIM_CONTROLLER_STATE_FLAG_2 = 1u << 2,
    ANIM_CONTROLLER_STATE_CHAT_REVEAL = 1u << 4,
    // The combatant state kind that drives the combatant-state blend.
    ANIM_CONTROLLER_COMBATANT_STATE = 2,
    // The profession state of the life-force blend.
    ANIM_CONTROLLER_PROFESSION_LIFE_FORCE = 5,
    ANIM_CONTROLLER_STUN_KINDS = 3,
};

// What the controller reads from outside the character: the chat's
// activity, the mini-pet battle, the dye manager's flag and the camera.
// Each answer has a default of nothing going on.
class IAnimControllerSources {
public:
    virtual bool IsChatActive() { return false; }
    virtual bool IsMinipetBattle(CharClient::CCharacter* character) { return false; }
    virtual bool IsDyeActive() { return false; }
    // The camera's viewing direction; false when no camera is available.
    virtual bool GetCameraForward(Vec3* forward);

protected:
    ~IAnimControllerSources() = default;
};

class CController final : public IAnimController,
                          public CharClient::IContextNotify,
                          public CharClient::IHealthNotify,
                          public CharClient::ICharacterNotify,
                          public ChatClient::IContextNotify {
public:
    CController();
    ~CController();
    CController(const CController&) = delete;
    CController& operator=(const CController&) = delete;

    // The character context and the outside sources; the defaults are the
    // process's ones.
    void SetContexts(CharClient::IContext* charContext, IAnimControllerSources* sources);

    float GetCombatantStateBlend() const override { return m_combatantState.damp.value; }
    float GetChatFade() const override { return m_chatFade.damp.value; }
    float GetChatReveal() const override { return m_chatReveal.damp.value; }
    float GetFlagBlend() const override { return m_flagBlend.damp.value; }
    float GetLowHealthIntensity() const override { return m_lowHealth.damp.value; }
    float GetStunBlend0() const override { return m_stun[0].damp.value; }
    float GetDefeatedBlend() const override { return m_defeated.damp.value; }
    float GetNotAliveBlend() const override { return m_notAlive.damp.value; }
    float GetDyeFade() const override { return m_dyeFade; }
    float GetStunBlend1() const override { return m_stun[1].damp.value; }
    const float* GetHitDirection() const override { return m_hitDirection.value; }
    float GetMinipetBattleBlend() const override { return m_minipetBattle.damp.value; }
    float GetLifeForceBlend() const override { return m_lifeForce.damp.value; }
    float GetStunBlend2() const override { return m_stun[2].damp.value; }
    float GetModeTwoBlend() const override { return m_modeTwo.damp.value; }
    float GetModeBlend() const override { return m_mode.damp.value; }
    bool GetStateFlag0() const override { return m_stateFlags & ANIM_CONTROLLER_STATE_FLAG_0; }
    bool GetStateFlag1() const override { return m_stateFlags & ANIM_CONTROLLER_STATE_FLAG_1; }
    bool GetStateFlag2() const override { return m_stateFlags & ANIM_CONTROLLER_STATE_FLAG_2; }
    void SetStateFlag0(bool on) override;
    void SetStateFlag1(bool on) override;
    void SetStateFlag2(bool on) override;
    void SetChatReveal(bool on) override;
    void AddNotify(IAnimControllerNotify* notify) override;
    void RemoveNotify(IAnimControllerNotify* notify) override;
    void Advance(float seconds, float frameTime) override;
    void EnterGame() override;
    bool ResetChatFade() override;
    void LeaveGame() override;

    // The clients that tell these are not part of this program yet; their
    // listeners call these.
    void OnCombatantStateBegun(uint32_t kind);
    void OnCombatantStateEnded(uint32_t kind);
    void OnChatActivityChanged(bool on);
    // The chat context: the chat opened or closed.
    void OnChatOpenChanged(bool open) override { OnChatActivityChanged(open); }
    void OnMinipetBattleBegun();
    void OnMinipetBattleEnded();
    // The character's stun of a kind (0, 1, 2) begins or ends; a kind past
    // 2 is reported and ignored.
    void OnCharacterStunChanged(uint32_t kind, bool on);
    void OnCharacterStateFlagChanged(bool on);
    // The character's mode (0 none, 2 the second mode); the controller only
    // compares the numbers.
    void OnCharacterModeChanged(uint32_t mode);
    // The character's profession state went from oldState to newState.
    void OnProfessionStateChanged(uint32_t oldState, uint32_t newState);

    CharClient::CCharacter* GetCharacter() const { return m_character; }
    // The four weights of the last hit, fading to 0; the hit direction
    // follows them.
    const float* GetHitImpulse() const { return m_hitImpulse.value; }

    // CharClient::IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    // CharClient::IHealthNotify
    void OnHealthChanged(CharClient::CCharacter* character, float change, uint32_t kind,
                         const Content::ISkillDef* skillDef, IAgent* sourceAgent, uint32_t flags) override;
    void OnHealthDestroyed(CharClient::CCharacter* character) override;
    // CharClient::ICharacterNotify
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnRally(CharClient::CCharacter* character, uint32_t previousLifeState, uint8_t value) override;
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnHealthCreated(CharClient::CCharacter* character) override;

private:
    void SetCharacter(CharClient::CCharacter* character);
    void SetHealth(CharClient::IHealth* health);
    void ResetToCharacter();
    void HitImpulse(float change, IAgent* source);
    void SetStateFlag(uint32_t bit, bool on);
    bool IsCurrent(const CharClient::CCharacter* character) const;
    float LowHealthTarget() const;
    void AdvanceChat(float frameTime);
    void AdvanceDye(float seconds);
    void AdvanceHitFeedback(float seconds);
    void AdvanceBlends(float seconds);
    template <class F>
    void Broadcast(F&& call);

    TNotifyList<IAnimControllerNotify> m_notify;
    AcChannel m_combatantState;
    AcChannel m_chatFade;
    AcChannel m_chatReveal;
    AcClampedChannel m_flagBlend;
    AcChannel m_lowHealth;
    AcChannel4 m_hitDirection;
    AcChannel4 m_hitImpulse;
    AcChannel m_notAlive;
    AcChannel m_defeated;
    AcChannel m_stun[ANIM_CONTROLLER_STUN_KINDS];  // kinds 0, 1, 2
    AcChannel m_lifeForce;
    AcChannel m_minipetBattle;
    AcChannel m_modeTwo;
    AcClampedChannel m_mode;
    float m_dyeFade = 0;
    uint32_t m_stateFlags = 0;
    CharClient::CCharacter* m_character = nullptr;
    CharClient::IHealth* m_health = nullptr;
    // The context of the game entered, and the one the tests give.
    CharClient::IContext* m_charContext = nullptr;
    CharClient::IContext* m_givenCharContext = nullptr;
    IAnimControllerSources* m_sources = nullptr;
    bool m_inGame = false;
};

}  // namespace Ui

Ui::CController* UiAnimController();
