/*
 * Table-driven checks of the free functions behind the gadget kinds: turning the turret head,
 * vetting the ring's texture name, the prop boss's idle and due tests, and the meter's fill. They
 * take plain values and keep no state, so no model, gadget or world is set up. Two tests feed a
 * function its own result frame after frame, which shows that the steps add up to the right time
 * and land exactly on the aim.
 */
#include "Game/AgentView/AvGadgetKinds.h"

#include "Core/Basics/Math.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

namespace AgentView {

namespace {

constexpr float kAvKindsTestEps = 1e-4f;

}  // namespace

// At 2000 ms per 0.5 radians the speed is 0.25 radians a second, so one second from 0 gives 0.25.
// In the third case ten seconds allow 1.0 radian but only 0.283 remain, so the head stops at -3.0.
TEST(AvGadgetKinds, TurretHeadTurnsTheShorterWayWithoutOvershoot) {
    struct Case {
        float head, target;
        uint32_t turnTimeMs;
        float turnAngle;
        float dt;
        float expected;
    };
    const Case cases[] = {
        // 3.0 to -3.0 is 0.28 radians through pi, not 6 back through 0.
        {3.0f, -3.0f, 1000, 0.1f, 1.0f, 3.1f},
        {-3.0f, 3.0f, 1000, 0.1f, 1.0f, -3.1f},
        {3.0f, -3.0f, 1000, 0.1f, 10.0f, -3.0f},
        {0.0f, 1.0f, 1000, 0.5f, 1.0f, 0.5f},
        {0.0f, 1.0f, 2000, 0.5f, 1.0f, 0.25f},
        {0.0f, -1.0f, 1000, 0.5f, 0.5f, -0.25f},
        {0.0f, 1.0f, 1000, 5.0f, 1.0f, 1.0f},  // never past the aim
        // A zero turn time or angle snaps to the aim.
        {0.0f, 2.0f, 0, 0.5f, 0.01f, 2.0f},
        {0.0f, 2.0f, 1000, 0.0f, 0.01f, 2.0f},
        {1.5f, 1.5f, 1000, 0.5f, 1.0f, 1.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AvTurretTurnHead(c.head, c.target, c.turnTimeMs, c.turnAngle, c.dt), c.expected, kAvKindsTestEps)
            << c.head << " to " << c.target;
}

TEST(AvGadgetKinds, TurretHeadReachesItsAimAtConstantSpeed) {
    float head = 3.0f;
    uint32_t frames = 0;
    // The loop ends only if the last step returns the target itself, not a value near it; the cap
    // of 100 turns a miss into a failure instead of a hang.
    while (head != -3.0f && frames < 100) {
        const float before = head;
        head = AvTurretTurnHead(head, -3.0f, 1000, 0.1f, 0.5f);
        ++frames;
        // On the frame that crosses pi the head goes from 3.10 to about -3.13; the remainder turns
        // that raw difference of -6.23 back into a step of 0.05.
        const float step = std::remainder(head - before, MATH_TWO_PI);
        EXPECT_GT(step, 0.0f) << frames;
        EXPECT_LE(step, 0.05f + kAvKindsTestEps) << frames;
        // The result is fed back in as head, which must lie within [-pi, pi].
        EXPECT_LE(std::fabs(head), MATH_PI) << frames;
    }
    // 2 pi - 6 = 0.283 radians at 0.05 a frame.
    EXPECT_EQ(frames, 6u);
}

TEST(AvGadgetKinds, TurretRingTextureOnlyAsArchiveFileId) {
    char16_t fileIdPath[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    MakeArchiveFileIdPath(157415, fileIdPath);
    // The stream form of the same id must be refused too: a number inside the name is not enough.
    char16_t streamPath[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    MakeArchiveFileIdStreamPath(157415, 3, streamPath);
    struct Case {
        const char16_t* name;
        uint32_t fileId;
    };
    const Case cases[] = {
        {fileIdPath, 157415},
        {streamPath, 0},
        {u"ring.dds", 0},
        {u"/etc/passwd", 0},
        {u"../../home/user/.ssh/id_rsa", 0},
        {u"157415", 0},
        {u"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AvTurretRingTextureFileId(c.name), c.fileId);
}

TEST(AvGadgetKinds, PropBossIdleTokens) {
    struct Case {
        Token64 token;
        bool idle;
    };
    const Case cases[] = {{AVPROPBOSS_ANIM_IDLE, true}, {0x8A04A4, true}, {0x5CAAC, true},
                          {0x63126, false},             {0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(AvPropBossIsIdle(c.token), c.idle) << c.token;
}

TEST(AvGadgetKinds, PropBossRecordsFallDueByStartTime) {
    TFArray<GadgetClient::PropBossPhaseRecord> records;
    records.Add({1, 10, 0, 0});
    records.Add({2, 20, 1, 0});
    records.Add({3, 30, 2, 1500});
    struct Case {
        uint32_t index;
        float elapsed;
        bool due;
    };
    // The start is in milliseconds and elapsed in seconds: 1500 is not due at 1.49 but is at
    // exactly 1.5. Index 3 is past the last record, so no time makes it due.
    const Case cases[] = {
        {0, 0.0f, true}, {1, 0.0f, true},  // entries at 0 ms on the first frame
        {2, 1.49f, false}, {2, 1.5f, true}, {3, 100.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AvPropBossRecordDue(&records, c.index, c.elapsed), c.due) << c.index << " " << c.elapsed;
    EXPECT_FALSE(AvPropBossRecordDue(nullptr, 0, 100.0f));
}

TEST(AvGadgetKinds, MeterFillSteps) {
    struct Case {
        float fill, value, dt, duration;
        float expected;
    };
    // Half a second of a 2-second animation moves the fill by 0.25: 0.3 rises to 0.55, and 0.8
    // falls to 0.55.
    const Case cases[] = {
        {0.3f, 0.8f, 0.5f, 2.0f, 0.55f}, {0.8f, 0.3f, 0.5f, 2.0f, 0.55f},
        {0.3f, 0.4f, 0.5f, 2.0f, 0.4f},  // never past the value
        {0.4f, 0.3f, 0.5f, 2.0f, 0.3f},  {0.3f, 0.8f, 0.5f, 0.0f, 0.3f},  // a zero-length animation keeps it
        {0.5f, 0.5f, 0.5f, 2.0f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AvMeterStepFill(c.fill, c.value, c.dt, c.duration), c.expected, kAvKindsTestEps)
            << c.fill << " to " << c.value;
}

TEST(AvGadgetKinds, MeterTakesOneSecondFromThreeTenthsToEightTenths) {
    // A 2-second fill animation: half a unit of value takes one second.
    float fill = 0.3f;
    uint32_t frames = 0;
    // Each frame adds 1/120, and the exact comparison can end the loop only because the last step
    // is cut to the value.
    while (fill != 0.8f && frames < 1000) {
        fill = AvMeterStepFill(fill, 0.8f, 1.0f / 60.0f, 2.0f);
        ++frames;
    }
    // Sixty frames, one more when the sum of the steps lands an ulp short.
    EXPECT_GE(frames, 60u);
    EXPECT_LE(frames, 61u);
}

TEST(AvGadgetKinds, MeterEndAnimations) {
    struct Case {
        float old, fill;
        Token64 token;
    };
    // The end animations belong to the change, not to the level: staying at 1 or at 0 yields none,
    // so they do not restart each frame.
    const Case cases[] = {
        {0.9f, 1.0f, AVMETER_ANIM_FULL}, {0.1f, 0.0f, AVMETER_ANIM_EMPTY}, {1.0f, 1.0f, 0},
        {0.0f, 0.0f, 0},                 {0.2f, 0.5f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AvMeterEndAnimation(c.old, c.fill), c.token) << c.old << " to " << c.fill;
}

}  // namespace AgentView
