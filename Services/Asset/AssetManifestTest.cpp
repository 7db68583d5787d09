/*
 * Checks how a build manifest is created, stored, filtered, viewed and searched, with GoogleTest.
 * In most tests records are built into a pack file, saved to bytes, loaded again and filtered, and
 * then queried through the IManifest view, the pack file lookups, or both. The view's index lives
 * in memory, while the pack file lookups read the chunk itself, so tests that ask both check that
 * they agree. Damaged, empty and raw inputs are expected to fail with a null or zero answer. Log
 * catchers compare the exact error lines, and therefore have to exist before the call that logs.
 */
#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/AssetManifestTestUtil.h"

#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Asset::MultiArchive::IManifest;

// Also the search anchor of the patch test, which looks for this word followed by the record count
// 3. The patch helper refuses an image where that pair occurs more than once, so no other data in
// the image may repeat it.
constexpr uint32_t kAssetManifestBuildId = 0xB01DB01D;

using AssetManifestRecords = std::vector<PackAssetManifestRecordV0>;
using AssetManifestStreams = std::vector<PackAssetManifestStreamV0>;
using AssetManifestViewPtr = std::unique_ptr<IManifest>;

// A manifest pack file as it comes out of Local.dat: built, saved, read
// back and filtered.
AssetManifestPackPtr AssetManifestStored(const AssetManifestRecords& records,
                                         const AssetManifestStreams& streams = {}) {
    // With no streams the count is 0 and the pointer may be null, since data() of an empty vector
    // promises nothing else.
    AssetManifestPackPtr built(AssetManifestCreate(kAssetManifestBuildId, records.data(),
                                                   uint32_t(records.size()), streams.data(),
                                                   uint32_t(streams.size())));
    EXPECT_TRUE(built);
    // EXPECT_TRUE records a failure but lets the function go on, so null needs its own way out;
    // callers then see a null pack file.
    if (!built)
        return nullptr;
    AssetManifestPackPtr stored = AssetManifestTestLoad(AssetManifestTestSave(built.get()));
    EXPECT_TRUE(stored);
    if (stored)
        AssetManifestFilter(stored.get());
    return stored;
}

// Null when the chunk can't be locked as the current version. The view takes its own reference to
// the pack file and unlocks the chunk in its destructor, so the view and the caller's pointer may
// go in either order.
AssetManifestViewPtr AssetManifestView(IPackFile* packFile) {
    return AssetManifestViewPtr(ManifestCreate(packFile));
}

// A version-0 'MFST' chunk written by hand, saved and read back.
AssetManifestBytes AssetManifestVersion0Image(const AssetManifestRecords& records) {
    // Root and record array are both allocated here, so the heap has to outlive the write and the
    // save below; it is destroyed after the return value is built.
    NPackFile::CRecordHeap heap(1 << 20);
    auto* root = static_cast<PackAssetManifestV0*>(heap.Alloc(sizeof(PackAssetManifestV0)));
    root->buildId = kAssetManifestBuildId;
    // The heap copy is counted in bytes, the array in records: three records are 36 bytes and a
    // count of 3.
    root->records.Set(static_cast<PackAssetManifestRecordV0*>(heap.Dup(
                          records.data(), unsigned(records.size() * sizeof(records[0])))),
                      uint32_t(records.size()));
    AssetManifestPackPtr packFile(PackFileCreateEmpty(ASSET_MANIFEST_FOURCC));
    // Written with the version 0 definition, so the image has no stream array and has to pass
    // through AssetManifestFilter before a view can lock it.
    EXPECT_TRUE(packFile->WriteChunk(ASSET_MANIFEST_FOURCC, 0, PackAssetManifestV0Def, root));
    return AssetManifestTestSave(packFile.get());
}

// Base ids above the reserved ones (ASSET_RESERVED_BASE_IDS).
const AssetManifestRecords kAssetManifestRecords = {
    {0x10100, 0x5100, 10}, {0x10200, 0x5200, 20}, {0x10300, 0x5300, 30}};

}  // namespace

TEST(AssetManifest, TypeDefinitionsMatchTheRecords) {
    EXPECT_EQ(NPackFile::PackDefSize(PackAssetManifestRecordV0Def), 12u);
    EXPECT_EQ(NPackFile::PackDefSize(PackAssetManifestStreamV0Def), 8u);
    // The build id takes 4 bytes and an array reference 8, which makes 12. Version 1 adds a second
    // array, the streams, and so comes to 20.
    EXPECT_EQ(NPackFile::PackDefSize(PackAssetManifestV0Def), 12u);
    EXPECT_EQ(NPackFile::PackDefSize(PackAssetManifestV1Def), 20u);
    EXPECT_EQ(NPackFile::PackDefSize(PackAssetManifestFileV0Def), 20u);
    EXPECT_EQ(NPackFile::PackDefSize(PackAssetRootManifestV0Def), 12u);
}

TEST(AssetManifest, StoredManifestAnswersEveryRecord) {
    AssetManifestPackPtr packFile = AssetManifestStored(kAssetManifestRecords);
    ASSERT_TRUE(packFile);
    EXPECT_EQ(AssetManifestGetBuildId(packFile.get()), kAssetManifestBuildId);
    AssetManifestViewPtr manifest = AssetManifestView(packFile.get());
    ASSERT_TRUE(manifest);
    // Fatal on a mismatch, because the next line reads record 2 without a check of its own.
    ASSERT_EQ(manifest->GetRecordCount(), 3u);
    EXPECT_EQ(manifest->GetRecords()[2].fileId, 0x5300u);
    for (const PackAssetManifestRecordV0& record : kAssetManifestRecords) {
        uint32_t size = 0, fileId = 0;
        // Starts true, so the false expected below proves that Find wrote it: a new view has every
        // current bit cleared.
        bool current = true;
        EXPECT_TRUE(manifest->Find(record.baseId, &size, &current));
        EXPECT_EQ(size, record.size);
        EXPECT_FALSE(current);
        EXPECT_TRUE(manifest->GetFileId(record.baseId, &fileId));
        EXPECT_EQ(fileId, record.fileId);
        EXPECT_TRUE(manifest->Contains(record.baseId));
    }
    uint32_t size = 7, fileId = 7;
    bool current = false;
    // One step past the last listed id. The lookups report a miss by their return value.
    EXPECT_FALSE(manifest->Find(0x10400, &size, &current));
    EXPECT_FALSE(manifest->GetFileId(0x10400, &fileId));
    EXPECT_FALSE(manifest->Contains(0x10400));
}

TEST(AssetManifest, CurrentBitsAreSetAndClearedPerRecord) {
    // Enough records that the bits span several words.
    AssetManifestRecords records;
    // Record i - 1 holds base id first + i. The ids lie above the reserved ones, so none is
    // dropped and the record positions stay as listed.
    constexpr uint32_t first = 0x10000;
    for (uint32_t i = 1; i <= 100; ++i)
        records.push_back({first + i, 0x1000 + i, i});
    AssetManifestPackPtr packFile = AssetManifestStored(records);
    AssetManifestViewPtr manifest = AssetManifestView(packFile.get());
    ASSERT_TRUE(manifest);
    // The bits sit at the word edges: 33 is record 32, bit 0 of word 1; 64 is record 63, bit 31 of
    // word 1; 65 is record 64, bit 0 of word 2. A wrong shift or word index would show up on a
    // neighbour.
    manifest->SetCurrent(first + 33, true);
    manifest->SetCurrent(first + 64, true);
    manifest->SetCurrent(first + 65, true);
    manifest->SetCurrent(first + 65, false);
    manifest->SetCurrent(first + 5000, true);  // not listed: nothing happens
    // Reads back all 100 records, so a write that strayed to another bit is caught as well as a
    // lost one.
    for (uint32_t i = 1; i <= 100; ++i) {
        uint32_t size = 0;
        bool current = false;
        ASSERT_TRUE(manifest->Find(first + i, &size, &current));
        EXPECT_EQ(current, i == 33 || i == 64) << i;
    }
}

// A base id listed again keeps only its later record: the earlier ones are
// left out of the record array (which the preparer compares and downloads
// from), with one line, and the pack file lookup answers the same record.
TEST(AssetManifest, BaseIdListedTwiceKeepsTheLaterRecord) {
    // Has to precede the view, whose constructor writes the line while it indexes the records.
    CLogCatcher log;
    const AssetManifestRecords records = {{10000, 200000, 1}, {20000, 2001, 2},
                                          {10000, 100001, 3}, {10000, 100002, 4},
                                          {20000, 2002, 5},   {10000, 100003, 6}};
    AssetManifestPackPtr packFile = AssetManifestStored(records);
    AssetManifestViewPtr manifest = AssetManifestView(packFile.get());
    ASSERT_TRUE(manifest);
    // Six records less two distinct ids leave 4 refused. The first one met in list order is 10000,
    // which is 0x2710.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Manifest records of base ids listed again are "
                                          u"ignored (4 of 6; first 0x00002710)."});
    ASSERT_EQ(manifest->GetRecordCount(), 2u);
    // The kept records stay in list order by their last appearance: 20000 was last listed at
    // position 4 and 10000 at position 5, so 20000 comes first although 10000 was listed first.
    const PackAssetManifestRecordV0* kept = manifest->GetRecords();
    // The casts make copies: make_pair takes its arguments by reference, and the fields of a
    // record may be unaligned.
    EXPECT_EQ(std::make_pair(uint32_t(kept[0].baseId), uint32_t(kept[0].fileId)),
              std::make_pair(20000u, 2002u));
    EXPECT_EQ(std::make_pair(uint32_t(kept[1].baseId), uint32_t(kept[1].fileId)),
              std::make_pair(10000u, 100003u));
    uint32_t fileId = 0, size = 0;
    bool current = true;
    EXPECT_TRUE(manifest->GetFileId(10000, &fileId));
    EXPECT_EQ(fileId, 100003u);
    EXPECT_TRUE(manifest->Find(10000, &size, &current));
    EXPECT_EQ(size, 6u);
    EXPECT_FALSE(current);
    // The bit belongs to the position after compaction: 10000 is now record 1 and 20000 record 0,
    // whose bit has to stay clear below.
    manifest->SetCurrent(10000, true);
    EXPECT_TRUE(manifest->Find(10000, &size, &current));
    EXPECT_TRUE(current);
    EXPECT_TRUE(manifest->Find(20000, &size, &current));
    EXPECT_EQ(size, 5u);
    EXPECT_FALSE(current);
    // This lookup works on the stored chunk, where all six records are still present, so it has to
    // settle on the last one by itself.
    EXPECT_TRUE(AssetManifestFind(packFile.get(), 10000, &fileId, &size));
    EXPECT_EQ(fileId, 100003u);
    EXPECT_EQ(size, 6u);
}

// Base id 0 names no file: its records are left out of the manifest, with
// one line, and the others keep working.
TEST(AssetManifest, RecordsOfBaseIdZeroAreIgnored) {
    CLogCatcher log;
    // Bad records are input errors, not program errors: they may write a log line but must not
    // raise an assertion.
    CAssertCatcher asserts;
    AssetManifestPackPtr packFile = AssetManifestStored(
        {{0, 0x5000, 5}, {0x10100, 0x5100, 10}, {0, 0x5001, 6}, {0x10200, 0x5200, 20}});
    AssetManifestViewPtr manifest = AssetManifestView(packFile.get());
    ASSERT_TRUE(manifest);
    // One line and no second one about repeated ids: although 0 is listed twice, both records
    // count as reserved, leaving 4 - 2 - 2 = 0 repeated.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Manifest records with reserved base ids are ignored "
                                          u"(2 of 4; first 0x00000000)."});
    ASSERT_EQ(manifest->GetRecordCount(), 2u);
    EXPECT_EQ(manifest->GetRecords()[0].baseId, 0x10100u);
    EXPECT_EQ(manifest->GetRecords()[1].baseId, 0x10200u);
    EXPECT_FALSE(manifest->Contains(0));
    // Listed at position 3 but kept at position 1. The index has to be rewritten when records are
    // dropped, or this id would point past the two that remain.
    manifest->SetCurrent(0x10200, true);
    uint32_t size = 0;
    bool current = false;
    EXPECT_TRUE(manifest->Find(0x10200, &size, &current));
    EXPECT_EQ(size, 20u);
    EXPECT_TRUE(current);
    EXPECT_TRUE(manifest->Find(0x10100, &size, &current));
    EXPECT_FALSE(current);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The ids the content tool reserves (the shared table): the local client
// files, the executable and the root manifest. A sub-manifest naming them
// keeps only its other records; the neighbours of each reserved id are
// ordinary ids.
TEST(AssetManifest, RecordsOfTheReservedBaseIdsAreIgnored) {
    struct Case {
        uint32_t baseId;
        bool accepted;
    };
    // Five ids are refused and five accepted, which gives the counts in the log lines below. 4096
    // has to stay the first accepted one, because the expected order further down relies on it.
    const Case cases[] = {
        {1, false},    {0x100, false}, {4095, false}, {4096, true},  {4097, true},
        {4098, false}, {4099, true},   {4100, true},  {4101, false}, {4102, true},
    };
    AssetManifestRecords records;
    std::vector<uint32_t> accepted;
    for (const Case& c : cases) {
        // Tests the predicate directly; the view uses the same one when it indexes, and the loop
        // at the end checks that the two agree.
        EXPECT_EQ(AssetManifestAcceptsBaseId(c.baseId), c.accepted) << c.baseId;
        records.push_back({c.baseId, 0x50000 + c.baseId, c.baseId});
        if (c.accepted)
            accepted.push_back(c.baseId);
    }
    // A repeated id among them: each kind has its line.
    records.push_back({4096, 0x60000, 7});
    CLogCatcher log;
    AssetManifestPackPtr packFile = AssetManifestStored(records);
    AssetManifestViewPtr manifest = AssetManifestView(packFile.get());
    ASSERT_TRUE(manifest);
    // Ten cases and the repeat make 11 records: 5 reserved, 5 kept, and 11 - 5 - 5 = 1 repeated.
    // The reserved line comes first because the view logs it before it compacts the records.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Manifest records with reserved base ids are ignored (5 of 11; first "
                  u"0x00000001).",
                  u"Manifest records of base ids listed again are ignored (1 of 11; first "
                  u"0x00001000)."}));
    std::vector<uint32_t> kept;
    for (uint32_t i = 0; i < manifest->GetRecordCount(); ++i)
        kept.push_back(manifest->GetRecords()[i].baseId);
    // Skips 4096 at the front, since its first record gave way to the one appended last; it is
    // added again at the end, giving 4097, 4099, 4100, 4102, 4096.
    std::vector<uint32_t> expected(accepted.begin() + 1, accepted.end());
    expected.push_back(4096);
    EXPECT_EQ(kept, expected);
    for (const Case& c : cases)
        EXPECT_EQ(manifest->Contains(c.baseId), c.accepted) << c.baseId;
}

// Streams are looked up in their own table, apart from the records: 0x10500 has a stream but no
// record, and is still found.
TEST(AssetManifest, FindStreamAnswersOnlyStreamOneByBisection) {
    // Given out of order: the manifest keeps them sorted by parent.
    const AssetManifestStreams streams = {
        {0x10300, 0x13001}, {0x10100, 0x11001}, {0x10200, 0x12001}, {0x10500, 0x15001}};
    AssetManifestPackPtr packFile = AssetManifestStored(kAssetManifestRecords, streams);
    AssetManifestViewPtr manifest = AssetManifestView(packFile.get());
    ASSERT_TRUE(manifest);
    struct Case {
        uint32_t baseId;
        uint32_t stream;
        bool found;
        uint32_t streamBaseId;
    };
    // The misses cover each way out. Streams 2 and 0 are refused before the search; 0x10050 stops
    // at the first entry; 0x10250 narrows from [0, 4) to entry 2, which is 0x10300 and doesn't
    // match; 0x10600 ends at 4, the count, which must not be read.
    const Case cases[] = {
        {0x10100, 1, true, 0x11001}, {0x10200, 1, true, 0x12001}, {0x10300, 1, true, 0x13001},
        {0x10500, 1, true, 0x15001}, {0x10200, 2, false, 0},      {0x10200, 0, false, 0},
        {0x10050, 1, false, 0},      {0x10250, 1, false, 0},      {0x10600, 1, false, 0},
    };
    for (const Case& c : cases) {
        // A value no case expects, so the comparison below shows that a miss writes 0 instead of
        // leaving the output alone.
        uint32_t streamBaseId = 99;
        EXPECT_EQ(manifest->FindStream(c.baseId, c.stream, &streamBaseId), c.found)
            << std::hex << c.baseId << " stream " << c.stream;
        EXPECT_EQ(streamBaseId, c.streamBaseId) << std::hex << c.baseId;
    }
}

TEST(AssetManifest, VersionZeroReadsAsVersionOneWithoutStreams) {
    const AssetManifestBytes image = AssetManifestVersion0Image(kAssetManifestRecords);
    AssetManifestPackPtr packFile = AssetManifestTestLoad(image);
    ASSERT_TRUE(packFile);
    // Confirms that loading alone doesn't convert the chunk, so the version 1 seen below is the
    // filter's work.
    ASSERT_EQ(packFile->GetChunkVersion(ASSET_MANIFEST_FOURCC), 0u);
    AssetManifestFilter(packFile.get());
    EXPECT_EQ(packFile->GetChunkVersion(ASSET_MANIFEST_FOURCC), 1u);
    EXPECT_EQ(AssetManifestGetBuildId(packFile.get()), kAssetManifestBuildId);
    AssetManifestViewPtr manifest = AssetManifestView(packFile.get());
    ASSERT_TRUE(manifest);
    for (const PackAssetManifestRecordV0& record : kAssetManifestRecords) {
        // Starts at 1 because the expected answer is 0; an untouched output would fail.
        uint32_t fileId = 0, streamBaseId = 1;
        EXPECT_TRUE(manifest->GetFileId(record.baseId, &fileId));
        EXPECT_EQ(fileId, record.fileId);
        EXPECT_FALSE(manifest->FindStream(record.baseId, 1, &streamBaseId));
        EXPECT_EQ(streamBaseId, 0u);
    }
}

// A record count above what the chunk's bytes hold must not be believed,
// whether the chunk is read as it is or converted from version 0.
TEST(AssetManifest, RecordArrayLongerThanItsChunkIsRefused) {
    AssetManifestPackPtr built(AssetManifestCreate(kAssetManifestBuildId,
                                                   kAssetManifestRecords.data(), 3, nullptr, 0));
    // One image for each path through the filter. In both, the build id is directly followed by
    // the record count, the pair that the patch looks for.
    const AssetManifestBytes images[] = {AssetManifestTestSave(built.get()),
                                         AssetManifestVersion0Image(kAssetManifestRecords)};
    // At 12 bytes a record these claim 12000 bytes and 3 GiB, where the image holds 36 bytes of
    // records.
    for (const uint32_t claimed : {1000u, 0x10000000u}) {
        // Taken by value, so that each patch starts from an undamaged image; once patched, the
        // pair with 3 would no longer be found.
        for (AssetManifestBytes image : images) {
            ASSERT_TRUE(AssetManifestTestPatchPair(&image, kAssetManifestBuildId, 3, claimed));
            AssetManifestPackPtr packFile = AssetManifestTestLoad(image);
            ASSERT_TRUE(packFile);
            AssetManifestFilter(packFile.get());
            CLogCatcher log;
            EXPECT_FALSE(AssetManifestView(packFile.get())) << claimed;
            uint32_t fileId = 0, size = 0;
            EXPECT_FALSE(AssetManifestFind(packFile.get(), 0x10300, &fileId, &size));
            // The build id's own bytes are intact, but the chunk is refused as a whole and 0
            // stands for no answer.
            EXPECT_EQ(AssetManifestGetBuildId(packFile.get()), 0u);
            EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Manifest chunk not found."));
        }
    }
}

// The pack file has the manifest's type but holds no chunk, so the type alone must not be taken as
// proof of content.
TEST(AssetManifest, PackFileWithoutTheChunkIsAFailure) {
    AssetManifestPackPtr empty(PackFileCreateEmpty(ASSET_MANIFEST_FOURCC));
    CLogCatcher log;
    CAssertCatcher asserts;
    EXPECT_FALSE(AssetManifestView(empty.get()));
    uint32_t fileId = 0, size = 0;
    EXPECT_FALSE(AssetManifestFind(empty.get(), 0x10100, &fileId, &size));
    EXPECT_EQ(AssetManifestGetBuildId(empty.get()), 0u);
    // Three calls fail but two lines are expected: ManifestCreate writes one, and just one of the
    // other two adds the second.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Manifest chunk not found.",
                                           u"Manifest chunk not found."}));
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST(AssetManifest, FindSearchesThePackFile) {
    AssetManifestPackPtr packFile = AssetManifestStored(kAssetManifestRecords);
    for (const PackAssetManifestRecordV0& record : kAssetManifestRecords) {
        uint32_t fileId = 0, size = 0;
        EXPECT_TRUE(AssetManifestFind(packFile.get(), record.baseId, &fileId, &size));
        EXPECT_EQ(fileId, record.fileId);
        EXPECT_EQ(size, record.size);
    }
    // Created after the hits, for the miss below: an id that isn't listed is an ordinary answer
    // and leaves no log line, unlike a missing chunk.
    CLogCatcher log;
    uint32_t fileId = 5, size = 5;
    EXPECT_FALSE(AssetManifestFind(packFile.get(), 0x10999, &fileId, &size));
    EXPECT_EQ(log.Count(), 0u);
}

namespace {

// The base id of record 0 of a raw build manifest.
constexpr uint32_t kAssetManifestRawFirst = 0x10000;

// A raw build manifest: the count word, then records; extra bytes appended.
std::string AssetManifestRaw(uint32_t declared, uint32_t records, size_t extra = 0) {
    // The declared count and the number of records written are separate arguments, so a test can
    // make the count word disagree with the bytes that follow.
    std::string raw(4 + size_t(records) * 12 + extra, '\0');
    std::memcpy(raw.data(), &declared, 4);
    for (uint32_t i = 0; i < records; ++i) {
        // File id and size both derive from i, so a lookup that lands on the wrong record is
        // noticed. Record 0 has size 0.
        const PackAssetManifestRecordV0 record = {kAssetManifestRawFirst + i, 0x200000 + i, i * 3};
        std::memcpy(raw.data() + 4 + size_t(i) * 12, &record, 12);
    }
    return raw;
}

}  // namespace

TEST(AssetManifest, RawBuildManifestIsCheckedBeforeUse) {
    // The smallest count that passes: the minimum itself, 100000, is still refused as too small.
    const uint32_t many = ASSET_MANIFEST_MIN_RECORDS + 1;
    struct Case {
        const char* name;
        std::string raw;
        std::u16string message;  // empty: none
    };
    // The byte counts follow from 4 + 12 * records + extra: 100000 records give 1200004, 100001
    // records and 5 more bytes give 1200021, and 2 records give 28. In the two cases reported as
    // too small the count does match the bytes, so the minimum is what refuses them.
    const Case cases[] = {
        {"empty", "", u""},
        {"short", std::string(3, '\x7f'), u""},
        {"too few records", AssetManifestRaw(ASSET_MANIFEST_MIN_RECORDS, ASSET_MANIFEST_MIN_RECORDS),
         u"Manifest is smaller than expected (100000 files)"},
        {"no records", AssetManifestRaw(0, 0), u"Manifest is smaller than expected (0 files)"},
        {"one record missing", AssetManifestRaw(many, many - 1),
         u"Invalid manifest [bytes: 1200004; records: 100001]"},
        {"bytes left over", AssetManifestRaw(many, many, 5),
         u"Invalid manifest [bytes: 1200021; records: 100001]"},
        {"count beyond the bytes", AssetManifestRaw(0xFFFFFFFF, 2),
         u"Invalid manifest [bytes: 28; records: 4294967295]"},
    };
    for (const Case& c : cases) {
        CLogCatcher log;
        CAssertCatcher asserts;
        // The empty case passes a null pointer with size 0, which has to be turned down before the
        // count word is read.
        EXPECT_EQ(AssetManifestFromRaw(c.raw.empty() ? nullptr : c.raw.data(),
                                       uint32_t(c.raw.size()), 7),
                  nullptr)
            << c.name;
        const std::vector<std::u16string> expected =
            c.message.empty() ? std::vector<std::u16string>{}
                              : std::vector<std::u16string>{c.message};
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), expected) << c.name;
        EXPECT_EQ(asserts.Count(), 0u) << c.name;
    }
}

TEST(AssetManifest, RawBuildManifestBecomesAManifestPackFile) {
    const uint32_t count = ASSET_MANIFEST_MIN_RECORDS + 1;
    const std::string raw = AssetManifestRaw(count, count);
    // The build id comes from the caller; the raw bytes hold just the count and the records.
    AssetManifestPackPtr packFile(AssetManifestFromRaw(raw.data(), uint32_t(raw.size()), 4242));
    ASSERT_TRUE(packFile);
    EXPECT_EQ(packFile->GetFileType(), uint32_t(ASSET_MANIFEST_FOURCC));
    EXPECT_EQ(packFile->GetChunkVersion(ASSET_MANIFEST_FOURCC), 1u);
    EXPECT_EQ(AssetManifestGetBuildId(packFile.get()), 4242u);
    // First, middle and last record, to catch a search that misses either end. For record 0 the
    // expected size equals the initial 0, so there the result and the file id carry the proof.
    for (const uint32_t i : {0u, 50000u, count - 1}) {
        uint32_t fileId = 0, size = 0;
        EXPECT_TRUE(AssetManifestFind(packFile.get(), kAssetManifestRawFirst + i, &fileId, &size))
            << i;
        EXPECT_EQ(fileId, 0x200000 + i);
        EXPECT_EQ(size, i * 3);
    }
    // It survives storage and mounts like any sub-manifest.
    AssetManifestPackPtr stored = AssetManifestTestLoad(AssetManifestTestSave(packFile.get()));
    AssetManifestFilter(stored.get());
    AssetManifestViewPtr manifest = AssetManifestView(stored.get());
    ASSERT_TRUE(manifest);
    // The full count shows that nothing was dropped: the ids run upward from 0x10000 without
    // repeats, and none of them is reserved.
    EXPECT_EQ(manifest->GetRecordCount(), count);
    uint32_t fileId = 0, streamBaseId = 1;
    EXPECT_TRUE(manifest->GetFileId(kAssetManifestRawFirst + count - 1, &fileId));
    EXPECT_EQ(fileId, 0x200000 + count - 1);
    // A raw manifest has no stream table, so the pack file made from it answers no stream lookup.
    EXPECT_FALSE(manifest->FindStream(kAssetManifestRawFirst, 1, &streamBaseId));
}
