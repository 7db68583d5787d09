#pragma once
// Model content: an actor of the host or a model file of the scene, streamed
// in, animated by its trigger keys, placed by its tracks, lit by the scene's
// light contents, lip-synced to the speech its text content hands it, and
// drawn in the scene camera's view or, as a portrait, with a camera of its
// own. Consecutive compatible models draw as one batch.

#include "Engine/Cinema/Content/CinContent.h"
#include "Engine/Cinema/Content/CinModelUtil.h"
#include "Engine/Cinema/Content/CinSpeaker.h"

#include "Core/Basics/Math.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <string>
#include <vector>

class CIGrCamera;
class CIGrModel;
class CIGrScene;
class IGrLightSh;

namespace Audio {
class IScript;
}

namespace Cinema {

// Static properties of a model group.
enum : uint8_t {
    MODEL_PROP_KEY_LIGHT      = 6,
    MODEL_PROP_LIGHT_FIRST    = 8,   // 8 .. 15: directional light contents
    MODEL_PROP_LIGHT_COUNT    = 8,
    MODEL_PROP_BATCH_END      = 16,
    MODEL_PROP_PLAIN_OPAQUE   = 17,
    MODEL_PROP_START_SCRIPT   = 27,
    MODEL_PROP_CONSTANT_A     = 28,
    MODEL_PROP_CONSTANT_B     = 29,
    MODEL_PROP_AMBIENT_A      = 30,
    MODEL_PROP_AMBIENT_B      = 31,
    MODEL_PROP_ANIMATE_PAUSED = 33,
    MODEL_PROP_MATERIAL       = 36,
    MODEL_PROP_APPEARANCE     = 37,
    MODEL_PROP_MODEL_FILE     = 38,
    MODEL_PROP_HOST_HINT      = 39,
    MODEL_PROP_START_ANIM     = 40,
    MODEL_PROP_ATTACH_POINT   = 41,
    MODEL_PROP_ATTACH_BONE    = 42,
    MODEL_PROP_HOST_TOKEN_A   = 43,
    MODEL_PROP_PORTRAIT       = 44,
    MODEL_PROP_SHADOW_DEPTH   = 45,
    MODEL_PROP_SHADOWS        = 46,
    MODEL_PROP_SHADOW_BIAS    = 47,
    MODEL_PROP_SHADOW_PERCENT = 48,
    MODEL_PROP_SHADOW_SIZE    = 49,
    MODEL_PROP_ACTOR          = 51,
    MODEL_PROP_HOST_TOKEN_B   = 52,
    MODEL_PROP_MODE_POSITION  = 54,
    MODEL_PROP_MODE_YAW       = 55,
    MODEL_PROP_MODE_PITCH     = 56,
    MODEL_PROP_MODE_SCALE     = 57,
};

// Global shader constants of the key light.
inline constexpr uint32_t MODEL_KEY_LIGHT_COLOR = 0x8D43A284;
inline constexpr uint32_t MODEL_KEY_LIGHT_DIRECTION = 0xC04DF0F8;
// The key light of a lit model without a key light content.
inline constexpr float MODEL_DEFAULT_KEY_ELEVATION = 0.5235988f;
inline constexpr float MODEL_DEFAULT_KEY_AZIMUTH = 0.87266463f;
// The opacity a model draws at while its highlight blinks.
inline constexpr float MODEL_HIGHLIGHT_OPACITY = 0.5f;
// Blend time of a trigger key without its own.
inline constexpr float MODEL_DEFAULT_BLEND = 0.25f;
// The speech parameter that drives the jaw when a speech has no animation.
inline constexpr Token64 MODEL_SPEECH_JAW_PARAMETER = 1112647158;
// The scene camera's depth range for models in the world view.
inline constexpr float MODEL_NEAR_PLANE = 2.4f;
inline constexpr float MODEL_FAR_PLANE = 10000.0f;

enum EModelStreaming : uint32_t {
    MODEL_STREAM_NONE = 0,
    MODEL_STREAM_REQUESTED = 1,
    MODEL_STREAM_DONE = 2,
};

// The speech a text content attaches to the model that speaks its line.
class ISpeech {
public:
    virtual ~ISpeech() = default;
    virtual bool IsReady() = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // A lip-sync animation file, when the speech carries one.
    virtual bool GetAnimationData(const uint8_t** outBytes, uint32_t* outSize) = 0;
    // The speech's present value of a parameter, 0 without it.
    virtual float GetParameter(Token64 name) = 0;
};

// A speech over a voice cue script (one reference taken, given back when the
// speech is deleted): ready once loaded, started by playing it; its jaw
// value is the script's float property of that name. Voice scripts carry
// no lip-sync file.
ISpeech* CinModelSpeechFromVoice(Audio::IScript* voice);

// One batch as it is drawn: the models with their opacities, in the drawing
// content's scene and camera, with its shadow and lighting set-up.
struct SModelBatchRender {
    CIGrScene* scene;
    CIGrCamera* camera;
    const std::vector<IModel*>* models;
    float opacity;          // the smallest batch opacity
    bool opaque;            // every opacity at least 1
    bool plainOpaque;       // [17]: no post-processed lighting
    bool shadows;           // [46]
    Vec3 shadowDirection;   // the first linked light's, or straight down
    uint32_t shadowSize;    // texels
    float shadowDepthScale; // 1 / [45]
    float shadowBias;       // [47]
    float shadowStrength;   // [48] / 100
};
using FModelBatchRender = void (*)(const SModelBatchRender& batch);
// Replaces the batch renderer (null restores the renderer's); returns the
// old one.
FModelBatchRender CinModelSetBatchRender(FModelBatchRender render);
// Empties the frame's shared batch (once a scene finishes parsing).
void CinModelBatchReset();

class CModel final : public CContent, public ICinSpeaker {
public:
    CModel(CSequence* sequence, const TrackGroupDataV33* group);
    ~CModel() override;

    IAnimationControl* GetModelControl() override;        // 3
    uint32_t GetMaterialConstant(uint32_t index) override;  // 4
    IModel* GetModel() override { return m_model; }         // 5
    uint32_t Load() override;                               // 8
    void Unload() override;                                 // 9
    void OnPause() override;                                // 10
    void Draw(uint32_t pass) override;                      // 13
    void OnSeek(float time) override;                       // 15
    void OnTrigger(unsigned id, const TriggerKeyDataV33& key) override;  // 17
    void Update(float previous, float time) override;       // 18
    uint32_t IsReady() override;                            // 19

    // Text content: the speech of its line (owned from now on); the one
    // before is stopped and deleted. Null detaches.
    void AttachSpeech(ISpeech* speech);
    // A voice line, spoken with lip-sync.
    void AttachVoice(Audio::IScript* voice) override { AttachSpeech(CinModelSpeechFromVoice(voice)); }

    // Script overrides, read when streaming starts (actor, files) or at
    // every placement.
    void SetActorParameters(uint32_t hint, Token64 tokenA, Token64 tokenB);
    void SetModelFileToken(Token64 token) { m_script.modelFile = token; }
    void SetAppearanceToken(Token64 token) { m_script.appearance = token; }
    void SetScriptPosition(const Vec3& position) { m_script.place.position = position; }
    void SetScriptYaw(float yaw) { m_script.place.yaw = yaw; }
    void SetScriptPitch(float pitch) { m_script.place.pitch = pitch; }
    void SetScriptScale(float scale) { m_script.place.scale = scale; }
    void RequestAttachmentRefresh() { ++m_attachmentRefresh; }
    const SModelScriptPlace& GetScriptPlace() const { return m_script.place; }

    EModelStreaming GetStreaming() const { return m_streaming; }
    bool IsStreamed() const { return m_streamed; }
    Token64 GetActorToken() const override { return m_actorToken; }
    float GetHostScale() const { return m_hostScale; }
    // The pixel position of the model's origin once it projected inside
    // the picture; false before.
    bool GetScreenPosition(Vec2* out) const;
    const Vec3& GetAttachmentOffset() const { return m_attachmentOffset; }
    const Transform& GetWorldTransform() const { return m_world; }
    bool HasOwnLights() const { return m_ownLights; }
    bool IsPortrait() const { return m_portrait; }
    // What the batching decision reads of this model.
    SModelBatchTraits BatchTraits() const;

private:
    struct SScriptOverrides {
        bool hasActorParameters = false;
        uint32_t hint = 0;
        Token64 tokenA = 0;
        Token64 tokenB = 0;
        Token64 modelFile = 0;
        Token64 appearance = 0;
        SModelScriptPlace place;
    };

    void Stream(float time);
    void StartStreaming();
    void CreateModel();
    void ReadStaticProperties();
    void FinishStreaming(float time);
    std::u16string ResolvePath(Token64 scriptToken, uint8_t property) const;
    void PlayKey(const TriggerKeyDataV33& key, float blend, float startOffset);
    void SeekTo(float time);
    void Place();
    void RefreshAttachment();
    void UpdateAnimation();
    void UpdateSpeech();
    // The colour and opacity drawn (the highlight's while it blinks);
    // answers the opacity.
    float ApplyColor();
    void ApplyMaterialPreset(bool blended);
    void ApplyLighting();
    void ApplyKeyLight();
    void ApplyCamera();
    void DrawBatch();
    CModel* NextBatchModel() const;
    void Clear();

    IModel* m_model = nullptr;
    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera[2] = {};
    IGrLightSh* m_light = nullptr;
    Vec3 m_shadowDirection = {0, 0, 1};
    Token64 m_actorToken = 0;
    float m_hostScale = 1.0f;
    ISpeech* m_speech = nullptr;
    bool m_speechStarted = false;
    bool m_speechTaken = false;
    bool m_speechStopped = false;
    bool m_jaw = false;
    std::vector<uint32_t> m_materialConstantIndex;
    Vec3 m_attachmentOffset = {0, 0, 0};
    uint32_t m_attachmentRefresh = 0;
    SScriptOverrides m_script;
    EModelStreaming m_streaming = MODEL_STREAM_NONE;
    float m_streamStart = 0.0f;
    bool m_streamed = false;
    bool m_hasScreenPosition = false;
    Vec2 m_screenPosition = {0, 0};
    Transform m_world = {};
    unsigned m_controlId = 0;
    // The preset pack the model draws with (null: its own materials).
    const void* m_presetPack = nullptr;
    // Static properties, read when streaming starts.
    bool m_ownLights = false;
    bool m_batchEnd = false;
    bool m_plainOpaque = false;
    bool m_animatePaused = false;
    bool m_portrait = false;
    bool m_shadows = false;
    int32_t m_materialPreset = 0;
    int32_t m_shadowSizeIndex = 0;
    float m_shadowDepth = 0.0f;
    float m_shadowBias = 0.0f;
    float m_shadowPercent = 0.0f;
    SModelTransformModes m_modes;
};

}  // namespace Cinema
