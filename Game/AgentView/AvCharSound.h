#pragma once
// The sound component of a visual character: the character's audio agent
// toward the game audio context and the holder of the sound script its
// model provides. It describes the character to the script through
// parameters (who it is to the player, profession, race, sex, species,
// weapons, armor, feet, terrain, speed, water), starts the controlled
// character's global audio events, keeps the hit boost and the fight
// focus, plays voice clips by priority and prints the audio debug lines.
// What it asks of the character goes through IAvCharSoundOwner.
// Client context thread only.

#include "Game/AgentView/AvUtil.h"
#include "Game/Audio/AuContext.h"

#include <cstdint>
#include <string>

class IAgent;

namespace Audio {
class IScript;
}

namespace AgentView {

class CAvCharSound;

// The script parameters' keys and the stored values (content identifiers
// of the character sound script).
namespace AvCharSoundKey {
inline constexpr uint64_t WHO = AvUtil::TokenFromName("who");
inline constexpr uint64_t PROFESSION = AvUtil::TokenFromName("profession");
inline constexpr uint64_t RACE = AvUtil::TokenFromName("race");
inline constexpr uint64_t SEX = AvUtil::TokenFromName("sex");
inline constexpr uint64_t SPECIES_SCALE = AvUtil::TokenFromName("speciesscale");
inline constexpr uint64_t SPECIES = AvUtil::TokenFromName("species");
inline constexpr uint64_t MAIN_WEAPON = AvUtil::TokenFromName("mainweapon");
inline constexpr uint64_t OFF_WEAPON = AvUtil::TokenFromName("offweapon");
inline constexpr uint64_t ARMOR = AvUtil::TokenFromName("armortype");
inline constexpr uint64_t BLING = AvUtil::TokenFromName("blingtype");
inline constexpr uint64_t FOOT = AvUtil::TokenFromName("foottype");
inline constexpr uint64_t TERRAIN = AvUtil::TokenFromName("terraintype");
inline constexpr uint64_t IN_WATER = AvUtil::TokenFromName("inwater");
inline constexpr uint64_t CORE_VALUE = AvUtil::TokenFromName("corevalue");
inline constexpr uint64_t VOICE_GROUP = AvUtil::TokenFromName("voicegroup");
inline constexpr uint64_t SPEED_RATIO = AvUtil::TokenFromName("speedratio");
inline constexpr uint64_t SPEED_SMOOTH = AvUtil::TokenFromName("speedsmooth");
inline constexpr uint64_t FAST_TIME = AvUtil::TokenFromName("fasttime");
inline constexpr uint64_t VOICE_PLAYING = AvUtil::TokenFromName("voiceplaying");
inline constexpr uint64_t ATTACK_SIZE = AvUtil::TokenFromName("attacksize");
inline constexpr uint64_t ATTACKER_WHO = AvUtil::TokenFromName("attackerwho");
inline constexpr uint64_t HIT_FLAG_1 = AvUtil::TokenFromName("hitcritical");
inline constexpr uint64_t HIT_FLAG_2 = AvUtil::TokenFromName("hitglancing");
inline constexpr uint64_t HIT_FLAG_16 = AvUtil::TokenFromName("hitblocked");
inline constexpr uint64_t ATTACK_WEAPON = AvUtil::TokenFromName("attackweapon");
inline constexpr uint64_t SIZE_TYPE = AvUtil::TokenFromName("sizetype");

inline constexpr uint64_t WHO_SELF = AvUtil::TokenFromName("self");
inline constexpr uint64_t WHO_PLAYER = AvUtil::TokenFromName("player");
inline constexpr uint64_t WHO_OTHER = AvUtil::TokenFromName("other");
inline constexpr uint64_t ARMOR_DEFAULT = AvUtil::TokenFromName("cloth");
inline constexpr uint64_t BLING_DEFAULT = AvUtil::TokenFromName("plain");
inline constexpr uint64_t FOOT_DEFAULT = AvUtil::TokenFromName("boot");
// Race 1 always walks on paws; the two hoof kinds sound as boots and bare feet.
inline constexpr uint64_t FOOT_PAW = AvUtil::TokenFromName("paw");
inline constexpr uint64_t FOOT_HOOF = AvUtil::TokenFromName("hoof");
inline constexpr uint64_t FOOT_CLOVEN = AvUtil::TokenFromName("cloven");
inline constexpr uint64_t FOOT_BARE = AvUtil::TokenFromName("bare");
inline constexpr uint64_t TERRAIN_DEFAULT = AvUtil::TokenFromName("dirt");
inline constexpr uint64_t HIT_EVENT = AvUtil::TokenFromName("hit");
inline constexpr uint64_t VOICE_BUS = AvUtil::TokenFromName("voicebus");
}  // namespace AvCharSoundKey

// The global events of the controlled character.
enum : uint32_t {
    AVCHARSOUND_EVENT_TELEPORT = 17,
    AVCHARSOUND_EVENT_DEATH = 52,
    AVCHARSOUND_EVENT_DOWNED = 54,
    AVCHARSOUND_EVENT_DESTROYED = 66,
    AVCHARSOUND_EVENT_RALLY = 67,
    AVCHARSOUND_EVENT_FORM_ENTERED = 73,
    AVCHARSOUND_EVENT_FORM_LEFT = 74,
};

inline constexpr float AVCHARSOUND_BOOST_SECONDS = 8.0f;
inline constexpr float AVCHARSOUND_SMOOTH_SECONDS = 3.0f;
inline constexpr float AVCHARSOUND_FAST_RATIO = 0.7f;
inline constexpr uint32_t AVCHARSOUND_KIND_NONE = 6;

// Hit flag bits the script hears.
enum : uint32_t {
    AVCHARSOUND_HIT_FLAG_1 = 0x02,
    AVCHARSOUND_HIT_FLAG_2 = 0x04,
    AVCHARSOUND_HIT_FLAG_16 = 0x10000,
};

// The priority of a voice kind: 0 gives 1, 2 and 3 give 3, 4 gives 2,
// any other 0.
uint32_t AvCharSoundVoicePriority(uint32_t kind);
// The core stats' voice group 0..9 as the audio context's 6..10, 1..5;
// any other 0.
uint32_t AvCharSoundVoiceGroup(uint32_t group);

// What the sound component asks of its visual character.
class IAvCharSoundOwner {
public:
    virtual bool IsControlled() const = 0;
    virtual bool IsPlayer() const = 0;
    virtual bool IsDead() const = 0;
    // The character's attitude toward the controlled character (0 friendly,
    // 1 hostile); false without a controlled character.
    virtual bool GetAttitudeTowardControlled(uint32_t* attitude) const = 0;
    virtual uint32_t GetProfession() const = 0;
    virtual uint32_t GetRace() const = 0;
    virtual uint32_t GetSex() const = 0;
    virtual uint32_t GetCoreValue() const = 0;
    virtual uint32_t GetCoreValue2() const = 0;
    virtual uint32_t GetVoiceGroupValue() const = 0;
    virtual Vec3 GetPosition() const = 0;
    // The sound scale and token of the definition the model is built from;
    // false without one.
    virtual bool GetSpeciesSound(float* scale, uint64_t* token) const = 0;
    // The weapon types of the active hands; false for none or no weapon.
    virtual bool GetMainHandWeaponType(uint32_t* type) const = 0;
    virtual bool GetOffHandWeaponType(uint32_t* type) const = 0;
    // The model: ready, its sound script (one reference for the caller, or
    // null), and its properties (0 when it has none).
    virtual bool IsModelReady() const = 0;
    virtual Audio::IScript* TakeSoundScript() = 0;
    virtual uint64_t GetModelProperty(uint64_t key) const = 0;
    virtual uint64_t GetModelPropertyOr(uint64_t key, uint64_t defaultValue) const = 0;
    virtual uint64_t GetTerrainToken() const = 0;
    // Under water and not at its surface.
    virtual bool IsUnderWater() const = 0;
    // 0, 5 and 7 are stationary.
    virtual uint32_t GetMovementMode() const = 0;
    virtual float GetScaledMovementLength() const = 0;
    virtual float GetReferenceRunSpeed() const = 0;
    // Current / maximum health; the profession form counts as full.
    virtual float GetHealthRatio() const = 0;
    // The visual character's sound component of an agent (null for none).
    virtual CAvCharSound* FindCharSound(IAgent* agent) const = 0;
    virtual bool IsSelected() const = 0;
    // A line of the audio debug output (chat channel 2).
    virtual void PrintDebugLine(const std::u16string& line) = 0;

protected:
    ~IAvCharSoundOwner() = default;
};

class CAvCharSound final : public IAuAgent {
public:
    CAvCharSound() = default;
    ~CAvCharSound();
    CAvCharSound(const CAvCharSound&) = delete;
    CAvCharSound& operator=(const CAvCharSound&) = delete;

    // owner is not null and outlives the component.
    void Init(IAvCharSoundOwner* owner);
    // Tells the audio context the controlled character is gone, releases
    // the script and the voice and unregisters.
    void Destroy();
    // The model changed (loaded, clone, appearance, species override):
    // the script is made again.
    void Reset();
    void Register();
    void OnControlledChanged(bool controlled);
    void OnDowned();
    void OnFormEntered();
    void OnFormLeft();
    void OnRally();
    void OnTeleport();
    void OnDeath();
    void PlayScriptEvent(uint64_t token);
    void SetScriptToken(uint64_t token);
    void PlayVoice(const char16_t* clipName, uint32_t kind);
    void StopVoice();
    void StopVoiceForEmote();
    void UpdateWeapons();
    // weaponSkillType: the skill's weapon-skill type; attacker may be null.
    void OnHit(uint32_t weaponSkillType, IAgent* attacker, uint32_t hitFlags);
    void OnSkillFinish(IAgent* target);
    void OnSelectionChanged(IAgent* previous);
    void CopyParameters(Audio::IScript* other) const;
    void Advance(float elapsed);

    // IAuAgent.
    uint32_t GetAttitude() override;
    uint32_t GetCoreValue() override;
    uint32_t GetCoreValue2() override;
    uint32_t GetVoiceGroup() override;
    Vec3 GetPosition() override;
    bool IsControlled() override;
    bool IsHitBoosted() override { return m_hitBoost > 0.0f; }
    bool IsPlayer() override;

    float GetHitBoost() const { return m_hitBoost; }
    float GetFocusTime() const { return m_focusTime; }
    uint32_t GetScriptMode() const { return m_scriptMode; }
    uint32_t GetPlayingKind() const { return m_playingKind; }
    Audio::IScript* GetScript() const { return m_script; }
    float GetSmoothedSpeed() const { return m_smooth.value; }
    float GetFastTime() const { return m_fastTime; }
    bool AreParametersDirty() const { return m_dirty; }

private:
    void CreateScript();
    void ReleaseScript();
    void ReleaseVoice();
    void BecomeFocus();
    void PlayGlobal(uint32_t event, bool controlledOnly);
    void SetFloat(uint64_t key, float value);
    void SetToken(uint64_t key, uint64_t value);
    uint64_t WhoToken() const;
    void SetLooks();
    void UpdateSpeed(float elapsed);
    void PrintHitLine(const CAvCharSound* attacker);
    std::u16string TokenText(uint64_t key) const;

    IAvCharSoundOwner* m_owner = nullptr;
    bool m_registered = false;
    float m_hitBoost = 0.0f;
    float m_focusTime = 0.0f;
    bool m_scriptCreated = false;
    Audio::IScript* m_script = nullptr;
    // 1 while the character is controlled, the fight focus or just left
    // the selection; 0 otherwise.
    uint32_t m_scriptMode = 0;
    IAuVoice* m_voice = nullptr;
    uint32_t m_playingKind = AVCHARSOUND_KIND_NONE;
    bool m_dirty = true;
    MathSmoothDampState m_smooth = {AVCHARSOUND_SMOOTH_SECONDS, 0.0f, 0.0f, 0.0f};
    float m_fastTime = 0.0f;
};

}  // namespace AgentView
