#pragma once
// The model component of a visual character: builds the character's model
// (a composite from a packed appearance or a definition's composite data, or
// a plain model from a definition's model file), keeps it placed on the
// agent, tunes its level of detail and its head look-at every frame, answers
// attach-point queries through a cache of bone indexes, and swaps the model
// when the character's look changes.
//
// What it reads of the visual character and its client character comes
// through IAvCharModelOwner; the owner also relays the model's events to the
// other components in their order.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Engine/Model/IModel.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Char/Composite.h"

#include <cstdint>

namespace AgentView {

// Distances (world units) and times (seconds).
inline constexpr float AVCHARMODEL_LOOK_AHEAD = 200.0f;
inline constexpr float AVCHARMODEL_DETAIL_DISTANCE = 1250.0f;
inline constexpr float AVCHARMODEL_LOOK_BLEND_SECONDS = 0.25f;
// Detail flags of a near character; a far one gets 0.
inline constexpr uint32_t AVCHARMODEL_DETAIL_NEAR = 7;

// The head look-at chains registered for all characters.
inline constexpr Token64 AVCHARMODEL_IK_GROUP = 0x195098A4;
inline constexpr Token64 AVCHARMODEL_IK_END = 0x5C9569;
inline constexpr Token64 AVCHARMODEL_IK_ROOT = 0x1074CD69;
inline constexpr Token64 AVCHARMODEL_IK_VARIANT_A = 0x295856D;
inline constexpr Token64 AVCHARMODEL_IK_VARIANT_B = 0x29DC195;
inline constexpr Token64 AVCHARMODEL_IK_OFF = 0xC67D;
inline constexpr uint32_t AVCHARMODEL_IK_LINKS = 5;
// Attach points of a look target.
inline constexpr Token64 AVCHARMODEL_LOOK_POINT_FIRST = 0xCAA1;
inline constexpr Token64 AVCHARMODEL_LOOK_POINT_SECOND = 0xA3DF2;
// The skill bar slot whose skill picks the look-at variant without a skill shown.
inline constexpr uint32_t AVCHARMODEL_LOOK_SKILLBAR_SLOT = 5;
// Skill definition flags the look-at reads.
inline constexpr uint32_t AVCHARMODEL_SKILL_LOOK_FULL_BODY = 0x1; // also: variant A
inline constexpr uint32_t AVCHARMODEL_SKILL_LOOK = 0x4;

// The component's flags.
enum : uint32_t {
    AVCHARMODEL_FLAG_LOOK_DIRTY = 0x01,
    AVCHARMODEL_FLAG_LOOK_WANTED = 0x02,
    AVCHARMODEL_FLAG_LOOK_VARIANT_A = 0x08,
    AVCHARMODEL_FLAG_COMPOSITE_PENDING = 0x10,
};

// Model creation flags.
enum : uint32_t {
    AVCHARMODEL_CREATE_CONTROLLED = 3,
    AVCHARMODEL_CREATE_PREFERRED = 2,
    AVCHARMODEL_CREATE_OTHER = 10,
    AVCHARMODEL_CREATE_DEFINITION = 2,
    AVCHARMODEL_CREATE_PLAIN = 0x8D,
};

// The point returned for a bone that cannot be placed.
Vec3 AvCharModelInvalidPoint();
bool AvCharModelIsValidPoint(const Vec3& point);
// Detail flags at a squared distance from the camera.
uint32_t AvCharModelDetailFlags(float distanceSquared);
// Registers the look-at chains with the model system once for all characters.
void RegisterCharacterIk();

// The definition a model is built from.
struct AvCharModelDef {
    // The model file (resolved by the caller); null without one.
    const char16_t* modelFile = nullptr;
    // Composite id and data; compositeId 0 builds a plain model.
    uint64_t compositeId = 0;
    uint64_t compositeData = 0;
    uint64_t modelId = 0;
    // The definition's scale and radius; 0 without one.
    float scale = 0.0f;
    float radius = 0.0f;
};

// Creation flags of a copy: the head piece is left out.
inline constexpr uint32_t AVCHARMODEL_COPY_NO_HEAD = 0x20;

// A model of a definition for a cut-scene actor, with one reference: the
// composite of the definition (finished at once) when a model id is given,
// else its model file; the definition's radius goes to outRadius. Null
// (reported) when nothing could be made.
IModel* AvCharModelCreateForDef(uint32_t flags, const AvCharModelDef& def, uint64_t modelId, float* outRadius);

// The model definition a monster's kind (its creation value) names: the
// species of its low 28 bits in the thread's content, when that species
// has a model file (its file, scale and radius). False for any other
// kind, without content, for an unknown species or one without a model
// file: such characters are built from their appearance.
bool AvCharModelDefForKind(uint32_t kind, AvCharModelDef* out);

// The skill definition flags behind the look-at: the one shown and the one
// picking the variant.
struct AvCharLookSkill {
    bool shown = false;      // a skill is shown
    uint32_t shownFlags = 0; // its definition's flags
    bool hasVariantSkill = false;
    uint32_t variantFlags = 0; // shown, the one before it, or skill bar slot 5
};

// What the component reads of the visual character and relays to the others.
class IAvCharModelOwner {
public:
    virtual ~IAvCharModelOwner() = default;

    // The definition of the model; false for players and monster player
    // clones without a species override.
    virtual bool GetModelDef(AvCharModelDef* out) const = 0;
    // The character's packed appearance, expanded; false when it has none.
    virtual bool GetAppearance(CompositeAppearance* out) const = 0;
    virtual bool IsControlled() const = 0;
    virtual bool IsPlayer() const = 0;
    // The visual character's transform (scale included) and placement.
    virtual Transform GetModelTransform() const = 0;
    virtual Vec3 GetPosition() const = 0;
    // The point distance ahead along the character's forward direction,
    // raised by the model's height.
    virtual Vec3 GetLookAheadPoint(float distance) const = 0;
    virtual uint32_t GetAgentMedium() const = 0;

    // Look-at: the target's two attach points (false without a target that
    // has a visual character), whether a target exists at all, whether the
    // character may look, the skill flags and the screen test.
    virtual bool GetLookTargetPoints(Vec3* first, Vec3* second) = 0;
    virtual bool HasLookTarget() const = 0;
    virtual bool CanLookAt() const = 0;
    virtual bool IsAlert() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual AvCharLookSkill GetLookSkill() const = 0;
    virtual bool IsFullBodyActionActive() const = 0;
    virtual bool IsOnScreen(const Vec3& point) const = 0;

    // The ground under a model's probe; false without a hit.
    virtual bool CastGround(const Vec3& start, const Vec3& end, Vec3* hit, Vec3* normal) = 0;

    // Relays, in the components' order.
    virtual void OnModelReplaced(IModel* model) = 0;
    virtual void OnModelLoaded(IModel* model) = 0;
    virtual void OnAnimationEvent(IModel* model, Token64 event) = 0;
    virtual void OnCompositeCompleted() = 0;
};

class CAvCharModel final : public ICompositeNotify, public IModelNotify {
public:
    explicit CAvCharModel(IAvCharModelOwner* owner);
    ~CAvCharModel();
    CAvCharModel(const CAvCharModel&) = delete;
    CAvCharModel& operator=(const CAvCharModel&) = delete;

    // Releases the old model and composite and builds the model; false
    // (reported) when no model could be made.
    bool CreateModel();
    bool Rebuild();
    // The given model replaces the current one (null: none).
    void SetModel(IModel* model);
    bool IsLoaded() const;
    // A second, independent model of the same look with one reference; its
    // composite goes to outComposite (with a reference) when asked for, else
    // it is released. Null when no model could be made.
    IModel* CreateCopy(uint32_t flags, uint64_t modelId, float* outScale, IComposite** outComposite);
    void Advance(const Vec3& cameraPosition);

    // The bone's world position, or the invalid point.
    Vec3* GetAttachPointPosition(Vec3* out, Token64 bone);
    // The bone's index, -1 when absent.
    int32_t GetBoneIndex(Token64 bone);

    // A negative scale is reported and ignored.
    void SetScale(float scale);
    float GetScale() const;

    // Guild emblems: the guild id shown (16 bytes; null clears), its emblem
    // bound on the model now and again once it has loaded.
    void ApplyGuildEmblem(const uint8_t* guildId);
    void ClearEmblem();
    void RefreshItems();
    void OnControlledChanged(bool controlled);

    IModel* GetModel() const { return m_model; }
    IComposite* GetComposite() const { return m_composite; }
    uint32_t GetFlags() const { return m_flags; }
    // The detail flags of the last advance.
    uint32_t GetDetailFlags() const { return m_detailFlags; }
    const uint8_t* GetEmblem() const { return m_emblem; }
    uint32_t GetCachedBoneCount() const { return m_boneCache.Count(); }
    // The model's file: the composite model's, else the definition's; null
    // without either.
    const char16_t* GetModelFileName() const;

    // IModelNotify.
    void OnModelLoaded(IModel* model) override;
    void OnModelDestroyed(IModel* model) override;
    void OnFootstep(IModel* model, uint32_t leg, const Vec3& position, const Vec3& normal) override;
    void OnAnimationMissing(Token64 animation) override;
    void OnAnimationEvent(IModel* model, Token64 event) override;

    // ICompositeNotify.
    void OnCompositeModelChanged(IModel* model) override;
    void OnCompositeTexturesChanged() override;

private:
    struct BoneEntry {
        Token64 token;
        int32_t index;
    };

    // A model of the owner's definition or appearance; the composite made for it, if any, to outComposite.
    IModel* MakeModel(uint32_t flags, uint64_t modelId, IComposite** outComposite) const;
    // The definition's scale and model file name.
    void ReadDefinition();
    void ReleaseModel();
    void ReleaseComposite();
    void SetupModel();
    void Place();
    uint32_t CreateFlags() const;
    void UpdateLookAt();
    bool LookWanted(const Vec3& first) const;
    void UpdateLookVariant();
    void ApplyLookChain();

    IAvCharModelOwner* m_owner;
    float m_scaleOverride = 0.0f;
    float m_defScale = 0.0f;
    TFArray<BoneEntry> m_boneCache;
    IComposite* m_composite = nullptr;
    uint32_t m_flags = AVCHARMODEL_FLAG_LOOK_DIRTY;
    uint32_t m_detailFlags = 0;
    uint8_t m_emblem[16] = {};
    IModel* m_model = nullptr;
    char16_t m_modelFile[260] = {};
};

}  // namespace AgentView
