/*
 * Drives the asset downloader against a local test server and a real archive, then compares what
 * was stored, requested, logged and counted. A test places replies on the server, registers a
 * batch, and calls AssetDownloadAdvance until the downloader is idle or a wanted point is reached.
 * The downloader and its counters are global, so the fixture stops it after each test and measures
 * counters against a snapshot taken before. Held replies freeze a download in flight, and a gate
 * does the same for the CPU worker. The last tests exercise the batch classes with no server or
 * archive.
 */
#include "Services/AssetPatcher/AssetDownload.h"
#include "Services/AssetPatcher/AssetPatch.h"

#include "Services/Asset/AssetHttp.h"
#include "Services/Asset/AssetWork.h"
#include "Services/Asset/MultiArchive.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/FileReadTestUtil.h"
#include "Services/JobManager/JobManager.h"
#include "Services/SerialLoader/SerialWorker.h"

#include "Core/Platform/Common/Sync.h"
#include "Tests/AssertCatcher.h"
#include "Tests/AssetTestContent.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestJobManager.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace AssetDownloadTest {

using namespace FileReadTestUtil;

namespace {

// Goes into the paths built for the test server and into AssetHttpSetServer, so both sides have to
// use the same value.
constexpr uint32_t kAssetDownloadTestProgram = 101;
// One minute: long enough that a wait which runs out means a missed signal and not a slow machine.
constexpr uint32_t kAssetDownloadTestWaitMs = 60000;
// 128 MiB, or 134217728 bytes. One test passes it to a patch as its memory capacity, another
// expects it as the amount reserved for an item above the budget.
constexpr uint64_t kAssetDownloadTestCapacity = 128ull << 20;

// The same size and seed give the same text again, so a test can rebuild the expected content
// instead of keeping it.
std::string AssetDownloadTestContent(size_t bytes, uint32_t seed) {
    const std::vector<uint8_t> text = Text(bytes, seed);
    return std::string(text.begin(), text.end());
}

// The same text with a few bytes changed, as a new version of it.
std::string AssetDownloadTestEdit(std::string text, uint32_t seed) {
    // Overwrites one byte in every 1009 and keeps the length, so a delta against the old text
    // stays small. With seed 3 the positions are 3, 1012, 2021 and so on; position 3 becomes 'A' +
    // 6 = 'G'.
    for (size_t at = seed % 97; at < text.size(); at += 1009)
        text[at] = char('A' + (at + seed) % 26);
    return text;
}

// A whole file is requested with 0 as its source id and a "/compressed" suffix. A delta path has
// the older file's id instead and no suffix, so the two kinds of request can be counted apart.
std::string AssetDownloadTestCompressedPath(uint32_t fileId) {
    return AssetTestFilePath(kAssetDownloadTestProgram, 0, fileId) + "/compressed";
}

// Decimal, while the tests write ids in hex: 0x10001 appears in the events as 65537.
std::string AssetDownloadTestName(const AssetDownloadItem& item) {
    return std::to_string(item.fileId);
}

// A batch that records what happens to it; journal (optional, shared by
// several batches) receives "<name> next <fileId>" for every item handed out.
class CAssetDownloadTestBatch : public CDownloadBatch {
public:
    // The caller gets the batch with one reference and ends it with Release. The constructor and
    // destructor are private, so a batch cannot be put on the stack, where the final Release would
    // delete it wrongly.
    static CAssetDownloadTestBatch* New(std::vector<AssetDownloadItem> items, IArchiveAsync* archive,
                                        std::vector<std::string>* journal = nullptr,
                                        const std::string& name = {}) {
        // The base constructor swaps its items out of a TFArray, so the vector is copied into a
        // temporary one that is left empty.
        TFArray<AssetDownloadItem> array;
        array.Add(items.data(), unsigned(items.size()));
        return new CAssetDownloadTestBatch(&array, archive, journal, name);
    }

    void OnFileDone(const AssetDownloadItem& item) override {
        // The callback runs before the event is recorded and before the base class counts the
        // file, so inside it IsComplete does not yet include this item.
        if (onDone)
            onDone(item);
        events.push_back("done " + AssetDownloadTestName(item));
        CDownloadBatch::OnFileDone(item);
    }
    void OnFileFailed(const AssetDownloadItem& item) override {
        events.push_back("failed " + AssetDownloadTestName(item));
        CDownloadBatch::OnFileFailed(item);
    }
    void OnFileCancelled(const AssetDownloadItem& item) override {
        events.push_back("cancelled " + AssetDownloadTestName(item));
        CDownloadBatch::OnFileCancelled(item);
    }
    bool GetNext(AssetDownloadItem* item, IArchiveAsync** archive) override {
        const bool next = CDownloadBatch::GetNext(item, archive);
        // The item is read only after the base call has filled it. A refused call leaves no
        // journal entry, so the journal lists real hand-outs in order.
        if (next && m_journal)
            m_journal->push_back(m_name + " next " + AssetDownloadTestName(*item));
        return next;
    }

    // Optional; an empty function is skipped. What it captures by reference must live until the
    // last item has been reported.
    std::function<void(const AssetDownloadItem&)> onDone;
    // Outcomes in the order they were reported, as "done", "failed" or "cancelled" followed by the
    // decimal file id.
    std::vector<std::string> events;

private:
    CAssetDownloadTestBatch(TFArray<AssetDownloadItem>* items, IArchiveAsync* archive,
                            std::vector<std::string>* journal, const std::string& name)
        : CDownloadBatch(items, archive), m_journal(journal), m_name(name) {}
    ~CAssetDownloadTestBatch() override = default;

    // Not owned: the test's vector has to outlive the batch. Null turns the journal off.
    std::vector<std::string>* m_journal;
    std::string m_name;
};

// Holds the asset CPU worker inside a job until released.
struct AssetDownloadTestGate {
    // The queue works on this node in place, so the gate must stay alive until the worker has left
    // the callback. Open the gate and drain the worker before it goes out of scope.
    AssetWorkNode node;
    CEvent entered;
    CEvent release;

    // Returns only once the worker is inside the callback. From then on, jobs queued later wait
    // behind the gate until Open.
    void Close() {
        node.callback = [](void* data) {
            auto* gate = static_cast<AssetDownloadTestGate*>(data);
            gate->entered.Signal();
            // The time limit lets the worker go on even when a failed test never opens the gate.
            gate->release.Wait(kAssetDownloadTestWaitMs);
        };
        node.data = this;
        AssetWorkQueue(&node);
        ASSERT_TRUE(entered.Wait(kAssetDownloadTestWaitMs));
    }
    void Open() { release.Signal(); }
};

// Waits until the CPU worker has run everything queued so far.
bool AssetDownloadTestDrainWorker() {
    struct Marker {
        AssetWorkNode node;
        CEvent ran;
    } marker;
    // The marker goes in behind the earlier jobs, so its signal shows that the worker has got past
    // them. The captureless lambda converts to a plain function pointer and gets the marker
    // through data.
    marker.node.callback = [](void* data) { static_cast<Marker*>(data)->ran.Signal(); };
    marker.node.data = &marker;
    AssetWorkQueue(&marker.node);
    return marker.ran.Wait(kAssetDownloadTestWaitMs);
}

// A snapshot of all counters, indexed by the ASSET_STAT values. Reading it again is the only way
// to see later changes.
std::vector<uint64_t> AssetDownloadTestStats() {
    std::vector<uint64_t> stats(ASSET_STATS);
    AssetDownloadGetStats(stats.data());
    return stats;
}

// Looks at error lines only, and counts a line once even if the part occurs in it twice. The log
// keeps UTF-16 text, so the part is widened first.
size_t AssetDownloadTestLinesWith(const CLogCatcher& log, const std::string& part) {
    const std::u16string wide = TestWiden(part);
    size_t count = 0;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        count += text.find(wide) != std::u16string::npos;
    return count;
}

// Keeps the order of the log, so the tests can check how the number of tries left falls from one
// line to the next.
std::vector<std::u16string> AssetDownloadTestLinesWithText(const CLogCatcher& log,
                                                           const std::string& part) {
    const std::u16string wide = TestWiden(part);
    std::vector<std::u16string> lines;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR)) {
        if (text.find(wide) != std::u16string::npos)
            lines.push_back(text);
    }
    return lines;
}

}  // namespace

// Gives each test an archive in its own folder, a server, and running workers. Tests call Download
// for the plain case, or register batches themselves when they need to stop at a point in between.
class AssetDownloadTest : public CReadFolder {
protected:
    // The workers are started before the archive is opened and the downloader is used. The counter
    // snapshot comes last, so that nothing done during the setup counts as growth.
    void SetUp() override {
        CReadFolder::SetUp();
        TestJobManagerStart();
        AssetWorkInitialize();
        CSerialWorker::Initialize();
        m_archive = Open(FILE_OPEN_READ | FILE_OPEN_WRITE);
        ASSERT_NE(m_archive, nullptr);
        m_async = ArchiveAsyncCreate(m_archive);
        AssetHttpSetServer(TestWiden(m_server.Host()).c_str(), kAssetDownloadTestProgram);
        // False is the normal setting. Tests that need one patch at a time pass true, which makes
        // the running capacity 1.
        AssetDownloadConfigure(false);
        m_before = AssetDownloadTestStats();
    }
    void TearDown() override {
        // The downloader is stopped first, so that patches still running after a failed test are
        // cancelled before the archive they write to is released and closed.
        AssetDownloadStop();
        // The setting is global, so a test that passed true must not leave it to the next one.
        AssetDownloadConfigure(false);
        AssetHttpShutdown();
        // A failed assertion in SetUp skips the test body but not TearDown, so these pointers can
        // still be null here.
        if (m_async)
            m_async->Release();
        if (m_archive)
            CloseArchive(m_archive);
        JmShutdown();
        CReadFolder::TearDown();
    }

    // Advances the downloader until it is idle.
    static ::testing::AssertionResult RunUntilIdle() {
        // AssetDownloadAdvance returns true once nothing is running or pending, which makes it the
        // condition to wait for.
        return TestWaitUntil("the downloader to become idle", [] { return AssetDownloadAdvance(); });
    }
    template <class FDone>
    static ::testing::AssertionResult AdvanceUntil(const char* what, FDone done) {
        // The result of the advance is ignored: the wait ends on the caller's condition alone,
        // often while downloads are still held. The condition is tested after each advance, never
        // before the first.
        return TestWaitUntil(what, [&] {
            AssetDownloadAdvance();
            return done();
        });
    }

    void ServeFile(uint32_t fileId, const std::string& file) {
        AssetTestServeFile(m_server, kAssetDownloadTestProgram, fileId, file);
    }
    // Waits for the archive to become idle, so the file can serve as the source of a delta as soon
    // as this returns.
    void StoreFile(uint32_t fileId, const std::string& file) {
        m_archive->WriteFileCompressed(fileId, 0, uint32_t(file.size()), file.data(), 0, nullptr);
        ASSERT_TRUE(WaitIdle(m_archive));
    }
    // Stores file as the archive itself does: its compression, then a raw
    // write.
    void StoreThroughArchiveCompression(uint32_t fileId, const std::string& file) {
        const uint32_t bytes = uint32_t(file.size());
        // The buffer has the archive's upper bound for this size, as the final size is known only
        // after the compression. It must stay alive until the write has ended, because the write
        // reads from it.
        std::vector<uint8_t> stored(m_async->MaxStoredSize(bytes));
        IArchiveCompressedFile* compressed = nullptr;
        m_async->CompressFile(bytes, file.data(), uint32_t(stored.size()), stored.data(),
                              &compressed, nullptr);
        ASSERT_TRUE(TestWaitUntil("the compression", [&] { return compressed->Success(); }));
        IArchiveOperation* write = nullptr;
        // The compressed size and the extra bytes are valid only after the wait above. The
        // compression object can be released right after this call has taken them; the write does
        // not use it further.
        m_async->WriteFileRaw(fileId, fileId, 0, compressed->GetCompressedBytes(), stored.data(),
                              compressed->GetExtraBytes(), &write, nullptr);
        compressed->Release();
        // Also stops on failure, so a failed write is reported by the check below instead of using
        // up the whole wait.
        ASSERT_TRUE(TestWaitUntil("the write", [&] { return write->Success() || write->Failed(); }));
        EXPECT_TRUE(write->Success());
        write->Release();
    }
    // An id that is not in the archive reads as an empty string. The tests use that to show that
    // nothing was committed or that a version is gone.
    std::string Stored(uint32_t fileId) const {
        const std::vector<uint8_t> bytes = ReadWhole(m_archive, fileId);
        return std::string(bytes.begin(), bytes.end());
    }
    // How much a counter grew since the test began.
    uint64_t Grown(unsigned counter) const { return AssetDownloadTestStats()[counter] - m_before[counter]; }
    // Position of the first request for path among all requests; -1 when none.
    int RequestIndex(const std::string& path) const {
        // The spaces around the path make it match as a whole word of the request line. Without
        // them, a path that is the beginning of a longer one would match that too.
        const std::vector<std::string> heads = m_server.RequestHeads();
        for (size_t i = 0; i < heads.size(); ++i) {
            if (heads[i].find(" " + path + " ") != std::string::npos)
                return int(i);
        }
        return -1;
    }

    // Registers a batch of items, runs the downloader until idle and answers
    // the batch (one reference for the caller).
    CAssetDownloadTestBatch* Download(std::vector<AssetDownloadItem> items) {
        // The downloader drops its reference when the batch has no more items, so the caller's is
        // the one left after an idle run. A run that times out is recorded as a failure, but the
        // batch is still returned for the checks.
        CAssetDownloadTestBatch* batch = CAssetDownloadTestBatch::New(std::move(items), m_async);
        AssetDownloadAddBatch(batch);
        EXPECT_TRUE(RunUntilIdle());
        return batch;
    }

    // A server per test keeps request counts and replies from mixing.
    CAssetTestServer m_server;
    // The same archive is used in two ways: m_archive for direct writes, links and reads, m_async
    // as the interface the downloader gets. The async one is released before the archive is
    // closed.
    IArchive* m_archive = nullptr;
    IArchiveAsync* m_async = nullptr;
    // Counter values at the end of SetUp, the baseline for Grown. The counters run on across
    // tests, so absolute values would depend on which tests ran before.
    std::vector<uint64_t> m_before;
};

TEST_F(AssetDownloadTest, WholeFileIsDownloadedVerifiedCompressedAndCommitted) {
    const std::string file = AssetDownloadTestContent(20000, 1);
    ServeFile(0x10001, file);
    CAssertCatcher asserts;
    // The item lists base id, source id, file id and size. Source 0 asks for the whole file.
    CAssetDownloadTestBatch* batch = Download({{0x5001, 0, 0x10001, uint32_t(file.size())}});

    EXPECT_TRUE(batch->IsComplete());
    EXPECT_FALSE(batch->IsFailed());
    EXPECT_EQ(batch->events, std::vector<std::string>{"done 65537"});
    // The content can be read under both the file id and the base id, as the commit links them.
    EXPECT_EQ(Stored(0x10001), file);
    EXPECT_EQ(Stored(0x5001), file);
    AssetDownloadProgress progress;
    batch->GetProgress(&progress);
    // Progress counts bytes as they come over the network, so it equals the compressed size and
    // not the 20000 bytes of the file.
    EXPECT_EQ(progress.bytes, AssetTestCompress(file).size());
    EXPECT_EQ(progress.filesDone, 1u);
    EXPECT_EQ(progress.filesTotal, 1u);
    EXPECT_EQ(Grown(ASSET_STAT_BYTES_RECEIVED), progress.bytes);
    EXPECT_EQ(Grown(ASSET_STAT_BYTES_RECEIVED_TOTAL), progress.bytes);
    // The committed counters take the unpacked size and are split into full and delta; this file
    // adds 20000 to the full side and nothing to the delta side.
    EXPECT_EQ(Grown(ASSET_STAT_COMMITTED), file.size());
    EXPECT_EQ(Grown(ASSET_STAT_COMMITTED_FULL), file.size());
    EXPECT_EQ(Grown(ASSET_STAT_COMMITTED_DELTA), 0u);
    EXPECT_GT(Grown(ASSET_STAT_COMMITTED_COMPRESSED_FULL), 0u);
    EXPECT_LT(Grown(ASSET_STAT_COMMITTED_COMPRESSED_FULL), file.size());
    EXPECT_EQ(Grown(ASSET_STAT_SUCCEEDED), 1u);
    EXPECT_EQ(Grown(ASSET_STAT_FINISHED), 1u);
    const std::vector<uint64_t> stats = AssetDownloadTestStats();
    // These are current values, not totals, so they are compared directly: an idle downloader must
    // have given back its whole reservation.
    EXPECT_EQ(stats[ASSET_STAT_MEMORY_RESERVED], 0u);
    EXPECT_EQ(stats[ASSET_STAT_RUNNING], 0u);
    EXPECT_EQ(stats[ASSET_STAT_PENDING], 0u);
    // A whole-file patch reserves at least three times the file size, here 60000 bytes.
    EXPECT_GE(stats[ASSET_STAT_MEMORY_PEAK], 3 * file.size());
    EXPECT_EQ(asserts.Count(), 0u);
    batch->Release();
}

// The commit stores the new version under its file id and moves the base id
// onto it, leaving the older version behind. The ids compared are the
// test's own, as it set the archive up.
TEST_F(AssetDownloadTest, CommitLinksTheBaseIdToTheNewVersionOnly) {
    // Both ways of fetching must end in the same links. The first pass uses ids 0x5020, 0x10020
    // and 0x10120, the second 0x5021, 0x10021 and 0x10121, so they do not touch each other's
    // files.
    for (const bool delta : {false, true}) {
        SCOPED_TRACE(delta ? "delta" : "whole file");
        const uint32_t baseId = delta ? 0x5021 : 0x5020;
        const uint32_t oldId = baseId + 0xB000, newId = oldId + 0x100;
        const std::string old = AssetDownloadTestContent(15000, oldId);
        const std::string file = AssetDownloadTestEdit(old, newId);
        StoreFile(oldId, old);
        // Before the download the base id and the old version share one stored file. Moving the
        // base id away is what the test is about.
        ASSERT_TRUE(m_archive->CreateHardLink(baseId, oldId));
        ASSERT_TRUE(WaitIdle(m_archive));
        ServeFile(newId, file);
        // Served in both passes, but the whole-file pass gives source id 0 and so does not ask for
        // it.
        AssetTestServeDelta(m_server, kAssetDownloadTestProgram, oldId, old, newId, file);
        CAssetDownloadTestBatch* batch =
            Download({{baseId, delta ? oldId : 0, newId, uint32_t(file.size())}});
        EXPECT_TRUE(batch->IsComplete());
        batch->Release();

        EXPECT_EQ(Stored(newId), file);
        EXPECT_EQ(Stored(baseId), file);
        for (const uint32_t id : {baseId, newId}) {
            // The base id is the lowest and the new id the highest of the linked group. The old id
            // lies between them, for example 0x5020 < 0x10020 < 0x10120, so this range would not
            // reveal it; the read of the old id below does.
            uint32_t lowest = 0, highest = 0;
            EXPECT_TRUE(m_archive->FindHardLinks(id, &lowest, &highest)) << id;
            EXPECT_EQ(lowest, baseId) << id;
            EXPECT_EQ(highest, newId) << id;
        }
        // The version the base id left is no longer stored.
        EXPECT_EQ(Stored(oldId), std::string());
    }
}

TEST_F(AssetDownloadTest, DeltaIsAppliedAgainstTheStoredOlderVersion) {
    const std::string old = AssetDownloadTestContent(30000, 2);
    const std::string file = AssetDownloadTestEdit(old, 3);
    // The base id 0x5010 is not linked to this file, unlike in the link test, so the commit has
    // nothing to move away and the old version stays readable.
    StoreFile(0x10010, old);
    AssetTestServeDelta(m_server, kAssetDownloadTestProgram, 0x10010, old, 0x10011, file);
    CAssetDownloadTestBatch* batch = Download({{0x5010, 0x10010, 0x10011, uint32_t(file.size())}});

    EXPECT_TRUE(batch->IsComplete());
    EXPECT_EQ(Stored(0x10011), file);
    EXPECT_EQ(Stored(0x10010), old);
    // No whole-file request at all, and one for the delta: the patch succeeded without the
    // fallback.
    EXPECT_EQ(m_server.Requests(AssetDownloadTestCompressedPath(0x10011)), 0u);
    EXPECT_EQ(m_server.Requests(AssetTestFilePath(kAssetDownloadTestProgram, 0x10010, 0x10011)), 1u);
    // The delta counter grows by the size of the rebuilt file, 30000, not by the size of the
    // delta.
    EXPECT_EQ(Grown(ASSET_STAT_COMMITTED_DELTA), file.size());
    EXPECT_EQ(Grown(ASSET_STAT_COMMITTED_FULL), 0u);
    EXPECT_GT(Grown(ASSET_STAT_COMMITTED_COMPRESSED_DELTA), 0u);
    // A delta needs room for the older version as well: at least four times the file size, here
    // 120000 bytes, against three times for a whole file.
    EXPECT_GE(AssetDownloadTestStats()[ASSET_STAT_MEMORY_PEAK], 4 * file.size());
    batch->Release();
}

// A whole file is stored from its downloaded compressed form, byte for byte
// as the archive's own compression stores it: the size header and the
// compressed form when that saves more than the header, else the file as it
// is.
TEST_F(AssetDownloadTest, WholeFileIsStoredAsTheArchiveCompressesIt) {
    struct Case {
        const char* name;
        std::string file;
        bool compressed;
    };
    std::string noise(5000, '\0');
    // A fixed start value makes the noise the same in each run. The top byte of each 32-bit step
    // is used, since the low bits of such a generator repeat after short periods. The first step
    // gives 87628868, whose top byte is 5.
    uint32_t x = 12345;
    for (char& byte : noise) {
        x = x * 1664525u + 1013904223u;
        byte = char(x >> 24);
    }
    const Case cases[] = {
        {"text", AssetDownloadTestContent(20000, 7), true},
        {"text over several stored blocks", AssetDownloadTestContent(200000, 8), true},
        {"noise", noise, false},
        {"one byte", "x", false},
    };
    uint32_t fileId = 0x10100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = fileId++;
        // A second id for the same content, 0x1000 higher: 0x10100 is compared with 0x11100. One
        // comes from the downloader, the other from the archive's own compression.
        const uint32_t referenceId = id + 0x1000;
        ServeFile(id, c.file);
        // Base id and file id are the same here, so the commit has no second name to link.
        CAssetDownloadTestBatch* batch = Download({{id, 0, id, uint32_t(c.file.size())}});
        EXPECT_TRUE(batch->IsComplete());
        batch->Release();
        StoreThroughArchiveCompression(referenceId, c.file);

        EXPECT_EQ(Stored(id), c.file);
        // The last argument asks for the bytes as they are stored, without unpacking. Equal
        // content alone would not show that the two stored forms agree.
        const std::vector<uint8_t> raw = ReadWhole(m_archive, id, 0, true);
        EXPECT_EQ(raw, ReadWhole(m_archive, referenceId, 0, true));
        // Only a form that really saves space is smaller than the file. Noise and the single byte
        // are stored plain and come out larger because of their check words.
        EXPECT_EQ(raw.size() < c.file.size(), c.compressed);
        // The file as it is, with a check word per stored block.
        if (!c.compressed) {
            EXPECT_EQ(raw.size(), ArchiveFramedSize(uint32_t(c.file.size())));
        }
    }
}

// Whoever waits between advances is woken by the end of every step of a
// whole-file patch (download, decompress, verify, framing, commit): no wait
// runs out its time.
TEST_F(AssetDownloadTest, EveryStepOfAWholeFileWakesTheWaiter) {
    const std::string file = AssetDownloadTestContent(30000, 9);
    ServeFile(0x10201, file);
    // The loop is written out here because the other helpers would hide a wait that timed out.
    CAssetDownloadTestBatch* batch = CAssetDownloadTestBatch::New(
        {{0x5201, 0, 0x10201, uint32_t(file.size())}}, m_async);
    AssetDownloadAddBatch(batch);
    // AssetDownloadWait returns false when its time runs out. A step that ends without waking the
    // waiter would cost a minute and be counted here, while the download itself could still
    // finish.
    unsigned timedOut = 0;
    while (!AssetDownloadAdvance())
        timedOut += !AssetDownloadWait(kAssetDownloadTestWaitMs);
    EXPECT_EQ(timedOut, 0u);
    EXPECT_TRUE(batch->IsComplete());
    EXPECT_EQ(Stored(0x10201), file);
    batch->Release();
}

// Every way a delta can fail ends in one whole-file download of the same
// file, which starts before the item that was waiting behind it.
TEST_F(AssetDownloadTest, FailedDeltaFallsBackToWholeFileAheadOfPendingItems) {
    struct Case {
        const char* name;
        bool storeOld;
        bool deltaChecksums;
        bool deltaCorrupt;
    };
    const Case cases[] = {
        {"older version missing", false, true, false},
        {"delta without checksums", true, false, false},
        {"delta that does not decode", true, true, true},
    };
    uint32_t fileId = 0x10100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses three new ids, so nothing stored or requested in one can affect the next.
        // The first case has 0x10100 as the old file, 0x10101 as the new one and 0x10102 as the
        // waiting one.
        const uint32_t oldId = fileId++, newId = fileId++, otherId = fileId++;
        const std::string old = AssetDownloadTestContent(12000, oldId);
        const std::string file = AssetDownloadTestEdit(old, newId);
        const std::string other = AssetDownloadTestContent(5000, otherId);
        if (c.storeOld)
            StoreFile(oldId, old);
        // The body is compressed against the old text, but the checksums are those of the finished
        // new file, as they are checked after decoding.
        AssetTestReply delta = AssetTestFileReply(AssetTestCompress(file, old), newId, file);
        delta.checksums = c.deltaChecksums;
        // Keeps the length of the body, so the reply arrives in full and the fault shows only in
        // decoding.
        if (c.deltaCorrupt)
            delta.body = std::string(delta.body.size(), '\xff');
        m_server.Set(AssetTestFilePath(kAssetDownloadTestProgram, oldId, newId), delta);
        // The fallback needs this reply; the delta path alone never delivers the file in these
        // cases.
        ServeFile(newId, file);
        ServeFile(otherId, other);

        // One patch at a time: the first pull queues both items, and the
        // second waits while the delta runs.
        AssetDownloadConfigure(true);
        CLogCatcher log;
        CAssertCatcher asserts;
        CAssetDownloadTestBatch* batch = CAssetDownloadTestBatch::New(
            {{0x6000 + newId, oldId, newId, uint32_t(file.size())}}, m_async);
        CAssetDownloadTestBatch* waiting = CAssetDownloadTestBatch::New(
            {{0x6000 + otherId, 0, otherId, uint32_t(other.size())}}, m_async);
        // Order matters: the delta has to be pulled first, with the other item left pending behind
        // it.
        AssetDownloadAddBatch(batch);
        AssetDownloadAddBatch(waiting);
        ASSERT_TRUE(RunUntilIdle());

        // The failed delta is not an outcome for the batch. It hears only about the whole-file
        // download that replaces it.
        EXPECT_TRUE(batch->IsComplete());
        EXPECT_FALSE(batch->IsFailed());
        EXPECT_TRUE(waiting->IsComplete());
        EXPECT_EQ(Stored(newId), file);
        EXPECT_EQ(Stored(otherId), other);
        // One line per patch, even where the delta was requested several times before it was given
        // up.
        EXPECT_EQ(AssetDownloadTestLinesWith(log, "Falling back to full file-download"), 1u);
        char line[80];
        // The line names the base id and the file id with eight hex digits each; in the first case
        // it ends in 0x00016101:0x00010101.
        snprintf(line, sizeof(line), "Falling back to full file-download for 0x%08x:0x%08x",
                 0x6000 + newId, newId);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, TestWiden(line)));
        const int fallbackRequest = RequestIndex(AssetDownloadTestCompressedPath(newId));
        const int waitingRequest = RequestIndex(AssetDownloadTestCompressedPath(otherId));
        // RequestIndex answers -1 for a path never requested, which would also be less than the
        // waiting index. This check rules that out before the order is compared.
        EXPECT_GE(fallbackRequest, 0);
        EXPECT_LT(fallbackRequest, waitingRequest);
        EXPECT_EQ(batch->events, std::vector<std::string>{"done " + std::to_string(newId)});
        EXPECT_EQ(asserts.Count(), 0u);
        batch->Release();
        waiting->Release();
    }
}

// The reply carries two checksums: one over the file, and one that continues it over the file id.
// Either CRC-32 or CRC-32C is accepted, but both values must fit the same kind.
TEST_F(AssetDownloadTest, FileIsCommittedOnlyWhenTheReplyChecksumsAcceptIt) {
    struct Case {
        const char* name;
        bool checksums;
        bool crc32;       // CRC-32 instead of CRC-32C
        uint32_t extFlip;  // bits flipped in the second checksum
        bool committed;
    };
    const Case cases[] = {
        {"no checksum headers", false, false, 0, false},
        {"CRC-32C pair", true, false, 0, true},
        {"CRC-32 pair", true, true, 0, true},
        {"CRC-32 with a wrong continuation", true, true, 1, false},
        {"CRC-32C with a wrong continuation", true, false, 0x80000000, false},
    };
    uint32_t fileId = 0x10200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = fileId++;
        const std::string file = AssetDownloadTestContent(9000, id);
        // The id as four bytes, lowest first: 0x10200 becomes 00 02 01 00. The order has to match
        // the one the downloader uses for the second checksum.
        const uint8_t idBytes[4] = {uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)};
        AssetTestReply reply = AssetTestFileReply(AssetTestCompress(file), id, file);
        reply.checksums = c.checksums;
        if (c.crc32) {
            reply.crcRaw = CrcCompute(0, file.data(), file.size());
            // Starts from the first checksum, so the result covers the file and then its id.
            // Correct content sent under another file's id would fail here.
            reply.crcExt = CrcCompute(reply.crcRaw, idBytes, sizeof(idBytes));
        }
        // A flip of 0 leaves the checksum as it is. The failing cases change a single bit, the
        // lowest or the highest.
        reply.crcExt ^= c.extFlip;
        m_server.Set(AssetDownloadTestCompressedPath(id), reply);

        CLogCatcher log;
        CAssetDownloadTestBatch* batch = Download({{0x7000 + id, 0, id, uint32_t(file.size())}});

        // With one item, the batch is either complete or failed, so the two checks are opposites.
        EXPECT_EQ(batch->IsComplete(), c.committed);
        EXPECT_EQ(batch->IsFailed(), !c.committed);
        EXPECT_EQ(Stored(id), c.committed ? file : std::string());
        // A refused reply is fetched again as often as a failed request.
        const unsigned attempts = c.committed ? 1 : 1 + Asset::kPatchDownloadRetries;
        // Each refused reply logs one line and leads to one request, up to six in all; an accepted
        // one needs a single request and logs nothing.
        EXPECT_EQ(AssetDownloadTestLinesWith(log, "Patch-verify failed for"), c.committed ? 0u : attempts);
        EXPECT_EQ(m_server.Requests(AssetDownloadTestCompressedPath(id)), attempts);
        batch->Release();
    }
    // Two of the five cases are accepted and three refused. The counters go up once per patch, not
    // once per attempt.
    EXPECT_EQ(Grown(ASSET_STAT_SUCCEEDED), 2u);
    EXPECT_EQ(Grown(ASSET_STAT_FAILED), 3u);
}

// Sizes from a manifest that do not fit the reply fail the item without an
// assertion or a crash.
TEST_F(AssetDownloadTest, ItemSizeThatDoesNotFitTheReplyFailsTheItem) {
    struct Case {
        const char* name;
        size_t fileBytes;
        uint32_t itemSize;
        bool incompressible;
        const char* line;
        unsigned attempts;  // a body that does not decode is fetched again
    };
    // The first try and five retries, six in all.
    const unsigned retried = 1 + Asset::kPatchDownloadRetries;
    // The third field is the size the item claims, the second the real size of the file. In the
    // last case the download arrives once, then the buffer cannot be allocated, and fetching again
    // would not help.
    const Case cases[] = {
        {"size too small", 20000, 10000, false, "Patch-decompress failed for", retried},
        {"size too large", 20000, 40000, false, "Patch-decompress failed for", retried},
        // A reply longer than the file is refused before it is kept, on
        // every try.
        {"stored body longer than the size", 20000, 10000, true,
         "with error 11:0:0:0 (error:product:module:line)", retried},
        // Beyond the default arena's whole capacity, the buffer comes from
        // the system heap and the body is decoded (and found short).
        {"size beyond the default arena", 20000, 0x18000000, false, "Patch-decompress failed for",
         retried},
        {"size beyond any allocation", 20000, 0x7FFFFFFF, false, "Patch could not allocate", 1},
    };
    uint32_t fileId = 0x10300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = fileId++;
        std::string file = AssetDownloadTestContent(c.fileBytes, id);
        // Noise does not shrink, so the body sent stays longer than the claimed 10000 bytes.
        // Compressed text would be shorter than that and fail only later, in decoding.
        if (c.incompressible) {
            const std::vector<uint8_t> noise = Noise(c.fileBytes, id);
            file.assign(noise.begin(), noise.end());
        }
        ServeFile(id, file);

        CLogCatcher log;
        CAssertCatcher asserts;
        CAssetDownloadTestBatch* batch = Download({{0x7000 + id, 0, id, c.itemSize}});

        EXPECT_TRUE(batch->IsFailed());
        EXPECT_EQ(Stored(id), std::string());
        // Each attempt logs the expected line once, so the number of lines and the number of
        // requests agree.
        EXPECT_EQ(AssetDownloadTestLinesWith(log, c.line), c.attempts);
        EXPECT_EQ(m_server.Requests(AssetDownloadTestCompressedPath(id)), c.attempts);
        EXPECT_EQ(asserts.Count(), 0u);
        // A patch that fails has to give back its reservation too, or later items would find less
        // of the budget left.
        EXPECT_EQ(AssetDownloadTestStats()[ASSET_STAT_MEMORY_RESERVED], 0u);
        batch->Release();
    }
}

TEST_F(AssetDownloadTest, SixFailedDownloadsFailThePatch) {
    AssetTestReply error;
    // An error status with no usable body: each request fails in the download step, before
    // anything is decoded.
    error.status = 500;
    m_server.Set(AssetDownloadTestCompressedPath(0x10400), error);
    CLogCatcher log;
    CAssetDownloadTestBatch* batch = Download({{0x5400, 0, 0x10400, 1000}});

    EXPECT_TRUE(batch->IsFailed());
    EXPECT_FALSE(batch->IsComplete());
    // Six failed requests end in one event; the retries in between are not reported to the batch.
    // 0x10400 is 66560.
    EXPECT_EQ(batch->events, std::vector<std::string>{"failed 66560"});
    EXPECT_EQ(m_server.Requests(AssetDownloadTestCompressedPath(0x10400)), 6u);
    const std::vector<std::u16string> lines = AssetDownloadTestLinesWithText(log, "Download failed for");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines.front().find(u"Download failed for 0x00005400:0x00000000->0x00010400 with error "),
              std::u16string::npos);
    // The number is what remains after the failure being logged, so the six lines count from 5
    // down to 0.
    EXPECT_NE(lines.front().find(u"(error:product:module:line) [tries left: 5]"), std::u16string::npos);
    EXPECT_NE(lines.back().find(u"[tries left: 0]"), std::u16string::npos);
    // This was a whole-file download already, so there is nothing left to fall back to.
    EXPECT_EQ(AssetDownloadTestLinesWith(log, "Falling back"), 0u);
    EXPECT_EQ(Grown(ASSET_STAT_FAILED), 1u);
    EXPECT_EQ(Grown(ASSET_STAT_SUCCEEDED), 0u);
    batch->Release();
}

TEST_F(AssetDownloadTest, DownloadDroppedMidBodyIsRetried) {
    const std::string file = AssetDownloadTestContent(40000, 5);
    ServeFile(0x10500, file);
    AssetTestReply dropped = AssetTestFileReply(AssetTestCompress(file), 0x10500, file);
    // The connection ends after half of the body, so the first request has delivered some bytes
    // when it fails.
    dropped.dropAfter = dropped.body.size() / 2;
    // This reply is used for one request; the next gets the complete one set by ServeFile.
    m_server.SetOnce(AssetDownloadTestCompressedPath(0x10500), dropped);
    CLogCatcher log;
    CAssetDownloadTestBatch* batch = Download({{0x5500, 0, 0x10500, uint32_t(file.size())}});

    EXPECT_TRUE(batch->IsComplete());
    EXPECT_EQ(Stored(0x10500), file);
    EXPECT_EQ(m_server.Requests(AssetDownloadTestCompressedPath(0x10500)), 2u);
    const std::vector<std::u16string> lines = AssetDownloadTestLinesWithText(log, "Download failed for");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(u"[tries left: 5]"), std::u16string::npos);
    AssetDownloadProgress progress;
    batch->GetProgress(&progress);
    // Not an exact match: bytes that arrived before the cut stay counted, and the retry adds the
    // whole body again. Batch and global counter must still agree.
    EXPECT_GE(progress.bytes, AssetTestCompress(file).size());
    EXPECT_EQ(Grown(ASSET_STAT_BYTES_RECEIVED), progress.bytes);
    batch->Release();
}

// A body that does not decode, fails its checksums or comes without them is
// fetched again, as a cut or failed request is: three such replies and then
// a sound one store the file. A delta is retried the same way before it
// falls back to the whole file.
TEST_F(AssetDownloadTest, RejectedBodiesAreFetchedAgainLikeFailedRequests) {
    for (const bool delta : {false, true}) {
        SCOPED_TRACE(delta ? "delta" : "whole file");
        // The whole-file pass has source id 0 and file id 0x10550; the delta pass goes from
        // 0x10560 to 0x10561.
        const uint32_t oldId = delta ? 0x10560 : 0, id = delta ? 0x10561 : 0x10550;
        const std::string old = AssetDownloadTestContent(30000, 0x10560);
        const std::string file = AssetDownloadTestEdit(old, id);
        if (delta)
            StoreFile(oldId, old);
        const std::string path = delta ? AssetTestFilePath(kAssetDownloadTestProgram, oldId, id)
                                       : AssetDownloadTestCompressedPath(id);
        const AssetTestReply sound = AssetTestFileReply(
            delta ? AssetTestCompress(file, old) : AssetTestCompress(file), id, file);
        AssetTestReply undecodable = sound;
        // The same length as the good body, so the transfer succeeds and only the decoding fails.
        undecodable.body.assign(sound.body.size(), '\xff');
        AssetTestReply wrongChecksum = sound;
        // One wrong bit in the second checksum: the body decodes and the file is right, but it
        // must still be refused.
        wrongChecksum.crcExt ^= 1;
        AssetTestReply noChecksums = sound;
        noChecksums.checksums = false;
        // The lasting reply; the three one-time replies set next are used up before it is reached.
        m_server.Set(path, sound);
        for (const AssetTestReply& rejected : {undecodable, wrongChecksum, noChecksums})
            m_server.SetOnce(path, rejected);

        CLogCatcher log;
        CAssertCatcher asserts;
        // The base id follows the file id: 0x5550 in the first pass and 0x5561 in the second.
        CAssetDownloadTestBatch* batch =
            Download({{0x5550 + id - 0x10550, oldId, id, uint32_t(file.size())}});

        EXPECT_TRUE(batch->IsComplete());
        EXPECT_EQ(batch->events, std::vector<std::string>{"done " + std::to_string(id)});
        EXPECT_EQ(Stored(id), file);
        // Three refused replies and the good one.
        EXPECT_EQ(m_server.Requests(path), 4u);
        // In the delta pass this counts a different path from the one above and shows that no
        // whole file was fetched; in the other pass it is the same path.
        EXPECT_EQ(m_server.Requests(AssetDownloadTestCompressedPath(id)), delta ? 0u : 4u);
        const std::vector<std::u16string> lines =
            AssetDownloadTestLinesWithText(log, "brought an unusable file");
        // The three failures leave 5, 4 and 3 tries, so rejected bodies use up the same allowance
        // as failed requests.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NE(lines[0].find(u"[tries left: 5]"), std::u16string::npos);
        EXPECT_NE(lines[2].find(u"[tries left: 3]"), std::u16string::npos);
        EXPECT_EQ(AssetDownloadTestLinesWith(log, "Falling back"), 0u);
        EXPECT_EQ(asserts.Count(), 0u);
        batch->Release();
    }
}

// Cancelling a patch at its CPU step: a job still queued is taken off the
// queue; a job the worker has taken runs to its end. Either way the patch
// ends cancelled, not failed, and commits nothing.
TEST_F(AssetDownloadTest, CancelAtTheCpuStepEndsAsCancelled) {
    for (const bool jobTaken : {false, true}) {
        SCOPED_TRACE(jobTaken ? "job taken by the worker" : "job still queued");
        const uint32_t id = jobTaken ? 0x10601 : 0x10600;
        const std::string file = AssetDownloadTestContent(15000, id);
        ServeFile(id, file);
        CAssetDownloadTestBatch* batch = CAssetDownloadTestBatch::New({}, m_async);
        // The patch is driven directly here, without the downloader, so it gets a counter array of
        // the test's own. The capacity has to be filled in, as it would otherwise be zero.
        uint64_t stats[ASSET_STATS] = {};
        stats[METRIC_MEMORY_CAPACITY] = kAssetDownloadTestCapacity;
        const AssetDownloadItem item{0x5600, 0, id, uint32_t(file.size())};

        AssetDownloadTestGate gate;
        // Closed before the patch starts, so its first CPU job is certain to stay in the queue
        // until the test decides otherwise.
        gate.Close();
        Asset::CPatchBase* patch = Asset::PatchCreate(false);
        Asset::PatchStart(patch, item, m_async, batch, stats, 0);
        // The link at the head stands for the current step. It is only compared later, as a
        // changed head means that the download is over and the next step has queued its job.
        Asset::PatchWorkLink* download = patch->m_work.Head();
        // The download completes and the next step queues its job.
        ASSERT_TRUE(TestWaitUntil("the patch to reach its CPU step", [&] {
            EXPECT_FALSE(Asset::PatchAdvance(patch));
            return patch->m_work.Head() != download;
        }));
        if (jobTaken) {
            // Lets the worker run the patch's job to its end before the cancel, while the patch
            // itself has not been advanced and does not know about it.
            gate.Open();
            ASSERT_TRUE(AssetDownloadTestDrainWorker());
        }
        Asset::PatchCancel(patch);
        // A job still queued can be withdrawn, so the cancel ends the patch at once. A job already
        // taken cannot, so the patch stays running until the next advance picks up the result.
        EXPECT_EQ(patch->m_state, jobTaken ? Asset::PATCH_STATE_RUNNING : Asset::PATCH_STATE_FAILED);
        EXPECT_TRUE(Asset::PatchAdvance(patch));
        EXPECT_EQ(patch->m_state, Asset::PATCH_STATE_FAILED);
        // In the queued case the worker is still inside the gate; it has to leave before the gate
        // and the patch are destroyed. In the other case the gate is open already and the drain
        // finds nothing to wait for.
        gate.Open();
        ASSERT_TRUE(AssetDownloadTestDrainWorker());
        delete patch;

        EXPECT_EQ(batch->events, std::vector<std::string>{"cancelled " + std::to_string(id)});
        // A cancelled patch counts as failed in the statistics, though the batch is told that it
        // was cancelled.
        EXPECT_EQ(stats[ASSET_STAT_FAILED], 1u);
        EXPECT_EQ(Stored(id), std::string());
        batch->Release();
    }
}

TEST_F(AssetDownloadTest, StopCancelsRunningAndPendingItems) {
    AssetTestReply held;
    // A held reply is not sent until ReleaseHeld, so the request stays open and the body, which
    // could not be decoded, does not matter.
    held.held = true;
    held.body = "never decoded";
    m_server.Set(AssetDownloadTestCompressedPath(0x10700), held);
    m_server.Set(AssetDownloadTestCompressedPath(0x10701), held);
    // One patch at a time, so the second item has to stay pending while the first is held.
    AssetDownloadConfigure(true);
    CAssetDownloadTestBatch* batch =
        CAssetDownloadTestBatch::New({{0x5700, 0, 0x10700, 100}, {0x5701, 0, 0x10701, 100}}, m_async);
    AssetDownloadAddBatch(batch);
    ASSERT_TRUE(AdvanceUntil("the first item to be requested",
                             [&] { return m_server.Requests(AssetDownloadTestCompressedPath(0x10700)) == 1; }));
    AssetDownloadAdvance();
    EXPECT_EQ(AssetDownloadTestStats()[ASSET_STAT_PENDING], 1u);

    // Stops while the reply is still held: the running request must be given up without an answer
    // from the server.
    AssetDownloadStop();
    m_server.ReleaseHeld();

    EXPECT_GT(AssetDownloadTestStats()[ASSET_STAT_STOP_TIME], 0u);
    EXPECT_EQ(AssetDownloadTestStats()[ASSET_STAT_PENDING], 0u);
    EXPECT_EQ(AssetDownloadTestStats()[ASSET_STAT_RUNNING], 0u);
    // Only the running item is reported, 0x10700 being 67328. The pending one is dropped without
    // an event, so a batch cannot count on one outcome per item after a stop.
    EXPECT_EQ(batch->events, std::vector<std::string>{"cancelled 67328"});
    EXPECT_TRUE(batch->IsFailed());
    // The running item and the downloader have both let go of the batch; the test's reference is
    // left.
    EXPECT_EQ(batch->GetRefCount(), 1u);
    EXPECT_TRUE(AssetDownloadAdvance());
    batch->Release();
}

// A delta cancelled while it downloads ends cancelled: it is not handed on
// as a whole-file download.
TEST_F(AssetDownloadTest, StoppedDeltaIsNotFetchedAgainWhole) {
    const std::string old = AssetDownloadTestContent(20000, 0x10710);
    const std::string file = AssetDownloadTestEdit(old, 0x10711);
    StoreFile(0x10710, old);
    // The whole file is available, so a wrong fallback would work and show up as a request and a
    // stored file below.
    ServeFile(0x10711, file);
    AssetTestReply held = AssetTestFileReply(AssetTestCompress(file, old), 0x10711, file);
    held.held = true;
    const std::string deltaPath = AssetTestFilePath(kAssetDownloadTestProgram, 0x10710, 0x10711);
    m_server.Set(deltaPath, held);
    CLogCatcher log;
    CAssetDownloadTestBatch* batch =
        CAssetDownloadTestBatch::New({{0x5711, 0x10710, 0x10711, uint32_t(file.size())}}, m_async);
    AssetDownloadAddBatch(batch);
    ASSERT_TRUE(AdvanceUntil("the delta to be requested",
                             [&] { return m_server.Requests(deltaPath) == 1; }));

    // The delta has been requested but not answered, so it ends by the cancel and not by a
    // failure, which is what would start a fallback.
    AssetDownloadStop();
    m_server.ReleaseHeld();

    EXPECT_EQ(batch->events, std::vector<std::string>{"cancelled 67345"});
    EXPECT_EQ(m_server.Requests(AssetDownloadTestCompressedPath(0x10711)), 0u);
    EXPECT_EQ(AssetDownloadTestLinesWith(log, "Falling back"), 0u);
    EXPECT_EQ(Stored(0x10711), std::string());
    EXPECT_EQ(AssetDownloadTestStats()[ASSET_STAT_PENDING], 0u);
    batch->Release();
}

TEST_F(AssetDownloadTest, TwoBatchesAreServedOneItemEachPerPull) {
    std::vector<std::string> journal;
    std::vector<AssetDownloadItem> items[2];
    std::vector<std::string> expected;
    for (uint32_t i = 0; i < 100; ++i) {
        for (uint32_t b = 0; b < 2; ++b) {
            // Batch A has ids from 0x20000, batch B from 0x21000; the last of B is 0x21063 with
            // 299 bytes. Sizes and contents differ, so files that were mixed up would be noticed.
            const uint32_t id = 0x20000 + b * 0x1000 + i;
            const std::string file = AssetDownloadTestContent(200 + i, id);
            ServeFile(id, file);
            items[b].push_back({id - 0x10000, 0, id, uint32_t(file.size())});
            // The expected order alternates: A's first item, B's first, A's second, and so on.
            // Each batch gives one item per round, so a long batch cannot hold up the other.
            expected.push_back(std::string(b ? "B" : "A") + " next " + std::to_string(id));
        }
    }
    CAssetDownloadTestBatch* first = CAssetDownloadTestBatch::New(items[0], m_async, &journal, "A");
    CAssetDownloadTestBatch* second = CAssetDownloadTestBatch::New(items[1], m_async, &journal, "B");
    AssetDownloadAddBatch(first);
    AssetDownloadAddBatch(second);
    ASSERT_TRUE(RunUntilIdle());

    // The journal records hand-outs, not completions, so the order is fixed even though the
    // downloads may finish in another one.
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(first->IsComplete());
    EXPECT_TRUE(second->IsComplete());
    EXPECT_EQ(Stored(0x20000 + 0x1000 + 99), AssetDownloadTestContent(299, 0x20000 + 0x1000 + 99));
    EXPECT_EQ(Grown(ASSET_STAT_SUCCEEDED), 200u);
    // Both batches were released once they had nothing more.
    EXPECT_EQ(first->GetRefCount(), 1u);
    EXPECT_EQ(second->GetRefCount(), 1u);
    first->Release();
    second->Release();
}

TEST_F(AssetDownloadTest, CapacityOneKeepsTheSecondItemPendingUntilTheFirstIsDone) {
    const std::string one = AssetDownloadTestContent(3000, 1);
    const std::string two = AssetDownloadTestContent(3000, 2);
    ServeFile(0x10801, one);
    ServeFile(0x10802, two);
    AssetTestReply held = AssetTestFileReply(AssetTestCompress(one), 0x10801, one);
    held.held = true;
    // Replaces the reply that ServeFile set for the first file with the same one held back.
    m_server.Set(AssetDownloadTestCompressedPath(0x10801), held);
    AssetDownloadConfigure(true);
    CAssetDownloadTestBatch* batch = CAssetDownloadTestBatch::New(
        {{0x5801, 0, 0x10801, uint32_t(one.size())}, {0x5802, 0, 0x10802, uint32_t(two.size())}},
        m_async);
    std::vector<unsigned> secondRequestsAtDone;
    // Notes how often the second file had been requested at the moment each item finishes, which a
    // check after the run could no longer tell.
    batch->onDone = [&](const AssetDownloadItem&) {
        secondRequestsAtDone.push_back(m_server.Requests(AssetDownloadTestCompressedPath(0x10802)));
    };
    AssetDownloadAddBatch(batch);
    ASSERT_TRUE(AdvanceUntil("the first item to be requested",
                             [&] { return m_server.Requests(AssetDownloadTestCompressedPath(0x10801)) == 1; }));
    // Extra passes give the downloader a chance to start the second item too early; it must stay
    // busy with the first.
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_FALSE(AssetDownloadAdvance());
    const std::vector<uint64_t> stats = AssetDownloadTestStats();
    EXPECT_EQ(stats[ASSET_STAT_RUNNING], 1u);
    EXPECT_EQ(stats[ASSET_STAT_PENDING], 1u);
    EXPECT_EQ(stats[ASSET_STAT_RUNNING_CAPACITY], 1u);

    m_server.ReleaseHeld();
    ASSERT_TRUE(RunUntilIdle());
    // No request for the second file when the first finished, and one when the second itself
    // finished.
    EXPECT_EQ(secondRequestsAtDone, (std::vector<unsigned>{0, 1}));
    EXPECT_TRUE(batch->IsComplete());
    EXPECT_EQ(Stored(0x10802), two);
    batch->Release();
}

TEST_F(AssetDownloadTest, RemovedBatchStillHearsFromItsRunningItems) {
    std::vector<AssetDownloadItem> items;
    // Both replies are held, so neither item can finish before the batch is removed.
    for (uint32_t id : {0x10901u, 0x10902u}) {
        const std::string file = AssetDownloadTestContent(4000, id);
        AssetTestReply held = AssetTestFileReply(AssetTestCompress(file), id, file);
        held.held = true;
        m_server.Set(AssetDownloadTestCompressedPath(id), held);
        items.push_back({id - 0x1000, 0, id, uint32_t(file.size())});
    }
    CAssetDownloadTestBatch* batch = CAssetDownloadTestBatch::New(items, m_async);
    AssetDownloadAddBatch(batch);
    // Items are handed out in order, so a request for the second shows that both have been
    // started. Removing the batch earlier could leave one never pulled.
    ASSERT_TRUE(AdvanceUntil("both items to be requested", [&] {
        return m_server.Requests(AssetDownloadTestCompressedPath(0x10902)) == 1;
    }));
    // Removal stops further pulls from the batch but does not cancel what it has handed out.
    AssetDownloadRemoveBatch(batch);
    m_server.ReleaseHeld();
    ASSERT_TRUE(RunUntilIdle());

    std::vector<std::string> events = batch->events;
    // The two downloads run side by side and may finish in either order, so the events are sorted
    // before the comparison.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"done 67841", "done 67842"}));
    EXPECT_TRUE(batch->IsComplete());
    EXPECT_EQ(batch->GetRefCount(), 1u);
    batch->Release();
}

// An item whose memory cost is above the whole budget starts only when no
// other patch runs, and nothing starts beside it; the parameter: whether the
// big item comes first. Each case has a server of its own, as the replies it
// holds stay released once released.
class AssetDownloadAloneTest : public AssetDownloadTest,
                               public ::testing::WithParamInterface<bool> {};

TEST_P(AssetDownloadAloneTest, ItemAboveTheMemoryCapacityRunsAlone) {
    const bool bigFirst = GetParam();
    // Different ids for the two parameters: 0x10a00 and 0x10a01 with the big item first, 0x10a10
    // and 0x10a11 with the small one first.
    const uint32_t bigId = bigFirst ? 0x10a00 : 0x10a10;
    const uint32_t smallId = bigId + 1;
    const std::string small = AssetDownloadTestContent(2000, smallId);
    ServeFile(smallId, small);
    AssetTestReply missing;
    // The big file never has to exist: its request is held to keep the patch running and then
    // fails with 404.
    missing.status = 404;
    missing.held = true;
    m_server.Set(AssetDownloadTestCompressedPath(bigId), missing);
    AssetTestReply heldSmall = AssetTestFileReply(AssetTestCompress(small), smallId, small);
    heldSmall.held = true;
    m_server.Set(AssetDownloadTestCompressedPath(smallId), heldSmall);

    CLogCatcher log;
    CAssertCatcher asserts;
    // The claimed size is 50 MiB. A whole-file patch reserves at least three times that, 150 MiB,
    // which is more than the capacity of 128 MiB.
    CAssetDownloadTestBatch* big =
        CAssetDownloadTestBatch::New({{bigId - 0x1000, 0, bigId, 50u << 20}}, m_async);
    CAssetDownloadTestBatch* little =
        CAssetDownloadTestBatch::New({{smallId - 0x1000, 0, smallId, uint32_t(small.size())}}, m_async);
    // The order of registration decides which item is pulled first, and so which one has to wait.
    AssetDownloadAddBatch(bigFirst ? big : little);
    AssetDownloadAddBatch(bigFirst ? little : big);
    const uint32_t firstId = bigFirst ? bigId : smallId;
    const uint32_t secondId = bigFirst ? smallId : bigId;
    ASSERT_TRUE(AdvanceUntil("the first item to be requested", [&] {
        return m_server.Requests(AssetDownloadTestCompressedPath(firstId)) == 1;
    }));
    // There is room for more patches at the normal setting, so only the memory rule can keep the
    // second item from starting in these passes.
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_FALSE(AssetDownloadAdvance());
    EXPECT_EQ(m_server.Requests(AssetDownloadTestCompressedPath(secondId)), 0u);
    const std::vector<uint64_t> stats = AssetDownloadTestStats();
    EXPECT_EQ(stats[ASSET_STAT_RUNNING], 1u);
    EXPECT_EQ(stats[ASSET_STAT_PENDING], 1u);
    // The reservation is cut to the capacity, 134217728 bytes, instead of the larger real cost.
    // With the small item first, the amount is that item's own and is not checked.
    if (bigFirst) {
        EXPECT_EQ(stats[ASSET_STAT_MEMORY_RESERVED], kAssetDownloadTestCapacity);
    }

    m_server.ReleaseHeld();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(big->IsFailed());
    EXPECT_TRUE(little->IsComplete());
    // The small file arrives at the first try. The big one is requested six times, as a 404 is
    // retried like other failures.
    EXPECT_EQ(m_server.Requests(AssetDownloadTestCompressedPath(secondId)),
              bigFirst ? 1u : 6u);
    // Logged once for the item and not again for its retries.
    EXPECT_EQ(AssetDownloadTestLinesWith(log, "exceeds the patch memory budget"), 1u);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(AssetDownloadTestStats()[ASSET_STAT_MEMORY_RESERVED], 0u);
    big->Release();
    little->Release();
}

INSTANTIATE_TEST_SUITE_P(AssetDownloadTest, AssetDownloadAloneTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "BigItemFirst" : "SmallItemFirst";
                         });

// Local.dat holds the executable under its base id, linked to the version
// stored; that version is the source of a delta unless it was dropped.
TEST_F(AssetDownloadTest, ExecutableIsDownloadedUnlessLocalDatHoldsItAtTheExpectedSize) {
    const uint32_t exeBase = 4098, curExe = 0x30002, newExe = 0x30003;
    const std::string current = AssetDownloadTestContent(7000, curExe);
    IArchiveOperation* write = nullptr;
    // Stores the file under its version id and links the base id to it, the state in which the
    // executable is looked up.
    m_async->WriteFile(exeBase, curExe, 0, uint32_t(current.size()), current.data(), &write,
                       nullptr);
    ASSERT_TRUE(ArchiveOpWait(write));
    write->Release();
    // Comes after the write has finished, so the local archive is set up with the executable
    // already in it.
    MultiArchiveLocalInitialize(m_async, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);

    struct Case {
        const char* name;
        uint32_t fileId;
        uint32_t size;
        bool download;
        bool sizeLine;
        uint32_t source;
    };
    const uint32_t size = uint32_t(current.size());
    // The order matters. The last case deletes the stored copy because of its size, 7000 instead
    // of 7001, so the cases that need the copy come first. With the copy gone, that case has no
    // source for a delta and gives 0.
    const Case cases[] = {
        {"stored at the expected size", curExe, size, false, false, 0},
        {"a newer version", newExe, 9000, true, false, curExe},
        {"stored at another size", curExe, size + 1, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        IAssetDownloadBatch* batch = nullptr;
        // The return value tells whether a download is needed; if not, the batch pointer stays
        // null and there is nothing to release.
        EXPECT_EQ(AssetDownloadExe(exeBase, c.fileId, c.size, &batch), c.download);
        char line[96];
        // In the last case this gives "[0x00030002] Existing exe in archive has size 7000
        // (expected 7001)."
        snprintf(line, sizeof(line), "[0x%08x] Existing exe in archive has size %u (expected %u).",
                 c.fileId, size, c.size);
        EXPECT_EQ(log.Saw(LOG_SEVERITY_ERROR, TestWiden(line)), c.sizeLine);
        EXPECT_EQ(batch != nullptr, c.download);
        if (!batch)
            continue;
        AssetDownloadItem item{};
        IArchiveAsync* archive = nullptr;
        ASSERT_TRUE(batch->GetNext(&item, &archive));
        EXPECT_EQ(archive, m_async);
        EXPECT_EQ(item.baseId, exeBase);
        EXPECT_EQ(item.srcFileId, c.source);
        EXPECT_EQ(item.fileId, c.fileId);
        EXPECT_EQ(item.size, c.size);
        // A single item per executable. The refused call leaves the archive pointer alone, so the
        // one reference from the first call is released once below.
        EXPECT_FALSE(batch->GetNext(&item, &archive));
        archive->Release();
        // AssetDownloadExe has registered the batch with the downloader and returned a reference.
        // It is removed before any advance, so nothing is fetched; the remaining reference is the
        // test's.
        AssetDownloadRemoveBatch(batch);
        EXPECT_EQ(batch->GetRefCount(), 1u);
        batch->Release();
    }
    // The copy of the wrong size was deleted from the archive.
    IArchiveOperation* sequence = nullptr;
    // The deletion is only queued by then. The sequence operation completes after the operations
    // queued before it, so the reads below see its effect.
    m_async->Sequence(&sequence, nullptr);
    ASSERT_TRUE(ArchiveOpWait(sequence));
    sequence->Release();
    EXPECT_EQ(Stored(curExe), std::string());
    // The base id was linked to the deleted version, so it no longer leads to any content.
    EXPECT_EQ(Stored(exeBase), std::string());
    MultiArchiveShutdown();
}

TEST(AssetDownloadBatchTest, BatchesHandOutTheirItemsAndCountOutcomes) {
    const AssetDownloadItem a{1, 0, 11, 100}, b{2, 0, 12, 200};
    TFArray<AssetDownloadItem> items;
    items.Add(a);
    items.Add(b);
    auto* batch = new CDownloadBatch(&items, nullptr);
    // The items were swapped into the batch, not copied.
    EXPECT_EQ(items.Count(), 0u);
    AssetDownloadItem item{};
    // A pointer that is neither null nor usable, to show that GetNext writes null for a batch
    // without an archive instead of leaving the output as it was.
    IArchiveAsync* archive = reinterpret_cast<IArchiveAsync*>(1);
    ASSERT_TRUE(batch->GetNext(&item, &archive));
    EXPECT_EQ(item.fileId, 11u);
    EXPECT_EQ(archive, nullptr);
    ASSERT_TRUE(batch->GetNext(&item, &archive));
    EXPECT_EQ(item.fileId, 12u);
    EXPECT_FALSE(batch->GetNext(&item, &archive));
    // Bytes from different items go into one sum: 40 + 2 = 42.
    batch->OnBytesReceived(a, 40);
    batch->OnBytesReceived(b, 2);
    batch->OnFileDone(a);
    EXPECT_FALSE(batch->IsComplete());
    batch->OnFileDone(b);
    EXPECT_TRUE(batch->IsComplete());
    EXPECT_FALSE(batch->IsFailed());
    AssetDownloadProgress progress{};
    batch->GetProgress(&progress);
    EXPECT_EQ(progress.bytes, 42u);
    EXPECT_EQ(progress.filesDone, 2u);
    EXPECT_EQ(progress.filesTotal, 2u);
    // A late cancel sets the failure flag without lowering the done count, so this batch is then
    // both complete and failed. Callers have to ask for both.
    batch->OnFileCancelled(a);
    EXPECT_TRUE(batch->IsFailed());
    batch->Release();

    auto* single = new Asset::CSingleFileBatch(a, nullptr);
    ASSERT_TRUE(single->GetNext(&item, &archive));
    EXPECT_EQ(item.baseId, 1u);
    EXPECT_FALSE(single->GetNext(&item, &archive));
    single->GetProgress(&progress);
    // A single file that was handed out but has not ended counts as 0 of 1.
    EXPECT_EQ(progress.filesDone, 0u);
    EXPECT_EQ(progress.filesTotal, 1u);
    single->OnFileDone(a);
    EXPECT_TRUE(single->IsComplete());
    single->GetProgress(&progress);
    EXPECT_EQ(progress.filesDone, 1u);
    // The single-file batch keeps one state and not two flags, so the last outcome replaces the
    // earlier one and the batch is no longer complete.
    single->OnFileFailed(a);
    EXPECT_TRUE(single->IsFailed());
    EXPECT_FALSE(single->IsComplete());
    single->Release();
}

TEST(AssetDownloadBatchTest, BatchRegisteredTwiceIsReportedAndKeptOnce) {
    TFArray<AssetDownloadItem> items;
    // An empty batch with no archive is enough, as the downloader is never advanced here; only
    // registration is tested.
    auto* batch = new CDownloadBatch(&items, nullptr);
    CAssertCatcher asserts;
    AssetDownloadAddBatch(batch);
    AssetDownloadAddBatch(batch);
    // The second call reports the duplicate and adds neither an entry nor a reference: the count
    // of 2 is the test's reference and the downloader's.
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_batches.IndexOf(batch) == MAX_UNSIGNED"});
    EXPECT_EQ(batch->GetRefCount(), 2u);
    AssetDownloadRemoveBatch(batch);
    EXPECT_EQ(batch->GetRefCount(), 1u);
    // Removing a batch that is no longer registered must not take a reference, or the test's own
    // would be lost and the final Release would hit a deleted object.
    AssetDownloadRemoveBatch(batch);
    EXPECT_EQ(batch->GetRefCount(), 1u);
    batch->Release();
}

}  // namespace AssetDownloadTest
