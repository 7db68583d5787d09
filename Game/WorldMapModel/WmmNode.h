#pragma once
// A resource node on the map: a gadget a player gathers from. Its icon (by
// gather type) and its height arrow show only while the node can be
// gathered, by the gadget's own test or by a lootable of its agent that
// still holds loot. Client context thread only.

#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Loot/Cli/LootCliContext.h"
#include "Game/WorldMapModel/WmmMarkerArrows.h"

namespace WorldMapModel {

// Icons by gather type (foraging, logging, mining).
inline constexpr uint32_t WMM_ICON_RESOURCE_NODE[] = {16935315, 16935316, 16935317};
inline constexpr float WMM_RESOURCE_NODE_ICON_SIZE = 32.0f;

// Whether the gadget can be gathered now.
bool WmmNodeIsAvailable(GadgetClient::IGadget* gadget);

class CWorldMapResourceNode final : public CWorldMapModel,
                                    public IWorldMapResourceNode,
                                    public IHeightArrowObject,
                                    public LootClient::IContextNotify,
                                    public GadgetClient::IGadgetNotify {
public:
    // Subscribes to the gadget and the thread's loot client.
    explicit CWorldMapResourceNode(GadgetClient::IGadget* gadget);
    ~CWorldMapResourceNode() override;

    const WmmArrowRecord* FindRecord(IWorldMapRenderer* renderer) const { return m_resourceNodeData.Find(renderer); }
    // Enables the icon in every renderer by the availability, and puts the
    // arrow in or out.
    void RefreshAvailability();

    // IWorldMapModel
    IWorldMapResourceNode* AsResourceNode() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    CIGrModel* CreateModel(IWorldMapRenderer* renderer) override;
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_MAP; }
    void SetLayer(IWorldMapRenderer* renderer, int32_t layer) override;
    // IWorldMapObject, IWorldMapModelBase and IHeightArrowObject
    Vec2 GetPosition(IWorldMapRenderer* renderer) override;
    float GetRotation(IWorldMapRenderer* renderer) override;
    Vec2 GetSize(IWorldMapRenderer*) override { return {WMM_RESOURCE_NODE_ICON_SIZE, WMM_RESOURCE_NODE_ICON_SIZE}; }
    float GetScale(IWorldMapRenderer* renderer) override { return CWorldMapModel::GetScale(renderer); }
    Vec3 GetWorldPosition() const override;
    // IWorldMapModelBase
    void OnShow(IWorldMapRenderer* renderer) override;
    void OnRendererRemoved(IWorldMapRenderer* renderer) override;
    void OnRendererAdded(IWorldMapRenderer* renderer, int32_t layer, float mapRotation) override;
    void OnHide(IWorldMapRenderer* renderer) override;
    IWorldMapModel* GetModel() override { return this; }
    void SetRotation(IWorldMapRenderer* renderer, float mapRotation) override;
    void UpdateChildOpacity(IWorldMapRenderer* renderer) override;
    // IWorldMapResourceNode
    GadgetClient::IGadget* GetGadget() override { return m_gadget; }
    // GadgetClient::IGadgetNotify
    void OnGadgetStateChanged(GadgetClient::IGadget* gadget) override;
    // LootClient::IContextNotify
    void OnLootableHasLootChanged(LootClient::ILootable* lootable, uint32_t value) override;

private:
    GadgetClient::IGadget* m_gadget;
    CWmmArrowRecords m_resourceNodeData;
};

}  // namespace WorldMapModel
