#pragma once
// A resurrection shrine on the map: a point of interest of the map layout
// whose icon (or none) follows the point-of-interest client's state, the
// competitive match and a highlight the UI sets. Shrines on other floors
// draw faded. Client context thread only.

#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/PointOfInterest/Cli/PoiCliContext.h"
#include "Game/Pvp/Cli/PvpCli.h"
#include "Game/WorldMapModel/WmmKinds.h"

namespace WorldMapModel {

// The icons of the shrine's looks.
enum : uint32_t {
    WMM_SHRINE_ART_USABLE = 0,
    WMM_SHRINE_ART_CONTESTED = 1,
    WMM_SHRINE_ART_NONE = 2,
    WMM_SHRINE_ART_HIGHLIGHTED = 3,
    // Before the first computation.
    WMM_SHRINE_ART_UNSET = 4,
};
inline constexpr uint32_t WMM_ICON_SHRINE[] = {16935336, 16880076, 0, 16935337};
inline constexpr float WMM_SHRINE_ICON_SIZE = 64.0f;
inline constexpr float WMM_SHRINE_OTHER_FLOOR_OPACITY = 0.4f;
inline constexpr float WMM_SHRINE_SCALE_MIN = 0.65f;

// What the shrine's look depends on.
struct WmmShrineArtInputs {
    bool matchWatched;      // a competitive match (no lobby) runs
    bool characterDown;     // the watched character has no state flags
    // The point-of-interest client's state of the shrine; null without.
    const PointOfInterestClient::IPointOfInterestResurrectionShrine* state;
    bool highlighted;
};
uint32_t WmmShrineArt(const WmmShrineArtInputs& inputs);

// The shrine's opacity on a floor while the current map is mapDef: 0 off
// the map's floors (and across instances), 0.4 on another floor, else 1.
float WmmShrineFloorValue(const Content::IPointOfInterestDef* pointOfInterest, const Content::IMapDef* mapDef,
                          int32_t floor);
// The scale at a zoom level for a renderer's scale.
float WmmShrineScale(float zoom, float rendererScale);

class CWorldMapResShrine final : public CWorldMapModel,
                                 public IWorldMapResShrine,
                                 public CharClient::IContextNotify,
                                 public CharClient::ICharacterNotify,
                                 public PvpClient::IPvpContextNotify,
                                 public PointOfInterestClient::IPointOfInterestNotify {
public:
    // Subscribes to the point-of-interest and competitive-play clients.
    explicit CWorldMapResShrine(const Content::IMapLayoutPointOfInterest* mapLayoutPoi);
    ~CWorldMapResShrine() override;

    uint32_t GetArt() const { return m_currentArt; }
    // Looks again at what the art depends on; a new art rebuilds the icon
    // in every renderer.
    void RefreshArt();

    // IWorldMapModel
    IWorldMapResShrine* AsResShrine() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    CIGrModel* CreateModel(IWorldMapRenderer* renderer) override;
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_CONTINENT; }
    // IWorldMapObject and IWorldMapModelBase
    Vec2 GetPosition(IWorldMapRenderer*) override { return m_position; }
    float GetRotation(IWorldMapRenderer* renderer) override;
    float GetScale(IWorldMapRenderer* renderer) override;
    Vec2 GetSize(IWorldMapRenderer* renderer) override;
    void OnShow(IWorldMapRenderer* renderer) override;
    void OnRendererRemoved(IWorldMapRenderer* renderer) override;
    void OnRendererAdded(IWorldMapRenderer* renderer, int32_t layer, float mapRotation) override;
    void OnHide(IWorldMapRenderer* renderer) override;
    float GetRendererOpacityFactor(IWorldMapRenderer* renderer) const override;
    IWorldMapModel* GetModel() override { return this; }
    void SetRotation(IWorldMapRenderer* renderer, float mapRotation) override;
    // IWorldMapResShrine
    void SetHighlighted(bool highlighted) override;
    void SetPosition(float x, float y) override;
    const Content::IMapLayoutPointOfInterest* GetMapLayoutPoi() const override { return m_mapLayoutPoi; }
    const Content::IPointOfInterestDef* GetPointOfInterestDef() const override;
    bool IsUsable() const override;
    bool IsPositionSet() const override { return m_position.x != WORLD_MAP_UNSET_POSITION; }
    // CharClient::IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    // CharClient::ICharacterNotify (the registered character)
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    // PvpClient::IPvpContextNotify
    void OnMatchInitialized() override;
    // PointOfInterestClient::IPointOfInterestNotify (this shrine's only)
    void OnPointOfInterestAdded(PointOfInterestClient::IPointOfInterest* pointOfInterest) override;
    void OnShrineOwnerChanged(PointOfInterestClient::IPointOfInterest* pointOfInterest,
                              const Content::ITeamDef* previousOwner) override;
    void OnShrineStateChanged(PointOfInterestClient::IPointOfInterest* pointOfInterest) override;

private:
    enum : uint32_t {
        SHRINE_FLAG_HIGHLIGHTED = 0x1,
        SHRINE_FLAG_CHARACTER_CLIENT = 0x2,
    };
    struct Record {
        bool shown;
        IWorldMapRenderer* renderer;
        float rotation;
    };

    Record* FindRecord(IWorldMapRenderer* renderer);
    void WatchMatch();
    void RegisterCharacter(CharClient::CCharacter* character);
    void OnRegisteredCharacterChanged(CharClient::CCharacter* character);
    void OnPointOfInterest(PointOfInterestClient::IPointOfInterest* pointOfInterest);
    float FloorValue(int32_t floor) const;

    Vec2 m_position = {WORLD_MAP_UNSET_POSITION, WORLD_MAP_UNSET_POSITION};
    uint32_t m_currentArt = WMM_SHRINE_ART_UNSET;
    uint32_t m_shrineFlags = 0;
    const Content::IMapLayoutPointOfInterest* m_mapLayoutPoi;
    CharClient::CCharacter* m_registeredCharacter = nullptr;
    TFArray<Record> m_records;
};

}  // namespace WorldMapModel
