/*
 * Serves the trims' fades straight from public fields and answers everything else with 0 or false.
 * The setters, Advance and the enter and leave calls do nothing, so a value holds until the test
 * writes it. Writing a field notifies nobody; a test that wants a callback makes the call through
 * listener.
 */
#pragma once
// An animation controller whose fades the test sets, for the trims' tests.

#include "Game/Ui/Services/AnimController/AcController.h"

class CGpnTestAnimController final : public Ui::IAnimController {
public:
    float GetCombatantStateBlend() const override { return combatant; }
    float GetChatFade() const override { return 0; }
    float GetChatReveal() const override { return 0; }
    float GetFlagBlend() const override { return 0; }
    float GetLowHealthIntensity() const override { return lowHealth; }
    float GetStunBlend0() const override { return stun[0]; }
    float GetDefeatedBlend() const override { return 0; }
    float GetNotAliveBlend() const override { return 0; }
    float GetDyeFade() const override { return 0; }
    float GetStunBlend1() const override { return stun[1]; }
    // Never null, so the null branch of GpnDamageTrimmingCompute is not reached with this
    // controller.
    const float* GetHitDirection() const override { return directions; }
    float GetMinipetBattleBlend() const override { return 0; }
    float GetLifeForceBlend() const override { return professionMode; }
    float GetStunBlend2() const override { return stun[2]; }
    float GetModeTwoBlend() const override { return 0; }
    float GetModeBlend() const override { return 0; }
    bool GetStateFlag0() const override { return false; }
    bool GetStateFlag1() const override { return false; }
    bool GetStateFlag2() const override { return false; }
    void SetStateFlag0(bool) override {}
    void SetStateFlag1(bool) override {}
    void SetStateFlag2(bool) override {}
    void SetChatReveal(bool) override {}
    // Holds one listener at a time: a second AddNotify replaces the first, whose later
    // RemoveNotify then changes nothing.
    void AddNotify(Ui::IAnimControllerNotify* notify) override { listener = notify; }
    void RemoveNotify(Ui::IAnimControllerNotify* notify) override {
        if (listener == notify)
            listener = nullptr;
    }
    void Advance(float, float) override {}
    void EnterGame() override {}
    bool ResetChatFade() override { return false; }
    void LeaveGame() override {}

    float combatant = 0;
    float lowHealth = 0;
    float professionMode = 0;
    float stun[3] = {};
    // Indexed by edge: bottom, left, right, top. Setting directions[1] to 0.125 fills the left
    // strip.
    float directions[4] = {};
    Ui::IAnimControllerNotify* listener = nullptr;
};
