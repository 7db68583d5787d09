#pragma once
// The visual item: an item lying in the world (loot on the ground). It
// loads the item's model, sets it on the ground once (along the surface
// under it, or standing at its centre facing its forward direction when no
// ground lies within 36 units), plays the drop animation from the time the
// item has already lain, shows the ground sparkle the item asks for,
// carries a selection outline and answers the IAvAgent queries of the
// item. The agent view context makes one through the item factory when
// the item client reports a world item and deletes it when the item goes.
// Client context thread only.

#include "Engine/Model/IModel.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvSelectionEffect.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Effect/Cli/EfCliHost.h"
#include "Game/Item/Cli/ItCliAgent.h"

#include <cstdint>

namespace EffectClient {
class IEffect;
}

namespace AgentView {

class IAvCharEffectClient;

enum : uint32_t {
    AV_ITEM_DROP_ANIMATION = 0x172AB1D5,
    // The ground under an item: what the ray may hit.
    AV_ITEM_GROUND_MASK = 0x7830,
    AV_ITEM_EMBLEM_BYTES = ItemClient::ITEM_AGENT_TAG_BYTES,
};

// The ground is looked for this far above and below the item's centre.
inline constexpr float AV_ITEM_GROUND_REACH = 36.0f;
inline constexpr const char16_t* AV_ITEM_SPARKLE_EFFECT = u"Kx2.Common.Effect.Common Ground Sparkle On";

// What the visual item asks of the world besides the effect client.
class IAvItemWorld {
public:
    virtual ~IAvItemWorld() = default;
    // The first hit of the ray (mask AV_ITEM_GROUND_MASK): its world point
    // and surface normal; false without one.
    virtual bool CastGround(const Vec3& from, const Vec3& to, Vec3* hit, Vec3* normal) = 0;
    // The model of a file in the current map's scene, one reference; null
    // when it cannot be made.
    virtual IModel* CreateModel(const char16_t* fileName) = 0;
};
// The game's: the map's collision scene and the model kit.
IAvItemWorld* AvItemGameWorld();

// The drop animation's request, started the drop time into the clip.
ModelAnimRequest AvItemDropRequest(float dropSeconds);
// Where the item stands: on the hit point along the surface normal (its
// side the normalised cross product of forward and normal), else at the
// centre facing forward.
Transform AvItemGroundTransform(IAvItemWorld* world, const Vec3& centre, const Vec3& forward);

class CAvItem final : public IAvItem,
                      public IAvBase,
                      public ItemClient::IItemAgentNotify,
                      public EffectClient::IEffectHost {
public:
    // Null world and effect client: the game's.
    explicit CAvItem(ItemClient::IItem* item, IAvItemWorld* world = nullptr, IAvCharEffectClient* effects = nullptr);
    ~CAvItem() override;
    CAvItem(const CAvItem&) = delete;
    CAvItem& operator=(const CAvItem&) = delete;

    // IAvAgent.
    IAvItem* AsItem() override { return this; }
    IAgent* GetAgent() override;
    const char16_t* GetDisplayName() override;
    Vec3 GetCenter() override { return GetPosition(); }
    Vec3 GetTargetPoint() override;
    Vec3 GetForward() override { return GetAgent()->GetMoveDirection(); }
    float GetYaw() override { return GetAgent()->GetMoveYaw(); }
    Vec3 GetVelocity() override { return GetAgent()->GetVelocity(); }
    Vec3 GetPosition() override { return GetAgent()->GetPrevPosition(); }

    // IAvItem.
    ItemClient::IItem* GetItem() override { return m_item; }
    IModel* GetModelRef() override;

    // IAvBase: the selection outline follows the preference; nothing else
    // moves.
    void Advance(float dt, const Vec3& cameraPosition) override;
    Transform GetTransform() override;
    uint32_t GetType() override { return GetAgent()->GetType(); }
    CIGrModel* GetModel() override { return nullptr; }

    // ItemClient::IItemAgentNotify: the emblem record is kept for the model.
    void OnItemAgentTagChanged(const uint8_t* tag) override;

    // EffectClient::IEffectHost: the defaults.
    bool IsEffectShown(EffectClient::IEffect*) override { return false; }
    bool IsFileEffectShown(EffectClient::IEffect*) override { return false; }
    bool AcceptsMaterialEffects() override { return false; }
    void PlaceEffect(EffectClient::IEffect*, uint32_t, const Vec3&, const Vec3&) override {}
    void PlayEffectAudio(uint64_t) override {}
    void OnEffectRemoved(EffectClient::IEffect*) override {}
    void OnEffectAdded(EffectClient::IEffect*) override {}
    void OnAttachPointUsed(EffectClient::IEffect*, uint64_t) override {}
    void OnAttachPointReleased(EffectClient::IEffect*, uint64_t) override {}

    IModel* GetItemModel() const { return m_model; }
    EffectClient::IEffect* GetSparkle() const { return m_sparkle; }
    const uint8_t* GetEmblem() const { return m_emblem; }

private:
    void CreateModel();
    void StartSparkle();

    EffectClient::IEffect* m_sparkle = nullptr;
    ItemClient::IItem* m_item;
    IModel* m_model = nullptr;
    AvSelectionEffect m_selection;
    IAvItemWorld* m_world;
    IAvCharEffectClient* m_effects;
    ItemClient::IItemAgent* m_itemAgent = nullptr;
    uint8_t m_emblem[AV_ITEM_EMBLEM_BYTES] = {};
};

// The visual of an item lying in the world, or null for other items;
// reported ("avItem") when a world item has none.
IAvItem* AvItemGet(ItemClient::IItem* item);
// The factory of agent type 13: the item of the agent's id in the item
// client context.
IAvFactory* AvItemFactoryGet();

}  // namespace AgentView
