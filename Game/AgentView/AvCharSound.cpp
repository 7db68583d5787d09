/*
 * Feeds one character's state to its sound script and to the game audio context. Reset takes the
 * script from the owner and registers the agent. After that Advance, run once a frame, counts the
 * timers down, retries a script that had to wait for the model, clears a finished voice and writes
 * the changing parameters. Hits, selection and control changes arrive between frames and leave
 * their mark in m_hitBoost, m_focusTime and m_scriptMode. Init has to come first, and Destroy
 * clears m_owner, after which Advance and OnHit do nothing.
 */
#include "Game/AgentView/AvCharSound.h"

#include "Core/Common/Assert.h"
#include "Engine/Audio/AudioEmitter.h"
#include "Game/AgentView/AvConst.h"

#include <algorithm>

namespace AgentView {

namespace {

// A token's letters as text; "(unset)" for none.
std::u16string AvCharSoundTokenName(uint64_t token) {
    if (token == 0)
        return u"(unset)";
    // Letters count from 1 for 'a', and 0 ends the text, so the slots 2, 9, 7, 0 read as "big".
    std::u16string name;
    for (uint32_t slot = 0; slot < AvUtil::TOKEN_SLOTS; ++slot) {
        const uint32_t letter = AvUtil::TokenGetLetter(token, slot);
        if (letter == 0)
            break;
        name.push_back(char16_t(u'a' + letter - 1));
    }
    return name;
}

// In these modes UpdateSpeed reports a ratio of 0 whatever movement length the owner gives.
bool AvCharSoundIsStationary(uint32_t movementMode) {
    return movementMode == 0 || movementMode == 5 || movementMode == 7;
}

constexpr uint32_t AVCHARSOUND_RACE_PAWED = 1;

// The foot type after the race's and the hooves' remapping.
uint64_t AvCharSoundRemapFoot(uint64_t foot, uint32_t race) {
    // The race is tested first, so a race 1 model with FOOT_HOOF gives FOOT_PAW and not
    // FOOT_DEFAULT.
    if (race == AVCHARSOUND_RACE_PAWED)
        return AvCharSoundKey::FOOT_PAW;
    if (foot == AvCharSoundKey::FOOT_HOOF)
        return AvCharSoundKey::FOOT_DEFAULT;
    if (foot == AvCharSoundKey::FOOT_CLOVEN)
        return AvCharSoundKey::FOOT_BARE;
    return foot;
}

}  // namespace

// Only the order of the results matters: PlayVoice refuses a new clip when its priority is below
// that of the playing one. AVCHARSOUND_KIND_NONE falls to the default, 0.
uint32_t AvCharSoundVoicePriority(uint32_t kind) {
    switch (kind) {
    case 0:
        return 1;
    case 2:
    case 3:
        return 3;
    case 4:
        return 2;
    default:
        return 0;
    }
}

uint32_t AvCharSoundVoiceGroup(uint32_t group) {
    constexpr uint32_t s_groups[10] = {6, 7, 8, 9, 10, 1, 2, 3, 4, 5};
    // The range test comes before the lookup, and as the index is unsigned it covers every bad
    // value. Group 7 gives 3, group 10 gives 0.
    return group < std::size(s_groups) ? s_groups[group] : 0;
}

// Destroy still calls the owner, so the owner must be alive here unless Destroy has already run.
CAvCharSound::~CAvCharSound() {
    Destroy();
}

void CAvCharSound::Init(IAvCharSoundOwner* owner) {
    m_owner = owner;
}

void CAvCharSound::Destroy() {
    // A null owner means Init never ran or Destroy is already done, so a second call is harmless.
    if (!m_owner)
        return;
    // Asked while m_owner is still set; the event goes out before anything is released.
    if (m_owner->IsControlled())
        AuContextGet()->PlayGlobalEvent(AVCHARSOUND_EVENT_DESTROYED);
    ReleaseScript();
    ReleaseVoice();
    // Register may have run several times, but the flag leads to one UnregisterAgent call.
    if (m_registered)
        AuContextGet()->UnregisterAgent(this);
    m_registered = false;
    m_owner = nullptr;
}

void CAvCharSound::ReleaseScript() {
    if (m_script)
        m_script->Release();
    m_script = nullptr;
}

void CAvCharSound::ReleaseVoice() {
    if (!m_voice)
        return;
    // Stop comes before Release because the voice may not be used once its reference is given up.
    m_voice->Stop();
    m_voice->Release();
    m_voice = nullptr;
    m_playingKind = AVCHARSOUND_KIND_NONE;
}

void CAvCharSound::Reset() {
    if (!m_owner)
        return;
    // Cleared so that Advance tries again if the model is not ready now and CreateScript returns
    // early.
    m_scriptCreated = false;
    // The new script has no armor, foot or weapon values yet; the flag makes a later Advance write
    // them.
    m_dirty = true;
    ReleaseScript();
    CreateScript();
    Register();
}

void CAvCharSound::Register() {
    if (!m_owner)
        return;
    // Both Reset and OnControlledChanged come here, so the context can be given the same agent
    // more than once.
    AuContextGet()->RegisterAgent(this);
    m_registered = true;
}

// Only once the model is ready; the frame step tries again until then.
void CAvCharSound::CreateScript() {
    // m_owner is used without a test: Reset and Advance, the two callers, have checked it.
    if (!m_owner->IsModelReady())
        return;
    // Set before the script is taken, so a model that has none is asked once and not again each
    // frame. Reset clears it.
    m_scriptCreated = true;
    m_scriptMode = m_owner->IsControlled() ? 1 : 0;
    m_script = m_owner->TakeSoundScript();
    if (!m_script)
        return;
    float scale = 1.0f;
    uint64_t species = 0;
    // On failure both values are set back, since the call may have written to them before it
    // returned false.
    if (!m_owner->GetSpeciesSound(&scale, &species)) {
        scale = 1.0f;
        species = 0;
    }
    SetFloat(AvCharSoundKey::SPECIES_SCALE, scale);
    SetToken(AvCharSoundKey::SPECIES, species);
    SetToken(AvCharSoundKey::WHO, WhoToken());
    SetToken(AvCharSoundKey::PROFESSION, AvConst::GetProfessionToken(m_owner->GetProfession()));
    SetToken(AvCharSoundKey::RACE, AvConst::GetRaceToken(m_owner->GetRace()));
    SetToken(AvCharSoundKey::SEX, AvConst::GetSexToken(m_owner->GetSex()));
}

// Control is tested before IsPlayer, because a controlled character can be a player too and must
// count as WHO_SELF. The result is stored when the script is made.
uint64_t CAvCharSound::WhoToken() const {
    if (m_owner->IsControlled())
        return AvCharSoundKey::WHO_SELF;
    return m_owner->IsPlayer() ? AvCharSoundKey::WHO_PLAYER : AvCharSoundKey::WHO_OTHER;
}

// Without a script the value is dropped, not kept for later. CreateScript and the dirty flag fill
// in a script that comes afterwards.
void CAvCharSound::SetFloat(uint64_t key, float value) {
    if (m_script)
        m_script->SetPropertyFloat(key, value);
}

void CAvCharSound::SetToken(uint64_t key, uint64_t value) {
    if (m_script)
        m_script->SetPropertyToken(key, value);
}

std::u16string CAvCharSound::TokenText(uint64_t key) const {
    // The value goes back to 0 when there is no script or no such property, which then prints as
    // "(unset)".
    Token64 value = 0;
    if (!m_script || !m_script->GetPropertyToken(key, &value))
        value = 0;
    return AvCharSoundTokenName(value);
}

// ---- Global events ----

void CAvCharSound::PlayGlobal(uint32_t event, bool controlledOnly) {
    if (!m_owner)
        return;
    // With controlledOnly false any player character starts the event, not just the controlled
    // one; OnTeleport relies on this.
    if (controlledOnly ? m_owner->IsControlled() : m_owner->IsPlayer())
        AuContextGet()->PlayGlobalEvent(event);
}

void CAvCharSound::OnControlledChanged(bool controlled) {
    if (controlled)
        Register();
    // Set for both directions. A character that just lost control keeps mode 1 until an Advance
    // finds it without focus time and not selected.
    m_scriptMode = 1;
}

void CAvCharSound::OnDowned() { PlayGlobal(AVCHARSOUND_EVENT_DOWNED, true); }
void CAvCharSound::OnFormEntered() { PlayGlobal(AVCHARSOUND_EVENT_FORM_ENTERED, true); }
void CAvCharSound::OnFormLeft() { PlayGlobal(AVCHARSOUND_EVENT_FORM_LEFT, true); }
void CAvCharSound::OnRally() { PlayGlobal(AVCHARSOUND_EVENT_RALLY, true); }
void CAvCharSound::OnTeleport() { PlayGlobal(AVCHARSOUND_EVENT_TELEPORT, false); }

void CAvCharSound::OnDeath() {
    // Death ends the boost at once, even without an owner.
    m_hitBoost = 0.0f;
    if (!m_owner)
        return;
    // The controlled character keeps its script mode through death; any other drops to 0 here.
    if (m_owner->IsControlled())
        AuContextGet()->PlayGlobalEvent(AVCHARSOUND_EVENT_DEATH);
    else
        m_scriptMode = 0;
}

void CAvCharSound::PlayScriptEvent(uint64_t token) {
    // A cue asked for before the script exists is lost, not queued.
    if (m_script)
        m_script->PlayCue(token, 0.0f);
}

void CAvCharSound::SetScriptToken(uint64_t token) {
    // Replaces the species token that CreateScript stored; the next script made by Reset gets the
    // owner's token again.
    SetToken(AvCharSoundKey::SPECIES, token);
}

// ---- Voices ----

void CAvCharSound::PlayVoice(const char16_t* clipName, uint32_t kind) {
    // A null or empty name is ignored before the running voice is touched.
    if (!clipName || !clipName[0])
        return;
    // An equal priority does interrupt. With kind 2 playing, kind 4 is refused (2 < 3), while
    // another kind 2 or a kind 3 takes over.
    if (m_voice && AvCharSoundVoicePriority(kind) < AvCharSoundVoicePriority(m_playingKind))
        return;
    // The old voice goes first, so if the new one can't start the character is left with no voice
    // and kind AVCHARSOUND_KIND_NONE.
    ReleaseVoice();
    m_voice = AuContextGet()->PlayVoice(clipName, m_script, kind == 3 ? AvCharSoundKey::VOICE_BUS : 0);
    if (!m_voice)
        return;
    m_playingKind = kind;
    SetFloat(AvCharSoundKey::VOICE_PLAYING, 1.0f);
}

void CAvCharSound::StopVoice() {
    ReleaseVoice();
}

void CAvCharSound::StopVoiceForEmote() {
    // Kinds other than 0 play on through an emote.
    if (m_voice && m_playingKind == 0)
        ReleaseVoice();
}

void CAvCharSound::UpdateWeapons() {
    if (!m_owner)
        return;
    uint32_t type = 0;
    if (m_owner->GetMainHandWeaponType(&type))
        SetToken(AvCharSoundKey::MAIN_WEAPON, AvConst::GetWeaponToken(type));
    if (m_owner->GetOffHandWeaponType(&type))
        SetToken(AvCharSoundKey::OFF_WEAPON, AvConst::GetWeaponToken(type));
}

// ---- Hits and the fight focus ----

void CAvCharSound::BecomeFocus() {
    // Gives the focus for AVCHARSOUND_BOOST_SECONDS. While m_focusTime is above 0, Advance won't
    // drop the script mode to 0.
    AuContextGet()->SetFightFocus(this);
    m_scriptMode = 1;
    m_focusTime = AVCHARSOUND_BOOST_SECONDS;
}

// Runs on the victim's component. It boosts both sides, picks the fight focus, describes the hit
// to the victim's script and plays the cue.
void CAvCharSound::OnHit(uint32_t weaponSkillType, IAgent* attacker, uint32_t hitFlags) {
    if (!m_owner)
        return;
    if (!m_owner->IsDead())
        m_hitBoost = AVCHARSOUND_BOOST_SECONDS;
    CAvCharSound* other = attacker ? m_owner->FindCharSound(attacker) : nullptr;
    if (other) {
        other->m_hitBoost = AVCHARSOUND_BOOST_SECONDS;
        // The focus goes to the opponent of the controlled character, whichever side that is. In a
        // fight between others, only the attacker of a character whose attitude is 2 gets it, and
        // then without focus time or script mode.
        if (m_owner->IsControlled())
            other->BecomeFocus();
        else if (other->IsControlled())
            BecomeFocus();
        else if (GetAttitude() == 2)
            AuContextGet()->SetFightFocus(other);
    }
    if (m_script) {
        // Size and identity come from the attacker's own script, so an attacker without one adds
        // neither.
        if (other && other->m_script) {
            Token64 value = 0;
            if (other->m_script->GetPropertyToken(AvCharSoundKey::SIZE_TYPE, &value))
                SetToken(AvCharSoundKey::ATTACK_SIZE, value);
            if (other->m_script->GetPropertyToken(AvCharSoundKey::WHO, &value))
                SetToken(AvCharSoundKey::ATTACKER_WHO, value);
        }
        SetFloat(AvCharSoundKey::HIT_FLAG_1, (hitFlags & AVCHARSOUND_HIT_FLAG_1) ? 1.0f : 0.0f);
        SetFloat(AvCharSoundKey::HIT_FLAG_2, (hitFlags & AVCHARSOUND_HIT_FLAG_2) ? 1.0f : 0.0f);
        SetFloat(AvCharSoundKey::HIT_FLAG_16, (hitFlags & AVCHARSOUND_HIT_FLAG_16) ? 1.0f : 0.0f);
        SetToken(AvCharSoundKey::ATTACK_WEAPON, AvConst::GetWeaponSkillToken(weaponSkillType));
        // Played last, so the cue finds the values of this hit already in the script.
        m_script->PlayCue(AvCharSoundKey::HIT_EVENT, 0.0f);
    }
    // Comes after the parameters, because PrintHitLine reads the weapon back from the script.
    if (AuContextGet()->IsDebugOn(AU_DEBUG_HIT) && (m_owner->IsControlled() || (other && other->IsControlled())))
        PrintHitLine(other);
}

void CAvCharSound::PrintHitLine(const CAvCharSound* attacker) {
    if (!m_script) {
        m_owner->PrintDebugLine(u"Missing audio script for this character!");
        return;
    }
    const char16_t* who = m_owner->IsControlled() ? u"Local player is hit!"
                          : m_owner->IsPlayer()   ? u"Other player is hit!"
                                                  : u"Monster is hit!";
    const std::u16string size = attacker ? attacker->TokenText(AvCharSoundKey::SIZE_TYPE) : u"(unset)";
    m_owner->PrintDebugLine(std::u16string(who) + u" | Weapon: " + TokenText(AvCharSoundKey::ATTACK_WEAPON) +
                            u" | Armor: " + TokenText(AvCharSoundKey::ARMOR) + u" | Attack size: " + size);
}

void CAvCharSound::OnSkillFinish(IAgent* target) {
    if (!m_owner || !target)
        return;
    const CAvCharSound* other = m_owner->FindCharSound(target);
    // Using a skill on someone in a fight draws the user in: with 3 seconds left on the target,
    // the user still gets the full 8.
    if (other && other->m_hitBoost > 0.0f && !m_owner->IsDead())
        m_hitBoost = AVCHARSOUND_BOOST_SECONDS;
}

void CAvCharSound::OnSelectionChanged(IAgent* previous) {
    if (!m_owner)
        return;
    // Advance takes this mode back to 0 once the character is neither selected nor in focus.
    if (!m_owner->IsControlled())
        m_scriptMode = 1;
    CAvCharSound* other = previous ? m_owner->FindCharSound(previous) : nullptr;
    // The exact comparison works because Advance clamps the boost to 0.0f. While this character is
    // boosted, the previous selection keeps its mode and focus time.
    if (other && m_hitBoost == 0.0f) {
        other->m_scriptMode = 0;
        other->m_focusTime = 0.0f;
    }
}

void CAvCharSound::CopyParameters(Audio::IScript* other) const {
    ASSERT(other);
    if (!other || !m_script)
        return;
    // Only these keys are passed on; looks such as ARMOR and FOOT, the speed values and the hit
    // values stay behind.
    constexpr uint64_t s_copied[] = {
        AvCharSoundKey::WHO,         AvCharSoundKey::CORE_VALUE, AvCharSoundKey::PROFESSION,
        AvCharSoundKey::RACE,        AvCharSoundKey::SEX,        AvCharSoundKey::VOICE_GROUP,
        AvCharSoundKey::TERRAIN,     AvCharSoundKey::OFF_WEAPON, AvCharSoundKey::MAIN_WEAPON,
    };
    for (uint64_t key : s_copied)
        other->CopyPropertyFrom(key, m_script);
}

// ---- IAuAgent ----

uint32_t CAvCharSound::GetAttitude() {
    uint32_t attitude = 0;
    if (!m_owner || !m_owner->GetAttitudeTowardControlled(&attitude))
        return 1;
    // Owner values map 0 to 2, 1 to 3 and the rest to 1, the same answer as when there is no owner
    // or no controlled character.
    return attitude == 0 ? 2 : attitude == 1 ? 3 : 1;
}

// These answers fall back to zero or false without an owner, so they can still be asked after
// Destroy.
uint32_t CAvCharSound::GetCoreValue() { return m_owner ? m_owner->GetCoreValue() : 0; }
uint32_t CAvCharSound::GetCoreValue2() { return m_owner ? m_owner->GetCoreValue2() : 0; }
uint32_t CAvCharSound::GetVoiceGroup() { return m_owner ? AvCharSoundVoiceGroup(m_owner->GetVoiceGroupValue()) : 0; }
Vec3 CAvCharSound::GetPosition() { return m_owner ? m_owner->GetPosition() : Vec3{0.0f, 0.0f, 0.0f}; }
bool CAvCharSound::IsControlled() { return m_owner && m_owner->IsControlled(); }
bool CAvCharSound::IsPlayer() { return m_owner && m_owner->IsPlayer(); }

// ---- The frame ----

void CAvCharSound::Advance(float elapsed) {
    if (!m_owner)
        return;
    // Clamped to exactly 0, which the comparisons with 0.0f here and in OnSelectionChanged need.
    // With 0.1 left and 0.2 elapsed the boost is 0, not -0.1.
    m_hitBoost = std::max(0.0f, m_hitBoost - elapsed);
    if (m_focusTime > 0.0f)
        m_focusTime = std::max(0.0f, m_focusTime - elapsed);
    // Mode 1 ends when nothing holds it any more: no focus time, no control, no selection.
    if (m_focusTime == 0.0f && !m_owner->IsControlled() && m_scriptMode == 1 && !m_owner->IsSelected())
        m_scriptMode = 0;
    if (!m_script && !m_scriptCreated)
        CreateScript();
    // The voice has ended by itself, so it is released without Stop, and the script is told that
    // nothing plays.
    if (m_voice && m_voice->IsFinished()) {
        m_voice->Release();
        m_voice = nullptr;
        m_playingKind = AVCHARSOUND_KIND_NONE;
        SetFloat(AvCharSoundKey::VOICE_PLAYING, 0.0f);
    }
    // Placed before the script test, so health reaches the context even for a model without a
    // script.
    if (m_owner->IsControlled())
        AuContextGet()->SetControlledHealth(m_owner->GetHealthRatio(), m_owner->IsDead());
    if (!m_script)
        return;
    // Moves toward the target that UpdateSpeed stored in the previous frame; this frame's ratio
    // counts from the next call on.
    MathSmoothDamp(&m_smooth, elapsed);
    SetFloat(AvCharSoundKey::IN_WATER, m_owner->IsUnderWater() ? 1.0f : 0.0f);
    SetFloat(AvCharSoundKey::CORE_VALUE, float(GetCoreValue()));
    SetFloat(AvCharSoundKey::VOICE_GROUP, float(GetVoiceGroup()));
    UpdateSpeed(elapsed);
    // The flag stays set until both script and model are there, so the looks are late rather than
    // lost.
    if (m_dirty && m_owner->IsModelReady()) {
        SetLooks();
        UpdateWeapons();
        m_dirty = false;
    }
    if (m_owner->IsControlled() && AuContextGet()->IsDebugOn(AU_DEBUG_ARMOR))
        m_owner->PrintDebugLine(u"Armor type: " + TokenText(AvCharSoundKey::ARMOR) + u" | Bling type: " +
                                TokenText(AvCharSoundKey::BLING) + u" | Foot type: " +
                                TokenText(AvCharSoundKey::FOOT) + u" | Size type: " +
                                TokenText(AvCharSoundKey::SIZE_TYPE));
}

void CAvCharSound::UpdateSpeed(float elapsed) {
    float ratio = 0.0f;
    if (!AvCharSoundIsStationary(m_owner->GetMovementMode())) {
        const float speed = m_owner->GetReferenceRunSpeed();
        // A reference speed of 0 leaves the ratio at 0 and avoids the division.
        if (speed > 0.0f) {
            ratio = m_owner->GetScaledMovementLength() / speed;
            // Snaps near-full speed to 1 and caps anything faster: 99.5 of 100 gives 1, and so
            // does 150 of 100.
            if (ratio > 0.99f)
                ratio = 1.0f;
        }
        // Read only while moving, so a character that stops keeps the terrain it last stepped on.
        const uint64_t terrain = m_owner->GetTerrainToken();
        SetToken(AvCharSoundKey::TERRAIN, terrain ? terrain : AvCharSoundKey::TERRAIN_DEFAULT);
        if (m_owner->IsControlled() && AuContextGet()->IsDebugOn(AU_DEBUG_TERRAIN))
            m_owner->PrintDebugLine(u"Terrain type: " + TokenText(AvCharSoundKey::TERRAIN));
    }
    m_smooth.target = ratio;
    // Either value is enough. The raw ratio starts the count at once, and the smoothed one keeps
    // it going for a while after a stop.
    if (m_smooth.value > AVCHARSOUND_FAST_RATIO || ratio > AVCHARSOUND_FAST_RATIO)
        m_fastTime += elapsed;
    else
        m_fastTime = 0.0f;
    SetFloat(AvCharSoundKey::SPEED_RATIO, ratio);
    SetFloat(AvCharSoundKey::SPEED_SMOOTH, m_smooth.value);
    SetFloat(AvCharSoundKey::FAST_TIME, m_fastTime);
}

// The armor, bling and foot types of the model's properties.
void CAvCharSound::SetLooks() {
    // Advance, the only caller, has checked both conditions just before.
    ASSERTMSG(m_script && m_owner->IsModelReady(), "m_script && model->IsReady()");
    const uint64_t armor = m_owner->GetModelProperty(AvCharSoundKey::ARMOR);
    const uint64_t foot = m_owner->GetModelProperty(AvCharSoundKey::FOOT);
    SetToken(AvCharSoundKey::ARMOR, armor ? armor : AvCharSoundKey::ARMOR_DEFAULT);
    SetToken(AvCharSoundKey::BLING, m_owner->GetModelPropertyOr(AvCharSoundKey::BLING, AvCharSoundKey::BLING_DEFAULT));
    // The default goes in before the remapping, so a model without a foot type still gives
    // FOOT_PAW for race 1.
    SetToken(AvCharSoundKey::FOOT,
             AvCharSoundRemapFoot(foot ? foot : AvCharSoundKey::FOOT_DEFAULT, m_owner->GetRace()));
}

}  // namespace AgentView
