#pragma once
// The selection's view of the running game: the world view's camera, the
// map's collision scene, the agent world, the character client and the
// agent view. Objects the client has no context for yet (gadgets, attack
// targets, loot, conversations, transformations, attach points) answer
// "none", so the selection skips those agents.

#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvSelectWorld.h"

#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliContext.h"

namespace AgentSelectionInt {

class CWorldGame final : public ISelectWorld,
                         public IAvContextNotify,
                         public CharClient::IContextNotify,
                         public CharClient::ICharacterNotify {
public:
    bool Connect(ISelectEvents* events) override;
    void Disconnect() override;

    bool GetCameraView(Vec3* eye, Vec3* lookAt) override;
    void GetWorldRay(float x, float y, Vec3* start, Vec3* direction) override;
    void WorldToScreen(const Vec3& point, float* x, float* y, float* depth) override;
    void WorldToScreenPoints(const Vec3* points, unsigned count, SelectScreenPoint* out) override;
    bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, SelectRayHit* hit) override;
    void FindInSphere(const Vec3& centre, float radius, uint32_t categoryMask,
                      TFArray<IAgent*>* out) override;

    IAgent* GetControlledVisualAgent() override;
    bool GetControlled(SelectControlled* out) override;
    uint32_t GetAttitudeTowardAgent(IAgent* agent) override;
    uint32_t GetVisibleAttitudeToward(IAgent* agent) override;
    bool CanTakeAsPet(IAgent* agent) override { return false; }
    bool IsConversationActive() override { return false; }

    bool GetCharacter(IAgent* agent, SelectCharacter* out) override;
    bool GetCharacterAttachPoint(IAgent* agent, uint32_t token, Vec3* point) override;
    bool GetGadget(IAgent* agent, SelectGadget* out) override { return false; }
    bool GetAttackTarget(IAgent* agent, SelectAttackTarget* out) override { return false; }
    bool GetAttackTargetVisualPosition(IAgent* agent, Vec3* out) override;
    bool GetItemCanPickUp(IAgent* agent, bool* canPickUp) override;
    bool HasLootAvailable(IAgent* agent) override { return false; }
    bool IsLootSessionOpen() override { return false; }

    // The agent view's: a visual going away.
    void OnAvCharacterDestroyed(IAvCharacter* character) override { OnVisualGone(character); }
    void OnAvAttackTargetDestroyed(IAvGadgetAttackTarget* attackTarget) override {
        OnVisualGone(attackTarget);
    }
    void OnAvGadgetDestroyed(IAvGadget* gadget) override { OnVisualGone(gadget); }
    void OnAvItemDestroyed(IAvItem* item) override { OnVisualGone(item); }

    // The character client's events.
    void OnCharacterDied(CharClient::CCharacter* character) override;
    // A character without a visual goes unseen by the agent view: its
    // removal stands for the visual going away.
    void OnCharacterRemoved(CharClient::CCharacter* character) override;
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnProfessionChanged(CharClient::CCharacter* character, uint32_t value) override;
    void OnRally(CharClient::CCharacter* character, uint32_t previousLifeState, uint8_t value) override;
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;

private:
    void OnVisualGone(IAvAgent* visual);
    // The controlled character's own events, checked against the one this
    // world listens to.
    void OnControlledEvent(CharClient::CCharacter* character);

    ISelectEvents* m_events = nullptr;
    CharClient::CContext* m_charContext = nullptr;
    IAvContext* m_agentView = nullptr;
    CharClient::CCharacter* m_controlled = nullptr;
};

}  // namespace AgentSelectionInt
