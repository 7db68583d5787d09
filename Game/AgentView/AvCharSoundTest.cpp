/*
 * Drives CAvCharSound against fakes of its script, voice, audio context and owner, and checks what
 * reaches them. A test sets fields on the fake owner, calls Ready to run Reset, then sends events
 * or calls Advance and reads the recorded values. The fake context installs itself for its
 * lifetime, so it is declared before the characters and outlives them. Tables of cases cover the
 * mappings, and SoundFight joins two characters for the hit tests.
 */
#include "Game/AgentView/AvCharSound.h"

#include "Game/AgentView/AvConst.h"
#include "Tests/TestAudioScript.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AgentView {

namespace {

// A script that keeps its properties and the cues asked of it.
class CSoundTestScript final : public CTestAudioScript {
public:
    void SetPropertyToken(Token64 name, Token64 value) override { tokens[name] = value; }
    void SetPropertyFloat(Token64 name, float value) override { floats[name] = value; }
    // A missing property gives 0 and false, so OnHit doesn't copy it to the victim.
    bool GetPropertyToken(Token64 name, Token64* out) override {
        auto at = tokens.find(name);
        *out = at == tokens.end() ? 0 : at->second;
        return at != tokens.end();
    }
    void PlayCue(Token64 cue, float) override { cues.push_back(cue); }
    // Keeps the names in call order and ignores the source script.
    void CopyPropertyFrom(Token64 name, Audio::IScript*) override { copied.push_back(name); }

    std::map<Token64, Token64> tokens;
    std::map<Token64, float> floats;
    std::vector<Token64> cues;
    std::vector<Token64> copied;
};

// Release only sets a flag; the object stays owned by CSoundTestAudio, so a test can still look at
// it afterwards.
class CSoundTestVoice final : public IAuVoice {
public:
    bool IsFinished() override { return finished; }
    void Stop() override { stopped = true; }
    void Release() override { released = true; }
    // Set by the test to play the end of a clip; Advance then sees IsFinished.
    bool finished = false;
    bool stopped = false;
    bool released = false;
};

// The audio context: the focus, the global events, the voices it starts.
class CSoundTestAudio final : public IAuContext {
public:
    // Takes the place of the current context and remembers it, so the destructor can put it back
    // and one test can't affect the next.
    CSoundTestAudio() { m_previous = AuContextSet(this); }
    ~CSoundTestAudio() { AuContextSet(m_previous); }
    void PlayUiSound(uint32_t) override {}
    void PlayGlobalEvent(uint32_t event) override { events.push_back(event); }
    void SetFightFocus(IAuAgent* agent) override { focus = agent; }
    void SetControlledHealth(float ratio, bool) override { health = ratio; }
    // One switch for all debug kinds: with it on, Advance prints armor and terrain lines too, not
    // just the hit lines.
    bool IsDebugOn(uint32_t which) override { return debug; }
    IAuVoice* PlayVoice(const char16_t* clip, Audio::IScript*, uint64_t bus) override {
        // Each voice is allocated on its own, so the pointer held by the component stays valid
        // when the vector grows.
        voices.push_back(std::make_unique<CSoundTestVoice>());
        buses.push_back(bus);
        return voices.back().get();
    }

    std::vector<uint32_t> events;
    IAuAgent* focus = nullptr;
    float health = -1.0f;
    bool debug = false;
    std::vector<std::unique_ptr<CSoundTestVoice>> voices;
    std::vector<uint64_t> buses;

private:
    IAuContext* m_previous = nullptr;
};

// Answers from public fields that a test sets before Ready; answers that no test varies are
// constants.
class CSoundTestOwner final : public IAvCharSoundOwner {
public:
    bool IsControlled() const override { return controlled; }
    bool IsPlayer() const override { return player; }
    bool IsDead() const override { return dead; }
    bool GetAttitudeTowardControlled(uint32_t* out) const override {
        *out = attitude;
        // The attitude is written even when the result is false, which shows whether GetAttitude
        // goes by the result.
        return hasControlled;
    }
    uint32_t GetProfession() const override { return 2; }
    uint32_t GetRace() const override { return race; }
    uint32_t GetSex() const override { return 1; }
    uint32_t GetCoreValue() const override { return 7; }
    uint32_t GetCoreValue2() const override { return 9; }
    uint32_t GetVoiceGroupValue() const override { return voiceGroup; }
    Vec3 GetPosition() const override { return {1.0f, 2.0f, 3.0f}; }
    // Leaves both outputs alone, so the component has to supply scale 1 and species 0 itself.
    bool GetSpeciesSound(float*, uint64_t*) const override { return false; }
    bool GetMainHandWeaponType(uint32_t* type) const override {
        *type = 0;
        // Weapon type 0 counts as a weapon here, since the return value tells whether there is
        // one.
        return true;
    }
    bool GetOffHandWeaponType(uint32_t*) const override { return false; }
    bool IsModelReady() const override { return ready; }
    Audio::IScript* TakeSoundScript() override { return withScript ? &script : nullptr; }
    uint64_t GetModelProperty(uint64_t key) const override {
        auto at = properties.find(key);
        return at == properties.end() ? 0 : at->second;
    }
    uint64_t GetModelPropertyOr(uint64_t key, uint64_t defaultValue) const override {
        const uint64_t value = GetModelProperty(key);
        return value ? value : defaultValue;
    }
    // No terrain token, so a moving character gets TERRAIN_DEFAULT.
    uint64_t GetTerrainToken() const override { return 0; }
    bool IsUnderWater() const override { return false; }
    uint32_t GetMovementMode() const override { return movementMode; }
    float GetScaledMovementLength() const override { return movement; }
    // With 100 as full speed, the movement field reads as a percentage: 50 gives a ratio of 0.5.
    float GetReferenceRunSpeed() const override { return 100.0f; }
    float GetHealthRatio() const override { return 0.5f; }
    CAvCharSound* FindCharSound(IAgent* agent) const override {
        auto at = others.find(agent);
        return at == others.end() ? nullptr : at->second;
    }
    // Never selected, so selection can't hold the script mode at 1 during Advance.
    bool IsSelected() const override { return false; }
    void PrintDebugLine(const std::u16string& line) override { lines.push_back(line); }

    CSoundTestScript script;
    bool controlled = false;
    bool player = false;
    bool dead = false;
    bool hasControlled = true;
    // By default GetAttitude answers 3, so a hit between two characters that aren't controlled
    // sets no focus.
    uint32_t attitude = 1;
    // Not race 1, whose feet are paws whatever the model says.
    uint32_t race = 2;
    uint32_t voiceGroup = 0;
    bool ready = true;
    bool withScript = true;
    std::map<uint64_t, uint64_t> properties;
    uint32_t movementMode = 1;
    float movement = 0.0f;
    // Who can be found from this character; an agent not listed gives null, like one without a
    // sound component.
    std::map<IAgent*, CAvCharSound*> others;
    std::vector<std::u16string> lines;
};

// A character's sound component with its owner, reset as on model load.
struct SoundCharacter {
    // Declared before the component and so destroyed after it, since the component's destructor
    // still calls its owner.
    CSoundTestOwner owner;
    CAvCharSound sound;
    SoundCharacter() {
        // Only Init runs here. Ready is a separate step so that a test can first set the owner's
        // fields, which Reset reads.
        sound.Init(&owner);
    }
    void Ready() { sound.Reset(); }
};

// Makes a distinct pointer for use as a map key only; it is never dereferenced. Numbers start at
// 1, as 0 would give a null agent.
IAgent* AgentKey(int n) {
    return reinterpret_cast<IAgent*>(uintptr_t(n) * 16);
}

// A victim (agent 1) and its attacker (agent 2) that find each other.
struct SoundFight {
    SoundCharacter victim;
    SoundCharacter attacker;
    SoundFight() {
        // Each owner knows the other side under its agent number, which is how OnHit and
        // OnSkillFinish get from an agent to its component.
        victim.owner.others[AgentKey(2)] = &attacker.sound;
        attacker.owner.others[AgentKey(1)] = &victim.sound;
    }
    void Ready() {
        // Both sides need a script, because the victim's parameters are partly read from the
        // attacker's.
        victim.Ready();
        attacker.Ready();
    }
    // Always agent 2 hitting agent 1, with weapon skill type 0; only the flags vary.
    void Hit(uint32_t flags) { victim.sound.OnHit(0, AgentKey(2), flags); }
};

}  // namespace

TEST(AvCharSound, VoicePrioritiesAndGroups) {
    // Kinds 1 and 5 and the no-voice value 6 all have to fall to 0.
    const uint32_t priorities[][2] = {{0, 1}, {1, 0}, {2, 3}, {3, 3}, {4, 2}, {5, 0}, {6, 0}};
    for (const auto& c : priorities)
        EXPECT_EQ(AvCharSoundVoicePriority(c[0]), c[1]) << c[0];
    // Checks both ends and the seam of the table, where group 4 gives 10 and group 5 gives 1, then
    // the first value past it and the largest one.
    const uint32_t groups[][2] = {{0, 6}, {4, 10}, {5, 1}, {9, 5}, {10, 0}, {0xFFFFFFFF, 0}};
    for (const auto& c : groups)
        EXPECT_EQ(AvCharSoundVoiceGroup(c[0]), c[1]) << c[0];
}

TEST(AvCharSound, VoiceInterruptsByPriority) {
    struct Case {
        uint32_t playing;
        uint32_t next;
        bool interrupts;
    };
    // Covers lower, higher and equal priorities. {2, 4} is refused because 2 < 3, while {2, 2}
    // interrupts because equal is enough.
    const Case cases[] = {
        {2, 4, false}, {4, 2, true}, {0, 2, true}, {0, 3, true}, {0, 4, true},
        {3, 0, false}, {2, 2, true}, {4, 0, false},
    };
    for (const Case& c : cases) {
        CSoundTestAudio audio;
        SoundCharacter ch;
        ch.Ready();
        ch.sound.PlayVoice(u"first", c.playing);
        ch.sound.PlayVoice(u"second", c.next);
        // A refused clip never gets to the context, so only one voice exists then.
        EXPECT_EQ(audio.voices.size(), c.interrupts ? 2u : 1u) << c.playing << " " << c.next;
        EXPECT_EQ(audio.voices[0]->stopped, c.interrupts) << c.playing << " " << c.next;
        EXPECT_EQ(ch.sound.GetPlayingKind(), c.interrupts ? c.next : c.playing);
    }
}

TEST(AvCharSound, EmotesCutOnlyKindZeroAndFinishedVoicesClearThePlayingParameter) {
    // Each row is a kind and whether an emote stops it.
    const uint32_t kinds[][2] = {{0, 1}, {2, 0}, {3, 0}, {4, 0}};
    for (const auto& c : kinds) {
        CSoundTestAudio audio;
        SoundCharacter ch;
        ch.Ready();
        ch.sound.PlayVoice(u"line", c[0]);
        ch.sound.StopVoiceForEmote();
        EXPECT_EQ(audio.voices[0]->stopped, c[1] == 1) << c[0];
    }
    CSoundTestAudio audio;
    SoundCharacter ch;
    ch.Ready();
    // Neither a null nor an empty name may start a voice.
    ch.sound.PlayVoice(nullptr, 2);
    ch.sound.PlayVoice(u"", 2);
    EXPECT_TRUE(audio.voices.empty());
    // Kind 3 is the one that is sent to VOICE_BUS.
    ch.sound.PlayVoice(u"line", 3);
    EXPECT_EQ(audio.buses[0], AvCharSoundKey::VOICE_BUS);
    EXPECT_EQ(ch.owner.script.floats[AvCharSoundKey::VOICE_PLAYING], 1.0f);
    audio.voices[0]->finished = true;
    // The end of a clip is noticed only in Advance, which releases the voice, clears the parameter
    // and resets the kind.
    ch.sound.Advance(0.1f);
    EXPECT_TRUE(audio.voices[0]->released);
    EXPECT_EQ(ch.owner.script.floats[AvCharSoundKey::VOICE_PLAYING], 0.0f);
    EXPECT_EQ(ch.sound.GetPlayingKind(), AVCHARSOUND_KIND_NONE);
}

TEST(AvCharSound, ScriptParametersDescribeTheCharacter) {
    struct Case {
        bool controlled, player;
        uint64_t who;
    };
    // The first row is both controlled and a player, and must still be WHO_SELF.
    const Case cases[] = {{true, true, AvCharSoundKey::WHO_SELF},
                          {false, true, AvCharSoundKey::WHO_PLAYER},
                          {false, false, AvCharSoundKey::WHO_OTHER}};
    for (const Case& c : cases) {
        CSoundTestAudio audio;
        SoundCharacter ch;
        ch.owner.controlled = c.controlled;
        ch.owner.player = c.player;
        ch.Ready();
        CSoundTestScript& script = ch.owner.script;
        EXPECT_EQ(script.tokens[AvCharSoundKey::WHO], c.who);
        EXPECT_EQ(script.tokens[AvCharSoundKey::PROFESSION], AvConst::GetProfessionToken(2));
        EXPECT_EQ(script.tokens[AvCharSoundKey::RACE], AvConst::GetRaceToken(2));
        EXPECT_EQ(script.tokens[AvCharSoundKey::SEX], AvConst::GetSexToken(1));
        // The owner reports no species sound, so these are the component's own defaults.
        EXPECT_EQ(script.floats[AvCharSoundKey::SPECIES_SCALE], 1.0f);
        EXPECT_EQ(script.tokens[AvCharSoundKey::SPECIES], 0u);
        EXPECT_EQ(ch.sound.GetScriptMode(), c.controlled ? 1u : 0u);
    }
}

TEST(AvCharSound, LooksAreSetOnceTheModelIsReady) {
    struct Case {
        uint32_t race;
        uint64_t armor, foot;
        uint64_t wantArmor, wantFoot;
    };
    // In turn: nothing set, a hoof that becomes a boot, a cloven foot that becomes bare, race 1
    // turning a hoof into a paw, and a paw that another race keeps.
    const Case cases[] = {
        {2, 0, 0, AvCharSoundKey::ARMOR_DEFAULT, AvCharSoundKey::FOOT_DEFAULT},
        {2, AvUtil::TokenFromName("plate"), AvCharSoundKey::FOOT_HOOF, AvUtil::TokenFromName("plate"),
         AvCharSoundKey::FOOT_DEFAULT},
        {2, 0, AvCharSoundKey::FOOT_CLOVEN, AvCharSoundKey::ARMOR_DEFAULT, AvCharSoundKey::FOOT_BARE},
        {1, 0, AvCharSoundKey::FOOT_HOOF, AvCharSoundKey::ARMOR_DEFAULT, AvCharSoundKey::FOOT_PAW},
        {3, 0, AvCharSoundKey::FOOT_PAW, AvCharSoundKey::ARMOR_DEFAULT, AvCharSoundKey::FOOT_PAW},
    };
    for (const Case& c : cases) {
        CSoundTestAudio audio;
        SoundCharacter ch;
        ch.owner.race = c.race;
        // A zero in the table means the model lacks the property, so it isn't stored at all.
        if (c.armor)
            ch.owner.properties[AvCharSoundKey::ARMOR] = c.armor;
        if (c.foot)
            ch.owner.properties[AvCharSoundKey::FOOT] = c.foot;
        ch.Ready();
        // Reset makes the script but leaves the looks to the first Advance.
        EXPECT_TRUE(ch.sound.AreParametersDirty());
        ch.sound.Advance(0.1f);
        EXPECT_FALSE(ch.sound.AreParametersDirty());
        EXPECT_EQ(ch.owner.script.tokens[AvCharSoundKey::ARMOR], c.wantArmor);
        EXPECT_EQ(ch.owner.script.tokens[AvCharSoundKey::FOOT], c.wantFoot);
        EXPECT_EQ(ch.owner.script.tokens[AvCharSoundKey::BLING], AvCharSoundKey::BLING_DEFAULT);
        EXPECT_EQ(ch.owner.script.tokens[AvCharSoundKey::MAIN_WEAPON], AvConst::GetWeaponToken(0));
        // Uses count, because operator[] would add the key and hide that no off-hand weapon was
        // written.
        EXPECT_EQ(ch.owner.script.tokens.count(AvCharSoundKey::OFF_WEAPON), 0u);
    }
}

TEST(AvCharSound, ScriptIsMadeOnceTheModelIsReady) {
    CSoundTestAudio audio;
    SoundCharacter ch;
    ch.owner.ready = false;
    // The model isn't ready, so Reset leaves without a script and without marking it as made.
    ch.Ready();
    EXPECT_EQ(ch.sound.GetScript(), nullptr);
    ch.owner.ready = true;
    // The frame step makes up for it now that the model is ready.
    ch.sound.Advance(0.1f);
    EXPECT_EQ(ch.sound.GetScript(), &ch.owner.script);
    // A model without a script is asked once.
    SoundCharacter none;
    none.owner.withScript = false;
    none.Ready();
    // A script becomes available after all, but the owner isn't asked again before the next Reset,
    // so none is taken.
    none.owner.withScript = true;
    none.sound.Advance(0.1f);
    EXPECT_EQ(none.sound.GetScript(), nullptr);
}

TEST(AvCharSound, SpeedRatioAndSmoothing) {
    struct Case {
        uint32_t mode;
        float movement;
        float ratio;
    };
    // Modes 0, 5 and 7 give 0 despite the movement. 99.5 is above the 0.99 limit and snaps to 1,
    // 99 stays at 0.99, and 150 is capped at 1.
    const Case cases[] = {{0, 50.0f, 0.0f}, {5, 50.0f, 0.0f}, {7, 50.0f, 0.0f}, {1, 50.0f, 0.5f},
                          {1, 99.5f, 1.0f}, {1, 99.0f, 0.99f}, {2, 150.0f, 1.0f}};
    for (const Case& c : cases) {
        CSoundTestAudio audio;
        SoundCharacter ch;
        ch.owner.movementMode = c.mode;
        ch.owner.movement = c.movement;
        ch.Ready();
        ch.sound.Advance(0.1f);
        EXPECT_FLOAT_EQ(ch.owner.script.floats[AvCharSoundKey::SPEED_RATIO], c.ratio) << c.mode << " " << c.movement;
    }
    // Running fast counts fast time; standing still lets the smoothed speed fall.
    CSoundTestAudio audio;
    SoundCharacter ch;
    ch.owner.movement = 100.0f;
    ch.Ready();
    // Ten steps of half a second. The raw ratio is 1 from the first step, so all 5 seconds count
    // even while the smoothed speed is still climbing.
    for (int i = 0; i < 10; ++i)
        ch.sound.Advance(0.5f);
    EXPECT_FLOAT_EQ(ch.sound.GetFastTime(), 5.0f);
    const float fast = ch.sound.GetSmoothedSpeed();
    // Above the fast ratio, so the smoothed value alone could keep the fast time running for a
    // moment after the stop.
    EXPECT_GT(fast, 0.7f);
    ch.owner.movementMode = 0;
    // 20 seconds of standing, far beyond the 3 second smoothing, so the smoothed speed drops below
    // the fast ratio and the fast time returns to 0.
    for (int i = 0; i < 40; ++i)
        ch.sound.Advance(0.5f);
    EXPECT_LT(ch.sound.GetSmoothedSpeed(), 0.05f);
    EXPECT_FLOAT_EQ(ch.sound.GetFastTime(), 0.0f);
    // Still the value from the run, as standing still writes no terrain.
    EXPECT_EQ(ch.owner.script.tokens[AvCharSoundKey::TERRAIN], AvCharSoundKey::TERRAIN_DEFAULT);
}

TEST(AvCharSound, HitBoostLastsEightSecondsForBothSides) {
    CSoundTestAudio audio;
    SoundFight fight;
    SoundCharacter& victim = fight.victim;
    SoundCharacter& attacker = fight.attacker;
    fight.Ready();
    // The bits 0x02 and 0x10000 are set and 0x04 is not, so the middle parameter must be written
    // as 0.
    fight.Hit(AVCHARSOUND_HIT_FLAG_1 | AVCHARSOUND_HIT_FLAG_16);
    EXPECT_TRUE(victim.sound.IsHitBoosted());
    EXPECT_TRUE(attacker.sound.IsHitBoosted());
    EXPECT_EQ(victim.owner.script.cues, std::vector<Token64>{AvCharSoundKey::HIT_EVENT});
    EXPECT_EQ(victim.owner.script.floats[AvCharSoundKey::HIT_FLAG_1], 1.0f);
    EXPECT_EQ(victim.owner.script.floats[AvCharSoundKey::HIT_FLAG_2], 0.0f);
    EXPECT_EQ(victim.owner.script.floats[AvCharSoundKey::HIT_FLAG_16], 1.0f);
    EXPECT_EQ(victim.owner.script.tokens[AvCharSoundKey::ATTACK_WEAPON], AvConst::GetWeaponSkillToken(0));
    // Copied from the WHO in the attacker's script, which is neither controlled nor a player.
    EXPECT_EQ(victim.owner.script.tokens[AvCharSoundKey::ATTACKER_WHO], AvCharSoundKey::WHO_OTHER);
    // 0.1 of the 8 seconds is left, and the next step of 0.2 goes past the end and must stop at
    // exactly 0.
    victim.sound.Advance(7.9f);
    EXPECT_TRUE(victim.sound.IsHitBoosted());
    victim.sound.Advance(0.2f);
    EXPECT_FALSE(victim.sound.IsHitBoosted());
    EXPECT_EQ(victim.sound.GetHitBoost(), 0.0f);
    // The attacker's finished skill on a boosted target boosts it again.
    attacker.sound.Advance(9.0f);
    // Without an attacker only the victim is boosted, so the attacker's boost stays at 0 until its
    // own skill finishes.
    victim.sound.OnHit(0, nullptr, 0);
    attacker.sound.OnSkillFinish(AgentKey(1));
    EXPECT_EQ(attacker.sound.GetHitBoost(), AVCHARSOUND_BOOST_SECONDS);
    // A dead character's hit boosts nothing of its own.
    SoundCharacter dead;
    dead.owner.dead = true;
    dead.Ready();
    // With no attacker given, this looks only at the dead character's own boost.
    dead.sound.OnHit(0, nullptr, 0);
    EXPECT_FALSE(dead.sound.IsHitBoosted());
}

TEST(AvCharSound, FightFocusFollowsTheControlledCharacter) {
    struct Case {
        bool victimControlled, attackerControlled;
        uint32_t victimAttitude;
        int focus;  // 0 none, 1 victim, 2 attacker
        bool victimMode, attackerMode;
    };
    // The opponent of the controlled character takes the focus and mode 1. In the third row
    // neither is controlled, but the victim's attitude 0 becomes 2, so the attacker gets the focus
    // with its mode left at 0. In the last row attitude 1 becomes 3 and nothing is set.
    const Case cases[] = {
        {true, false, 0, 2, true, true},
        {false, true, 1, 1, true, true},
        {false, false, 0, 2, false, false},
        {false, false, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        CSoundTestAudio audio;
        SoundFight fight;
        SoundCharacter& victim = fight.victim;
        SoundCharacter& attacker = fight.attacker;
        victim.owner.controlled = c.victimControlled;
        attacker.owner.controlled = c.attackerControlled;
        victim.owner.attitude = c.victimAttitude;
        fight.Ready();
        fight.Hit(0);
        IAuAgent* want = c.focus == 1 ? &victim.sound : c.focus == 2 ? static_cast<IAuAgent*>(&attacker.sound) : nullptr;
        EXPECT_EQ(audio.focus, want) << c.focus;
        // No Advance has run since the hit, so these are the modes that Ready and OnHit left.
        EXPECT_EQ(victim.sound.GetScriptMode() == 1, c.victimMode) << c.focus;
        EXPECT_EQ(attacker.sound.GetScriptMode() == 1, c.attackerMode) << c.focus;
    }
}

TEST(AvCharSound, IAuAgentAnswers) {
    struct Case {
        bool hasControlled;
        uint32_t attitude;
        uint32_t answer;
    };
    // Values other than 0 and 1 all answer 1. The last row would give 2 if the attitude were used
    // although there is no controlled character.
    const Case cases[] = {{true, 0, 2}, {true, 1, 3}, {true, 2, 1}, {true, 7, 1}, {false, 0, 1}};
    for (const Case& c : cases) {
        // No fake context is needed: without Ready the component isn't registered, and its owner
        // isn't controlled, so the destructor doesn't call the context.
        SoundCharacter ch;
        ch.owner.hasControlled = c.hasControlled;
        ch.owner.attitude = c.attitude;
        EXPECT_EQ(ch.sound.GetAttitude(), c.answer) << c.attitude;
    }
    SoundCharacter ch;
    ch.owner.voiceGroup = 7;
    // Index 7 of the group table holds 3.
    EXPECT_EQ(ch.sound.GetVoiceGroup(), 3u);
    EXPECT_EQ(ch.sound.GetCoreValue(), 7u);
    EXPECT_EQ(ch.sound.GetCoreValue2(), 9u);
}

TEST(AvCharSound, HitDebugLines) {
    struct Case {
        bool victimControlled, victimPlayer, attackerControlled, withScript;
        const char16_t* line;
    };
    // A line is due when either side is controlled, and its opening depends on the victim. The
    // fourth victim has no script and gets the short message; in the last row neither side is
    // controlled, so nothing is printed.
    const Case cases[] = {
        {true, true, false, true, u"Local player is hit! | Weapon: sword | Armor: cloth | Attack size: big"},
        {false, false, true, true, u"Monster is hit! | Weapon: sword | Armor: cloth | Attack size: big"},
        {false, true, true, true, u"Other player is hit! | Weapon: sword | Armor: cloth | Attack size: big"},
        {true, true, false, false, u"Missing audio script for this character!"},
        {false, false, false, true, nullptr},
    };
    for (const Case& c : cases) {
        CSoundTestAudio audio;
        audio.debug = true;
        SoundFight fight;
        SoundCharacter& victim = fight.victim;
        victim.owner.controlled = c.victimControlled;
        victim.owner.player = c.victimPlayer;
        victim.owner.withScript = c.withScript;
        fight.attacker.owner.controlled = c.attackerControlled;
        fight.Ready();
        // Lets SetLooks store the default armor without any time passing; otherwise the line would
        // show the armor as "(unset)".
        victim.sound.Advance(0.0f);
        // Put straight into the attacker's script, because the component reads the size type but
        // never writes it.
        fight.attacker.owner.script.tokens[AvCharSoundKey::SIZE_TYPE] = AvUtil::TokenFromName("big");
        // Drops the armor and terrain lines that Advance may have printed, so only the hit's own
        // output is left.
        victim.owner.lines.clear();
        fight.Hit(0);
        if (!c.line) {
            EXPECT_TRUE(victim.owner.lines.empty());
            continue;
        }
        ASSERT_FALSE(victim.owner.lines.empty());
        EXPECT_EQ(victim.owner.lines.back(), c.line);
    }
}

TEST(AvCharSound, GlobalEventsOfTheControlledCharacter) {
    struct Case {
        bool controlled, player;
        std::vector<uint32_t> events;
    };
    // The events are listed in the order of the calls below. A player who isn't controlled is
    // heard only when teleporting, and any other character not at all.
    const Case cases[] = {
        {true, true, {AVCHARSOUND_EVENT_DOWNED, AVCHARSOUND_EVENT_FORM_ENTERED, AVCHARSOUND_EVENT_FORM_LEFT,
                      AVCHARSOUND_EVENT_RALLY, AVCHARSOUND_EVENT_TELEPORT, AVCHARSOUND_EVENT_DEATH,
                      AVCHARSOUND_EVENT_DESTROYED}},
        {false, true, {AVCHARSOUND_EVENT_TELEPORT}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        CSoundTestAudio audio;
        SoundCharacter ch;
        ch.owner.controlled = c.controlled;
        ch.owner.player = c.player;
        ch.Ready();
        ch.sound.OnDowned();
        ch.sound.OnFormEntered();
        ch.sound.OnFormLeft();
        ch.sound.OnRally();
        ch.sound.OnTeleport();
        ch.sound.OnDeath();
        // Called by hand so that its event is recorded before the comparison. The destructor's own
        // call then finds no owner and adds nothing.
        ch.sound.Destroy();
        EXPECT_EQ(audio.events, c.events) << c.controlled << c.player;
    }
    // A death leaves a character that is not controlled in script mode 0.
    CSoundTestAudio audio;
    SoundCharacter ch;
    ch.Ready();
    // Losing control puts the mode at 1 first, so the drop to 0 at death can be seen.
    ch.sound.OnControlledChanged(false);
    EXPECT_EQ(ch.sound.GetScriptMode(), 1u);
    ch.sound.OnDeath();
    EXPECT_EQ(ch.sound.GetScriptMode(), 0u);
}

TEST(AvCharSound, CopyParametersCopiesTheNineDescribingParameters) {
    CSoundTestAudio audio;
    SoundCharacter ch;
    ch.Ready();
    CSoundTestScript other;
    // The receiving script is separate from the character's own and records which keys it was
    // asked to copy.
    ch.sound.CopyParameters(&other);
    const std::vector<Token64> want = {
        AvCharSoundKey::WHO,         AvCharSoundKey::CORE_VALUE, AvCharSoundKey::PROFESSION,
        AvCharSoundKey::RACE,        AvCharSoundKey::SEX,        AvCharSoundKey::VOICE_GROUP,
        AvCharSoundKey::TERRAIN,     AvCharSoundKey::OFF_WEAPON, AvCharSoundKey::MAIN_WEAPON,
    };
    // Comparing the vectors checks the order and the number of copies as well as the keys.
    EXPECT_EQ(other.copied, want);
}

}  // namespace AgentView
