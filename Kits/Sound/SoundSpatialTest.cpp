/*
 * Checks speaker gains, doppler pitch and occlusion cutoff against hand-worked values, then
 * balance and pitch against OpenAL Soft's render of the same placements. Most cases fill a
 * SoundSpatialInput, leave the listener at the origin facing +z, and read the result of one
 * SoundSpatialCompute call. The inverse rolloff gives full volume at distance 1, so sources placed
 * there show the panning alone. No state passes between tests; the peer tests set OpenAL's
 * distance model themselves before rendering.
 */
#include "Kits/Sound/SoundSpatial.h"

#include "Kits/Sound/SoundOpenAlTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float SPATIAL_TEST_NEAR = 1e-5f;

// The default listener sits at the origin facing +z, so the position is also the offset from it:
// +x is right, +y is up. The source is at rest, unoccluded and a point.
SoundSpatialOutput SpatialAt(SoundVec position, uint32_t speakers = 2) {
    SoundSpatialInput input;
    input.position = position;
    return SoundSpatialCompute(SoundListener{}, input, speakers, false);
}

// Sums the squared gains. A result of 1 means the panning neither added nor lost power, and an
// exact 0 means that every speaker is silent, since a NaN in one gain would make the sum NaN.
float SpatialPower(const SoundSpatialOutput& out) {
    float power = 0.0f;
    for (float gain : out.speakerGain)
        power += gain * gain;
    return power;
}

TEST(SoundSpatial, PanStereoIsConstantPower) {
    // Both ends, the centre, a pan out of range and a NaN. The NaN has to land in the centre, with
    // sqrt(0.5) = 0.707 on each side, so that it never turns into a NaN gain.
    struct Case {
        float pan, left, right;
    } cases[] = {
        {-1.0f, 1.0f, 0.0f},
        {0.0f, std::sqrt(0.5f), std::sqrt(0.5f)},
        {1.0f, 0.0f, 1.0f},
        {-7.0f, 1.0f, 0.0f},  // clamped
        {std::numeric_limits<float>::quiet_NaN(), std::sqrt(0.5f), std::sqrt(0.5f)},
    };
    for (const Case& c : cases) {
        // Starts at -1, which no case expects, so an output that is left unwritten fails.
        float left = -1.0f, right = -1.0f;
        SoundPanStereo(c.pan, &left, &right);
        EXPECT_NEAR(left, c.left, SPATIAL_TEST_NEAR) << c.pan;
        EXPECT_NEAR(right, c.right, SPATIAL_TEST_NEAR) << c.pan;
    }
    // A pan between the table's points: the exact split is left open, but the squares must still
    // sum to 1 and the right side must lead.
    float left = 0.0f, right = 0.0f;
    SoundPanStereo(0.3f, &left, &right);
    EXPECT_NEAR(left * left + right * right, 1.0f, SPATIAL_TEST_NEAR);
    EXPECT_GT(right, left);
}

TEST(SoundSpatial, RolloffInverseAndCustom) {
    // Full volume up to 10,000,000, then a straight fall to 0 at 100,000,000. The distance
    // 55,000,000 is halfway down, hence 0.5.
    const float flat[][2] = {{0.0f, 1.0f}, {10000000.0f, 1.0f}, {100000000.0f, 0.0f}};
    // Volumes between points are interpolated linearly: distance 3 is midway from 2 to 4 and gives
    // 0.75. Before the first point its volume holds (distance 1 gives 1), and past the last one
    // the last holds (distance 20 gives 0).
    const float curve[][2] = {{2.0f, 1.0f}, {4.0f, 0.5f}, {8.0f, 0.0f}};
    // With no curve the expected volume is 1 / (1 + scale x (distance - 1)), with the distance
    // taken as at least 1. Distance 3 at scale 2 gives 1 / 5 = 0.2, distance 0.5 stays at 1, and
    // scale 0 switches the falloff off.
    struct Case {
        float distance, scale;
        const float (*points)[2];
        uint32_t count;
        float volume;
    } cases[] = {
        {0.5f, 1.0f, nullptr, 0, 1.0f},  {1.0f, 1.0f, nullptr, 0, 1.0f},  {2.0f, 1.0f, nullptr, 0, 0.5f},
        {10.0f, 1.0f, nullptr, 0, 0.1f}, {3.0f, 2.0f, nullptr, 0, 0.2f},  {5.0f, 0.0f, nullptr, 0, 1.0f},
        {1.0f, 1.0f, curve, 3, 1.0f},    {3.0f, 1.0f, curve, 3, 0.75f},   {6.0f, 1.0f, curve, 3, 0.25f},
        {20.0f, 1.0f, curve, 3, 0.0f},   {500.0f, 1.0f, flat, 3, 1.0f},   {55000000.0f, 1.0f, flat, 3, 0.5f},
        {3.0f, 1.0f, curve, 0, 1.0f / 3.0f},  // no points: the inverse law
    };
    for (const Case& c : cases) {
        SoundSpatialInput input;
        input.position = {0, 0, c.distance};
        input.rolloffScale = c.scale;
        input.rolloff = c.points;
        input.rolloffCount = c.count;
        // On a mono output there is nothing to pan, so slot 0 carries the rolloff volume itself
        // and the other slots must be exactly 0.
        const SoundSpatialOutput out = SoundSpatialCompute(SoundListener{}, input, 1, false);
        EXPECT_NEAR(out.speakerGain[0], c.volume, 1e-4f) << c.distance << " scale " << c.scale << " points " << c.count;
        for (uint32_t slot = 1; slot < SOUND_SPEAKER_COUNT; ++slot)
            EXPECT_EQ(out.speakerGain[slot], 0.0f);
    }
}

TEST(SoundSpatial, ListenerFrameAndHeadRelative) {
    // The listener at (10, 0, 0) faces +x with y up: +x is its front, -z its right.
    SoundListener listener;
    listener.position = {10, 0, 0};
    listener.forward = {1, 0, 0};
    SoundSpatialInput input;
    // One unit in front of the listener. Only the offset from the listener may count, since the
    // distance from the origin would be 11.
    input.position = {11, 0, 0};
    SoundSpatialOutput out = SoundSpatialCompute(listener, input, 2, false);
    EXPECT_NEAR(out.speakerGain[0], out.speakerGain[1], SPATIAL_TEST_NEAR);
    // Right is up x forward, here (0, 1, 0) x (1, 0, 0) = (0, 0, -1), so this offset is fully to
    // the right.
    input.position = {10, 0, -1};
    out = SoundSpatialCompute(listener, input, 2, false);
    EXPECT_NEAR(out.speakerGain[0], 0.0f, SPATIAL_TEST_NEAR);
    EXPECT_NEAR(out.speakerGain[1], 1.0f, SPATIAL_TEST_NEAR);
    // Head-relative: the position is already the listener's own, to its left.
    input.headRelative = true;
    // The listener is still at (10, 0, 0) facing +x. Read as a world position this would lie 11
    // units behind it and give two equal gains, so a full left shows that the listener's place and
    // facing are ignored.
    input.position = {-1, 0, 0};
    out = SoundSpatialCompute(listener, input, 2, false);
    EXPECT_NEAR(out.speakerGain[0], 1.0f, SPATIAL_TEST_NEAR);
    EXPECT_NEAR(out.speakerGain[1], 0.0f, SPATIAL_TEST_NEAR);
}

TEST(SoundSpatial, SpeakerModesPanAroundTheRing) {
    // Names the indices of speakerGain in the kit's speaker order; the table below relies on these
    // values.
    enum { FL, FR, C, LFE, BL, BR, SL, SR };
    struct Case {
        uint32_t speakers;
        SoundVec position;
        int loudest;
        int silent;  // a speaker that must stay at 0
    } cases[] = {
        {2, {1, 0, 0}, FR, FL},  {2, {-1, 0, 0}, FL, FR}, {4, {1, 0, 0}, FR, FL},   {4, {0, 0, -1}, BL, FL},
        {5, {0, 0, 1}, C, BL},   {5, {-0.6f, 0, -0.8f}, BL, FR}, {6, {0, 0, 1}, C, LFE},  {6, {0.8f, 0, -0.6f}, BR, FL},
        {8, {1, 0, 0}, SR, FR},  {8, {-1, 0, 0}, SL, C},   {8, {0, 0, -1}, BL, SL},
    };
    // Each position at distance 1, where the inverse rolloff keeps full volume.
    for (const Case& c : cases) {
        const SoundSpatialOutput out = SpatialAt(c.position, c.speakers);
        // A later slot takes over only when it is louder by more than the tolerance, so a tie goes
        // to the lowest index. That is why the sources straight behind expect BL although BR is as
        // loud.
        int loudest = 0;
        for (int slot = 1; slot < int(SOUND_SPEAKER_COUNT); ++slot)
            if (out.speakerGain[slot] > out.speakerGain[loudest] + SPATIAL_TEST_NEAR)
                loudest = slot;
        EXPECT_EQ(loudest, c.loudest) << c.speakers << " speakers";
        EXPECT_NEAR(out.speakerGain[c.silent], 0.0f, SPATIAL_TEST_NEAR) << c.speakers << " speakers";
        EXPECT_EQ(out.speakerGain[LFE], 0.0f);
        EXPECT_NEAR(SpatialPower(out), 1.0f, 1e-4f) << c.speakers << " speakers";
    }
    // Straight behind on 7.1 the two back speakers share alike.
    const SoundSpatialOutput behind = SpatialAt({0, 0, -1}, 8);
    EXPECT_NEAR(behind.speakerGain[BL], behind.speakerGain[BR], SPATIAL_TEST_NEAR);
    // Overhead, every speaker of the ring alike.
    const SoundSpatialOutput above = SpatialAt({0, 1, 0}, 6);
    // Five speakers share a power of 1, so each has a power of 0.2 and a gain of sqrt(0.2) =
    // 0.447. The LFE takes no part.
    for (int slot : {FL, FR, C, BL, BR})
        EXPECT_NEAR(above.speakerGain[slot], std::sqrt(0.2f), 1e-4f);
}

TEST(SoundSpatial, PanLevelAndSpread) {
    SoundSpatialInput input;
    input.position = {1, 0, 0};
    // The 2D pan is hard left while the position is hard right, so each output shows how much of
    // either went in. At panLevel 0.5 the gains are blended linearly, which gives 0.5 and 0.5 and
    // not 0.707 each.
    input.pan = -1.0f;
    struct Case {
        float panLevel, spread, left, right;
    } cases[] = {
        {1.0f, 0.0f, 0.0f, 1.0f},  {0.0f, 0.0f, 1.0f, 0.0f},  {0.5f, 0.0f, 0.5f, 0.5f},
        {1.0f, 360.0f, std::sqrt(0.5f), std::sqrt(0.5f)},
    };
    for (const Case& c : cases) {
        input.panLevel = c.panLevel;
        input.spreadDegrees = c.spread;
        const SoundSpatialOutput out = SoundSpatialCompute(SoundListener{}, input, 2, false);
        EXPECT_NEAR(out.speakerGain[0], c.left, 2e-2f) << c.panLevel << " spread " << c.spread;
        EXPECT_NEAR(out.speakerGain[1], c.right, 2e-2f) << c.panLevel << " spread " << c.spread;
    }
    // A partial spread moves power towards the far side but keeps it whole.
    input.panLevel = 1.0f;
    input.spreadDegrees = 90.0f;
    const SoundSpatialOutput out = SoundSpatialCompute(SoundListener{}, input, 2, false);
    // At 90 degrees some of the sound must reach the left speaker, yet the source must still be
    // heard on the right.
    EXPECT_GT(out.speakerGain[0], 0.05f);
    EXPECT_GT(out.speakerGain[1], out.speakerGain[0]);
    EXPECT_NEAR(SpatialPower(out), 1.0f, 1e-4f);
}

TEST(SoundSpatial, DopplerAlongTheLine) {
    // The expected pitch is (c + listener speed towards the source) / (c - source speed towards
    // the listener), with c = 343 x factor. Level and scale multiply the speeds: 20 at level 2
    // counts as 40 and gives 343 / 303, and 20 at scale 0.5 counts as 10 and gives 343 / 333.
    struct Case {
        SoundVec listenerVelocity, sourceVelocity;
        float level, scale, factor, pitch;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 1, 1, 1, 1.0f},
        {{0, 0, 0}, {0, 0, -20}, 1, 1, 1, 343.0f / 323.0f},    // source approaches
        {{0, 0, 0}, {0, 0, 20}, 1, 1, 1, 343.0f / 363.0f},     // source recedes
        {{0, 0, 20}, {0, 0, 0}, 1, 1, 1, 363.0f / 343.0f},     // listener approaches
        {{0, 0, 0}, {20, 0, 0}, 1, 1, 1, 1.0f},                // across the line
        {{0, 0, 0}, {0, 0, -20}, 0, 1, 1, 1.0f},               // level 0
        {{0, 0, 0}, {0, 0, -20}, 2, 1, 1, 343.0f / 303.0f},    // level scales the speed
        {{0, 0, 0}, {0, 0, -20}, 1, 0.5f, 1, 343.0f / 333.0f}, // scale too
        {{0, 0, 0}, {0, 0, -20}, 1, 1, 10, 3430.0f / 3410.0f}, // 10 units a metre
        {{0, 0, 0}, {0, 0, -1e6f}, 1, 1, 1, 10.0f},            // past the sound barrier: clamped
        {{0, 0, 0}, {0, 0, 1e30f}, 1, 1, 1, 1.0f / 1.9f},
    };
    // The extreme speeds show the limit of 0.9 c either way: approaching gives 1 / (1 - 0.9) = 10,
    // receding gives 1 / (1 + 0.9). Without it the divisor would reach zero or turn negative.
    for (const Case& c : cases) {
        SoundListener listener;
        listener.velocity = c.listenerVelocity;
        SoundSpatialInput input;
        // Straight ahead, so the line between the two is the z axis: a negative source z velocity
        // approaches, and an x velocity has no part along the line.
        input.position = {0, 0, 10};
        input.velocity = c.sourceVelocity;
        input.dopplerLevel = c.level;
        input.dopplerScale = c.scale;
        input.distanceFactor = c.factor;
        const SoundSpatialOutput out = SoundSpatialCompute(listener, input, 2, false);
        EXPECT_NEAR(out.pitch, c.pitch, 1e-4f) << "source " << c.sourceVelocity.z << " listener "
                                                << c.listenerVelocity.z << " level " << c.level;
    }
}

TEST(SoundSpatial, OcclusionLowersGainAndSetsCutoff) {
    SoundSpatialInput input;
    input.position = {0, 0, 1};
    // Both start above any value the first round can give, so its comparisons pass and the later
    // rounds are compared with the one before.
    float lastGain = 2.0f, lastCutoff = 1e9f;
    for (float occlusion : {0.25f, 0.5f, 1.0f}) {
        input.directOcclusion = occlusion;
        const SoundSpatialOutput filtered = SoundSpatialCompute(SoundListener{}, input, 2, true);
        const SoundSpatialOutput plain = SoundSpatialCompute(SoundListener{}, input, 2, false);
        // A centred source has 0.707 on each side, scaled by 1 - occlusion: 0.25 leaves 0.530 and
        // 1 leaves 0. The gain falls by this even with the low-pass on.
        EXPECT_NEAR(filtered.speakerGain[0], std::sqrt(0.5f) * (1.0f - occlusion), SPATIAL_TEST_NEAR);
        EXPECT_LT(filtered.speakerGain[0], lastGain + SPATIAL_TEST_NEAR);
        // The cutoff has to stay above 0 even when fully blocked, because 0 stands for no filter.
        EXPECT_GT(filtered.lowPassCutoff, 0.0f);
        EXPECT_LT(filtered.lowPassCutoff, lastCutoff);
        EXPECT_EQ(plain.lowPassCutoff, 0.0f);
        lastGain = filtered.speakerGain[0];
        lastCutoff = filtered.lowPassCutoff;
    }
    input.directOcclusion = 0.0f;
    EXPECT_EQ(SoundSpatialCompute(SoundListener{}, input, 2, true).lowPassCutoff, 0.0f);
}

TEST(SoundSpatial, UnplaceableInputIsSilent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A position that is not finite has no direction or distance. It must give silence and a
    // neutral pitch, since a NaN gain would spoil everything mixed with it.
    for (SoundVec position : {SoundVec{nan, 0, 0}, SoundVec{0, inf, 0}}) {
        const SoundSpatialOutput out = SpatialAt(position, 8);
        EXPECT_EQ(SpatialPower(out), 0.0f);
        EXPECT_EQ(out.pitch, 1.0f);
    }
    // At the listener itself: centred, full volume, no doppler.
    SoundSpatialInput input;
    // At zero distance there is no line to project the velocity on, so even a fast source must
    // leave the pitch at 1.
    input.velocity = {0, 0, 100};
    const SoundSpatialOutput out = SoundSpatialCompute(SoundListener{}, input, 2, false);
    EXPECT_NEAR(out.speakerGain[0], out.speakerGain[1], SPATIAL_TEST_NEAR);
    EXPECT_EQ(out.pitch, 1.0f);
}

// Against OpenAL Soft: the same placements rendered on its loopback device.
// OpenAL's axes are right-handed (front is -z), ours left-handed (front +z).
ALfloat SpatialPeerAxisZ(float z) { return -z; }

// Renders the mono signal from one moving source. The z of position and velocity are turned
// together: turning only one would make an approaching source recede.
std::vector<float> SpatialPeerRender(CSoundOpenAlPeer& peer, const std::vector<float>& mono, SoundVec position,
                                     SoundVec velocity, uint32_t frames) {
    return peer.Render(mono, frames, [&](ALuint source) {
        alSource3f(source, AL_POSITION, position.x, position.y, SpatialPeerAxisZ(position.z));
        alSource3f(source, AL_VELOCITY, velocity.x, velocity.y, SpatialPeerAxisZ(velocity.z));
    });
}

TEST(SoundSpatial, BalanceMatchesOpenAl) {
    CSoundOpenAlPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    // Distance attenuation is off on the OpenAL side only. The diagonal places are 1.41 away,
    // where ours is quieter, but that factor is in both gains and cancels in the balance.
    alDistanceModel(AL_NONE);
    constexpr uint32_t frames = 9600;
    const std::vector<float> tone = SoundPeerTone(440.0f, frames);
    // The balance (right - left) / (right + left) of the levels. Front,
    // sides and back agree to 1e-6; OpenAL Soft's stereo decoder leans
    // harder to the side between them (0.86 where ours is 0.62 at 45
    // degrees), so levels agree within 0.3 and signs exactly.
    constexpr double tolerance = 0.3;
    const SoundVec places[] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 1}, {-1, 0, -1}};
    for (const SoundVec& place : places) {
        const std::vector<float> rendered = SpatialPeerRender(peer, tone, place, {0, 0, 0}, frames);
        const double left = SoundPeerRms(rendered, 2, 0, 1024), right = SoundPeerRms(rendered, 2, 1, 1024);
        const double peerBalance = (right - left) / (right + left);
        const SoundSpatialOutput ours = SpatialAt(place);
        const double balance = (ours.speakerGain[1] - ours.speakerGain[0]) / (ours.speakerGain[1] + ours.speakerGain[0]);
        // Balances within 0.001 of zero count as centred, so rounding does not give front and back
        // sources a side. The exact match on sign is needed because the tolerance alone would let
        // a front source lean by 0.2.
        const auto sign = [](double v) { return std::abs(v) < 1e-3 ? 0 : (v > 0 ? 1 : -1); };
        EXPECT_EQ(sign(balance), sign(peerBalance)) << place.x << "," << place.z << ": ours " << balance << " peer " << peerBalance;
        EXPECT_NEAR(balance, peerBalance, tolerance) << place.x << "," << place.z;
    }
}

TEST(SoundSpatial, DopplerMatchesOpenAl) {
    CSoundOpenAlPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    alDistanceModel(AL_NONE);
    // Matches our defaults: 343 units a second at distanceFactor 1, with doppler level and scale
    // 1.
    alSpeedOfSound(343.0f);
    alDopplerFactor(1.0f);
    constexpr uint32_t frames = 48000;
    // Twice the rendered length, since an approaching source uses up input faster than it gives
    // output: at a pitch of 1.09, 48000 frames out need about 52400 in.
    const std::vector<float> tone = SoundPeerTone(1000.0f, frames * 2);
    const SoundVec velocities[] = {{0, 0, -30}, {0, 0, 25}, {6, 0, -10}};
    for (const SoundVec& velocity : velocities) {
        // Off the axis, so x and z velocity both count. For (6, 0, -10) the closing speed is (100
        // - 18) / 10.44 = 7.85, which gives a pitch of 343 / 335.15 = 1.023.
        const SoundVec position{3, 0, 10};
        const std::vector<float> rendered = SpatialPeerRender(peer, tone, position, velocity, frames);
        const double peerHz = SoundPeerFrequency(rendered, 2, 0, 2048, SOUND_PEER_RATE);
        SoundSpatialInput input;
        input.position = position;
        input.velocity = velocity;
        const double ourHz = 1000.0 * SoundSpatialCompute(SoundListener{}, input, 2, false).pitch;
        EXPECT_NEAR(ourHz, peerHz, peerHz * 0.005) << velocity.x << "," << velocity.z;
        // The slack above is about 5 Hz, so with a shift of more than 10 Hz a pitch stuck at 1
        // could not pass.
        EXPECT_GT(std::abs(peerHz - 1000.0), 10.0);  // the shift is there to compare
    }
}

}  // namespace
