#pragma once
// The character shadow manager: every visual character is a caster; each
// frame the casters are ordered by distance to the camera, the nearer ones
// within 3072 units get one of 16 pooled blob models (a soft round shadow
// that fades in and out), the one or four nearest get a quarter of the
// shadow atlas, and every caster's model is tinted by the map's light by
// distance. The agent view context owns one manager and advances it once
// per frame after the visuals.
//
// What the manager draws with (camera, shadow quality, the map's light,
// blob models, model parameters, the scene's character-shadow pass) comes
// through an IAvShadowHost, so the rules run without a device; the game's
// host is AvShadowGameHost. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

class CIGrModel;
class IModel;

namespace AgentView {

enum : uint32_t {
    AV_SHADOW_BLOB_SLOTS = 16,
    AV_SHADOW_MAP_SLOTS = 4,
    // Blob and shadow-map slot states.
    AV_SHADOW_STATE_NONE = 0,
    AV_SHADOW_STATE_FADING_IN = 1,
    AV_SHADOW_STATE_SHOWN = 2,
    AV_SHADOW_STATE_FADING_OUT = 3,
    // Model parameters set on a caster's model.
    AV_SHADOW_PARAM_STRENGTH = 0x60DCCD5E,
    AV_SHADOW_PARAM_LIGHT_TINT = 0x8D43A284,
    // The blob's archive files and its tint constant.
    AV_SHADOW_BLOB_TEXTURE_FILE = 157438,
    AV_SHADOW_BLOB_MATERIAL_FILE = 157437,
    AV_SHADOW_BLOB_TINT_CONSTANT = 0x594485DC,
};

// Blobs reach 3072 units from the camera.
inline constexpr float AV_SHADOW_BLOB_RANGE_SQUARED = 9437184.0f;
// Within 0.8 x D^2 (D the map's shadow distance) the shadow maps serve.
inline constexpr float AV_SHADOW_NEAR_ZONE_FACTOR = 0.8f;
// A camera move above this squared distance re-sorts all casters.
inline constexpr float AV_SHADOW_RESORT_SQUARED = 3072.0f;
inline constexpr float AV_SHADOW_FADE_SECONDS = 0.2f;
inline constexpr float AV_SHADOW_FADE_SETTLED = 0.01f;

// A rectangle of the shadow atlas, in atlas units.
struct AvShadowRect {
    float left, top, right, bottom;
};

// The caster component of a visual character.
class IAvShadowCaster {
public:
    // The character's agent position.
    virtual Vec3 GetShadowPosition() const = 0;
    // The character's model, or null.
    virtual IModel* GetShadowModel() const = 0;
    // The blob model the caster draws now, or null.
    virtual void SetShadowBlob(CIGrModel* blob) = 0;

protected:
    ~IAvShadowCaster() = default;
};

// What the manager draws with.
class IAvShadowHost {
public:
    virtual ~IAvShadowHost() = default;
    // False while no camera is available (the origin is used).
    virtual bool GetCameraPosition(Vec3* position) = 0;
    // 0 no shadows, 1 blobs only, 2 one shadow map, 3 and 4 four.
    virtual uint32_t GetShadowQuality() = 0;
    // The map's shadow distance.
    virtual float GetShadowDistance() = 0;
    // The map's light colour and direction; false without a map or without
    // its lighting.
    virtual bool GetLight(Vec4* colour, Vec3* direction) = 0;
    // A new blob model in the current map's scene, or null.
    virtual CIGrModel* CreateBlobModel() = 0;
    virtual void ReleaseBlobModel(CIGrModel* blob) = 0;
    virtual void SetBlobEnabled(CIGrModel* blob, bool enabled) = 0;
    virtual void SetBlobAlpha(CIGrModel* blob, uint8_t alpha) = 0;
    // The first value of the model's range query.
    virtual float GetModelRange(IModel* model) = 0;
    virtual void SetModelParameter(IModel* model, uint32_t token, const Vec4& value) = 0;
    // The scene's character-shadow pass.
    virtual void CollectParts(IModel* model, TFArray<CIGrModel*>* parts) = 0;
    virtual void BeginShadowPass() = 0;
    virtual void RenderShadow(const Vec3& lightDirection, const TFArray<CIGrModel*>& parts, const AvShadowRect& rect,
                              bool firstSlot) = 0;
    virtual void EndShadowPass() = 0;
};

// The game's host: the registry's camera source, map preference 2, the
// current map's environment, blob models of the archive's blob files.
IAvShadowHost* AvShadowGameHost();

// The atlas rectangle of a shadow-map slot at a quality; null where the
// quality has no such slot.
const AvShadowRect* AvShadowAtlasRect(uint32_t quality, uint32_t slot);
// How many shadow-map slots a quality uses.
uint32_t AvShadowMapSlotCount(uint32_t quality);
// The blob alpha byte of a fade value: 128 when fully in.
uint8_t AvShadowBlobAlpha(float fadeValue);

class AvShadowManager {
public:
    struct BlobSlot {
        CIGrModel* model = nullptr;
        uint32_t used = 0;
        MathSmoothDampState fade = {AV_SHADOW_FADE_SECONDS, 0.0f, 0.0f, 0.0f};
    };
    struct CasterEntry {
        IAvShadowCaster* caster;
        float distanceSquared;
        uint32_t blobState;
        BlobSlot* blobSlot;
        Vec3 position;
    };
    struct MapSlot {
        CasterEntry* entry = nullptr;
        uint32_t state = AV_SHADOW_STATE_NONE;
        MathSmoothDampState fade = {AV_SHADOW_FADE_SECONDS, 0.0f, 0.0f, 0.0f};
    };

    // Null gives the game's host.
    explicit AvShadowManager(IAvShadowHost* host = nullptr);
    ~AvShadowManager();
    AvShadowManager(const AvShadowManager&) = delete;
    AvShadowManager& operator=(const AvShadowManager&) = delete;

    // A caster already present is reported and not added again.
    void AddCaster(IAvShadowCaster* caster);
    // Frees its slots; a caster not registered is reported. The last one
    // takes the blob models with it.
    void RemoveCaster(IAvShadowCaster* caster);
    void Advance(float dt);

    uint32_t GetCasterCount() const { return m_casters.Count(); }
    const CasterEntry& GetCaster(uint32_t index) const { return *m_casters[index]; }
    // The entry of a caster, or null.
    const CasterEntry* FindCaster(const IAvShadowCaster* caster) const;
    const BlobSlot& GetBlobSlot(uint32_t index) const { return m_blobSlots[index]; }
    uint32_t GetFreeBlobSlots() const { return m_blobsFree; }
    const MapSlot& GetMapSlot(uint32_t index) const { return m_mapSlots[index]; }
    // The map slot holding the caster, or -1.
    int32_t FindMapSlot(const IAvShadowCaster* caster) const;

private:
    uint32_t FindIndex(const IAvShadowCaster* caster) const;
    void Order(const Vec3& camera);
    bool IsBlobZone(const CasterEntry& entry, const Vec3& camera, uint32_t quality, float nearZone) const;
    void AdvanceBlobs(float dt, const Vec3& camera, uint32_t quality);
    void AdvanceBlob(CasterEntry* entry, uint32_t index, bool near, uint32_t* starved, float dt);
    void FadeBlob(BlobSlot* slot, float dt);
    BlobSlot* AcquireBlobSlot();
    void ReleaseBlobSlot(BlobSlot* slot);
    // Every slot's model, whether in use or not.
    void ReleaseBlobModels();
    void TintByLight(const Vec4& colour);
    void AdvanceShadowMaps(float dt, uint32_t quality);
    void FreeMapSlotsFrom(uint32_t first);
    void FadeMapSlots(float dt);
    void OrderMapSlots(uint32_t count);
    void AssignMapSlots(uint32_t count);
    void RenderShadowMaps(uint32_t count, uint32_t quality, const Vec3& lightDirection);
    void SetStrength(CasterEntry* entry, float value);

    IAvShadowHost* m_host;
    TFArray<CIGrModel*> m_parts;
    TFArray<CasterEntry*> m_casters;
    BlobSlot m_blobSlots[AV_SHADOW_BLOB_SLOTS];
    uint32_t m_blobsFree = AV_SHADOW_BLOB_SLOTS;
    MapSlot m_mapSlots[AV_SHADOW_MAP_SLOTS];
    Vec3 m_previousCamera = {0.0f, 0.0f, 0.0f};
    bool m_blobModelMissing = false;
};

// The agent view context's manager.
AvShadowManager* AvShadowManagerGet();

}  // namespace AgentView
