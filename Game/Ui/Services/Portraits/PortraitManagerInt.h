#pragma once
// The portrait manager's object and the two seams it works through: where
// the models come from (the agent view in the game) and what draws them
// (the device's render targets and the portrait renderer). Tests give
// their own of both.

#include "Engine/Gr/Img/ImgFmt.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Ui/Services/Portraits/PortraitAtlas.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class IModel;

namespace Ui::Portraits {

// A request of at most this many pixels each way is small (the atlas).
inline constexpr uint32_t PORTRAIT_SMALL_LIMIT = 128;
inline constexpr ImgDims RENDER_TARGET_PORTRAIT_SMALL_DIMS = {256, 256};
inline constexpr ImgDims RENDER_TARGET_PORTRAIT_LARGE_DIMS = {256, 256};
inline constexpr float PORTRAIT_FIELD_OF_VIEW = 0.49741882f;  // radians, vertical
// The portrait models play the idle ("ugmidle").
inline constexpr Token64 PORTRAIT_IDLE_ANIMATION = 0x15844B4F5ull;
inline constexpr uint32_t PORTRAIT_MODEL_RENDER_FLAGS = 0xFF;

// Where the portrait models come from.
class IPortraitModels {
public:
    // A copy of the character's model for its portraits with one
    // reference, and in *outSource what tells when it can be drawn (with a
    // reference; null: the model's own loading); null when the character
    // has no visual.
    virtual IModel* CopyCharacterModel(CharClient::CCharacter* character, IPortraitSource** outSource) = 0;

protected:
    ~IPortraitModels() = default;
};

// What the portraits are drawn with.
class IPortraitPainter {
public:
    // A render target with one reference; null when none can be made.
    virtual CIGrTexture* CreateTarget(ImgDims dims) = 0;
    // The largest texture the device takes.
    virtual ImgDims GetMaxTargetDims() = 0;
    virtual uint32_t GetResetCount() = 0;
    // Draws the model into the portrait's rectangle of its target (of
    // targetDims pixels) from the portrait's framing.
    virtual void Paint(IModel* model, uint32_t agentType, const PortraitCacheData& portrait, ImgDims targetDims) = 0;
    // Clears the portrait's rectangle to transparent black.
    virtual void Clear(const PortraitCacheData& portrait, ImgDims targetDims) = 0;
    // Lets go of what it made for the targets (after they were released).
    virtual void ReleaseResources() = 0;

protected:
    ~IPortraitPainter() = default;
};

// The device's and the agent view's, which the game's manager uses.
IPortraitModels* PortraitManagerAgentViewModels();
IPortraitPainter* PortraitManagerDevicePainter();

// The eye, aim and field of view of a framing (PORTRAIT_FRAMING_0 or _1).
struct PortraitFramingPoints {
    Token64 eye;
    Token64 target;
    Token64 fov;
};
// Null for a framing past the known ones.
const PortraitFramingPoints* PortraitManagerFramingPoints(uint32_t framing);

// The part of a target a portrait covers, in fractions of the target's
// size: its w x h pixels from its rectangle's top-left corner.
struct PortraitArea {
    float u0, v0, u1, v1;
};
PortraitArea PortraitManagerAreaOf(const PortraitCacheData& portrait, ImgDims targetDims);

class CPortraitManager final : public IPortraitManager, public IAvContextNotify {
public:
    CPortraitManager(IPortraitModels* models, IPortraitPainter* painter);
    ~CPortraitManager();
    CPortraitManager(const CPortraitManager&) = delete;
    CPortraitManager& operator=(const CPortraitManager&) = delete;

    // IPortraitManager.
    void Advance(float seconds) override;
    void Clear() override;
    PortraitCacheData* GetCharacterPortrait(CharClient::CCharacter* character, uint32_t width, uint32_t height,
                                            uint32_t framing, uint32_t flags) override;
    PortraitCacheData* GetGadgetPortrait(GadgetClient::IGadget* gadget, uint32_t width, uint32_t height,
                                         uint32_t framing, uint32_t flags) override;
    PortraitTexture GetPortraitTexture(const PortraitCacheData* portrait) override;
    void Startup() override;
    void ReleasePortrait(PortraitCacheData** portrait) override;
    void Shutdown() override;

    // IAvContextNotify: a visual that goes takes its agent's portraits.
    void OnAvCharacterDestroyed(IAvCharacter* character) override;
    void OnAvGadgetDestroyed(IAvGadget* gadget) override;

    // The request behind both kinds (character null for a gadget, and for
    // an agent that has no character to copy).
    PortraitCacheData* GetPortrait(uint32_t agentId, uint32_t agentType, CharClient::CCharacter* character,
                                   uint32_t width, uint32_t height, uint32_t framing, uint32_t flags);
    // Drops the agent's portraits (its atlas room freed).
    void ForgetAgent(uint32_t agentId);

    bool IsStarted() const { return m_started; }
    uint32_t GetSetCount() const { return uint32_t(m_sets.size()); }
    uint32_t GetPendingCount() const { return m_pending.Count(); }
    const CPortraitAtlas& GetAtlas() const { return m_atlas; }
    CIGrTexture* GetSmallTarget() const { return m_smallTarget; }
    CIGrTexture* GetLargeTarget() const { return m_largeTarget; }

private:
    struct PortraitSet;

    PortraitSet* FindOrCreateSet(uint32_t agentId, uint32_t agentType, CharClient::CCharacter* character);
    // A new portrait's target and rectangle; false (reported) when it gets
    // none.
    bool PlacePortrait(uint32_t agentId, uint32_t width, uint32_t height, CIGrTexture** target,
                       PortraitRect* rect);
    void DrawPortrait(PortraitSet& set, const PortraitCacheData& portrait);
    void DrawAll(PortraitSet& set);
    void AddPending(uint32_t agentId);
    // The set that holds the portrait; null when none does.
    PortraitSet* SetHolding(const PortraitCacheData* portrait);
    // Frees the atlas room of the set's small portraits, then the set.
    void DestroySet(uint32_t agentId);
    void FreeAtlasRect(const PortraitRect& rect);
    void ReleaseTargets();

    IPortraitModels* m_models;
    IPortraitPainter* m_painter;
    std::unordered_map<uint32_t, std::unique_ptr<PortraitSet>> m_sets;
    TFArray<uint32_t> m_pending;
    CIGrTexture* m_largeTarget = nullptr;
    ImgDims m_largeDims = {};
    CIGrTexture* m_smallTarget = nullptr;
    ImgDims m_smallDims = {};
    CPortraitAtlas m_atlas;
    uint32_t m_resetCount = 0;
    bool m_started = false;
    // The full atlas was reported and no room was freed since.
    bool m_atlasFullReported = false;
};

}  // namespace Ui::Portraits
