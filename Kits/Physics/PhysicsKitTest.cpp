// The kit's integration: Bullet's memory in the "Collision" arena, start
// and stop, threads' kit data, kit messages, memory streams, tagged points
// and rotation conversions.

#include "Kits/Physics/Physics.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/ThreadData.h"
#include "Tests/AssertCatcher.h"
#include "Tests/ErrorReportPrinter.h"
#include "Tests/LogCatcher.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

namespace {

// Checks the kit's plumbing against exact expectations: byte counts, thread flags, log lines,
// stream reads, tags and quaternions. The memory tests read two counters, the arena's total
// returned here and the kit's own, and take a baseline first so that blocks already in use don't
// matter. Tests that start the kit share a fixture whose destructor stops it again, because the
// start count, the thread data and the converter would otherwise reach the next test. Where a call
// is expected to assert, a catcher collects the failed condition's text and lets the test go on
// past it.
unsigned PhysTestArenaBytes() {
    unsigned count, maxCount, bytes, maxBytes;
    MemArenaGetStats(MEM_ARENA_COLLISION, &count, &maxCount, &bytes, &maxBytes);
    return bytes;
}

TEST(PhysMemoryTest, BulletAllocatesInTheCollisionArena) {
    const unsigned arenaBefore = PhysTestArenaBytes();
    const int64_t kitBefore = PhysMemoryBytesInUse();
    CPhysWorld* world = CPhysWorld::Create(PhysWorldInfo{});
    CPhysShape* box = PhysShapeCreateBox({1, 1, 1});
    EXPECT_GT(PhysTestArenaBytes(), arenaBefore);
    EXPECT_GT(PhysMemoryBytesInUse(), kitBefore);
    // Every kit byte counted is one of the arena's.
    EXPECT_LE(static_cast<uint64_t>(PhysMemoryBytesInUse() - kitBefore),
              static_cast<uint64_t>(PhysTestArenaBytes() - arenaBefore));
    // Both references have to go before the counters are compared again, since the equalities
    // below hold only once the shape and the world have given back their blocks.
    box->Release();
    world->Release();
    EXPECT_EQ(PhysMemoryBytesInUse(), kitBefore);
    EXPECT_EQ(PhysTestArenaBytes(), arenaBefore);
    // Starting again changes nothing: the hook is set once.
    PhysMemoryStart();
    EXPECT_EQ(PhysMemoryBytesInUse(), kitBefore);
}

// The counter follows the bytes asked for, whatever the block's size and
// alignment, and every block comes aligned as asked.
TEST(PhysMemoryTest, TheCounterAddsAndSubtractsTheBytesAskedFor) {
    // The sizes include ones that are no multiple of their alignment: 37 bytes at 16 must raise
    // the counter by 37, not by a padded 48.
    const struct {
        size_t bytes;
        int alignment;
    } cases[] = {{1, 16}, {37, 16}, {100, 64}, {4099, 128}, {24, 4}};
    for (const auto& c : cases) {
        const int64_t before = PhysMemoryBytesInUse();
        void* block = btAlignedAlloc(c.bytes, c.alignment);
        // Stops the test here on null, because the alignment check below would pass for address
        // zero.
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % uintptr_t(c.alignment), 0u) << c.bytes;
        EXPECT_EQ(PhysMemoryBytesInUse() - before, int64_t(c.bytes)) << c.bytes;
        // The free call gets only the pointer, so the size to subtract has to be found again from
        // the block itself.
        btAlignedFree(block);
        EXPECT_EQ(PhysMemoryBytesInUse(), before) << c.bytes;
    }
}

// An identity converter: directions and interpolated points come out as they went in. The tests
// mostly need its address, to see that starting the kit installs it.
class CPhysTestConverter : public Point3f::IConverter {
public:
    // The point is converted in place, so an empty body leaves it unchanged.
    void ToWorldPoint(Point3f*) override {}
    void ToWorldPointInterpolated(Point3f* out, const Point3f& point) override { *out = point; }
    void DirectionToWorld(Vec3* out, int32_t, const Vec3& d) override { *out = d; }
    void DirectionToWorldInterpolated(Vec3* out, int32_t, const Vec3& d) override { *out = d; }
    void DirectionToSection(Vec3* out, int32_t, const Vec3& d) override { *out = d; }
    void DirectionToSectionInterpolated(Vec3* out, int32_t, const Vec3& d) override { *out = d; }
};

// The kit stopped at the end of every test.
class PhysKitTest : public ::testing::Test {
protected:
    // Starts are counted, so one stop is needed for each start a test left open. The loop ends
    // only if a stop lowers the count, and it does nothing for a test that already stopped the
    // kit.
    ~PhysKitTest() override {
        while (PhysKitStartCount())
            PhysKitStop();
        // The converter is a member and dies right after this body, so the global pointer to it
        // must be cleared first.
        Point3f::SetConverter(nullptr);
    }
    // Declared before the initializer, which is given its address and is destroyed before it.
    CPhysTestConverter m_converter;
    CPhysKitInitializer m_initializer{&m_converter};
};

TEST_F(PhysKitTest, StartCountsAndTheLastStopFreesTheSystemThreadsData) {
    const unsigned blocksBefore = PhysTestArenaBytes();
    // The argument decides the client flag: 1 gives the system thread SYSTEM and CLIENT, while 0,
    // used in later tests, gives SYSTEM alone. The return value 0 is the expected success.
    EXPECT_EQ(m_initializer.OnAttach(1), 0u);
    ASSERT_NE(PhysThreadGetData(), nullptr);
    EXPECT_EQ(t_threadLocalData, PhysThreadGetData());
    EXPECT_EQ(PhysThreadGetData()->threadFlags, THREAD_FLAG_SYSTEM | THREAD_FLAG_CLIENT);
    EXPECT_EQ(Point3f::GetConverter(), &m_converter);
    EXPECT_GT(PhysTestArenaBytes(), blocksBefore);
    {
        // A second start only counts; this thread is a client already.
        CAssertCatcher asserts;
        m_initializer.OnAttach(1);
        // The text is the condition that failed. The assertion doesn't undo the start, as the
        // count of 2 below shows.
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!t_threadLocalData->threadFlags.TestBits(THREAD_FLAG_CLIENT)"});
    }
    EXPECT_EQ(PhysKitStartCount(), 2u);
    // Detaching with 0 takes the count from 2 to 1 and leaves the client flag in place. The detach
    // with 1 further down brings it to 0, and only then does the thread's data go.
    m_initializer.OnDetach(0);
    EXPECT_EQ(PhysKitStartCount(), 1u);
    ASSERT_NE(PhysThreadGetData(), nullptr);
    EXPECT_EQ(PhysThreadGetData()->threadFlags, THREAD_FLAG_SYSTEM | THREAD_FLAG_CLIENT);
    m_initializer.OnDetach(1);
    EXPECT_EQ(PhysKitStartCount(), 0u);
    EXPECT_EQ(PhysThreadGetData(), nullptr);
    // Back at the baseline, so the stop returned everything the start took from the arena.
    EXPECT_EQ(PhysTestArenaBytes(), blocksBefore);
}

TEST_F(PhysKitTest, StopWithoutStartAssertsAndKeepsTheCount) {
    CAssertCatcher asserts;
    // With the count at zero the stop must leave it there. A count pushed below zero would also
    // keep the fixture's destructor looping.
    PhysKitStop();
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(PhysKitStartCount(), 0u);
    // A normal start afterwards still works, so the failed stop left nothing behind that blocks
    // it.
    m_initializer.OnAttach(0);
    EXPECT_EQ(PhysKitStartCount(), 1u);
    EXPECT_EQ(PhysThreadGetData()->threadFlags, THREAD_FLAG_SYSTEM);
}

TEST_F(PhysKitTest, OtherThreadsGetTheirOwnDataUntilTheyDetach) {
    m_initializer.OnAttach(1);
    // Kept so that the worker can compare its own data with it, and so that the last check can
    // show that the worker's detach left this thread's data alone.
    PhysThreadData* system = PhysThreadGetData();
    // Results are carried out of the worker and checked after the join, when no other thread
    // touches them. The starting values are the failing ones, so a step that didn't run shows up
    // as a failure.
    struct Seen {
        bool hadData = true;
        uint32_t flags = 0;
        bool distinct = false;
        bool freed = false;
        std::vector<std::string> asserts;
    } seen;
    std::thread worker([&] {
        seen.hadData = PhysThreadGetData() != nullptr;
        PhysThreadAttach(THREAD_FLAG_CLIENT);
        seen.flags = PhysThreadGetData()->threadFlags;
        seen.distinct = PhysThreadGetData() != system;
        {
            // A thread of its own may not attach twice.
            CAssertCatcher asserts;
            PhysThreadAttach(THREAD_FLAG_CLIENT);
            // Copied while the catcher is still in scope, into storage that outlives the thread.
            seen.asserts = asserts.Texts();
        }
        // A single detach frees the data although attach was called twice: the refused second
        // attach adds nothing that has to be undone.
        PhysThreadDetach(THREAD_FLAG_CLIENT);
        seen.freed = PhysThreadGetData() == nullptr;
    });
    worker.join();
    EXPECT_FALSE(seen.hadData);
    EXPECT_EQ(seen.flags, THREAD_FLAG_CLIENT);
    EXPECT_TRUE(seen.distinct);
    EXPECT_TRUE(seen.freed);
    EXPECT_EQ(seen.asserts, (std::vector<std::string>{"t_threadLocalData->threadFlags.TestBits(THREAD_FLAG_SYSTEM)",
                                                      "!t_threadLocalData->threadFlags.TestBits(THREAD_FLAG_CLIENT)"}));
    EXPECT_EQ(PhysThreadGetData(), system);
}

TEST_F(PhysKitTest, SystemThreadAttachNeedsTheClientFlag) {
    m_initializer.OnAttach(0);
    struct Case {
        uint32_t flags;
        std::vector<std::string> asserts;
    };
    // The order matters. The first attach asserts for lack of the client flag yet still sets
    // SERVER, and that bit is what the second attach then trips over. Both flags end up set all
    // the same.
    const Case cases[] = {{THREAD_FLAG_SERVER, {"threadFlags & THREAD_FLAG_CLIENT"}},
                          {THREAD_FLAG_CLIENT, {"!t_threadLocalData->threadFlags.TestBits(THREAD_FLAG_SERVER)"}}};
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        PhysThreadAttach(c.flags);
        EXPECT_EQ(asserts.Texts(), c.asserts);
    }
    EXPECT_EQ(PhysThreadGetData()->threadFlags, THREAD_FLAG_SYSTEM | THREAD_FLAG_SERVER | THREAD_FLAG_CLIENT);
    // Taking off both flags leaves SYSTEM, and the data stays: on this thread it lives until the
    // kit stops, not until a detach.
    PhysThreadDetach(THREAD_FLAG_SERVER | THREAD_FLAG_CLIENT);
    EXPECT_EQ(PhysThreadGetData()->threadFlags, THREAD_FLAG_SYSTEM);
}

TEST(PhysMessageTest, MessagesAreLoggedByKind) {
    struct Case {
        int kind;
        int answer;
        const char16_t* line;
    };
    // Kind 0 logs nothing, kind 2 is the one that answers 1, and a kind without a name, such as 7,
    // is logged as unknown. The second argument, 5, appears in no line.
    const Case cases[] = {{0, 0, nullptr},
                          {1, 0, u"HAVOK WARNING a.cpp (12): text"},
                          {2, 1, u"HAVOK ASSERT a.cpp (12): text"},
                          {7, 0, u"HAVOK UNKNOWN a.cpp (12): text"}};
    for (const Case& c : cases) {
        CLogCatcher log;
        EXPECT_EQ(PhysReportMessage(c.kind, 5, "text", "a.cpp", 12), c.answer);
        const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_DEBUG);
        if (!c.line) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        // Searched for rather than compared whole, so the log may put text around the message.
        EXPECT_NE(lines[0].find(c.line), std::u16string::npos);
    }
}

// A kit error ends the program with its text, the report naming the
// collision scene's kit helpers rather than the caller's source.
TEST(PhysMessageDeathTest, AnErrorIsFatalAndNamesTheHelpersSource) {
    // The statement runs in a child process, so neither the report handler set there nor the exit
    // reaches the other tests. The pattern is anchored at both ends, which leaves no room for
    // "a.cpp" in the report.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            PhysReportMessage(PHYS_MESSAGE_ERROR, 5, "broken", "a.cpp", 12);
        },
        ::testing::ExitedWithCode(1), "^Fatal report: broken\n  at engine/map/collide/CoHelper\\(43\\)\n$");
}

TEST(PhysMessageTest, LongMessagesAreCutAt256Characters) {
    const std::string text(400, 'x');
    CLogCatcher log;
    PhysReportMessage(1, 0, text.c_str(), "f", 1);
    const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_DEBUG);
    ASSERT_EQ(lines.size(), 1u);
    const size_t start = lines[0].find(u"HAVOK");
    ASSERT_NE(start, std::u16string::npos);
    // Measures from HAVOK to the last x. The prefix "HAVOK WARNING f (1): " takes 21 characters,
    // so 234 of the 400 x's remain and the sum is 255.
    EXPECT_EQ(lines[0].find_last_of(u'x') + 1 - start, 255u);
}

TEST(PhysStreamTest, ReadsStopAtTheEndOfTheBlock) {
    const char data[] = "abcdefg";
    // The end pointer leaves out the string's terminator, so seven bytes can be read.
    CPhysStreamReader reader(data, data + 7);
    char buffer[8] = {};
    struct Case {
        size_t ask, got;
        bool okAfter;
    };
    // Three of seven bytes are read, then none, which is no error. Asking for 10 with 4 left
    // yields 4 and clears the ok state, and it stays cleared for the read after it.
    const Case cases[] = {{3, 3, true}, {0, 0, true}, {10, 4, false}, {5, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(reader.Read(buffer, c.ask), c.got);
        EXPECT_EQ(reader.IsOk(), c.okAfter);
    }
    // Every read writes from the buffer's start, so "defg" replaced "abc", and the zeroed rest
    // ends the string.
    EXPECT_STREQ(buffer, "defg");
}

TEST(PhysPointTest, TagsRideThroughTheUnitConversions) {
    const Point3f points[] = {{32, -64, 96, 0},
                              {1.5f, 2.5f, -3.5f, Point3f::TAG_SECTION | 7},
                              {-320, 0, 16, Point3f::TAG_SECTION | Point3f::TAG_LOCAL | 0xFFFF}};
    for (const Point3f& p : points) {
        const PhysPoint kit = PhysPointFromGame(p);
        EXPECT_EQ(kit.tag, p.tag);
        EXPECT_FLOAT_EQ(kit.x, p.x / 32);
        EXPECT_FLOAT_EQ(kit.y, p.y / 32);
        EXPECT_FLOAT_EQ(kit.z, -p.z / 32);
        // Dividing by 32, a power of two, loses no bits for these values, so the way back can be
        // compared exactly. The first point becomes (1, -2, -3) and returns as (32, -64, 96).
        EXPECT_EQ(PhysPointToGame(kit), p);
    }
    struct Case {
        uint32_t tag;
        int32_t section;
    };
    // The top bit says whether there is a section at all: without it the answer is -1, whatever
    // the low bits hold. With it the id is the low 24 bits, so 0xC1FFFFFF gives 0xFFFFFF and drops
    // the bit above them.
    for (const Case& c : {Case{0, -1}, Case{0x40000005u, -1}, Case{0x80000005u, 5}, Case{0xC1FFFFFFu, 0xFFFFFF}}) {
        const Point3f p = {0, 0, 0, c.tag};
        EXPECT_EQ(p.GetSectionId(), c.section) << c.tag;
    }
}

TEST(PhysSectionTest, FramesCarryPointsBetweenTheSectionAndTheWorld) {
    // A quarter turn about z, then 10 along x.
    const float h = std::sqrt(0.5f);
    const CPhysSectionFrame frame({{0, 0, h, h}, {10, 0, 0}}, 42);
    // Section 42 is 0x2A, with the section bit and the local bit set above it.
    EXPECT_EQ(frame.GetTag(), 0xC000002Au);
    PhysPoint local;
    // Taking off the translation leaves (0, 2, 1), and turning that back by a quarter gives (2, 0,
    // 1).
    frame.ToLocal(&local, {10, 2, 1});
    EXPECT_EQ(local.tag, 0xC000002Au);
    EXPECT_NEAR(local.x, 2.0f, 1e-5f);
    EXPECT_NEAR(local.y, 0.0f, 1e-5f);
    EXPECT_NEAR(local.z, 1.0f, 1e-5f);

    PhysPoint world = local;
    // Works in place and clears the local bit while keeping the section id, so the tag tells which
    // space the point is in.
    frame.TransformToWorld(&world);
    EXPECT_EQ(world.tag, 0x8000002Au);
    EXPECT_NEAR(world.x, 10.0f, 1e-5f);
    EXPECT_NEAR(world.y, 2.0f, 1e-5f);
    Vec3 plain;
    frame.TransformedPoint(&plain, local);
    EXPECT_NEAR(plain.y, 2.0f, 1e-5f);

    // One unit along the section's x turns into one along the world's y. The identity rotation
    // takes on the frame's own, hence z equals h.
    PhysTaggedTransform placed = {{{0, 0, 0, 1}, {1, 0, 0}}, 0xC000002Au};
    frame.TransformToWorld(&placed);
    EXPECT_EQ(placed.tag, 0x8000002Au);
    EXPECT_NEAR(placed.transform.translation.y, 1.0f, 1e-5f);
    EXPECT_NEAR(placed.transform.rotation.z, h, 1e-6f);

    // Only the round trip is checked: the two calls must undo each other.
    const Vec3 d = frame.DirectionToLocal(frame.DirectionToWorld({1, 2, 3}));
    EXPECT_NEAR(d.x, 1.0f, 1e-5f);
    EXPECT_NEAR(d.y, 2.0f, 1e-5f);
    EXPECT_NEAR(d.z, 3.0f, 1e-5f);
}

TEST(PhysSectionTest, AnotherSectionsPointFailsTheAssertion) {
    const CPhysSectionFrame frame({{0, 0, 0, 1}, {1, 0, 0}}, 7);
    struct Case {
        uint32_t tag;
        bool fails;
    };
    // Section 8 differs from the frame's 7, and tag 0 has no section, so its id is -1. Both fail
    // in all three calls, and the texts are expected in the order of the calls.
    for (const Case& c : {Case{0xC0000007u, false}, Case{0xC0000008u, true}, Case{0, true}}) {
        CAssertCatcher asserts;
        PhysPoint p = {0, 0, 0, c.tag};
        frame.TransformToWorld(&p);
        Vec3 out;
        frame.TransformedPoint(&out, {0, 0, 0, c.tag});
        PhysTaggedTransform t = {PHYS_TRANSFORM_IDENTITY, c.tag};
        frame.TransformToWorld(&t);
        const std::vector<std::string> expected =
            c.fails ? std::vector<std::string>{"pointInOut->GetSectionId() == GetSectionId()",
                                               "point.GetSectionId() == GetSectionId()",
                                               "transformInOut->GetSectionId() == GetSectionId()"}
                    : std::vector<std::string>{};
        EXPECT_EQ(asserts.Texts(), expected) << c.tag;
    }
}

TEST(PhysRotationTest, EulerAnglesGoToQuaternionsAndBack) {
    const float h = std::sqrt(0.5f);
    struct Case {
        Vec3 angles;
        Quat q;
    };
    // Half angles x/2, y/2 and -z/2.
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0, 1}},
                          {{MATH_HALF_PI, 0, 0}, {h, 0, 0, h}},
                          {{0, MATH_HALF_PI, 0}, {0, h, 0, h}},
                          {{0, 0, MATH_HALF_PI}, {0, 0, -h, h}}};
    // A quarter turn has a half angle of 45 degrees, whose sine and cosine are both h. The last
    // case expects -h because z turns the other way.
    for (const Case& c : cases) {
        const Quat q = PhysEulerToQuaternion(c.angles);
        EXPECT_NEAR(q.x, c.q.x, 1e-6f);
        EXPECT_NEAR(q.y, c.q.y, 1e-6f);
        EXPECT_NEAR(q.z, c.q.z, 1e-6f);
        EXPECT_NEAR(q.w, c.q.w, 1e-6f);
    }
    // Each x lies strictly between the poles, and y and z stay within half a turn either way, so
    // the very same angles must come back and not another triple for the same rotation.
    const Vec3 roundTrips[] = {{0.3f, -0.7f, 1.2f}, {-1.2f, 2.5f, -3.0f}, {0.0f, 0.0f, 2.0f}, {1.0f, 0.2f, -0.4f}};
    for (const Vec3& a : roundTrips) {
        const Vec3 back = PhysQuaternionToEuler(PhysEulerToQuaternion(a));
        EXPECT_NEAR(back.x, a.x, 1e-4f);
        EXPECT_NEAR(back.y, a.y, 1e-4f);
        EXPECT_NEAR(back.z, a.z, 1e-4f);
    }
    // At the poles x is a right angle and y folds into z.
    struct Pole {
        Quat q;
        Vec3 angles;
    };
    // For the first pole z is about -0.281, for the second about 0.280: the sign follows the pole.
    // These quaternions are slightly longer than unit length, and the results are still compared
    // exactly.
    const Pole poles[] = {{{0.7072f, 0.1f, -0.1f, 0.7072f}, {MATH_HALF_PI, 0, -2.0f * std::atan2(0.1f, 0.7072f)}},
                          {{-0.71f, 0.1f, 0.1f, 0.71f}, {-MATH_HALF_PI, 0, 2.0f * std::atan2(0.1f, 0.71f)}}};
    for (const Pole& p : poles)
        EXPECT_EQ(PhysQuaternionToEuler(p.q), p.angles);
}

}  // namespace
