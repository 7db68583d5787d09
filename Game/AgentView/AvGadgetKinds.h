#pragma once
// The visuals of the gadget kinds that have one of their own, each the
// visual gadget plus a few fields and overrides: the turret turns its head
// toward its aim at a constant angular speed along the shorter way and can
// show a range ring around itself; the resource node and the container
// show a ground sparkle while they can be used (the container stays
// invisible until its sparkle first shows, unless its content says it is
// always visible); the prop boss fires the timed effects of its current
// phase along its attack animation and returns to idle when it ends; the
// meter's fill animation follows the gadget's meter value at one animation
// length per unit of value and plays full or empty at the ends.
//
// A turret's ring texture is named by the server: the name is taken only
// when it is an archive file-id path, so a server cannot make the client
// open any other file. Client context thread only.

#include "Game/AgentView/AvGadget.h"
#include "Game/Effect/Cli/EfCliEffect.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Loot/Cli/LootCliContext.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"

#include <cstdint>

namespace AgentView {

// Animation and bone tokens of the kinds' models.
inline constexpr Token64 AVTURRET_BONE_HEAD = 0x72613ull;
inline constexpr Token64 AVPROPBOSS_ANIM_IDLE = 0x1491581ull;
inline constexpr Token64 AVPROPBOSS_ANIM_IDLE_B = 0x8A04A4ull;
inline constexpr Token64 AVPROPBOSS_ANIM_IDLE_C = 0x5CAACull;
inline constexpr Token64 AVMETER_ANIM_FILL = 0x63126ull;
inline constexpr Token64 AVMETER_ANIM_FULL = 0x632A6ull;
inline constexpr Token64 AVMETER_ANIM_EMPTY = 0x19A41A5ull;

// The ground sparkle of usable resource nodes and lootable containers.
inline constexpr const char16_t* AVGADGET_SPARKLE_EFFECT = u"Kx2.Common.Effect.Common Ground Sparkle On";
inline constexpr float AVRESOURCE_SPARKLE_SCALE = 1.0f;
inline constexpr float AVCONTAINER_SPARKLE_SCALE = 2.0f;
// The turret's range ring: its material file, size and shader constants.
inline constexpr uint32_t AVTURRET_RING_MATERIAL_FILE_ID = 53520;
inline constexpr float AVTURRET_RING_SCALE = 200.0f;

// The graphics models the kinds add (range ring, capture area): placed at
// a point (index 0 of the palette), and put into the current map's scene.
void AvGadgetPlaceModelAt(CIGrModel* model, const Vec3& position);
void AvGadgetPutIntoScene(CIGrModel* model);

// An archive file's path (file-id form), resolved through the loaded
// file table.
const char16_t* AvGadgetArchivePath(uint32_t fileId, char16_t (&path)[ARCHIVE_FILE_ID_PATH_CHARS]);

// The turret head's yaw after dt seconds toward target (radians, both
// within [-pi, pi]), turning turnAngle radians each turnTimeMs
// milliseconds: along the shorter way, never past the target; a zero time
// or angle snaps to the target.
float AvTurretTurnHead(float head, float target, uint32_t turnTimeMs, float turnAngle, float dt);

// The archive file id of the ring texture the server named; 0 (refused)
// for null, empty or any name that is not a file-id path.
uint32_t AvTurretRingTextureFileId(const char16_t* name);

// Whether a prop boss animation counts as idle already.
bool AvPropBossIsIdle(Token64 token);
// Whether the phase record at index is due at elapsed seconds: it exists
// and its start (milliseconds) is not after them.
bool AvPropBossRecordDue(const TFArray<GadgetClient::PropBossPhaseRecord>* records, uint32_t index, float elapsed);

// The meter's displayed fill after dt seconds toward value, one fill
// animation of duration seconds per unit of value; a zero duration keeps
// the fill.
float AvMeterStepFill(float fill, float value, float dt, float duration);
// The animation that plays when the fill changed from old: full at
// exactly 1, empty at exactly 0, else none (0).
Token64 AvMeterEndAnimation(float old, float fill);

// The ground sparkle of a gadget: shown once until hidden; the link reads
// null once the effect has ended by itself.
class CAvGadgetSparkle {
public:
    bool IsShown() const { return m_effect.Get() != nullptr; }
    // Starts the sparkle at position facing direction (asserted: not shown
    // already, and the effect exists); false when none started.
    bool Show(IAvCharEffectClient* effects, const Vec3& position, const Vec3& direction, float scale);
    // Lets the sparkle end.
    void Hide(IAvCharEffectClient* effects);

private:
    EffectClient::TEffectRef m_effect;
};

class CAvGadgetTurret final : public CAvGadget {
public:
    explicit CAvGadgetTurret(GadgetClient::IGadget* gadget);
    ~CAvGadgetTurret() override;

    // CAvGadget.
    void UpdateTransform(float dt) override;
    void OnModelCreated() override;

    // GadgetClient::IGadgetNotify: the ring's texture and whether it shows.
    void OnTurretTextChanged(GadgetClient::IGadget* gadget, const char16_t* text) override;
    void OnTurretValueChanged(GadgetClient::IGadget* gadget, bool value) override;

    float GetHeadYaw() const { return m_headYaw; }
    float GetBodyYaw() const { return m_bodyYaw; }
    CIGrModel* GetRangeModel() const { return m_rangeModel; }
    bool IsRangeShown() const { return m_rangeShown != 0; }

private:
    void TurnHead(float dt);
    void PlaceRange();

    float m_headYaw;
    float m_bodyYaw;
    CIGrModel* m_rangeModel = nullptr;
    uint32_t m_rangeShown = 0;
};

class CAvGadgetResourceNode final : public CAvGadget {
public:
    explicit CAvGadgetResourceNode(GadgetClient::IGadget* gadget) : CAvGadget(gadget) {}
    ~CAvGadgetResourceNode() override;

    // CAvGadget: the sparkle follows whether the node can be gathered.
    void AdvanceKind(float dt) override;

    bool IsSparkleShown() const { return m_sparkle.IsShown(); }

private:
    CAvGadgetSparkle m_sparkle;
};

class CAvGadgetPropBoss final : public CAvGadget {
public:
    explicit CAvGadgetPropBoss(GadgetClient::IGadget* gadget) : CAvGadget(gadget) {}
    ~CAvGadgetPropBoss() override = default;

    // CAvGadget.
    void AdvanceKind(float dt) override;
    using CAvGadget::PlayAnimation;
    void PlayAnimation(Token64 token, float startTime) override;

    // GadgetClient::IGadgetNotify: a new attack animation began.
    void OnPropBossPhaseChanged(GadgetClient::IGadget* gadget) override;

    Token64 GetAnimationToken() const { return m_token; }
    uint32_t GetNextEffect() const { return m_nextEffect; }

private:
    void BackToIdle();
    void FireDueEffects(float elapsed);

    Token64 m_token = 0;
    // The playing attack animation's control (0 for none): looked up each
    // frame, so a control the model dropped reads as ended.
    unsigned m_sequence = 0;
    uint32_t m_nextEffect = 0;
};

class CAvGadgetContainer final : public CAvGadget, public LootClient::IContextNotify {
public:
    explicit CAvGadgetContainer(GadgetClient::IGadget* gadget) : CAvGadget(gadget) {}
    ~CAvGadgetContainer() override;

    // CAvGadget.
    void Init() override;
    using CAvGadget::PlayAnimation;
    void PlayAnimation(Token64 token, float startTime) override;
    void SetAlpha(float alpha) override;
    void PlaySpawnEffect() override {}

    // GadgetClient::IGadgetNotify.
    void OnGadgetFlagsChanged(GadgetClient::IGadget* gadget) override;

    // LootClient::IContextNotify.
    void OnLootableRemoved(LootClient::ILootable* lootable) override;
    void OnLootableHasLootChanged(LootClient::ILootable* lootable, uint32_t state) override;

    bool IsSparkleShown() const { return m_sparkle.IsShown(); }
    bool WasSparkleShown() const { return m_sparkleShown != 0; }

private:
    // Invisible until its sparkle first shows.
    bool HidesUntilSparkle();
    bool ShouldSparkle();
    void SetSparkle(bool on);
    bool IsOwnLootable(LootClient::ILootable* lootable);

    uint32_t m_sparkleShown = 0;
    CAvGadgetSparkle m_sparkle;
};

class CAvGadgetMeter final : public CAvGadget {
public:
    explicit CAvGadgetMeter(GadgetClient::IGadget* gadget);
    ~CAvGadgetMeter() override = default;

    // CAvGadget.
    void Init() override;
    void OnAnimationPlayed(Token64 token) override;
    void AdvanceKind(float dt) override;

    // GadgetClient::IGadgetNotify: the fill, not the state, animates.
    void OnGadgetStateChanged(GadgetClient::IGadget* gadget) override;

    float GetFill() const { return m_fill; }
    Token64 GetLastAnimation() const { return m_lastToken; }

private:
    float StepFill(float value, float dt);

    Token64 m_lastToken;
    float m_fill;
};

// Registers the makers of the kinds (and the capture point) with the
// visual gadgets; done once when the program starts.
void AvGadgetKindsRegister();

}  // namespace AgentView
