/*
 * Connects the loading of model files to the chunk models that draw them. A chunk model holds its
 * unfinished loads in m_pending, and a CLoadingAsset carries the slot number, transforms and
 * colours its model will need once the file is there. A finished load reaches the chunk model
 * through OnAssetLoaded, and the kind-specific part goes through the protected virtuals such as
 * TakeModel and ApplyModels. The base class holds the fade state and group settings, while the
 * instanced and the individual kind each keep their own models by slot. The empty kind implements
 * the same interface without any state.
 */
#pragma once
// The chunk model kinds and the pending model loads behind CModelManager
// (ZnModel.h). Client context thread only.

#include "Engine/Map/Zones/ZnModel.h"
#include "Engine/Map/Zones/ZnPlacement.h"

#include <cstdint>
#include <vector>

class CIGrGeometry;

namespace MapZone {

class CChunkModel;

// What a pending load was asked for and hands over.
struct ChunkLoadParams {
    // Only the pointer is held, so the text has to outlive the load.
    const char16_t* file = nullptr;
    uint32_t kind = CHUNK_MODEL_KIND_LOAD_INSTANCED;
    CIGrScene* scene = nullptr;
    bool visible = true;
    uint32_t loadFlags = 0;
    uint32_t drawFlags = 0;
};

// The two vectors run in parallel: transforms[n] and colours[n] belong to the same instance.
struct ChunkSlotInstances {
    uint32_t slot = 0;
    std::vector<Transform> transforms;
    std::vector<uint32_t> colours;
};

// A model file being loaded for one slot of a chunk model.
class CLoadingAsset final : public IModelNotify {
public:
    CLoadingAsset(CModelManager* manager, CChunkModel* owner, const ChunkLoadParams& params,
                  ChunkSlotInstances&& instances);
    ~CLoadingAsset();
    // An asset is known by its address, in the manager's table and in its owner's m_pending, so a
    // copy would be an asset neither of them knows.
    CLoadingAsset(const CLoadingAsset&) = delete;
    CLoadingAsset& operator=(const CLoadingAsset&) = delete;

    // Creates the model and listens to it; true when it is loaded already.
    bool Start();
    // Hands the model over (the caller takes the reference).
    IModel* TakeModel();

    const ChunkLoadParams& Params() const { return m_params; }
    const ChunkSlotInstances& Instances() const { return m_instances; }
    CChunkModel* Owner() const { return m_owner; }

    void OnModelLoaded(IModel* model) override;
    void OnModelDestroyed(IModel* model) override;
    // The interface demands these three, but a load has no use for footsteps or animation events,
    // so they do nothing.
    void OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) override {}
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64) override {}

private:
    void StopListening();

    CModelManager* m_manager;
    // Not owned. The finished load is reported to this object, so it must still exist for as long
    // as the asset is pending.
    CChunkModel* m_owner;
    ChunkLoadParams m_params;
    ChunkSlotInstances m_instances;
    // Null until Start() creates the model.
    IModel* m_model = nullptr;
    bool m_listening = false;
};

// The base of the drawing kinds: fade state and the group's settings.
class CChunkModel : public IChunkModel {
public:
    CChunkModel(CModelManager* manager, uint32_t kind) : m_manager(manager), m_kind(kind) {}
    ~CChunkModel() override;

    uint32_t GetInstanceCount() const override { return m_instanceCount; }
    uint32_t GetKind() const override { return m_kind; }
    void StepFade(float elapsed) override;
    void SetDebugDisplay(uint32_t value) override;
    void DropPending() override;
    void SetEnabled(bool on, bool finishFades) override;
    void OnDistance(const Vec3& camera, float distanceSq, float change, bool lod) override;
    void SetPassFlags(uint32_t flags) override;
    void SetDebugTint(bool on) override;
    void SetFadeByDistance(bool on) override;

    void Build(const PlacementGroup& group, const ZoneLayer& layer, const ChunkModelSetup& setup);
    void StartFade(bool keep);
    // A pending load finished: the asset is still pending here.
    void OnAssetLoaded(CLoadingAsset* asset, IModel* model);

    float GetAlpha() const { return m_alpha; }
    uint8_t GetState() const { return m_state; }
    uint16_t GetGroupFlags() const { return m_groupFlags; }
    float GetFadeInSq() const { return m_fadeInSq; }
    float GetFadeOutSq() const { return m_fadeOutSq; }
    uint32_t GetPendingCount() const { return uint32_t(m_pending.size()); }

protected:
    // The asset supplies the slot and the instances the model is to be drawn with.
    virtual void TakeModel(const CLoadingAsset& asset, IModel* model) = 0;
    virtual void EnableModels(bool on) = 0;
    virtual void ApplyModels() = 0;
    // The base destructor cannot reach this override any more, because the derived part is gone by
    // then. Each drawing kind therefore calls it from its own destructor, and a new kind has to do
    // the same.
    virtual void ReleaseModels() = 0;
    virtual void SetModelPassFlags(uint32_t flags) = 0;
    // Does nothing unless overridden; the individual models keep this version.
    virtual void UpdateLod(float distanceSq) {}

    void Apply() { ApplyModels(); }
    void DropAssets();

    CModelManager* m_manager;
    uint32_t m_kind;
    const char16_t* m_materialFile = nullptr;
    // Both distances are kept squared, so they compare directly with the distanceSq of OnDistance
    // without a square root. A group with a fadeFar of 2,000 has 4,000,000 here and 1,500 squared,
    // 2,250,000, as its fade-in distance.
    float m_fadeOutSq = CHUNK_MODEL_FADE_OUT_SQ;
    float m_fadeInSq = CHUNK_MODEL_FADE_IN_SQ;
    // The start value lies outside the fade's range of 0 to 1, so it cannot be confused with a
    // model faded out to 0.
    float m_alpha = -1.0f;
    uint32_t m_token = 0xFFFFFFFF;
    uint16_t m_lodFlags = 0;
    uint16_t m_groupFlags = 0;
    uint8_t m_state = 0;
    uint8_t m_layer = 255;
    // Rows are hue, saturation, value and alpha, each with the two ends of its range.
    float m_hslRanges[4][2] = {};
    float m_scaleJitter = 0;
    uint32_t m_instanceCount = 0;
    uint32_t m_drawFlags = 0;
    // Loads not finished yet. The manager counts the same assets in its own table, so an asset has
    // to leave both places when it finishes or is dropped.
    std::vector<CLoadingAsset*> m_pending;
};

// Tiled ground cover: one renderer model per model file, instanced.
class CChunkInstanceModel final : public CChunkModel {
public:
    explicit CChunkInstanceModel(CModelManager* manager) : CChunkModel(manager, CHUNK_MODEL_KIND_INSTANCE) {}
    ~CChunkInstanceModel() override { ReleaseModels(); }

    bool Trace(const Vec3& a, const Vec3& b, float maxDistance, IModel** hit) override;
    uint32_t GetSlotCount() const { return m_count; }
    // Null for a slot that is out of range as well as for one that has no model.
    CIGrModel* GetSlotModel(uint32_t slot) const { return slot < CHUNK_MODEL_SLOTS ? m_models[slot] : nullptr; }
    uint32_t GetAlternativeMask() const { return m_alternativeMask; }

    // Build's slots: the slots' first instances' flags.
    void NoteSlot(uint32_t slot, uint32_t flags);

protected:
    void TakeModel(const CLoadingAsset& asset, IModel* model) override;
    void EnableModels(bool on) override;
    void ApplyModels() override;
    void ReleaseModels() override;
    void SetModelPassFlags(uint32_t flags) override;
    void UpdateLod(float distanceSq) override;

private:
    CIGrMaterial* MakeMaterial(uint32_t slot, uint32_t extraFlags);

    uint32_t m_count = 0;
    CIGrTexture* m_textures[CHUNK_MODEL_TEXTURES] = {};
    // This array and the two after it are indexed by slot; the textures above are one set for the
    // whole chunk model.
    CIGrModel* m_models[CHUNK_MODEL_SLOTS] = {};
    const char16_t* m_slotMaterial[CHUNK_MODEL_SLOTS] = {};
    IModel* m_slotSource[CHUNK_MODEL_SLOTS] = {};
    uint32_t m_alternativeMask = 0;
};

// Single placements: individual models, one per instance.
class CChunkIModels final : public CChunkModel {
public:
    explicit CChunkIModels(CModelManager* manager) : CChunkModel(manager, CHUNK_MODEL_KIND_MODELS) {}
    ~CChunkIModels() override { ReleaseModels(); }

    bool Trace(const Vec3& a, const Vec3& b, float maxDistance, IModel** hit) override;
    void OnDistance(const Vec3& camera, float distanceSq, float change, bool lod) override;
    // The slot indexes the array directly, so it must be below CHUNK_MODEL_SLOTS.
    const std::vector<IModel*>& GetSlotModels(uint32_t slot) const { return m_slots[slot]; }

protected:
    void TakeModel(const CLoadingAsset& asset, IModel* model) override;
    void EnableModels(bool on) override;
    void ApplyModels() override;
    void ReleaseModels() override;
    void SetModelPassFlags(uint32_t flags) override;

private:
    // The fade, the group's material and the visibility.
    void Show(IModel* model);

    // How many models a slot holds depends on the file: three instances of a static file share one
    // model, three of an animated file take three models.
    std::vector<IModel*> m_slots[CHUNK_MODEL_SLOTS];
};

// Draws nothing: ground cover of a context whose models are disabled.
class CChunkEmptyModel final : public IChunkModel {
public:
    // Zero even though the group had instances; a group without instances gets no chunk model at
    // all.
    uint32_t GetInstanceCount() const override { return 0; }
    uint32_t GetKind() const override { return CHUNK_MODEL_KIND_EMPTY; }
    void StepFade(float) override {}
    void SetDebugDisplay(uint32_t) override {}
    void DropPending() override {}
    // Never a hit, and *hit is left as it was.
    bool Trace(const Vec3&, const Vec3&, float, IModel**) override { return false; }
    void SetEnabled(bool, bool) override {}
    void OnDistance(const Vec3&, float, float, bool) override {}
    void SetPassFlags(uint32_t) override {}
    void SetDebugTint(bool) override {}
    void SetFadeByDistance(bool) override {}
};

}  // namespace MapZone
