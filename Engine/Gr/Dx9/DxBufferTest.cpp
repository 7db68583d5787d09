/*
 * Checks the pooled vertex and index buffers and the growing instance buffer against a recording
 * Direct3D 9 device. Most tests make allocations through the fixture's helpers, let frames pass
 * with DxBufferEndFrame, and compare the allocator's counters or the recorded device calls with
 * expected values. Failures are injected with D3dRecordFailCall ahead of the call that is to fail.
 * The frame number drives discarding, freeing, displacing and shrinking, so the exact number of
 * frame ends in a test matters. The expected numbers rest on 32 slots per pooled buffer, one bit
 * of bitMask for each.
 */
#include "Engine/Gr/Dx9/DxBuffer.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dx9/DxBufferTestUtil.h"
#include "Services/PerfProfile/PerfProfileTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/ErrorReportPrinter.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    DX_TEST_FVF = 0x2,
    DX_TEST_LOCK_DISCARD = D3DLOCK_NOSYSLOCK | D3DLOCK_DISCARD,
    DX_TEST_LOCK_APPEND = D3DLOCK_NOSYSLOCK | D3DLOCK_NOOVERWRITE,
};

// Allocations made through the helpers share one format, so tests vary only stride, count and
// whether the data is dynamic.
class DxBufferTest : public CDxRecordingContextTest {
protected:
    void ReleaseContext() override { DxBufferDestroyAll(&m_context); }

    DxBufferAlloc* Static(uint32_t stride, uint32_t count) {
        return DxBufferAllocateVertices(&m_context, DX_TEST_FVF, stride, count, false);
    }
    DxBufferAlloc* Dynamic(uint32_t stride, uint32_t count) {
        return DxBufferAllocateVertices(&m_context, DX_TEST_FVF, stride, count, true);
    }
    // Locks, writes a byte and unlocks, as an upload does.
    void Upload(DxBufferAlloc* alloc) {
        void* data = DxBufferLock(&m_context, alloc);
        // A fatal assertion in a helper leaves the helper only; the calling test carries on with
        // the failure recorded.
        ASSERT_NE(data, nullptr);
        *static_cast<uint8_t*>(data) = 1;
        DxBufferUnlock(alloc);
    }
    void EndFrames(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            DxBufferEndFrame(&m_context);
    }
    // The allocator exists from the first allocation until DxBufferDestroyAll, so a test must not
    // call this before or after that span.
    DxBufferAllocator& Allocator() { return *m_context.bufferAllocator; }
};

// Records and bytes counted in the video-memory arena "Default DX".
struct DxVideoMemory {
    unsigned count, bytes;
    bool operator==(const DxVideoMemory&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DxVideoMemory& memory) {
    return out << memory.count << " records of " << memory.bytes << " bytes";
}

DxVideoMemory DxVideoMemoryNow() {
    unsigned count, maxCount, bytes, maxBytes;
    // The two maxima are required outputs of the call but are not compared; the tests look at
    // current figures only.
    MemArenaGetStats(MEM_ARENA_DEFAULT_DX, &count, &maxCount, &bytes, &maxBytes);
    return {count, bytes};
}

DxVideoMemory DxVideoMemoryPlus(DxVideoMemory base, unsigned count, unsigned bytes) {
    return {base.count + count, base.bytes + bytes};
}

}  // namespace

TEST_F(DxBufferTest, RequestsGoToTheirSizeClass) {
    // A slot is the buffer size divided by 32: 64 bytes in a 2048-byte buffer, 128 in a 4096-byte
    // one and 8192 in a 262144-byte one. The static cases run from small to large on purpose: a
    // 4096-byte buffer left by the second case could take the 64 bytes of the first, and no
    // creation would be recorded.
    const struct {
        bool dynamic;
        uint32_t stride, count;
        const char* create;  // the buffer made for it
        uint32_t offset, reserved, bitMask;
    } cases[] = {
        {false, 4, 16, "CreateVertexBuffer(2048, 0x208, 0x0, D3DPOOL_DEFAULT)", 0, 64, 0x1},
        // 2049 bytes: 4096-byte buffers of 128-byte slots, 17 of them.
        {false, 1, 2049, "CreateVertexBuffer(4096, 0x208, 0x0, D3DPOOL_DEFAULT)", 0, 2176, 0x1FFFF},
        // Dynamic data starts at the 262144-byte buffers.
        {true, 4, 25, "CreateVertexBuffer(262144, 0x208, 0x0, D3DPOOL_DEFAULT)", 0, 8192, 0x1},
        {false, 1, 524288, "CreateVertexBuffer(524288, 0x208, 0x0, D3DPOOL_DEFAULT)", 0, 524288,
         0xFFFFFFFF},
        // Larger requests get a buffer of their own.
        {false, 1, 524289, "CreateVertexBuffer(524289, 0x208, 0x0, D3DPOOL_DEFAULT)", 0, 524289,
         0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the single creation found below belongs to this request.
        D3dRecordClearLog();
        DxBufferAlloc* alloc = DxBufferAllocateVertices(&m_context, DX_TEST_FVF, c.stride, c.count,
                                                        c.dynamic);
        ASSERT_NE(alloc, nullptr);
        const std::vector<std::string> lines = D3dRecordTestLines("Create");
        ASSERT_EQ(lines.size(), 1u) << c.create;
        EXPECT_NE(lines[0].find(c.create), std::string::npos) << lines[0];
        EXPECT_EQ(alloc->offset, c.offset) << c.create;
        EXPECT_EQ(alloc->reserved, c.reserved) << c.create;
        EXPECT_EQ(alloc->bitMask, c.bitMask) << c.create;
        // bytes is what was asked for, reserved is what the slots take: the third case asks for
        // 100 bytes and holds 8192.
        EXPECT_EQ(alloc->bytes, c.stride * c.count);
        EXPECT_EQ(alloc->fvf, DX_TEST_FVF);
        DxBufferFree(alloc);
    }
}

TEST_F(DxBufferTest, FreedUnpackedBufferIsReleasedAtOnce) {
    const uint32_t before = D3dRecordLiveObjects();
    // One byte above the largest pooled size. The buffer belongs to this allocation alone, so it
    // goes when the allocation is freed, whereas a pooled buffer stays for later requests.
    DxBufferAlloc* alloc = Static(1, 524289);
    ASSERT_NE(alloc, nullptr);
    EXPECT_EQ(Allocator().totalBytes, 524289u);
    DxBufferFree(alloc);
    EXPECT_EQ(D3dRecordLiveObjects(), before);
    EXPECT_EQ(Allocator().totalBytes, 0u);
    EXPECT_EQ(Allocator().allocatedBytes, 0u);
}

TEST_F(DxBufferTest, CreatedAndDestroyedBuffersPostToTheHitchRecorder) {
    CPpTestRecording recording;
    ASSERT_TRUE(recording.Enabled());
    ASSERT_NE(Static(4, 16), nullptr);  // a pooled buffer of 2048 bytes
    DxBufferAlloc* unpacked = Static(1, 524289);
    ASSERT_NE(unpacked, nullptr);
    DxBufferFree(unpacked);
    DxBufferDestroyAll(&m_context);
    using Events = std::vector<std::pair<uint32_t, uint32_t>>;
    // Events carry the size of the whole buffer, 2048 for a request of 64 bytes. The buffer of its
    // own is destroyed by DxBufferFree and so comes before the pooled one, which lasts until
    // DxBufferDestroyAll.
    EXPECT_EQ(recording.Events(), (Events{{PP_EVENT_DX_BUFFER_ALLOC, 2048},
                                          {PP_EVENT_DX_BUFFER_ALLOC, 524289},
                                          {PP_EVENT_DX_BUFFER_FREE, 524289},
                                          {PP_EVENT_DX_BUFFER_FREE, 2048}}));
}

TEST_F(DxBufferTest, VideoMemoryIsCountedWhileEachBufferLives) {
    CAssertCatcher asserts;
    const DxVideoMemory before = DxVideoMemoryNow();
    ASSERT_NE(Static(4, 16), nullptr);  // a pooled buffer of 2048 bytes
    DxBufferAlloc* unpacked = Static(1, 524289);
    ASSERT_NE(unpacked, nullptr);
    uint32_t offset;
    ASSERT_NE(DxInstanceBufferAppend(&m_context, 64, &offset), nullptr);
    DxInstanceBufferUnlock(&m_context);
    // The records count whole buffers, not requests: 64 bytes of instance data stand for 524288
    // here.
    EXPECT_EQ(DxVideoMemoryNow(), DxVideoMemoryPlus(before, 3, 2048 + 524289 + 524288));

    DxBufferFree(unpacked);
    EXPECT_EQ(DxVideoMemoryNow(), DxVideoMemoryPlus(before, 2, 2048 + 524288));

    // The grown instance buffer replaces the old one's record.
    ASSERT_NE(DxInstanceBufferAppend(&m_context, 600000, &offset), nullptr);
    DxInstanceBufferUnlock(&m_context);
    EXPECT_EQ(DxVideoMemoryNow(), DxVideoMemoryPlus(before, 2, 2048 + 2097152));

    DxBufferDestroyAll(&m_context);
    // The comparison is with the starting figures rather than zero, since the arena may hold
    // records from elsewhere.
    EXPECT_EQ(DxVideoMemoryNow(), before);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{});
}

TEST_F(DxBufferTest, OffsetsArePaddedToTheStride) {
    ASSERT_NE(Static(16, 4), nullptr);  // slot 0 of 64-byte slots
    // 60 bytes with a stride of 12: slot 1 (offset 64) needs 8 bytes of pad,
    // which do not fit; slot 2 (offset 128) needs 4, which do.
    DxBufferAlloc* skipping = Static(12, 5);
    ASSERT_NE(skipping, nullptr);
    // 128 is no multiple of 12, the next one is 132, and 132 + 60 = 192 ends exactly at the end of
    // slot 2.
    EXPECT_EQ(skipping->offset, 132u);
    EXPECT_EQ(skipping->bitMask, 0x4u);
    // 48 bytes and 8 of pad fit slot 1.
    DxBufferAlloc* padded = Static(12, 4);
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(padded->offset, 72u);
    EXPECT_EQ(padded->bitMask, 0x2u);
    EXPECT_EQ(padded->reserved, 64u);
    uint32_t first, count;
    // Draws count in whole vertices from the start of the buffer, which is why the offset has to
    // be a multiple of the stride: 72 / 12 = 6 and 48 / 12 = 4.
    DxBufferGetCounts(padded, &first, &count);
    EXPECT_EQ(first, 6u);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(D3dRecordTestLines("Create").size(), 1u);
}

TEST_F(DxBufferTest, AllocationsNeverShareSlotsAndFreedSlotsAreReused) {
    // 160 bytes in 64-byte slots: two slots hold 128, so a third is needed and 192 bytes are
    // reserved.
    DxBufferAlloc* a = Static(4, 40);  // 3 slots
    DxBufferAlloc* b = Static(4, 40);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->bitMask & b->bitMask, 0u);
    EXPECT_EQ(a->buffer, b->buffer);
    // The buffer's mask is the union of its allocations' masks; freeing one must clear that one's
    // bits and no others.
    EXPECT_EQ(a->buffer->bitMask, a->bitMask | b->bitMask);
    // Copied before the free, because a is not to be read after it.
    const uint32_t aMask = a->bitMask;
    const uint32_t aOffset = a->offset;
    DxBuffer* buffer = a->buffer;
    DxBufferFree(a);
    EXPECT_EQ(buffer->bitMask, b->bitMask);
    EXPECT_EQ(buffer->usedBytes, b->reserved);
    DxBufferAlloc* c = Static(4, 40);
    EXPECT_EQ(c->bitMask, aMask);
    EXPECT_EQ(c->offset, aOffset);
    EXPECT_EQ(D3dRecordTestLines("Create").size(), 1u);
    // Two live requests of 160 bytes. The counter adds up requested bytes; the reserved ones would
    // come to 384.
    EXPECT_EQ(Allocator().allocatedBytes, 320u);
}

TEST_F(DxBufferTest, FullBufferSpillsIntoTheNextSizeThenANewBuffer) {
    DxBufferAlloc* full = Static(64, 32);  // all of a 2048-byte buffer
    // 23 slots hold 2944 bytes, too few for 3000, so 24 are taken and 3072 bytes are used up.
    DxBufferAlloc* big = Static(1, 3000);  // 24 of the 128-byte slots of a 4096-byte buffer
    // 1024 bytes: no room among the 2048-byte buffers, the 4096-byte one has 8 slots left.
    DxBufferAlloc* spill = Static(64, 16);
    ASSERT_TRUE(full && big && spill);
    EXPECT_EQ(spill->buffer, big->buffer);
    // The first free byte after 24 slots of 128. It is a multiple of the stride of 64, so no
    // padding is added, and the last 8 slots give the mask 0xFF000000.
    EXPECT_EQ(spill->offset, 3072u);
    EXPECT_EQ(spill->reserved, 1024u);
    EXPECT_EQ(spill->bitMask, 0xFF000000u);
    // Neither size has room now: a new buffer of the request's own size.
    DxBufferAlloc* fresh = Static(4, 4);
    ASSERT_NE(fresh, nullptr);
    const std::vector<std::string> creates = D3dRecordTestLines("Create");
    ASSERT_EQ(creates.size(), 3u);
    EXPECT_NE(creates[0].find("(2048,"), std::string::npos);
    EXPECT_NE(creates[1].find("(4096,"), std::string::npos);
    EXPECT_NE(creates[2].find("(2048,"), std::string::npos);
    // 2048 + 4096 + 2048: the spilled request added no buffer.
    EXPECT_EQ(Allocator().totalBytes, 8192u);
}

TEST_F(DxBufferTest, DynamicBuffersDiscardOnTheFirstLockOfAFrame) {
    DxBufferAlloc* first = Dynamic(4, 8);
    DxBufferAlloc* second = Dynamic(4, 8);
    DxBufferAlloc* still = Static(4, 8);
    Upload(first);
    Upload(second);
    Upload(still);
    // Ending the frame frees both dynamic allocations, so the next one starts at offset 0 again.
    DxBufferEndFrame(&m_context);
    DxBufferAlloc* next = Dynamic(4, 8);
    Upload(next);
    Upload(still);
    // 0x2800 is DX_TEST_LOCK_DISCARD and 0x1800 is DX_TEST_LOCK_APPEND. A discard on the second
    // lock of a frame would throw away what the first had written. The static buffer vb4 appends
    // even on its first lock, since its other slots may hold data that is still drawn. Each lock
    // covers the 32 bytes asked for, not the whole slot.
    const std::vector<std::string> expected = {
        "vb3.Lock(0, 32, 0x2800) -> D3D_OK", "vb3.Lock(8192, 32, 0x1800) -> D3D_OK",
        "vb4.Lock(0, 32, 0x1800) -> D3D_OK", "vb3.Lock(0, 32, 0x2800) -> D3D_OK",
        "vb4.Lock(0, 32, 0x1800) -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestLines(".Lock("), expected);
    EXPECT_EQ(D3dRecordTestLines(".Unlock(").size(), 5u);
}

TEST_F(DxBufferTest, PlainLocksPassNoFlags) {
    // With this flag even the first dynamic lock of the frame, which otherwise discards, passes 0.
    m_context.desc.compatFlags = COMPAT_PLAIN_BUFFER_LOCKS;
    Upload(Dynamic(4, 8));
    Upload(Static(4, 8));
    const std::vector<std::string> expected = {"vb3.Lock(0, 32, 0x0) -> D3D_OK",
                                               "vb4.Lock(0, 32, 0x0) -> D3D_OK"};
    EXPECT_EQ(D3dRecordTestLines(".Lock("), expected);
}

TEST_F(DxBufferTest, FailedLockGivesNullAndFlagsDriverErrors) {
    DxBufferAlloc* alloc = Dynamic(4, 8);
    const struct {
        HRESULT result;
        bool driverError;
    } cases[] = {{D3DERR_INVALIDCALL, false}, {D3DERR_DRIVERINTERNALERROR, true}};
    for (const auto& c : cases) {
        // Reset for each case, so that the flag seen below comes from this failure alone.
        m_context.driverError = false;
        D3dRecordFailCall("Lock", c.result);
        EXPECT_EQ(DxBufferLock(&m_context, alloc), nullptr);
        EXPECT_EQ(m_context.driverError, c.driverError);
    }
    // A failed lock is not the frame's first: the next one still discards.
    D3dRecordClearLog();
    Upload(alloc);
    EXPECT_EQ(D3dRecordTestLines(".Lock("), std::vector<std::string>{"vb3.Lock(0, 32, 0x2800) -> D3D_OK"});
}

TEST_F(DxBufferTest, CreationEvictsThenFallsBackToSystemMemory) {
    // failures is the number of creation calls that fail in a row. After the first, managed
    // resources are evicted and the same call is tried again; after the second, the buffer is
    // placed in system memory.
    const struct {
        uint32_t failures;
        std::vector<std::string> calls;
        std::vector<std::u16string> perfLines;
    } cases[] = {
        {1,
         {"dev2.CreateIndexBuffer(2048, 0x208, D3DFMT_INDEX16, D3DPOOL_DEFAULT) -> D3DERR_OUTOFVIDEOMEMORY",
          "dev2.EvictManagedResources() -> D3D_OK",
          "dev2.CreateIndexBuffer(2048, 0x208, D3DFMT_INDEX16, D3DPOOL_DEFAULT) -> D3D_OK ib1"},
         {u"Unable to allocate Dx9 buffer, evicting managed resources."}},
        {2,
         {"dev2.CreateIndexBuffer(2048, 0x208, D3DFMT_INDEX16, D3DPOOL_DEFAULT) -> D3DERR_OUTOFVIDEOMEMORY",
          "dev2.EvictManagedResources() -> D3D_OK",
          "dev2.CreateIndexBuffer(2048, 0x208, D3DFMT_INDEX16, D3DPOOL_DEFAULT) -> D3DERR_OUTOFVIDEOMEMORY",
          "dev2.CreateIndexBuffer(2048, 0x208, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM) -> D3D_OK ib1"},
         {u"Unable to allocate Dx9 buffer, evicting managed resources.",
          u"Placing buffer in system memory."}},
    };
    for (const auto& c : cases) {
        // Without this the pooled buffer of the first case would still have room for the 20 bytes
        // of the second, and nothing would be created.
        DxBufferDestroyAll(&m_context);
        D3dRecordReset();
        D3dRecordClearLog();
        CLogCatcher log;
        D3dRecordFailCall("CreateIndexBuffer", D3DERR_OUTOFVIDEOMEMORY, c.failures);
        EXPECT_NE(DxBufferAllocate(&m_context, false, 2, 10, false), nullptr);
        EXPECT_EQ(D3dRecordTestLines(), c.calls);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_PERF), c.perfLines);
    }
}

TEST_F(DxBufferTest, FailedCreationReturnsTheRecord) {
    // Running out of video memory leads through all three attempts, while an internal driver error
    // ends the request after the first and sets the flag.
    const struct {
        HRESULT result;
        uint32_t attempts;
        bool driverError;
    } cases[] = {{D3DERR_OUTOFVIDEOMEMORY, 3, false}, {D3DERR_DRIVERINTERNALERROR, 1, true}};
    const DxVideoMemory before = DxVideoMemoryNow();
    for (const auto& c : cases) {
        m_context.driverError = false;
        D3dRecordClearLog();
        D3dRecordFailCall("CreateVertexBuffer", c.result, 3);
        EXPECT_EQ(Static(4, 8), nullptr);
        EXPECT_EQ(DxVideoMemoryNow(), before);
        EXPECT_EQ(D3dRecordTestLines("CreateVertexBuffer").size(), c.attempts);
        EXPECT_EQ(m_context.driverError, c.driverError);
        // A failed request must leave neither an allocation record nor a buffer record behind,
        // though the allocator itself stays.
        EXPECT_TRUE(Allocator().allocs.IsEmpty());
        EXPECT_TRUE(Allocator().buffers.IsEmpty());
        EXPECT_EQ(Allocator().allocatedBytes, 0u);
        // The driver error case uses only one of its three armed failures; the rest are cleared
        // here so that the last request can succeed.
        D3dRecordReset();
    }
    EXPECT_NE(Static(4, 8), nullptr);
}

TEST_F(DxBufferTest, OutOfMemoryInEveryAttemptIsFatal) {
    // In a fresh copy of the program: a bare fork keeps the memory arenas'
    // lock when another thread of the test process held it at that moment,
    // and the child's first free would wait for ever.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process, so the handler set there does not reach this one.
    // The text is matched against the child's error output. It names the size of the pooled
    // buffer, 262144, rather than the 32 bytes requested.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_TERMINATE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            D3dRecordFailCall("CreateVertexBuffer", E_OUTOFMEMORY, 3);
            Dynamic(4, 8);
        },
        ::testing::ExitedWithCode(1),
        "Out of Memory report: DxBuffer \\(type:dynamic\\) \\(pool:7\\) \\(size:262144\\)");
    // The style is global to the test program, so later death tests get the old one back.
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(DxBufferTest, FrameEndFreesDynamicAndIdleDroppedAllocations) {
    // Three requests of 32 bytes, 96 in all. The frame end takes the dynamic one and leaves 64;
    // the dropped one goes later and leaves 32.
    DxBufferAlloc* dynamic = Dynamic(4, 8);
    DxBufferAlloc* dropped = Static(4, 8);
    DxBufferAlloc* kept = Static(4, 8);
    Upload(dropped);
    DxBufferRelease(dropped);
    DxBufferEndFrame(&m_context);
    EXPECT_EQ(dynamic->guardValue, DX_BUFFER_GUARD_FREED);
    EXPECT_EQ(Allocator().allocatedBytes, 64u);
    // Dropped in frame 1: idle for more than 3 frames at the end of frame 5.
    EndFrames(3);
    EXPECT_EQ(dropped->guardValue, BUFFER_GUARD_VALUE);
    DxBufferEndFrame(&m_context);
    EXPECT_EQ(dropped->guardValue, DX_BUFFER_GUARD_FREED);
    EXPECT_EQ(kept->guardValue, BUFFER_GUARD_VALUE);
    EXPECT_EQ(Allocator().allocatedBytes, 32u);
    // Frames count from 1 and five have ended.
    EXPECT_EQ(Allocator().frame, 6u);
}

TEST_F(DxBufferTest, StaticDataIdleForLongLosesItsPlace) {
    DxBufferAlloc* alloc = Static(4, 8);
    Upload(alloc);
    DxBuffer* buffer = alloc->buffer;
    EndFrames(DX_BUFFER_DETACH_FRAMES + 1);  // idle for 1800 frames at the end of frame 1801: kept
    EXPECT_EQ(alloc->buffer, buffer);
    DxBufferEndFrame(&m_context);
    // Idle for 1801 frames now. Only the place in the buffer is taken away: the allocation stays
    // valid for its owner, who has to test buffer for null and upload again, as DxBufferReuse
    // does.
    EXPECT_EQ(alloc->buffer, nullptr);
    EXPECT_EQ(alloc->guardValue, BUFFER_GUARD_VALUE);
    EXPECT_EQ(buffer->bitMask, 0u);
    EXPECT_EQ(buffer->usedBytes, 0u);
}

TEST_F(DxBufferTest, FullPoolsDisplaceStaticDataIdleForLong) {
    std::vector<DxBufferAlloc*> allocs;
    // 32 allocations of one 64-byte slot each fill a 2048-byte buffer completely.
    for (int i = 0; i < 32; ++i)
        allocs.push_back(Static(64, 1));
    for (DxBufferAlloc* alloc : allocs)
        Upload(alloc);
    EndFrames(DX_BUFFER_STEAL_FRAMES);
    D3dRecordClearLog();
    // Used 30 frames ago: too recent, a new buffer is made.
    DxBufferAlloc* fresh = Static(4, 15);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->buffer, allocs[0]->buffer);
    EXPECT_EQ(D3dRecordTestLines("Create").size(), 1u);
    DxBufferFree(fresh);
    // A frame later the first idle allocation makes room; its owner uploads again.
    DxBufferEndFrame(&m_context);
    DxBuffer* full = allocs[0]->buffer;
    D3dRecordClearLog();
    // Free room is used before idle data is displaced. Left empty, this buffer would take the next
    // request and nothing would be stolen.
    Static(64, 32);  // fills the new buffer of the previous request
    DxBufferAlloc* stolen = Static(4, 15);
    ASSERT_NE(stolen, nullptr);
    EXPECT_EQ(stolen->buffer, full);
    EXPECT_EQ(allocs[0]->buffer, nullptr);
    // The stolen place is slot 0, that of the first allocation, and the buffer is full again: one
    // 64-byte slot was given up for 60 bytes.
    EXPECT_EQ(stolen->bitMask, 0x1u);
    EXPECT_EQ(full->bitMask, 0xFFFFFFFFu);
    EXPECT_TRUE(D3dRecordTestLines("Create").empty());
}

TEST_F(DxBufferTest, LargeMostlyEmptyPoolsGiveBackOneIdleBufferPerFrame) {
    const uint32_t buffers = 0x4000000 / s_bufferSize[8] + 2;  // 64 MiB and two more
    // Buffers are created directly here, without a request that would make the allocator on the
    // way.
    ASSERT_NE(DxBufferAllocatorCreate(&m_context), nullptr);
    for (uint32_t i = 0; i < buffers; ++i)
        ASSERT_NE(DxBufferCreate(&m_context, 8, true, s_bufferSize[8], false), nullptr);
    EndFrames(DX_BUFFER_STEAL_FRAMES);
    // Nothing has been idle for long enough at this point; the following frame end is the first to
    // give a buffer back.
    EXPECT_EQ(Allocator().totalBytes, uint64_t(buffers) * s_bufferSize[8]);
    DxBufferEndFrame(&m_context);
    EXPECT_EQ(Allocator().totalBytes, uint64_t(buffers - 1) * s_bufferSize[8]);
    DxBufferEndFrame(&m_context);
    EXPECT_EQ(Allocator().totalBytes, uint64_t(buffers - 2) * s_bufferSize[8]);
    DxBufferEndFrame(&m_context);  // at 64 MiB exactly: no more
    EXPECT_EQ(Allocator().totalBytes, uint64_t(buffers - 2) * s_bufferSize[8]);
}

TEST_F(DxBufferTest, RepeatedBindsAreSkipped) {
    DxBufferAlloc* a = Static(12, 4);
    DxBufferAlloc* b = Static(12, 4);
    DxBufferAlloc* c = Static(16, 4);
    DxBufferAlloc* indices = DxBufferAllocate(&m_context, false, 2, 6, false);
    D3dRecordClearLog();
    // a and b lie in the same buffer with the same stride, so b needs no call: its place in the
    // buffer is not part of the binding, which is made at offset 0. c changes the stride and a
    // changes it back, which makes three calls for four requests.
    for (DxBufferAlloc* alloc : {a, b, c, a})
        EXPECT_EQ(DxBufferSetStream(&m_context, alloc), D3D_OK);
    EXPECT_EQ(DxBufferSetIndices(&m_context, indices), D3D_OK);
    EXPECT_EQ(DxBufferSetIndices(&m_context, indices), D3D_OK);
    // Forgetting the bindings makes the next request reach the device even though the same indices
    // are bound.
    DxBufferForgetBindings(&m_context);
    EXPECT_EQ(DxBufferSetIndices(&m_context, indices), D3D_OK);
    const std::vector<std::string> expected = {
        "dev2.SetStreamSource(0, vb3, 0, 12) -> D3D_OK",
        "dev2.SetStreamSource(0, vb3, 0, 16) -> D3D_OK",
        "dev2.SetStreamSource(0, vb3, 0, 12) -> D3D_OK",
        "dev2.SetIndices(ib4) -> D3D_OK",
        "dev2.SetIndices(ib4) -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestLines(), expected);
}

TEST_F(DxBufferTest, FreeingTwiceIsCaught) {
    DxBufferAlloc* alloc = Static(4, 8);
    DxBufferAlloc* other = Static(4, 8);
    DxBufferFree(alloc);
    // Set up after the first free, so that only the second one can be the source of the assertion.
    CAssertCatcher asserts;
    DxBufferFree(alloc);
    EXPECT_TRUE(asserts.Saw("alloc->guardValue == BUFFER_GUARD_VALUE"));
    // Still the 32 bytes of the other allocation: the refused free must not subtract a second time
    // or clear slots.
    EXPECT_EQ(Allocator().allocatedBytes, 32u);
    EXPECT_EQ(other->buffer->bitMask, other->bitMask);
}

TEST_F(DxBufferTest, InstanceDataAppendsAndGrowsKeepingWhatWasWritten) {
    // Starts at 1 so that the 0 expected below proves that the call wrote it.
    uint32_t offset = 1;
    auto* first = static_cast<uint8_t*>(DxInstanceBufferAppend(&m_context, 1000, &offset));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(offset, 0u);
    memset(first, 0x5A, 1000);
    DxInstanceBufferUnlock(&m_context);
    // 1000 + 600000 bytes exceed the 524288 of the first buffer. The data goes to a larger one,
    // and the new range starts behind the 1000 bytes carried over.
    ASSERT_NE(DxInstanceBufferAppend(&m_context, 600000, &offset), nullptr);
    EXPECT_EQ(offset, 1000u);
    DxInstanceBufferUnlock(&m_context);
    DxBufferEndFrame(&m_context);
    ASSERT_NE(DxInstanceBufferAppend(&m_context, 16, &offset), nullptr);
    EXPECT_EQ(offset, 0u);
    DxInstanceBufferUnlock(&m_context);
    // The first lock of a frame discards (0x2000) and later ones append (0x1000). For the growth
    // both buffers are locked together, the old one read-only (0x10), and 1000 bytes are copied.
    // After the frame end writing starts at 0 again, in the grown buffer.
    const std::vector<std::string> expected = {
        "dev2.CreateVertexBuffer(524288, 0x208, 0x0, D3DPOOL_DEFAULT) -> D3D_OK vb3",
        "vb3.Lock(0, 1000, 0x2000) -> D3D_OK",
        "vb3.Unlock() -> D3D_OK",
        // 524288 + 601000 rounds up to 2 MiB.
        "dev2.CreateVertexBuffer(2097152, 0x208, 0x0, D3DPOOL_DEFAULT) -> D3D_OK vb4",
        "vb3.Lock(0, 1000, 0x10) -> D3D_OK",
        "vb4.Lock(0, 1000, 0x2000) -> D3D_OK",
        "vb4.Unlock() -> D3D_OK",
        "vb3.Unlock() -> D3D_OK",
        "vb4.Lock(1000, 600000, 0x1000) -> D3D_OK",
        "vb4.Unlock() -> D3D_OK",
        "vb4.Lock(0, 16, 0x2000) -> D3D_OK",
        "vb4.Unlock() -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestLines(), expected);
    void* data = nullptr;
    // Skips the 16 bytes handed out by the last append and checks the remaining 984 of the 1000
    // that were copied.
    ASSERT_EQ(Allocator().instance.vertex->Lock(16, 984, &data, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(memcmp(data, std::vector<uint8_t>(984, 0x5A).data(), 984), 0);
    Allocator().instance.vertex->Unlock();
    EXPECT_EQ(Allocator().instance.minCapacity, 2097152u);
}

TEST_F(DxBufferTest, FailedInstanceGrowthKeepsTheBuffer) {
    uint32_t offset = 0;
    ASSERT_NE(DxInstanceBufferAppend(&m_context, 1000, &offset), nullptr);
    DxInstanceBufferUnlock(&m_context);
    IDirect3DVertexBuffer9* before = Allocator().instance.vertex;
    const struct {
        const char* method;
        HRESULT result;
        bool driverError;
    } cases[] = {{"CreateVertexBuffer", D3DERR_OUTOFVIDEOMEMORY, false},
                 {"CreateVertexBuffer", D3DERR_DRIVERINTERNALERROR, true},
                 {"Lock", D3DERR_INVALIDCALL, false}};
    const uint32_t live = D3dRecordLiveObjects();
    const DxVideoMemory recorded = DxVideoMemoryNow();
    for (const auto& c : cases) {
        m_context.driverError = false;
        D3dRecordFailCall(c.method, c.result);
        EXPECT_EQ(DxInstanceBufferAppend(&m_context, 600000, &offset), nullptr) << c.method;
        EXPECT_EQ(m_context.driverError, c.driverError) << c.method;
        EXPECT_EQ(Allocator().instance.vertex, before);
        EXPECT_EQ(Allocator().instance.capacity, 524288u);
        EXPECT_EQ(Allocator().instance.written, 1000u);
        EXPECT_EQ(D3dRecordLiveObjects(), live);
        EXPECT_EQ(DxVideoMemoryNow(), recorded) << c.method;
    }
    EXPECT_NE(DxInstanceBufferAppend(&m_context, 600000, &offset), nullptr);
    // The offset is still 1000, so none of the failed attempts moved the write position.
    EXPECT_EQ(offset, 1000u);
    DxInstanceBufferUnlock(&m_context);
}

TEST_F(DxBufferTest, PoolsAreReleasedBeforeAResetAndRemadeOnTheNextDraw) {
    const uint32_t live = D3dRecordLiveObjects();
    Upload(Static(4, 8));
    Upload(Dynamic(4, 8));
    uint32_t offset;
    ASSERT_NE(DxInstanceBufferAppend(&m_context, 64, &offset), nullptr);
    DxInstanceBufferUnlock(&m_context);
    D3DPRESENT_PARAMETERS parameters = D3dRecordTestParameters();
    // Default-pool buffers keep the device from being reset.
    EXPECT_EQ(m_context.device->Reset(&parameters), D3DERR_INVALIDCALL);
    // Setting a hook returns the previous one. Null is put in to read it and the hook is put back
    // at once, because it is shared with the other tests.
    const FDxContextProc release = DxDevSetHook(DX_HOOK_RELEASE_BUFFERS, nullptr);
    DxDevSetHook(DX_HOOK_RELEASE_BUFFERS, release);
    ASSERT_EQ(release, &DxBufferDestroyAll);
    release(&m_context);
    EXPECT_EQ(m_context.bufferAllocator, nullptr);
    // Static, dynamic and instance buffers are all gone, which is what lets the second Reset
    // succeed.
    EXPECT_EQ(D3dRecordLiveObjects(), live);
    EXPECT_EQ(m_context.device->Reset(&parameters), D3D_OK);
    D3dRecordClearLog();
    DxBufferAlloc* again = Static(4, 8);
    ASSERT_NE(again, nullptr);
    // The request made a new allocator, whose frame count starts over at 1.
    EXPECT_EQ(again->allocator->frame, 1u);
    EXPECT_EQ(D3dRecordTestLines("Create").size(), 1u);
}

TEST_F(DxBufferTest, FrameEndRunsWithThePresent) {
    const FDxContextProc frameEnd = DxDevSetHook(DX_HOOK_FRAME_END_BUFFERS, nullptr);
    // Put back at once, as the hook outlives this test.
    DxDevSetHook(DX_HOOK_FRAME_END_BUFFERS, frameEnd);
    EXPECT_EQ(frameEnd, &DxBufferEndFrame);
}

// A drawing batch's entries point into the pools: releasing them then is
// asserted and leaves them; after the batch they go.
TEST_F(DxBufferTest, PoolsStayWhileABatchDraws) {
    Upload(Static(4, 8));
    m_context.drawInBatch = true;
    CAssertCatcher asserts;
    DxBufferDestroyAll(&m_context);
    // Compared before the second call, so the one assertion belongs to the release during the
    // batch.
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!context->drawInBatch"});
    EXPECT_NE(m_context.bufferAllocator, nullptr);
    // Cleared for the fixture as well: its ReleaseContext calls the same function and would be
    // refused too.
    m_context.drawInBatch = false;
    DxBufferDestroyAll(&m_context);
    EXPECT_EQ(m_context.bufferAllocator, nullptr);
}
