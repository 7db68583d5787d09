// The sparkle: its path and the arc-length steps along it, the flight's
// speed and arrival, listeners that leave (or do more) while they are told
// of an arrival, the child codes taken after the wrap, the trail ring, the
// burst and fade-out after the close, the head, the particles' look and the
// refused calls.

#include "Game/Ui/Widgets/Common/Sparkle.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Ui::ISparklyContext;
using Ui::ISparklyContextNotify;
using Ui::SPARKLY_NO_SPARKLE;

constexpr uint32_t SPARKLE_TEST_LAYER = 900039;
constexpr float SPARKLE_TEST_STEP = 1.0f / 30;

// A listener that counts its arrivals and may do something more when told.
class CSparkleTestListener final : public ISparklyContextNotify {
public:
    void OnSparkleArrived(uint32_t id) override {
        m_arrived.push_back(id);
        if (m_onArrival)
            m_onArrival(this);
    }
    std::vector<uint32_t> m_arrived;
    std::function<void(CSparkleTestListener*)> m_onArrival;
};

// One that takes itself away when told: it leaves the list in its
// destructor.
class CSparkleTestSelfDestroying final : public ISparklyContextNotify {
public:
    explicit CSparkleTestSelfDestroying(int* told) : m_told(told) { SparklyContextGet()->AddNotify(this); }
    ~CSparkleTestSelfDestroying() { SparklyContextGet()->RemoveNotify(this); }
    void OnSparkleArrived(uint32_t) override {
        ++*m_told;
        delete this;
    }

private:
    int* m_told;
};

class SparkleTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        Host()->Init(m_parent, 27, 100027, SPARKLE_TEST_LAYER);
    }
    void TearDown() override {
        Host()->Shutdown();
        for (CSparkleTestListener* listener : {&m_first, &m_second, &m_third})
            Host()->RemoveNotify(listener);
        CCtlSkinTestBase::TearDown();
    }
    static ISparklyContext* Host() { return SparklyContextGet(); }
    // The host bound again to the parent, emptied of every sparkle.
    void Restart(uint32_t begin, uint32_t end) const {
        Host()->Shutdown();
        FrameDestroyChildren(m_parent);
        Host()->Init(m_parent, begin, end, SPARKLE_TEST_LAYER);
    }
    static uint32_t Spawn(Vec2 start, Vec2 target, Vec2 velocity = {0, 0}) {
        const float from[2] = {start.x, start.y};
        const float to[2] = {target.x, target.y};
        const float launch[2] = {velocity.x, velocity.y};
        return Host()->Spawn(from, to, launch);
    }
    // The host and the frames on by seconds, in steps of the game's frames.
    static void Fly(float seconds, float step = SPARKLE_TEST_STEP) {
        for (float passed = 0; passed < seconds - step / 2; passed += step) {
            Host()->Advance(step);
            FrameSystemAdvance(step, step, step);
        }
    }
    uint32_t Sparkle(uint32_t id) const { return FrameGetChild(m_parent, id); }
    static Vec2 Centre(uint32_t frame) { return FrameLocalToScreen(frame, FrameGetSize(frame) / 2); }
    // The trail quads the sparkle frame draws now (two a particle).
    static size_t TrailQuads(uint32_t frame) {
        FrameContentPaint(1, 2);
        return Drawn(frame, 0);
    }

    CSparkleTestListener m_first, m_second, m_third;
};

}  // namespace

TEST(SparklePath, ItRunsFromTheStartToTheTarget) {
    struct Case {
        Vec2 start, target, velocity;
    };
    const Case cases[] = {
        {{100, 100}, {300, 100}, {0, 0}},      // no launch speed: P0 = P1
        {{100, 100}, {500, 400}, {0, 300}},    // launched across the line
        {{250, 250}, {250, 250}, {40, -30}},   // out and back to the start
        {{-20, 700}, {900, 10}, {-500, 500}},  // launched away from the target
    };
    for (const Case& c : cases) {
        const Ui::Sparkly::Path path = Ui::Sparkly::PathThrough(c.start, c.target, c.velocity);
        const Vec2 first = Ui::Sparkly::PathPoint(path, 0);
        const Vec2 last = Ui::Sparkly::PathPoint(path, 1);
        EXPECT_NEAR(first.x, c.start.x, 1e-3f);
        EXPECT_NEAR(first.y, c.start.y, 1e-3f);
        EXPECT_NEAR(last.x, c.target.x, 1e-2f);
        EXPECT_NEAR(last.y, c.target.y, 1e-2f);
        // The curve leaves the start along the launch: its tangent there is
        // half of target - start + 4 velocity.
        const Vec2 tangent = path.c;
        EXPECT_NEAR(tangent.x, (c.target.x - c.start.x + 4 * c.velocity.x) / 2, 1e-2f);
        EXPECT_NEAR(tangent.y, (c.target.y - c.start.y + 4 * c.velocity.y) / 2, 1e-2f);
    }
}

// Along a straight path the arc length is the distance along x.
TEST(SparklePath, AStepMovesByTheArcLength) {
    const Ui::Sparkly::Path line = Ui::Sparkly::PathThrough({100, 50}, {300, 50}, {0, 0});
    struct Case {
        float t, distance;
        float expectedX;  // NAN: the step ends on the target
    };
    const Case cases[] = {
        {0, 10, 110},
        {0, 0.5f, 100.5f},      // within the first chord
        {0.3f, 37.25f, NAN},    // measured from where the sparkle is
        {0.5f, 0, NAN},         // nothing to go: it stays
        {0.9f, 500, 300},       // further than the target: t = 1
        {0, 199.99f, 299.99f},  // just short of it
    };
    for (const Case& c : cases) {
        const float t = Ui::Sparkly::PathStep(line, c.t, c.distance);
        const float from = Ui::Sparkly::PathPoint(line, c.t).x;
        const float expected = std::isnan(c.expectedX) ? from + c.distance : c.expectedX;
        EXPECT_NEAR(Ui::Sparkly::PathPoint(line, t).x, expected, 0.02f) << c.t << " + " << c.distance;
        EXPECT_LE(t, 1.0f);
    }
    EXPECT_EQ(Ui::Sparkly::PathStep(line, 0.9f, 500), 1.0f);
}

TEST_F(SparkleTest, ItSpeedsUpAlongItsPathAndArrivesOnTheTarget) {
    struct Case {
        const char* name;
        Vec2 start, target, velocity;
        float seconds;
        Vec2 expected;  // the frame's centre
        float tolerance;
        bool arrived;
    };
    // From rest the speed grows by 10 px/s each second, stepped in
    // thirtieths: after a second 10/900 x (1 + 2 + ... + 30) pixels; after
    // half a second at a launch of 100 px/s, 50 + 10/900 x (1 + ... + 15).
    // The curve's pace in t changes within each chord of 0.01, which the
    // step takes as even: a few thousandths of a pixel a step from rest,
    // less at a launch along the line.
    const Case cases[] = {
        {"from rest", {100, 100}, {300, 100}, {0, 0}, 1, {100 + 465.0f / 90, 100}, 0.15f, false},
        {"launched", {100, 100}, {500, 100}, {100, 0}, 0.5f, {150 + 120.0f / 90, 100}, 0.05f, false},
        {"on its target", {250, 250}, {250, 250}, {0, 0}, SPARKLE_TEST_STEP, {250, 250}, 0.01f, true},
        {"along a curve", {100, 100}, {400, 300}, {0, 200}, 3, {400, 300}, 0.01f, true},
    };
    Host()->AddNotify(&m_first);
    for (const Case& c : cases) {
        Restart(27, 100027);
        m_first.m_arrived.clear();
        const uint32_t id = Spawn(c.start, c.target, c.velocity);
        ASSERT_NE(id, SPARKLY_NO_SPARKLE) << c.name;
        const uint32_t frame = Sparkle(id);
        EXPECT_EQ(FrameGetLayer(frame), int32_t(SPARKLE_TEST_LAYER)) << c.name;
        Fly(c.seconds);
        const Vec2 centre = Centre(frame);
        EXPECT_NEAR(centre.x, c.expected.x, c.tolerance) << c.name;
        EXPECT_NEAR(centre.y, c.expected.y, c.tolerance) << c.name;
        EXPECT_EQ(m_first.m_arrived, c.arrived ? std::vector<uint32_t>{id} : std::vector<uint32_t>{}) << c.name;
        // Once arrived, the burst is the frame's child 0 and the head is gone.
        EXPECT_EQ(FrameGetChild(frame, 0) != 0, c.arrived) << c.name;
        EXPECT_EQ(FrameGetChild(frame, 1) == 0, c.arrived) << c.name;
    }
}

// Whatever a listener does while it is told, every other listener is told
// once, and the arrived sparkle still bursts.
TEST_F(SparkleTest, AListenerMayLeaveOrActWhileItIsTold) {
    struct Case {
        const char* name;
        std::function<void(CSparkleTestListener*)> second;  // what the middle listener does
        size_t thirdTold;
    };
    CSparkleTestListener* third = &m_third;
    const Case cases[] = {
        {"removes itself", [](CSparkleTestListener* self) { Host()->RemoveNotify(self); }, 1},
        {"removes the one before it", [this](CSparkleTestListener*) { Host()->RemoveNotify(&m_first); }, 1},
        {"adds itself again", [](CSparkleTestListener* self) { Host()->AddNotify(self); }, 1},
        {"launches another sparkle", [](CSparkleTestListener*) { Spawn({10, 10}, {900, 700}); }, 1},
        {"shuts the host down", [](CSparkleTestListener*) { Host()->Shutdown(); }, 1},
        {"advances the host", [](CSparkleTestListener*) { Host()->Advance(1); }, 1},
        // A listener taken away before its turn is not told.
        {"removes the one after it", [third](CSparkleTestListener*) { Host()->RemoveNotify(third); }, 0},
    };
    for (const Case& c : cases) {
        Restart(27, 100027);
        for (CSparkleTestListener* listener : {&m_first, &m_second, &m_third}) {
            listener->m_arrived.clear();
            Host()->AddNotify(listener);
        }
        m_second.m_onArrival = c.second;
        const uint32_t id = Spawn({200, 200}, {200, 200});
        Host()->Advance(SPARKLE_TEST_STEP);
        EXPECT_EQ(m_first.m_arrived, std::vector<uint32_t>{id}) << c.name;
        EXPECT_EQ(m_second.m_arrived, std::vector<uint32_t>{id}) << c.name;
        EXPECT_EQ(m_third.m_arrived.size(), c.thirdTold) << c.name;
        EXPECT_NE(FrameGetChild(Sparkle(id), 0), 0u) << c.name << ": the burst";
        m_second.m_onArrival = nullptr;
        for (CSparkleTestListener* listener : {&m_first, &m_second, &m_third})
            Host()->RemoveNotify(listener);
    }
}

// A listener that deletes itself in its notification (and so leaves the
// list from its destructor) while the others are told: each is told once,
// and a second arrival reaches only those left.
TEST_F(SparkleTest, AListenerThatDestroysItselfWhenToldLeavesTheOthersTold) {
    int told = 0;
    Host()->AddNotify(&m_first);
    new CSparkleTestSelfDestroying(&told);
    new CSparkleTestSelfDestroying(&told);
    Host()->AddNotify(&m_second);
    const uint32_t first = Spawn({200, 200}, {200, 200});
    const uint32_t second = Spawn({300, 200}, {300, 200});
    Host()->Advance(SPARKLE_TEST_STEP);
    EXPECT_EQ(told, 2);
    // The records are walked from the last: the second sparkle arrives first.
    EXPECT_EQ(m_first.m_arrived, (std::vector<uint32_t>{second, first}));
    EXPECT_EQ(m_second.m_arrived, (std::vector<uint32_t>{second, first}));
}

// A sparkle's child code wraps back to the first; a code a sparkle (flying
// or bursting) or another frame still holds is passed over for the next
// free one, and with none free the sparkle is refused.
TEST_F(SparkleTest, AWrappedCodeStillInUseIsPassedOver) {
    Restart(27, 29);
    const uint32_t flying = Spawn({100, 100}, {900, 100});
    EXPECT_EQ(flying, 27u);
    EXPECT_EQ(Spawn({300, 300}, {300, 300}), 28u);
    Fly(2);  // 28 arrived, burst and is gone; 27 flies on
    ASSERT_EQ(Sparkle(28), 0u);
    const uint32_t flyingFrame = Sparkle(27);
    const Vec2 flyingAt = Centre(flyingFrame);
    // The next code wraps to 27, which still flies: 28 is taken.
    EXPECT_EQ(Spawn({500, 500}, {600, 600}), 28u);
    {
        CLogCatcher logs;
        EXPECT_EQ(Spawn({500, 500}, {600, 600}), SPARKLY_NO_SPARKLE);
        EXPECT_TRUE(logs.Saw(LOG_SEVERITY_ERROR, u"Sparkle: every child code from 27 to 28 is in use; no sparkle."));
    }
    // The sparkle of 27 is still the only frame of its code, moved along
    // its own path only.
    Fly(SPARKLE_TEST_STEP);
    EXPECT_EQ(Sparkle(27), flyingFrame);
    EXPECT_GT(Centre(flyingFrame).x, flyingAt.x);
    EXPECT_NEAR(Centre(flyingFrame).y, 100, 0.01f);
}

TEST_F(SparkleTest, ABurstingSparkleOrAnotherFrameHoldsItsCode) {
    struct Case {
        const char* name;
        uint32_t heldByAFrame;       // 0: none
        bool firstArrivesAtOnce;     // the first sparkle bursts while the others are launched
        std::vector<uint32_t> ids;   // of three sparkles launched after the first
    };
    const Case cases[] = {
        {"bursting", 0, true, {28, 29, SPARKLY_NO_SPARKLE}},
        {"another frame's code", 29, false, {28, SPARKLY_NO_SPARKLE, SPARKLY_NO_SPARKLE}},
        {"both", 28, true, {29, SPARKLY_NO_SPARKLE, SPARKLY_NO_SPARKLE}},
    };
    for (const Case& c : cases) {
        Restart(27, 30);
        if (c.heldByAFrame)
            FrameCreate(m_parent, 0, c.heldByAFrame, FrameDefProc, nullptr);
        EXPECT_EQ(Spawn({100, 100}, c.firstArrivesAtOnce ? Vec2{100, 100} : Vec2{900, 100}), 27u) << c.name;
        Fly(SPARKLE_TEST_STEP);
        CLogCatcher logs;
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < c.ids.size(); ++i)
            ids.push_back(Spawn({100, 200}, {900, 600}));
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(),
                  size_t(std::count(c.ids.begin(), c.ids.end(), SPARKLY_NO_SPARKLE)))
            << c.name << ": one Error line a refusal";
    }
    // Once the burst is over, its code is free again.
    Fly(1.6f);
    EXPECT_EQ(Spawn({100, 200}, {900, 600}), 27u);
}

// The trail: a particle every 0.2 s into a ring of eight; after the close
// no new one, the old ones fading, and the frame gone 1.5 s on.
TEST_F(SparkleTest, TheTrailRingAndTheFadeOutAfterTheClose) {
    const uint32_t id = Spawn({100, 100}, {180, 100}, {20, 0});
    const uint32_t frame = Sparkle(id);
    size_t most = 0;
    Host()->AddNotify(&m_first);
    for (int i = 0; i < 200 && m_first.m_arrived.empty(); ++i) {
        Fly(SPARKLE_TEST_STEP);
        const size_t quads = TrailQuads(frame);
        ASSERT_LE(quads, 16u) << "eight particles at most";
        most = std::max(most, quads);
    }
    ASSERT_EQ(m_first.m_arrived, std::vector<uint32_t>{id});
    EXPECT_GE(most, 14u) << "the ring fills";
    // Closing: the trail only shrinks, and the frame ends after 1.5 s.
    size_t last = TrailQuads(frame);
    float closed = 0;
    for (; FrameIsValid(frame) && closed < 3; closed += SPARKLE_TEST_STEP) {
        const size_t now = TrailQuads(frame);
        EXPECT_LE(now, last);
        last = now;
        Fly(SPARKLE_TEST_STEP);
    }
    EXPECT_EQ(last, 0u);
    // The close came within the last step of the flight.
    EXPECT_NEAR(closed + SPARKLE_TEST_STEP, 1.5f, SPARKLE_TEST_STEP + 0.001f);
}

// The head: a tenth of its art, the pointed sprite over two glows, facing
// the way it flies at the speed it flies.
TEST_F(SparkleTest, TheHeadMeasuresItsFlight) {
    const uint32_t frame = Sparkle(Spawn({100, 400}, {900, 400}, {120, 0}));
    const uint32_t head = FrameGetChild(frame, 1);
    ASSERT_NE(head, 0u);
    EXPECT_EQ(FrameGetNativeSize(head), (Vec2{25.6f, 25.6f}));
    EXPECT_EQ(FrameGetNativeSize(frame), (Vec2{25.6f, 25.6f}));
    EXPECT_EQ(CtlInstanceFromFrame<Ui::Sparkly::IMainFrame>(head)->GetVelocity(), (Vec2{0, 0}));
    Fly(0.5f);
    const Vec2 velocity = CtlInstanceFromFrame<Ui::Sparkly::IMainFrame>(head)->GetVelocity();
    EXPECT_NEAR(velocity.x, 124, 2);  // launched at 120, 10 px/s faster each second
    EXPECT_NEAR(velocity.y, 0, 0.01f);
    FrameContentPaint(1, 2);
    EXPECT_EQ(Drawn(head, 0), 2u);
    EXPECT_EQ(Drawn(head, 1), 1u);
    const FrameRect placed = FrameGetRect(head);
    EXPECT_NEAR(placed.x1 - placed.x0, 25.6f, 0.01f);
    // Without its head the sparkle frame's natural size is a point.
    FrameClose(frame);
    EXPECT_EQ(FrameGetChild(frame, 1), 0u);
    EXPECT_EQ(FrameGetNativeSize(frame), (Vec2{1, 1}));
    // A second close goes ahead.
    EXPECT_TRUE(FrameClose(frame));
    EXPECT_FALSE(FrameIsValid(frame));
}

TEST(SparkleLook, AParticleShrinksFadesPulsesAndChangesColour) {
    struct Case {
        float age, phase;
        bool shown;
        float side, spin, scale1, scale2;
        uint32_t color;
    };
    const float pi = 3.14159265f;
    const Case cases[] = {
        {0, 0, true, 25.6f, 0, 1.5f, 0.5f, 0xFFFFEDB1},     // newborn: the light colour, widest pulse
        {0, 0.5f, true, 25.6f, 0, 1.5f, 0.5f, 0xFFFDB800},  // the other phase: the deep colour
        // A third through its life: 8/9 of the side and alpha; the pulse at
        // rest; three quarters of the way to the light colour.
        {0.5f, 0, true, 25.6f * 8 / 9, pi / 2, 1, 1, 0xE2FFE085},
        {1.25f, 0, true, 25.6f * 11 / 36, 1.25f * pi, 1.25f, 0.75f, 0x4DFECC42},
        {1.5f, 0, false, 0, 0, 0, 0, 0},  // gone
        {7, 0.3f, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Ui::Sparkly::ParticleLook look = Ui::Sparkly::ParticleLookAt(c.age, c.phase);
        EXPECT_EQ(look.shown, c.shown) << c.age;
        if (!c.shown)
            continue;
        EXPECT_NEAR(look.side, c.side, 1e-3f) << c.age;
        EXPECT_NEAR(look.spin, c.spin, 1e-4f) << c.age;
        EXPECT_NEAR(look.scale1, c.scale1, 1e-4f) << c.age;
        EXPECT_NEAR(look.scale2, c.scale2, 1e-4f) << c.age;
        EXPECT_EQ(look.color, c.color) << std::hex << look.color << " at " << c.age;
    }
}

TEST(SparkleLook, TheHeadsSpinWraps) {
    const float twoPi = 6.2831853f;
    struct Case {
        float angle, expected;
    };
    const Case cases[] = {
        {1, 1},
        {twoPi + 1, 1},
        {-twoPi - 1, -1},
        {-twoPi, 0},           // -2 pi lies outside (-2 pi, 2 pi]
        {19 * 3.14159265f, 3.14159265f},
        {20 * 3.1416f, 0},     // too far: back to 0
        {NAN, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Ui::Sparkly::WrapSpin(c.angle), c.expected, 1e-4f) << c.angle;
}

// Misuse of the host asserts and changes nothing; launches that cannot fly
// are refused with an Error line.
TEST_F(SparkleTest, RefusedCalls) {
    struct InitCase {
        bool bound;
        uint32_t parent, begin, end;
        const char* assertion;
    };
    const InitCase inits[] = {
        {true, 1, 27, 100027, "!m_parentFrameId"},
        {false, 1, 50, 50, "childCodeBegin < childCodeEnd"},
        {false, 0, 27, 100027, "parentFrameId"},
    };
    for (const InitCase& c : inits) {
        Host()->Shutdown();
        if (c.bound)
            Host()->Init(m_parent, 27, 100027, SPARKLE_TEST_LAYER);
        CAssertCatcher asserts;
        Host()->Init(c.parent ? m_parent : 0, c.begin, c.end, 5);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
        // Bound as before (nothing more asserted), or not at all.
        if (c.bound) {
            EXPECT_EQ(asserts.Count(), 1u);
        } else {
            EXPECT_EQ(Spawn({1, 1}, {2, 2}), SPARKLY_NO_SPARKLE);
        }
    }
    Host()->Shutdown();
    {
        CAssertCatcher asserts;
        EXPECT_EQ(Spawn({1, 1}, {2, 2}), SPARKLY_NO_SPARKLE);
        EXPECT_TRUE(asserts.Saw("m_parentFrameId"));
    }
    Host()->Init(m_parent, 27, 100027, SPARKLE_TEST_LAYER);
    const Vec2 bad[] = {{NAN, 1}, {1, INFINITY}};
    CLogCatcher logs;
    for (const Vec2 value : bad) {
        EXPECT_EQ(Spawn(value, {2, 2}), SPARKLY_NO_SPARKLE);
        EXPECT_EQ(Spawn({2, 2}, value), SPARKLY_NO_SPARKLE);
        EXPECT_EQ(Spawn({2, 2}, {3, 3}, value), SPARKLY_NO_SPARKLE);
    }
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(), 6u);
    EXPECT_EQ(FrameGetChild(m_parent, 27), 0u);
    // An elapsed time that is not a time moves nothing.
    const uint32_t id = Spawn({100, 100}, {100, 100});
    for (const float seconds : {-1.0f, NAN, INFINITY})
        Host()->Advance(seconds);
    EXPECT_FALSE(FrameGetChild(Sparkle(id), 0)) << "not arrived";
}
