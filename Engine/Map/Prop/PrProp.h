#pragma once
// The props of the prop context: CProp holds what a placed prop is (file,
// placement, tint, constants, extra textures, flags); CPropWorld adds the
// model and what both kinds share (creating the model, fading by distance,
// giving the model back); CPropModel is one model placed once and
// CPropInstance an instance group, one model drawn at its members'
// transforms.

#include "Engine/Map/Prop/PrApi.h"
#include "Engine/Model/IModel.h"

class IWater;

#include <cstdint>

namespace MapPropNs {

struct PropConstant {
    uint32_t token;
    float value[4];
    uint32_t submodel;
};

class CPropModel;

class CProp : public IProp {
public:
    uint64_t GetAnimSequence() override { return m_animSequence; }
    void GetInfo(PropToolInfo* info) override;
    const char16_t* GetFilename() override { return m_filename; }
    uint64_t GetGuid(uint32_t index) override;
    uint32_t GetFlags() override { return m_flags; }
    uint32_t Trace(const Vec3& start, const Vec3& end, float* distance,
                   uint32_t* memberIndex) override;
    void SetEnabled(bool enabled) override;
    uint32_t IsModelProp() override { return 0; }
    void Reserved(uint32_t, uint32_t) override {}
    uint32_t TraceModel(const Vec3&, const Vec3&, float*, uint32_t*) override { return 0; }
    void Refresh(uint32_t, bool, bool) override {}
    void UpdateRenderState() override {}

    void SetContext(IPropContext* context, uint64_t guid);
    // The file names resolve through the map's file table.
    void LoadFromRecord(const PackMapPropObj& record);
    void SetAnimSequence(uint64_t token);
    void AddFlags(uint32_t bits);
    // Continues h over what makes two props look the same.
    void AppearanceHash(uint32_t* h) const;

    uint64_t GetGuid() const { return m_guid; }
    const Vec3& GetPosition() const { return m_position; }
    const Vec3& GetRotation() const { return m_rotation; }
    float GetScale() const { return m_scale; }
    float GetFade() const { return m_fade; }
    uint32_t GetState() const { return m_state; }
    uint32_t GetRenderFlagsValue() const { return m_renderFlags; }
    uint16_t GetBucket() const { return m_bucket; }
    bool IsLoaded() const { return m_state & PROP_STATE_LOADED; }
    bool IsHidden() const { return m_state & PROP_STATE_HIDDEN; }
    // Sets the render flags and redoes the render state.
    void ApplyRenderFlags(uint32_t renderFlags);

protected:
    // Everything but the identifier, context, placement, animation, bucket
    // and constants of another prop.
    void CopyLookFrom(const CProp& other);

    uint64_t m_guid = 0;
    IPropContext* m_context = nullptr;
    const char16_t* m_filename = nullptr;
    Vec3 m_position{};
    Vec3 m_rotation{};
    float m_scale = 1.0f;
    float m_lod1 = 0.0f;
    float m_lod2 = 0.0f;
    float m_fade = -1.0f;
    uint16_t m_bucket = PROP_BUCKET_NONE;
    uint16_t m_renderFlags = 0;
    uint8_t m_sortLayer = 0;
    uint8_t m_color[4] = {128, 128, 128, 128};
    const char16_t* m_blitTextures[PROP_BLIT_TEXTURES] = {};
    uint64_t m_animSequence = 0;
    uint64_t m_permutation = 0;
    TFArray<PropConstant> m_constants;
    MapRect m_bounds{};
    uint8_t m_byte = 0;
    uint32_t m_flags = PROP_FLAG_ANIM_VARIANT;
    uint32_t m_state = 0;
};

class CPropWorld : public CProp, public IModelNotify {
public:
    ~CPropWorld() override;
    IModel* GetModel(bool create) override = 0;
    void Unload(bool releaseNow) override;

    // Only instance groups split.
    virtual CPropModel* Unpack(uint64_t memberGuid, IPropContext* context);
    virtual void Advance(float dt, const Vec3& viewPosition);
    virtual void UpdateDistance(const Vec3& viewPosition);
    virtual void RefreshModel() {}
    virtual MapRect ComputeBounds(const MapRect& mapRect);
    IModel* GetLoadedModel() const { return m_model; }
    // The context's LOD tint: the level's colour in the tint constant.
    void ApplyLodTint();

    void OnModelLoaded(IModel*) override {}
    void OnModelDestroyed(IModel*) override {}
    void OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) override {}
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64) override {}

protected:
    // A model from the context with the prop's create flags and settings.
    IModel* CreateModel(CIGrScene* scene, uint32_t loadFlag);
    // Instance groups hand the model their transforms.
    virtual void OnModelCreated(IModel*) {}
    // Where distances are measured from.
    virtual Vec3 GetDistanceCentre() const { return m_position; }
    // Props that always show do not fade by distance.
    virtual bool FadesByDistance() const { return true; }
    // Follows the water's surface (prop flag PROP_FLAG_FLOAT_ON_WATER).
    virtual void FloatOnWater(IWater* water) = 0;
    // The prop's placement moved to the water's surface at x, y and tilted
    // to its normal.
    Transform FloatTransform(IWater* water, float x, float y) const;
    void StoreRenderFlags(uint32_t renderFlags);
    void Listen(IModel* model);
    void AdvanceFade(float dt);

    IModel* m_model = nullptr;
};

class CPropModel final : public CPropWorld {
public:
    ~CPropModel() override;
    IModel* GetModel(bool create) override;
    uint32_t IsModelProp() override { return 1; }
    void Load(CIGrScene* scene, const Vec3& viewPosition, uint32_t renderFlags,
              uint32_t loadFlag) override;
    uint32_t TraceModel(const Vec3& start, const Vec3& end, float* distance,
                        uint32_t* memberIndex) override;
    void Refresh(uint32_t ignored, bool animation, bool permutation) override;
    void UpdateRenderState() override;
    void RefreshModel() override;
    MapRect ComputeBounds(const MapRect& mapRect) override;
    void OnModelLoaded(IModel* model) override;

    // A member split out of a group: its placement and the group's look.
    void InitFromMember(const CProp& group, uint64_t guid, const Transform& transform);

private:
    void CreateModelIfNeeded(CIGrScene* scene, const Vec3& viewPosition, uint32_t loadFlag,
                             bool forced);
    void PlayAnimation();
    void SetWorldTransform(IModel* model) const;
    void FloatOnWater(IWater* water) override;
    bool FadesByDistance() const override { return !(m_flags & PROP_FLAG_ALWAYS_VISIBLE); }
};

class CPropInstance final : public CPropWorld {
public:
    ~CPropInstance() override;
    using CProp::GetGuid;
    uint64_t GetGuid(uint32_t index) override;
    IModel* GetModel(bool create) override;
    void Load(CIGrScene* scene, const Vec3& viewPosition, uint32_t renderFlags,
              uint32_t loadFlag) override;
    uint32_t TraceModel(const Vec3& start, const Vec3& end, float* distance,
                        uint32_t* memberIndex) override;
    void UpdateRenderState() override;
    CPropModel* Unpack(uint64_t memberGuid, IPropContext* context) override;

    // After LoadFromRecord: the members and the group's own placement last.
    void LoadInstanceGroup(const PackMapPropObjInstance& record);
    uint32_t GetMemberCount() const { return m_transforms.Count(); }
    bool HasMember(uint64_t guid) const;
    const TFArray<Transform>& GetTransforms() const { return m_transforms; }
    const Vec3& GetCentre() const { return m_centre; }

private:
    void OnModelCreated(IModel* model) override;
    void ApplyRenderState(IModel* model) const;
    void FloatOnWater(IWater* water) override;
    Vec3 GetDistanceCentre() const override { return m_centre; }

    TFArray<Transform> m_transforms;
    TFArray<uint64_t> m_origGuids;
    Vec3 m_centre{};
};

// The model's ray test, taken only when it hits nearer than *distance (which
// it shortens); the member index names the instance that was hit.
uint32_t PropTraceNearer(const IModel* model, const Vec3& start, const Vec3& end, float* distance,
                         uint32_t* memberIndex);

// The colour of a LOD level (0 red, 1 green, 2 blue), its channels below 0.5
// raised to 0.5 when reduced.
void PropLodTintColor(uint32_t level, bool reduced, float out[4]);

}  // namespace MapPropNs
