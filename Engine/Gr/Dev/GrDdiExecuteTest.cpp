/*
 * Feeds hand-built runs of command records to DdiExecute and checks the answered result, the
 * records that reached the driver and the assertion texts raised on the way. CGrExecStream lays
 * the records out and lets a header claim a size other than the bytes present, the test driver
 * answers with results set per command type, and CAssertCatcher holds the assertions so that a
 * refused run can be examined afterwards. The binding of the driver thread is global and outlives
 * a run, so the thread tests depend on who executes first and who releases.
 */
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/GrId.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Records laid out back to back in a buffer of exactly their size, so that
// a read past the end is caught by the sanitizer build.
class CGrExecStream {
public:
    // Appends the whole of T whatever bytes says: bytes goes into the header alone, which is how a
    // test builds a record that lies about its size. The record is taken by value, so the caller's
    // copy keeps its header.
    template <class T>
    CGrExecStream& Add(T cmd, uint32_t type, uint32_t bytes = sizeof(T)) {
        cmd.hdr.type = type;
        cmd.hdr.bytes = bytes;
        const uint8_t* data = reinterpret_cast<const uint8_t*>(&cmd);
        m_bytes.insert(m_bytes.end(), data, data + sizeof(T));
        return *this;
    }
    CGrExecStream& Plain(uint32_t type) { return Add(GrCmdPlain{}, type); }

    uint32_t Execute() { return Execute(static_cast<uint32_t>(m_bytes.size())); }
    // Hands the executor the first bytes of the stream.
    uint32_t Execute(uint32_t bytes) {
        // Rounds up to 8-byte words, 20 bytes giving 3 words, because DdiExecute refuses data that
        // is not aligned to GR_CMD_ALIGN and a byte array promises no such alignment. The bytes
        // argument must not exceed what the stream holds, or the test itself causes the read past
        // the end.
        const size_t words = (m_bytes.size() + 7) / 8;
        std::unique_ptr<uint64_t[]> exact(new uint64_t[words]);
        std::memcpy(exact.get(), m_bytes.data(), m_bytes.size());
        return DdiExecute(bytes, exact.get());
    }

private:
    // Stays unchanged by Execute, which runs a fresh copy, so one stream can be run several times.
    std::vector<uint8_t> m_bytes;
};

// A clip-plane record with room for one plane more than the maximum.
struct GrExecClipPlanesOverMax {
    // The fields up to planes must keep the layout of GrCmdSetClipPlanes, since the executor reads
    // count through that type.
    GrCmd hdr;
    uint32_t applyNow;
    uint32_t count;
    float planes[GR_MAX_CLIP_PLANES + 1][4];
};

// Leaves the header zero; Add fills it in.
GrCmdReleaseId GrExecRelease(uint32_t kind, int32_t id) {
    GrCmdReleaseId cmd{};
    cmd.kind = kind;
    cmd.id = id;
    return cmd;
}

// The framework builds a new fixture for each test, so results set on the driver do not carry
// over; loops within a test must clear the records themselves.
class GrDdiExecuteTest : public ::testing::Test {
protected:
    CGrTestDriver m_driver;
};

}  // namespace

TEST_F(GrDdiExecuteTest, TheLastRecordDecidesAndLostOrInternalErrorCountsAsSuccess) {
    struct Case {
        uint32_t clearResult;
        uint32_t presentResult;
        uint32_t expected;
    };
    // A failure followed by a success answers success, as in the second row: the executor keeps
    // one result and overwrites it with each record. Lost and driver-error results are then mapped
    // to OK, while the other failures pass through.
    const Case cases[] = {
        {GR_RESULT_OK, GR_RESULT_OK, GR_RESULT_OK},
        {GR_RESULT_INVALID, GR_RESULT_OK, GR_RESULT_OK},
        {GR_RESULT_OK, GR_RESULT_INVALID, GR_RESULT_INVALID},
        {GR_RESULT_OK, GR_RESULT_DEVICE_LOST, GR_RESULT_OK},
        {GR_RESULT_OK, GR_RESULT_DRIVER_ERROR, GR_RESULT_OK},
        {GR_RESULT_OK, GR_RESULT_APPLY_FAILED, GR_RESULT_APPLY_FAILED},
        {GR_RESULT_OK, GR_RESULT_NO_DEVICE, GR_RESULT_NO_DEVICE},
    };
    for (const Case& c : cases) {
        m_driver.ClearRecords();
        m_driver.SetResult(GR_CMD_CLEAR, c.clearResult);
        m_driver.SetResult(GR_CMD_PRESENT, c.presentResult);
        const uint32_t result = CGrExecStream().Add(GrCmdClear{}, GR_CMD_CLEAR)
                                    .Add(GrCmdValue{}, GR_CMD_PRESENT)
                                    .Execute();
        EXPECT_EQ(result, c.expected) << c.clearResult << " then " << c.presentResult;
        // Both records arrive even when the clear fails: a failing command does not end the run, a
        // malformed record does.
        EXPECT_EQ(m_driver.Types(), (std::vector<uint32_t>{GR_CMD_CLEAR, GR_CMD_PRESENT}));
    }
}

TEST_F(GrDdiExecuteTest, AReadBackThatEndedLostFails) {
    GrCmdReadPixels readBack{};
    readBack.convert = [](const GrDdiSurface*, const GrCmdReadPixels&) {};
    struct Case {
        uint32_t readResult;
        uint32_t presentResult;
        bool readLast;
        uint32_t expected;
    };
    // The first row fails because the read-back's entry has lostFails set; a driver error is not
    // covered by that flag and still counts as success. In the last row the present decides, so
    // the lost read-back before it leaves no trace.
    const Case cases[] = {
        {GR_RESULT_DEVICE_LOST, GR_RESULT_OK, true, GR_RESULT_DEVICE_LOST},
        {GR_RESULT_DRIVER_ERROR, GR_RESULT_OK, true, GR_RESULT_OK},
        {GR_RESULT_OK, GR_RESULT_OK, true, GR_RESULT_OK},
        {GR_RESULT_DEVICE_LOST, GR_RESULT_DEVICE_LOST, false, GR_RESULT_OK},
    };
    for (const Case& c : cases) {
        m_driver.SetResult(GR_CMD_READ_PIXELS, c.readResult);
        m_driver.SetResult(GR_CMD_PRESENT, c.presentResult);
        CGrExecStream stream;
        if (c.readLast)
            stream.Add(GrCmdValue{}, GR_CMD_PRESENT).Add(readBack, GR_CMD_READ_PIXELS);
        else
            stream.Add(readBack, GR_CMD_READ_PIXELS).Add(GrCmdValue{}, GR_CMD_PRESENT);
        EXPECT_EQ(stream.Execute(), c.expected) << c.readResult << " " << c.readLast;
    }
}

// A type below GR_CMD_TYPES without an entry of its own keeps the default from DdiBuildEntries,
// and a larger one is sent to the extra last entry. Both still need a valid size, because the run
// has to step over them.
TEST_F(GrDdiExecuteTest, UnknownTypesAnswerUnhandledAndTheRunGoesOn) {
    for (const uint32_t type : {9u, 26u, 28u, 29u, 45u, 47u, 1000u}) {
        m_driver.ClearRecords();
        EXPECT_EQ(CGrExecStream().Plain(type).Execute(), GR_RESULT_UNHANDLED) << type;
        EXPECT_EQ(CGrExecStream().Plain(type).Add(GrCmdClear{}, GR_CMD_CLEAR).Execute(), GR_RESULT_OK)
            << type;
        EXPECT_EQ(CGrExecStream().Add(GrCmdClear{}, GR_CMD_CLEAR).Plain(type).Execute(),
                  GR_RESULT_UNHANDLED)
            << type;
        // One clear from each of the two mixed runs; the unknown record never reaches the driver.
        EXPECT_EQ(m_driver.Types(), (std::vector<uint32_t>{GR_CMD_CLEAR, GR_CMD_CLEAR})) << type;
    }
}

TEST_F(GrDdiExecuteTest, BadRecordsAreRefusedAndEndTheRun) {
    GrCmdSetClipPlanes twoPlanes{};
    twoPlanes.count = 2;
    GrCmdSetClipPlanes onePlane{};
    onePlane.count = 1;
    // Its size does cover all its planes, so the limit on count is the one check that can refuse
    // it; twoPlanes is refused for claiming more planes than its bytes hold.
    GrExecClipPlanesOverMax overMax{};
    overMax.count = GR_MAX_CLIP_PLANES + 1;
    static_assert(sizeof(overMax) == GrCmdClipPlanesBytes(GR_MAX_CLIP_PLANES + 1));
    // A batch is measured by batchBytes, not by its header, so these two records carry a correct
    // header size and a wrong batch size: 64 runs past the end, 8 is below the minimum for the
    // type.
    GrCmdDrawBatch longBatch{};
    longBatch.batchBytes = 64;
    GrCmdDrawBatch shortBatch{};
    shortBatch.batchBytes = 8;
    struct Case {
        const char* name;
        std::function<void(CGrExecStream&)> addBad;
        bool last;  // the record claims bytes past the end, so nothing may follow it
    };
    // Each row fails one of the checks in DdiRecordSize or DdiFieldSize. The last row holds a bare
    // header that claims room for a plane: the claim must be compared with the remaining bytes
    // before count is read, or the read leaves the buffer.
    const Case cases[] = {
        {"zero size", [](CGrExecStream& s) { s.Add(GrCmdClear{}, GR_CMD_CLEAR, 0); }, false},
        {"shorter than a header", [](CGrExecStream& s) { s.Add(GrCmdClear{}, GR_CMD_CLEAR, 4); }, false},
        {"shorter than its type", [](CGrExecStream& s) { s.Add(GrCmdClear{}, GR_CMD_CLEAR, 8); }, false},
        {"not whole", [](CGrExecStream& s) { s.Add(GrCmdReleaseId{}, GR_CMD_RELEASE_ID, 20); }, false},
        {"too many clip planes",
         [&](CGrExecStream& s) { s.Add(twoPlanes, GR_CMD_SET_CLIP_PLANES, sizeof(twoPlanes)); }, false},
        {"too many clip planes, all of them present",
         [&](CGrExecStream& s) { s.Add(overMax, GR_CMD_SET_CLIP_PLANES); }, false},
        {"clip plane missing", [&](CGrExecStream& s) { s.Add(onePlane, GR_CMD_SET_CLIP_PLANES, 16); }, false},
        {"batch shorter than its header", [&](CGrExecStream& s) { s.Add(shortBatch, GR_CMD_DRAW_BATCH); },
         false},
        {"past the end", [](CGrExecStream& s) { s.Add(GrCmdClear{}, GR_CMD_CLEAR, 24); }, true},
        {"unknown type past the end", [](CGrExecStream& s) { s.Add(GrCmdClear{}, 1000, 24); }, true},
        {"batch past the end", [&](CGrExecStream& s) { s.Add(longBatch, GR_CMD_DRAW_BATCH); }, true},
        {"clip planes past the end, count not present",
         [](CGrExecStream& s) { s.Add(GrCmdPlain{}, GR_CMD_SET_CLIP_PLANES, GrCmdClipPlanesBytes(1)); }, true},
    };
    for (const Case& c : cases) {
        m_driver.ClearRecords();
        CGrExecStream stream;
        stream.Add(GrCmdClear{}, GR_CMD_CLEAR);
        c.addBad(stream);
        // The present must not run, which shows that the refusal ends the run. After a record that
        // claims too much it would supply the missing bytes and make the claim true, so it is left
        // out there.
        if (!c.last)
            stream.Add(GrCmdValue{}, GR_CMD_PRESENT);
        CAssertCatcher catcher;
        EXPECT_EQ(stream.Execute(), GR_RESULT_INVALID) << c.name;
        // The text is the asserted expression itself. Exactly one is expected: the executor
        // returns at the first bad record.
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"recordSize"}) << c.name;
        EXPECT_EQ(m_driver.Types(), std::vector<uint32_t>{GR_CMD_CLEAR}) << c.name;
    }
}

// The cut falls inside the second record. The loop covers the whole multiples of GR_CMD_ALIGN, so
// the clear has already run when the leftover bytes are refused after it.
TEST_F(GrDdiExecuteTest, ARunShorterThanAHeaderIsRefused) {
    CAssertCatcher catcher;
    EXPECT_EQ(CGrExecStream().Add(GrCmdClear{}, GR_CMD_CLEAR).Plain(GR_CMD_PERF_END).Execute(20),
              GR_RESULT_INVALID);
    EXPECT_TRUE(catcher.Saw("recordSize"));
    EXPECT_EQ(m_driver.Types(), std::vector<uint32_t>{GR_CMD_CLEAR});
}

TEST_F(GrDdiExecuteTest, ADrawBatchAdvancesByItsOwnSize) {
    GrCmdDrawBatch batch{};
    // The batch claims its own header and the two value records added after it. If the executor
    // advanced by less, it would meet those as loose batch records and assert.
    batch.batchBytes = sizeof(GrCmdDrawBatch) + 2 * sizeof(GrCmdValue);
    for (const bool skip : {false, true}) {
        m_driver.ClearRecords();
        m_driver.m_skipDrawing = skip;
        CAssertCatcher catcher;
        // The header size of 0 is deliberate: it would be refused if it were used.
        const uint32_t result = CGrExecStream().Add(batch, GR_CMD_DRAW_BATCH, 0)
                                    .Add(GrCmdValue{}, GR_CMD_BATCH_DRAW_A)
                                    .Add(GrCmdValue{}, GR_CMD_BATCH_SHADER)
                                    .Add(GrCmdClear{}, GR_CMD_CLEAR)
                                    .Execute();
        EXPECT_EQ(result, GR_RESULT_OK);
        EXPECT_EQ(catcher.Count(), 0u);
        // A skipped batch is not handed to the driver, yet the cursor still passes all of it and
        // the clear behind it runs.
        const std::vector<uint32_t> expected =
            skip ? std::vector<uint32_t>{GR_CMD_CLEAR} : std::vector<uint32_t>{GR_CMD_DRAW_BATCH, GR_CMD_CLEAR};
        EXPECT_EQ(m_driver.Types(), expected) << skip;
        if (!skip) {
            EXPECT_EQ(m_driver.Records()[0].bytes.size(), batch.batchBytes);
        }
    }
}

// Covers the same range of types that DdiBuildEntries gives the asserting runner. The answer is
// still OK, so a stray record does not fail the run.
TEST_F(GrDdiExecuteTest, BatchRecordsOutsideABatchFault) {
    for (uint32_t type = GR_CMD_BATCH_TEXTURE; type <= GR_CMD_BATCH_SHADER; ++type) {
        CAssertCatcher catcher;
        EXPECT_EQ(CGrExecStream().Add(GrCmdValue{}, type).Execute(), GR_RESULT_OK);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"Encountered draw command outside of draw batch"});
    }
    EXPECT_TRUE(m_driver.Records().empty());
}

TEST_F(GrDdiExecuteTest, ReleasesReachTheDriverByKind) {
    struct Case {
        uint32_t kind;
        const char* assertion;  // null: reaches the driver
    };
    const char* const kSwitch = "No valid case for switch variable 'cmd.type'";
    const Case cases[] = {
        {DDI_ID_DYNASET, nullptr},       {DDI_ID_GEOSET, nullptr},     {DDI_ID_GEOSET_BUFFERS, nullptr},
        {DDI_ID_MODEL, nullptr},         {DDI_ID_PERF_GRAPH, nullptr}, {DDI_ID_SHADER, nullptr},
        {DDI_ID_TEXTURE_DATA, "0"},      {DDI_ID_COLLAGE, kSwitch},    {DDI_ID_DEVICE, kSwitch},
        {DDI_ID_FRUSTUM, kSwitch},       {DDI_ID_SHADER_DATA, kSwitch}, {DDI_IDS, kSwitch},
    };
    for (const Case& c : cases) {
        m_driver.m_releases.clear();
        CAssertCatcher catcher;
        // The answer is OK for the asserting kinds too, since the release runner has no failing
        // result; the assertion is the one sign of a wrong kind.
        EXPECT_EQ(CGrExecStream().Add(GrExecRelease(c.kind, 17), GR_CMD_RELEASE_ID).Execute(), GR_RESULT_OK);
        if (c.assertion) {
            EXPECT_EQ(catcher.Texts(), std::vector<std::string>{c.assertion}) << c.kind;
            EXPECT_TRUE(m_driver.m_releases.empty()) << c.kind;
        } else {
            EXPECT_EQ(catcher.Count(), 0u) << c.kind;
            EXPECT_EQ(m_driver.m_releases, (std::vector<std::pair<uint32_t, int32_t>>{{c.kind, 17}}));
        }
    }
}

TEST_F(GrDdiExecuteTest, ASecondThreadIsAnAssertion) {
    CGrExecStream clear;
    clear.Add(GrCmdClear{}, GR_CMD_CLEAR);
    EXPECT_EQ(clear.Execute(), GR_RESULT_OK);
    CAssertCatcher catcher;
    // This thread is bound by the run above, so the second one trips the check. The join comes
    // before the texts are read, so that the assertion has been recorded by then.
    std::thread other([&] { clear.Execute(); });
    other.join();
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"s_mainThreadId == threadId"});
}

// The other thread becomes the driver thread on entering DdiExecute and is unbound when its
// command finishes. Otherwise the clear on this thread would assert.
TEST_F(GrDdiExecuteTest, AdapterQueriesAndDeviceDestructionDoNotBindTheThread) {
    for (const uint32_t type : {GR_CMD_GET_ADAPTER_INFO, GR_CMD_DESTROY_DEVICE}) {
        CGrExecStream unbinding;
        if (type == GR_CMD_GET_ADAPTER_INFO)
            unbinding.Add(GrCmdGetAdapterInfo{}, type);
        else
            unbinding.Plain(type);
        CAssertCatcher catcher;
        std::thread other([&] { unbinding.Execute(); });
        other.join();
        EXPECT_EQ(CGrExecStream().Add(GrCmdClear{}, GR_CMD_CLEAR).Execute(), GR_RESULT_OK);
        EXPECT_EQ(catcher.Count(), 0u) << type;
        // The clear has bound this thread; without the release, the next round's thread would
        // assert on entry.
        DdiReleaseThread();
    }
}

// The finished-surface hint succeeds without reaching the driver.
TEST_F(GrDdiExecuteTest, TheFinishedSurfaceHintAnswersSuccess) {
    EXPECT_EQ(CGrExecStream().Add(GrCmdNoteTextures{}, GR_CMD_NOTE_TEXTURES).Add(GrCmdClear{}, GR_CMD_CLEAR).Execute(),
              GR_RESULT_OK);
    // With the hint last, its own answer is the result of the run; in the run above the clear's
    // result replaces it.
    EXPECT_EQ(CGrExecStream().Add(GrCmdClear{}, GR_CMD_CLEAR).Add(GrCmdNoteTextures{}, GR_CMD_NOTE_TEXTURES).Execute(),
              GR_RESULT_OK);
    EXPECT_EQ(m_driver.Types(), (std::vector<uint32_t>{GR_CMD_CLEAR, GR_CMD_CLEAR}));
}

// Uses no fixture, so no driver is installed. The end marker still answers OK because its runner
// never looks at the driver.
TEST(GrDdiExecuteNoDriverTest, CommandsAnswerThatDirect3dIsMissing) {
    EXPECT_EQ(CGrExecStream().Add(GrCmdClear{}, GR_CMD_CLEAR).Execute(), GR_RESULT_NO_D3D);
    EXPECT_EQ(CGrExecStream().Add(GrCmdCreateDevice{}, GR_CMD_CREATE_DEVICE).Execute(), GR_RESULT_NO_D3D);
    EXPECT_EQ(CGrExecStream().Plain(GR_CMD_PERF_END).Execute(), GR_RESULT_OK);
    EXPECT_EQ(DdiGet(), nullptr);
    // A run binds the calling thread even without a driver, so the binding is undone for later
    // tests.
    DdiReleaseThread();
}
