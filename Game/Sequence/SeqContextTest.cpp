/*
 * Drives players through a context of the fixture's own, with definitions made by hand so that
 * each test picks the key times and durations. A sequence owns its tracks and a track its keys;
 * the listener turns what it is told into short texts that the tests compare whole, order
 * included. Players keep plain pointers to sequences and listeners, so both must outlive the last
 * Advance that uses them.
 */
#include "Game/Sequence/SeqContextInt.h"

#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentTestDef.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Content::ContentValue;

// A key whose value stays empty: the tests tell keys apart by the address of the value, not by
// what it holds.
class CSeqTestKey final : public Content::ISequenceTrackKeyframe {
public:
    CSeqTestKey(float start, float blendIn, float blendOut, float duration)
        : m_start(start), m_blendIn(blendIn), m_blendOut(blendOut), m_duration(duration) {}
    float GetBlendIn() const override { return m_blendIn; }
    float GetBlendOut() const override { return m_blendOut; }
    float GetDuration() const override { return m_duration; }
    float GetStart() const override { return m_start; }
    uint32_t GetType() const override { return 0; }
    const ContentValue* GetValue() const override { return &m_value; }

private:
    float m_start, m_blendIn, m_blendOut, m_duration;
    ContentValue m_value{};
};

class CSeqTestTrack final : public Content::ISequenceTrack {
public:
    // Each key gets the same three numbers, unequal among themselves so that a mix-up of blend in,
    // blend out and duration would show.
    CSeqTestTrack(const char16_t* path, std::vector<float> starts) : m_path(path) {
        for (float start : starts)
            m_keys.push_back(std::make_unique<CSeqTestKey>(start, 0.25f, 0.5f, 2.0f));
    }
    CStrPtr GetPropertyPath() const override { return CStrPtr{m_path}; }
    uint32_t GetKeyframeCount() const override { return uint32_t(m_keys.size()); }
    const Content::ISequenceTrackKeyframe* GetKeyframe(uint32_t index) const override {
        return index < m_keys.size() ? m_keys[index].get() : nullptr;
    }
    const ContentValue* Value(uint32_t index) const { return m_keys[index]->GetValue(); }

private:
    // Only the pointer is kept, so the text must outlive the track; the tests pass literals.
    const char16_t* m_path;
    // Held by pointer so that a key, and with it the address of its value, stays put when the
    // vector grows.
    std::vector<std::unique_ptr<CSeqTestKey>> m_keys;
};

class CSeqTestSequence final : public TContentTestDef<Content::ISequenceDef> {
public:
    explicit CSeqTestSequence(float duration) : m_duration(duration) {}
    float GetDuration() const override { return m_duration; }
    uint32_t GetTrackCount() const override { return uint32_t(m_tracks.size()); }
    const Content::ISequenceTrack* GetTrack(uint32_t index) const override {
        return index < m_tracks.size() ? m_tracks[index].get() : nullptr;
    }
    // The reference stays good when more tracks are added, since the vector moves only the
    // pointers. One test relies on this, adding a second track while it holds the first.
    CSeqTestTrack& Track(const char16_t* path, std::vector<float> starts) {
        m_tracks.push_back(std::make_unique<CSeqTestTrack>(path, std::move(starts)));
        return *m_tracks.back();
    }

private:
    float m_duration;
    std::vector<std::unique_ptr<CSeqTestTrack>> m_tracks;
};

// Writes each event as text: "key <path> <start of the key>" or
// "blend <path> <fraction>".
class CSeqTestListener final : public Sequence::IPlayerNotify {
public:
    void OnSequenceKey(const char16_t* path, const ContentValue* value, float blendIn, float blendOut,
                       float duration) override {
        events.push_back("key " + Narrow(path) + " " + KeyName(value));
        // Overwritten by each key, so only the last key's numbers remain.
        numbers = {blendIn, blendOut, duration};
        // Leaves the list from inside the notification, while the player is still telling its
        // listeners.
        if (removeFrom)
            removeFrom->RemoveNotify(this);
    }
    void OnSequenceBlend(const char16_t* path, const ContentValue* earlier, const ContentValue* later,
                         float fraction) override {
        // The fraction is cut to four characters, not rounded: 0.025 becomes "0.025000" and then
        // "0.02".
        events.push_back("blend " + Narrow(path) + " " + KeyName(earlier) + "-" + KeyName(later) + " " +
                         std::to_string(fraction).substr(0, 4));
    }

    // Key values are named by their position in `track`.
    const CSeqTestTrack* track = nullptr;
    // When set, the listener takes itself off this player at the first key it is told.
    Sequence::IPlayer* removeFrom = nullptr;
    std::vector<std::string> events;
    std::vector<float> numbers;

private:
    // Drops the high byte of each character, which is enough for the plain ASCII paths used here.
    // The text is not null: a player skips tracks without a path.
    static std::string Narrow(const char16_t* text) {
        std::string out;
        for (; *text; ++text)
            out += char(*text);
        return out;
    }
    // Compares addresses, as the values themselves are all alike. A value that is not in the
    // track, or a listener without a track, gives "?".
    std::string KeyName(const ContentValue* value) const {
        for (uint32_t index = 0; track && index < track->GetKeyframeCount(); ++index) {
            if (track->Value(index) == value)
                return "k" + std::to_string(index);
        }
        return "?";
    }
};

class SequenceTest : public ::testing::Test {
protected:
    // Adds the sequence and the listener before the start; the clock stays at 0 until the test
    // advances the context, so a key at 0 falls in the first window.
    Sequence::IPlayer* StartedPlayer(const CSeqTestSequence& sequence, CSeqTestListener* listener) {
        Sequence::IPlayer* player = m_context.CreatePlayer();
        player->AddSequence(&sequence);
        player->AddNotify(listener);
        m_context.StartPlayer(player);
        return player;
    }

    // Not the shared context of SeqContextGet: each test gets a new fixture and so begins without
    // players.
    Sequence::CContext m_context;
};

// The steps run on one clock, each window beginning where the last one ended. Quarters and halves
// of a second are exact in binary floating point, so keys on a window's edge compare equal to it.
TEST_F(SequenceTest, KeysOfBothWindowEndsAndOneBlendPerTrack) {
    CSeqTestSequence sequence(10.0f);
    CSeqTestTrack& track = sequence.Track(u"/Roles[0]/LiveHead", {0.0f, 0.5f, 1.0f});
    CSeqTestListener listener;
    listener.track = &track;
    StartedPlayer(sequence, &listener);
    const struct {
        uint32_t ms;
        std::vector<std::string> events;
    } frames[] = {
        // [0, 0.25]: the key at 0, then the blend from it toward the next.
        {250, {"key /Roles[0]/LiveHead k0", "blend /Roles[0]/LiveHead k0-k1 0.50"}},
        // [0.25, 0.5]: the key at the window's end; the first pair holding
        // the clock is still k0-k1 (at its end).
        {250, {"key /Roles[0]/LiveHead k1", "blend /Roles[0]/LiveHead k0-k1 1.00"}},
        // [0.5, 0.75]: the key at 0.5 again, at the window's start.
        {250, {"key /Roles[0]/LiveHead k1", "blend /Roles[0]/LiveHead k1-k2 0.50"}},
        // The last key; past it neither keys nor blends.
        {1000, {"key /Roles[0]/LiveHead k2"}},
        {1000, {}},
    };
    for (const auto& frame : frames) {
        listener.events.clear();
        m_context.Advance(frame.ms);
        EXPECT_EQ(listener.events, frame.events) << frame.ms;
    }
}

TEST_F(SequenceTest, KeysCarryTheirNumbersAndTracksWithOneKeyOrNoPathGiveNoBlend) {
    CSeqTestSequence sequence(10.0f);
    CSeqTestTrack& single = sequence.Track(u"Eye", {0.0f});
    // A track with an empty path is skipped whole: it has a key at 0 and a pair around the clock,
    // yet neither may appear among the events.
    sequence.Track(u"", {0.0f, 1.0f});
    CSeqTestListener listener;
    listener.track = &single;
    StartedPlayer(sequence, &listener);
    m_context.Advance(100);
    EXPECT_EQ(listener.events, std::vector<std::string>{"key Eye k0"});
    EXPECT_EQ(listener.numbers, (std::vector<float>{0.25f, 0.5f, 2.0f}));
}

// With the clock at 0 and a step of 0 the window is the single moment 0, and both keys lie in it.
// The pair has no span, so its fraction is 1 instead of a division by zero.
TEST_F(SequenceTest, TwoKeysAtOneTimeBlendAsReached) {
    CSeqTestSequence sequence(10.0f);
    CSeqTestTrack& track = sequence.Track(u"Head", {0.0f, 0.0f});
    CSeqTestListener listener;
    listener.track = &track;
    Sequence::IPlayer* player = StartedPlayer(sequence, &listener);
    player->SetTime(0.0f);
    m_context.Advance(0);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"key Head k0", "key Head k1", "blend Head k0-k1 1.00"}));
}

TEST_F(SequenceTest, PlayersStopWhenEverySequenceHasReachedItsDuration) {
    CSeqTestSequence shortOne(0.5f);
    CSeqTestSequence longOne(1.0f);
    CSeqTestListener listener;
    Sequence::IPlayer* empty = StartedPlayer(shortOne, &listener);
    // Leaves the started player with no sequence at all.
    empty->RemoveSequence(&shortOne);
    Sequence::IPlayer* both = StartedPlayer(shortOne, &listener);
    both->AddSequence(&longOne);
    // A player without sequences stops at its first advance.
    m_context.Advance(600);
    EXPECT_FALSE(m_context.IsActive(empty));
    EXPECT_TRUE(m_context.IsActive(both));
    // The clock goes from 0.6 to 1.0, exactly the longer duration: reaching it is enough to stop.
    m_context.Advance(400);
    EXPECT_FALSE(m_context.IsActive(both));
    // Started again, it runs on from where it stopped.
    m_context.StartPlayer(both);
    // Without this the clock would go from 1.0 to 1.1, past both durations, and the player would
    // stop again at once.
    both->SetTime(0.0f);
    m_context.Advance(100);
    EXPECT_TRUE(m_context.IsActive(both));
    EXPECT_FLOAT_EQ(both->GetTime(), 0.1f);
}

// The players stand at positions 0, 1 and 2 and are advanced from 2 down. The first, at 0, ends at
// 0.1 and swaps with the third, which has had its turn. Walking upward, the swap would bring the
// third to position 0 after that position was done, and it would miss the step.
TEST_F(SequenceTest, EveryActivePlayerAdvancesOnceWhenOneStopsItself) {
    CSeqTestSequence ending(0.05f);
    CSeqTestSequence running(10.0f);
    CSeqTestListener listener;
    Sequence::IPlayer* first = StartedPlayer(ending, &listener);
    Sequence::IPlayer* second = StartedPlayer(running, &listener);
    Sequence::IPlayer* third = StartedPlayer(running, &listener);
    m_context.Advance(100);
    EXPECT_FALSE(m_context.IsActive(first));
    for (Sequence::IPlayer* player : {first, second, third})
        EXPECT_FLOAT_EQ(player->GetTime(), 0.1f);
}

// Follows the array through its swaps: [a b | idle] becomes [b | a idle] when a stops, [| a idle]
// when b is destroyed and [idle | a] when idle starts.
TEST_F(SequenceTest, StartStopAndDestroyKeepTheActiveSet) {
    CSeqTestSequence sequence(10.0f);
    CSeqTestListener listener;
    Sequence::IPlayer* a = StartedPlayer(sequence, &listener);
    Sequence::IPlayer* b = StartedPlayer(sequence, &listener);
    Sequence::IPlayer* idle = m_context.CreatePlayer();
    // Starting an active player or stopping an inactive one changes nothing.
    m_context.StartPlayer(a);
    m_context.StopPlayer(idle);
    EXPECT_TRUE(m_context.IsActive(a));
    EXPECT_TRUE(m_context.IsActive(b));
    EXPECT_FALSE(m_context.IsActive(idle));
    m_context.StopPlayer(a);
    EXPECT_FALSE(m_context.IsActive(a));
    EXPECT_TRUE(m_context.IsActive(b));
    m_context.DestroyPlayer(b);
    m_context.StartPlayer(idle);
    EXPECT_TRUE(m_context.IsActive(idle));
    m_context.Advance(100);
    // This player has no sequence, yet its clock moves: the step is added before the player finds
    // that it is done and stops.
    EXPECT_FLOAT_EQ(idle->GetTime(), 0.1f);
    EXPECT_FLOAT_EQ(a->GetTime(), 0.0f);
    // A player of another context is left alone.
    Sequence::CContext other;
    Sequence::IPlayer* foreign = other.CreatePlayer();
    m_context.DestroyPlayer(foreign);
    m_context.StartPlayer(foreign);
    EXPECT_FALSE(m_context.IsActive(foreign));
    // Its own context still finds and destroys it, so the calls above must not have deleted it.
    other.DestroyPlayer(foreign);
    m_context.DestroyPlayer(a);
    m_context.DestroyPlayer(idle);
}

TEST_F(SequenceTest, NullPlayersAndSequencesAssertAndChangeNothing) {
    // Collects the assertion texts, so the calls run on past their assertions and the order of the
    // five can be compared.
    CAssertCatcher asserts;
    m_context.StartPlayer(nullptr);
    m_context.StopPlayer(nullptr);
    m_context.DestroyPlayer(nullptr);
    Sequence::IPlayer* player = m_context.CreatePlayer();
    // The null is not stored; the advance below would otherwise call through it.
    player->AddSequence(nullptr);
    player->RemoveSequence(nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"player", "player", "player", "sequence", "sequence"}));
    m_context.StartPlayer(player);
    // No sequence was added: the player stops at once.
    m_context.Advance(10);
    EXPECT_FALSE(m_context.IsActive(player));
    m_context.DestroyPlayer(player);
}

// The window starts at the time last set, not at the 5 seconds before it: it runs from 0 to 0.1,
// so the key at 4 is not told. The blend is 0.1 of 4 seconds, 0.025, written as 0.02.
TEST_F(SequenceTest, SetTimeBackReportsKeysFromThere) {
    CSeqTestSequence sequence(10.0f);
    CSeqTestTrack& track = sequence.Track(u"Pose", {0.0f, 4.0f});
    CSeqTestListener listener;
    listener.track = &track;
    Sequence::IPlayer* player = StartedPlayer(sequence, &listener);
    player->SetTime(5.0f);
    m_context.Advance(0);
    player->SetTime(0.0f);
    listener.events.clear();
    m_context.Advance(100);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"key Pose k0", "blend Pose k0-k1 0.02"}));
}

// The listener that leaves was added first, so the other has yet to be told when the list changes.
TEST_F(SequenceTest, AListenerRemovingItselfLeavesTheOthersTold) {
    CSeqTestSequence sequence(10.0f);
    CSeqTestTrack& track = sequence.Track(u"Gesture", {0.0f});
    CSeqTestListener leaving;
    CSeqTestListener staying;
    leaving.track = staying.track = &track;
    Sequence::IPlayer* player = StartedPlayer(sequence, &leaving);
    player->AddNotify(&staying);
    // Added a second time on purpose: the listener must still be told once per advance.
    player->AddNotify(&staying);
    leaving.removeFrom = player;
    m_context.Advance(10);
    // Puts the clock back on the key at 0, so the second advance tells it again, now only to the
    // listener that stayed.
    player->SetTime(0.0f);
    m_context.Advance(0);
    EXPECT_EQ(leaving.events, std::vector<std::string>{"key Gesture k0"});
    EXPECT_EQ(staying.events, (std::vector<std::string>{"key Gesture k0", "key Gesture k0"}));
    m_context.DestroyPlayer(player);
}

}  // namespace
