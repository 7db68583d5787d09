/*
 * Tests how a pack file brings its chunks up to a version table, checks them against one, and
 * writes them again with file names rewritten or stripped. A typical test writes records into an
 * empty file, saves it and parses the bytes back, so that the chunks start out in one file buffer
 * as after a real load. It then runs Filter, Validate, IsCompatible, Rewrite or Strip and looks at
 * the result twice: through the public interface, and through FilterImpl for buffers, flags and
 * byte counts. Filter functions report their calls through the context pointer, usually a
 * FilterCalls list. Locking a chunk changes its state, so checks of flags and raw bytes have to
 * come before the helpers that lock.
 */
#include "Services/Packfile/PackFileInt.h"
#include "Services/Packfile/PackRecordHeap.h"

#include "Services/File3/File.h"
#include "Services/TempHeap/TempHeap.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using NPackFile::CChunk;
using NPackFile::CPackFile;
using NPackFile::CRecordHeap;
using NPackFile::PackTypeDef;
using NPackFile::TPackPtr;

namespace {

constexpr uint32_t kFilterType = PackFourcc('f', 'i', 'l', 't');
constexpr uint32_t kFilterA = PackFourcc('A', 'A', 'A', 'A');
constexpr uint32_t kFilterB = PackFourcc('B', 'B', 'B', 'B');
constexpr uint32_t kFilterC = PackFourcc('C', 'C', 'C', 'C');

// Three versions of one record: version 1 adds "extra", version 2 widens
// "value" to a qword (a new field) and adds "label".
#pragma pack(push, 1)
struct FilterTestV0 {
    uint32_t value;
    float scale;
};
struct FilterTestV1 {
    uint32_t value;
    uint32_t extra;
    float scale;
};
struct FilterTestV2 {
    uint64_t value;
    uint32_t extra;
    float scale;
    // Four bytes wide, which makes the packed record 8 + 4 + 4 + 4 = 20 bytes.
    TPackPtr<char16_t> label;
};
#pragma pack(pop)

// Fields are listed in record order, and the terminator closes the list with the record's name and
// its size in bytes, here 4 + 4 = 8. The size has to agree with the packed struct, because the
// tests read and write the records through it.
const PackTypeDef kFilterV0Def[] = {
    {NPackFile::PACK_TYPE_DWORD, "value", nullptr, 0},
    {NPackFile::PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FilterTestV0", nullptr, 8},
};
const PackTypeDef kFilterV1Def[] = {
    {NPackFile::PACK_TYPE_DWORD, "value", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "extra", nullptr, 0},
    {NPackFile::PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FilterTestV1", nullptr, 12},
};
// "value" changes from a dword to a qword here, so the conversion does not carry it over and
// FilterToV2 has to fill it. "extra" and "scale" keep their name and type and are carried over.
const PackTypeDef kFilterV2Def[] = {
    {NPackFile::PACK_TYPE_QWORD, "value", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "extra", nullptr, 0},
    {NPackFile::PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {NPackFile::PACK_TYPE_WSTRING, "label", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FilterTestV2", nullptr, 20},
};
// Ties the struct to the size in kFilterV2Def; a padded or widened field would otherwise shift
// what FilterToV2 and FilterReadV2 access.
static_assert(sizeof(FilterTestV2) == 20);

// What the filter functions saw, in call order.
using FilterCalls = std::vector<std::string>;

// Version 1: extra is twice the old value.
void FilterToV1(void* context, const void* oldData, void* newData, CRecordHeap* heap) {
    // The old data is a plain byte image, and memcpy reads it at whatever address it has.
    FilterTestV0 old;
    std::memcpy(&old, oldData, sizeof(old));
    auto* records = static_cast<FilterTestV1*>(newData);
    // Only the new field is set: value and scale are already in newData when the function runs. A
    // stored value of 5 gives extra 10.
    records->extra = old.value * 2;
    static_cast<FilterCalls*>(context)->push_back("V1 from value " + std::to_string(old.value));
}

// Version 2: the value moves over with 1000 added; the label is new.
void FilterToV2(void* context, const void* oldData, void* newData, CRecordHeap* heap) {
    FilterTestV1 old;
    std::memcpy(&old, oldData, sizeof(old));
    auto* records = static_cast<FilterTestV2*>(newData);
    // A stored value of 5 becomes 1005, which shows that the function ran exactly once.
    records->value = old.value + 1000;
    // The string has to come from the heap passed in, which lives until the edited records have
    // been written back into the chunk; the pointer in the record is followed at that time.
    records->label.Set(heap->StrDup(u"v2"));
    static_cast<FilterCalls*>(context)->push_back("V2 from extra " + std::to_string(old.extra));
}

// The index is the version number. A version's function runs after the conversion to that version,
// so version 0, which nothing converts to, has none.
const PackFilterVersion kFilterVersions[] = {
    {kFilterV0Def, nullptr, 0},
    {kFilterV1Def, FilterToV1, 0},
    {kFilterV2Def, FilterToV2, 0},
};
// Chunk B has one version, of the same layout as version 0 of A.
const PackFilterVersion kFilterOneVersion[] = {{kFilterV0Def, nullptr, 0}};
// The second member is the number of versions, one more than the latest: A goes up to version 2,
// while B is already at its latest version 0 and is checked but not converted.
const PackFilter kFilterTable[] = {{kFilterA, 3, kFilterVersions},
                                   {kFilterB, 1, kFilterOneVersion}};

using Bytes = std::vector<uint8_t>;

// Pack files are reference counted, so the smart pointer gives back its one reference instead of
// deleting the object.
struct CFilterRelease {
    void operator()(IPackFile* file) const { file->Release(); }
};
using FilterPackFilePtr = std::unique_ptr<IPackFile, CFilterRelease>;

// The cast is unchecked and opens FindChunk, FileBuffer, Flags and Bytes to the tests. The result
// is borrowed and lives no longer than the smart pointer.
CPackFile* FilterImpl(const FilterPackFilePtr& file) {
    return static_cast<CPackFile*>(file.get());
}

Bytes FilterSave(IPackFile* file) {
    TFArray<uint8_t> out;
    file->Save(&out);
    return Bytes(out.begin(), out.end());
}

// Tests pass temporaries, as in FilterParse(FilterImage(0)), and go on using the file after the
// image is gone, so they rely on the file holding its own bytes.
FilterPackFilePtr FilterParse(const Bytes& image) {
    return FilterPackFilePtr(PackFileCreateDefault(0, uint32_t(image.size()), image.data()));
}

std::u16string FilterWide(const void* text) {
    std::u16string out;
    // A null text gives an empty string, because the condition fails on the first round; after
    // that the zero unit ends the loop. Each unit is copied out with memcpy, so the text may start
    // at an odd address.
    for (auto* at = static_cast<const uint8_t*>(text); at; at += 2) {
        char16_t unit;
        std::memcpy(&unit, at, 2);
        if (!unit)
            break;
        out.push_back(unit);
    }
    return out;
}

std::vector<uint32_t> FilterChunkList(IPackFile* file) {
    TFArray<uint32_t> list;
    file->GetChunkList(&list);
    return std::vector<uint32_t>(list.begin(), list.end());
}

// A saved pack file holding chunk A at a version of the test family (value
// 5, extra 3, scale 0.5) and chunk B ({7, 0.25}).
Bytes FilterImage(uint32_t versionA) {
    // Builds the records of all three versions and stores the one picked by versionA, which
    // therefore has to be 0, 1 or 2.
    FilterPackFilePtr file(PackFileCreateEmpty(kFilterType));
    CRecordHeap heap;
    const FilterTestV0 v0 = {5, 0.5f};
    const FilterTestV1 v1 = {5, 3, 0.5f};
    auto* v2 = static_cast<FilterTestV2*>(heap.Alloc(sizeof(FilterTestV2)));
    *v2 = {5, 3, 0.5f, {}};
    // Has to follow the assignment of the whole record, which clears the label.
    v2->label.Set(heap.StrDup(u"old"));
    const void* records[] = {&v0, &v1, v2};
    file->WriteChunk(kFilterA, versionA, kFilterVersions[versionA].rootType, records[versionA]);
    const FilterTestV0 b = {7, 0.25f};
    file->WriteChunk(kFilterB, 0, kFilterV0Def, &b);
    // The records and the heap end with this function; the saved bytes are a copy that does not
    // depend on them.
    return FilterSave(file.get());
}

struct FilterV2Values {
    uint64_t value;
    uint32_t extra;
    float scale;
    std::u16string label;
};

FilterV2Values FilterReadV2(IPackFile* file) {
    uint32_t bytes = 0;
    const void* data = file->LockChunk(kFilterA, 2, &bytes);
    // Reports the failure but does not end the test; the zeroed values returned below then fail
    // the caller's comparisons instead of a null pointer being read.
    EXPECT_TRUE(data);
    if (!data)
        return {};
    const auto* records = static_cast<const FilterTestV2*>(data);
    // Everything is copied out while the chunk is locked, the label's text included, since the
    // records may move once the lock is gone.
    FilterV2Values values = {records->value, records->extra, records->scale,
                             FilterWide(records->label.Get())};
    file->UnlockChunk(kFilterA);
    return values;
}

}  // namespace

// --- Filter --------------------------------------------------------------------------

TEST(PackFileFilter, ConvertsOldVersionsToTheLatest) {
    struct Case {
        uint32_t version;
        uint64_t value;
        uint32_t extra;
        const char16_t* label;
        FilterCalls calls;
    };
    // From version 0 both functions run: extra becomes 5 * 2 = 10, then value becomes 5 + 1000 =
    // 1005. From version 1 only the second runs, so the stored extra of 3 stays.
    const Case cases[] = {
        {0, 1005, 10, u"v2", {"V1 from value 5", "V2 from extra 10"}},
        {1, 1005, 3, u"v2", {"V2 from extra 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FilterPackFilePtr file = FilterParse(FilterImage(c.version));
        const uint8_t* bData = FilterImpl(file)->FindChunk(kFilterB)->ptr;
        // Copied before Filter, which frees the file buffer that bData points into.
        const Bytes bBytes(bData, bData + FilterImpl(file)->FindChunk(kFilterB)->bytes);
        FilterCalls calls;
        EXPECT_EQ(file->Filter(2, kFilterTable, &calls), 1u);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(file->GetChunkVersion(kFilterA), 2u);
        // Checked before FilterReadV2 locks the chunk, because a lock leaves a flag behind.
        EXPECT_EQ(FilterImpl(file)->FindChunk(kFilterA)->flags, 0u);

        // All data in one new file buffer, in list order; B is unchanged.
        const CChunk* a = FilterImpl(file)->FindChunk(kFilterA);
        const CChunk* b = FilterImpl(file)->FindChunk(kFilterB);
        EXPECT_EQ(a->ptr, FilterImpl(file)->FileBuffer().data);
        // Gathering starts each chunk at an aligned offset. There is no gap here because the
        // converted image of A already has an aligned length, and the sum below holds for the same
        // reason.
        EXPECT_EQ(b->ptr, a->ptr + a->bytes);
        EXPECT_EQ(FilterImpl(file)->FileBuffer().bytes, a->bytes + b->bytes);
        // The conversion wrote A into the chunk's own buffer; gathering copied it to the file
        // buffer and freed that one.
        EXPECT_EQ(a->buffer.Ptr(), nullptr);
        EXPECT_EQ(Bytes(b->ptr, b->ptr + b->bytes), bBytes);

        // The saved image holds exactly the converted chunks.
        const Bytes saved = FilterSave(file.get());
        // Bytes() is a running count that each conversion adjusts by the change in size, so
        // comparing it with a real save shows that the count has not drifted.
        EXPECT_EQ(saved.size(), FilterImpl(file)->Bytes());
        FilterPackFilePtr again = FilterParse(saved);
        EXPECT_EQ(FilterSave(again.get()), saved);
        // The converted file and the one parsed from its saved image have to give the same values,
        // so the pointers inside the records have to work in memory and after a save.
        for (IPackFile* converted : {file.get(), again.get()}) {
            const FilterV2Values values = FilterReadV2(converted);
            EXPECT_EQ(values.value, c.value);
            EXPECT_EQ(values.extra, c.extra);
            EXPECT_EQ(values.scale, 0.5f);
            EXPECT_EQ(values.label, c.label);
        }
    }
}

TEST(PackFileFilter, NothingToConvertLeavesTheFileBuffer) {
    FilterPackFilePtr file = FilterParse(FilterImage(2));
    const uint8_t* buffer = FilterImpl(file)->FileBuffer().data;
    FilterCalls calls;
    // A at version 2 of 3 and B at version 0 of 1 are both the latest. Their records are checked,
    // nothing is converted, and Filter returns 0 before it gathers, which leaves the old buffer in
    // place.
    EXPECT_EQ(file->Filter(2, kFilterTable, &calls), 0u);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(FilterImpl(file)->FileBuffer().data, buffer);
    EXPECT_EQ(FilterReadV2(file.get()).label, u"old");
}

namespace {

// A family of 35 versions: 29 and 34 hold {a, b}; 30 to 33 (skipped) only
// {a}. The filter function of version 34 records the old b.
#pragma pack(push, 1)
struct FilterTestFull {
    uint32_t a;
    uint32_t b;
};
#pragma pack(pop)
const PackTypeDef kFilterFullDef[] = {
    {NPackFile::PACK_TYPE_DWORD, "a", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "b", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FilterTestFull", nullptr, 8},
};
const PackTypeDef kFilterShortDef[] = {
    {NPackFile::PACK_TYPE_DWORD, "a", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FilterTestShort", nullptr, 4},
};

// Reads the first dword of the old data, which is a in both layouts: 1 for the chunk stored at
// version 29 and 3 for the one stored at version 32.
void FilterTo34(void* context, const void* oldData, void* newData, CRecordHeap* heap) {
    static_cast<FilterCalls*>(context)->push_back(
        "34 from " + std::to_string(NPackFile::PackReadU32(oldData)));
}

struct CFilterSkipTable {
    CFilterSkipTable() {
        for (unsigned v = 0; v < 35; ++v)
            versions[v] = {kFilterFullDef, nullptr, 0};
        // Replaces four of the entries filled above with the short layout and the skip mark. The
        // function of version 34 has to be set after the first loop, which assigns whole entries.
        for (unsigned v = 30; v < 34; ++v)
            versions[v] = {kFilterShortDef, nullptr, 1};
        versions[34].filterFunc = FilterTo34;
    }
    PackFilterVersion versions[35];
};

// Reads the first two dwords of a chunk, whatever its record type, so other tests use it for their
// own layouts as well. A chunk shorter than 8 bytes leaves the rest at 0, and a failed lock gives
// {0, 0}.
FilterTestFull FilterReadFull(IPackFile* file, uint32_t fourcc, uint32_t version) {
    uint32_t bytes = 0;
    FilterTestFull values = {};
    if (const void* data = file->LockChunk(fourcc, version, &bytes)) {
        std::memcpy(&values, data, std::min<uint32_t>(bytes, sizeof(values)));
        file->UnlockChunk(fourcc);
    }
    return values;
}

}  // namespace

TEST(PackFileFilter, SkippedVersionsAreCrossedInOneStep) {
    const CFilterSkipTable table;
    const PackFilter filters[] = {{kFilterA, 35, table.versions}, {kFilterB, 35, table.versions}};
    FilterPackFilePtr writer(PackFileCreateEmpty(kFilterType));
    const FilterTestFull full = {1, 2};
    const uint32_t shortA = 3;
    writer->WriteChunk(kFilterA, 29, kFilterFullDef, &full);
    writer->WriteChunk(kFilterB, 32, kFilterShortDef, &shortA);
    FilterPackFilePtr file = FilterParse(FilterSave(writer.get()));
    FilterCalls calls;
    // For A, versions 30 to 33 are passed over without touching the chunk, so the one conversion
    // goes straight from the version 29 layout to that of 34. A step through the short layout
    // would have lost b.
    EXPECT_EQ(file->Filter(2, filters, &calls), 1u);
    // One step each: b survives from version 29, and starts at 0 from 32.
    EXPECT_EQ(calls, (FilterCalls{"34 from 1", "34 from 3"}));
    const FilterTestFull a = FilterReadFull(file.get(), kFilterA, 34);
    const FilterTestFull b = FilterReadFull(file.get(), kFilterB, 34);
    EXPECT_EQ(a.a, 1u);
    EXPECT_EQ(a.b, 2u);
    EXPECT_EQ(b.a, 3u);
    // The layout of version 32 has no b, so the converted record starts with 0 there, and
    // FilterTo34 does not change it.
    EXPECT_EQ(b.b, 0u);
}

namespace {

// Version 0 holds {x, b}; version 1 (skipped) drops x; version 2 adds c,
// which its filter function sets to the version of its old data.
const PackTypeDef kOldVersionV0Def[] = {
    {NPackFile::PACK_TYPE_DWORD, "x", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "b", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "OldVersionV0", nullptr, 8},
};
const PackTypeDef kOldVersionV1Def[] = {
    {NPackFile::PACK_TYPE_DWORD, "b", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "OldVersionV1", nullptr, 4},
};
const PackTypeDef kOldVersionV2Def[] = {
    {NPackFile::PACK_TYPE_DWORD, "b", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "c", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "OldVersionV2", nullptr, 8},
};

void FilterOldVersionTo2(void* context, const void* oldData, void* newData, CRecordHeap* heap) {
    // Offset 4 is c, the second dword of the version 2 record. The old version is known only while
    // a filter function runs on this thread.
    NPackFile::PackWriteU32(static_cast<uint8_t*>(newData) + 4, PackFilterOldVersion());
}

}  // namespace

// A filter function learns the version of its old data, which crossing a
// skipped version leaves below the version before its own.
TEST(PackFileFilter, AFilterFunctionKnowsTheVersionOfItsOldData) {
    const PackFilterVersion versions[] = {
        {kOldVersionV0Def, nullptr, 0}, {kOldVersionV1Def, nullptr, 1}, {kOldVersionV2Def, FilterOldVersionTo2, 0}};
    const PackFilter filters[] = {{kFilterA, 3, versions}};
    // x is 7 and b is 5. The two differ, so a conversion that went by position instead of by field
    // would put 7 into b.
    const uint32_t v0[2] = {7, 5};
    const uint32_t v1 = 5;
    for (const uint32_t stored : {0u, 1u}) {
        SCOPED_TRACE(stored);
        FilterPackFilePtr writer(PackFileCreateEmpty(kFilterType));
        writer->WriteChunk(kFilterA, stored, versions[stored].rootType, stored ? static_cast<const void*>(&v1) : v0);
        FilterPackFilePtr file = FilterParse(FilterSave(writer.get()));
        // From stored version 0 the skipped version 1 is crossed, and the function sees old
        // version 0, not 1. From stored version 1 it sees 1. The context may be null because this
        // function does not use it.
        EXPECT_EQ(file->Filter(1, filters, nullptr), 1u);
        const FilterTestFull converted = FilterReadFull(file.get(), kFilterA, 2);
        // FilterReadFull's names do not fit this record: its a is the record's b, and its b is the
        // record's c.
        EXPECT_EQ(converted.a, 5u);       // b
        EXPECT_EQ(converted.b, stored);  // c
    }
    // The value is put back after each call, so outside a filter function there is no old version.
    EXPECT_EQ(PackFilterOldVersion(), PACK_FILTER_NO_OLD_VERSION);
}

namespace {

// Refuses old data whose b is 0; otherwise copies b into c.
void FilterRefuseZeroTo2(void* context, const void* oldData, void* newData, CRecordHeap* heap) {
    // Takes the first dword for b, which holds for old data of version 1. In version 0 that place
    // belongs to x, and the test that uses this function stores version 1.
    const uint32_t b = NPackFile::PackReadU32(static_cast<const uint8_t*>(oldData));
    if (!b)
        PackFilterRefuse("b is 0");
    // A refusal does not end the function, so this still runs when b is 0; the edited records are
    // then dropped instead of written back.
    NPackFile::PackWriteU32(static_cast<uint8_t*>(newData) + 4, b);
}

}  // namespace

// A refusing filter function removes its chunk with an Error line; the
// other chunks of the file convert, and refusing outside a filter does
// nothing.
TEST(PackFileFilter, ARefusingFilterFunctionRemovesItsChunk) {
    const PackFilterVersion versions[] = {
        {kOldVersionV0Def, nullptr, 0}, {kOldVersionV1Def, nullptr, 1}, {kOldVersionV2Def, FilterRefuseZeroTo2, 0}};
    const PackFilter filters[] = {{kFilterA, 3, versions}, {kFilterB, 3, versions}};
    const uint32_t refused = 0;
    const uint32_t kept = 9;
    FilterPackFilePtr writer(PackFileCreateEmpty(kFilterType));
    writer->WriteChunk(kFilterA, 1, kOldVersionV1Def, &refused);
    writer->WriteChunk(kFilterB, 1, kOldVersionV1Def, &kept);
    FilterPackFilePtr file = FilterParse(FilterSave(writer.get()));
    CLogCatcher log;
    // Neither logs nor marks anything, since no filter function is running; the exact list of
    // errors below would show an extra line.
    PackFilterRefuse("outside");
    file->Filter(2, filters, nullptr);
    // The removal names version 2 although version 1 was stored: the chunk takes its new version
    // right after the conversion, before the filter function gets to refuse.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"PackFile: A conversion step refuses its old data: b is 0",
                                           u"PackFile: Removing chunk 'AAAA' version 2: its data cannot be read"}));
    EXPECT_EQ(FilterChunkList(file.get()), std::vector<uint32_t>{kFilterB});
    // The second dword is c, which the function filled from b, so chunk B was converted after A
    // had been removed.
    EXPECT_EQ(FilterReadFull(file.get(), kFilterB, 2).b, 9u);
}

TEST(PackFileFilter, StrippedPackFilesConvertWithoutTypeInformation) {
    // A pack file of just its 12-byte header, with the flag at offset 2 already set. Chunks
    // written into it are stored without type information, and that flag is what saved[2] looks at
    // below.
    const Bytes header = {'P', 'F', 1, 0, 0, 0, 12, 0, 'f', 'i', 'l', 't'};
    FilterPackFilePtr writer = FilterParse(header);
    const FilterTestV0 v0 = {5, 0.5f};
    writer->WriteChunk(kFilterA, 0, kFilterV0Def, &v0);
    FilterPackFilePtr file = FilterParse(FilterSave(writer.get()));
    FilterCalls calls;
    // Passes one entry, so only chunk A's part of the table is used. The conversion takes the old
    // layout from the table, so it needs no type information in the file.
    EXPECT_EQ(file->Filter(1, kFilterTable, &calls), 1u);
    EXPECT_EQ(FilterImpl(file)->Flags(), uint32_t(PACKFILE_FLAG_STRIPPED));
    CTempHeap heap(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    EXPECT_EQ(file->GetTypeInfo(kFilterA, &heap), nullptr);
    const Bytes saved = FilterSave(file.get());
    EXPECT_EQ(saved[2], 1);
    const FilterV2Values values = FilterReadV2(file.get());
    EXPECT_EQ(values.value, 1005u);
    EXPECT_EQ(values.label, u"v2");
}

TEST(PackFileFilter, ALatestVersionMarkedSkipIsStillReached) {
    const PackFilterVersion versions[] = {
        {kFilterFullDef, nullptr, 0}, {kFilterFullDef, nullptr, 1}, {kFilterShortDef, nullptr, 1}};
    const PackFilter filters[] = {{kFilterA, 3, versions}};
    FilterPackFilePtr writer(PackFileCreateEmpty(kFilterType));
    const FilterTestFull full = {1, 2};
    writer->WriteChunk(kFilterA, 0, kFilterFullDef, &full);
    FilterPackFilePtr file = FilterParse(FilterSave(writer.get()));
    // Version 1 is passed over, but version 2 is the last one and is converted to in spite of its
    // mark; otherwise the chunk would stay at version 0.
    EXPECT_EQ(file->Filter(1, filters, nullptr), 1u);
    EXPECT_EQ(file->GetChunkVersion(kFilterA), 2u);
    uint32_t bytes = 0;
    ASSERT_TRUE(file->LockChunk(kFilterA, 2, &bytes));
    CTempHeap heap(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    // Entry 0 describes the field a and entry 1 is the terminator, whose name is that of the
    // record type. It shows that the stored type information was replaced along with the data.
    EXPECT_STREQ(file->GetTypeInfo(kFilterA, &heap)[1].name, "FilterTestShort");
}

TEST(PackFileFilter, RemovesChunksAndKeepsNewerOnes) {
    FilterPackFilePtr writer(PackFileCreateEmpty(kFilterType));
    const FilterTestV0 records = {1, 1.0f};
    writer->WriteChunk(kFilterA, 0, kFilterV0Def, &records);
    writer->WriteChunk(kFilterB, 5, kFilterV0Def, &records);
    FilterPackFilePtr file = FilterParse(FilterSave(writer.get()));
    const uint8_t* buffer = FilterImpl(file)->FileBuffer().data;
    // A count of 0 means that the chunk is to be removed. For B the table ends at version 2, while
    // the chunk is at version 5.
    const PackFilter filters[] = {{kFilterA, 0, nullptr}, {kFilterB, 3, kFilterVersions}};

    EXPECT_EQ(file->IsCompatible(2, filters), 0u);
    CLogCatcher log;
    // Returns 0 although A is gone: a removal by a zero count is not a conversion, so nothing is
    // gathered and the file buffer stays where it was.
    EXPECT_EQ(file->Filter(2, filters, nullptr), 0u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{
                  u"Exe version is behind the latest data version - if the exe is synced to "
                  u"latest, ask the engine&tools teams to rebuild it."});
    EXPECT_EQ(FilterChunkList(file.get()), std::vector<uint32_t>{kFilterB});
    EXPECT_EQ(file->GetChunkVersion(kFilterB), 5u);
    EXPECT_EQ(FilterImpl(file)->FileBuffer().data, buffer);
    EXPECT_EQ(FilterReadFull(file.get(), kFilterB, 5).a, 1u);

    const Bytes saved = FilterSave(file.get());
    FilterPackFilePtr again = FilterParse(saved);
    EXPECT_EQ(FilterChunkList(again.get()), std::vector<uint32_t>{kFilterB});
    // The count of bytes has to leave out the removed chunk even though its data still lies in the
    // old file buffer.
    EXPECT_EQ(saved.size(), FilterImpl(file)->Bytes());
}

TEST(PackFileFilter, UnreadableChunksAreRemoved) {
    // A: its stored version has no definition. C: an array count that
    // passes the data. B converts.
    static const PackTypeDef arrayDef[] = {
        {NPackFile::PACK_TYPE_ARRAY, "values", NPackFile::PackDefDword, 0},
        {NPackFile::PACK_TYPE_TERMINATOR, "FilterTestArray", nullptr, 8},
    };
    static const PackTypeDef arrayDefV1[] = {
        {NPackFile::PACK_TYPE_ARRAY, "values", NPackFile::PackDefDword, 0},
        {NPackFile::PACK_TYPE_DWORD, "more", nullptr, 0},
        {NPackFile::PACK_TYPE_TERMINATOR, "FilterTestArrayV1", nullptr, 12},
    };
    // The entry for version 0 exists but has no definition, so chunk A is given up before its data
    // is looked at.
    const PackFilterVersion noV0[] = {{nullptr, nullptr, 0}, {kFilterV1Def, nullptr, 0}};
    const PackFilterVersion arrays[] = {{arrayDef, nullptr, 0}, {arrayDefV1, nullptr, 0}};
    const PackFilterVersion bVersions[] = {{kFilterV0Def, nullptr, 0}, {kFilterV1Def, nullptr, 0}};
    const PackFilter filters[] = {
        {kFilterA, 2, noV0}, {kFilterB, 2, bVersions}, {kFilterC, 2, arrays}};

    FilterPackFilePtr writer(PackFileCreateEmpty(kFilterType));
    const FilterTestV0 records = {9, 1.0f};
    writer->WriteChunk(kFilterA, 0, kFilterV0Def, &records);
    writer->WriteChunk(kFilterB, 0, kFilterV0Def, &records);
    CRecordHeap heap;
    auto* values = static_cast<uint32_t*>(heap.Alloc(8));
    auto* root = static_cast<NPackFile::TPackArray<uint32_t>*>(heap.Alloc(8));
    root->Set(values, 2);
    writer->WriteChunk(kFilterC, 0, arrayDef, root);
    Bytes image = FilterSave(writer.get());
    const CChunk* c = static_cast<CPackFile*>(writer.get())->FindChunk(kFilterC);
    // C was written last, so its data is the tail of the image and begins with the array's count.
    // Setting the third byte of the little-endian count 2 gives 0x100000 + 2 = 0x100002, far more
    // elements than the chunk holds.
    image[image.size() - c->bytes + 2] = 0x10;  // count 0x100002

    FilterPackFilePtr file = FilterParse(image);
    CLogCatcher log;
    // A removal counts as a change in the same way as a conversion, so two removed chunks and one
    // converted one give 1.
    EXPECT_EQ(file->Filter(3, filters, nullptr), 1u);
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    // Must hold before front() and back() are used. Only the first and the last line are compared,
    // which leaves room for others between the two removals.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(),
              u"PackFile: Removing chunk 'AAAA' version 0: its data cannot be read");
    EXPECT_EQ(errors.back(), u"PackFile: Removing chunk 'CCCC' version 0: its data cannot be read");
    EXPECT_EQ(FilterChunkList(file.get()), std::vector<uint32_t>{kFilterB});
    EXPECT_EQ(FilterReadFull(file.get(), kFilterB, 1).a, 9u);
    EXPECT_EQ(FilterSave(file.get()).size(), FilterImpl(file)->Bytes());
}

// A chunk already at its latest version is checked too: an array count that
// passes the data removes it.
TEST(PackFileFilter, ALatestVersionChunkIsCheckedToo) {
    static const PackTypeDef arrayDef[] = {
        {NPackFile::PACK_TYPE_ARRAY, "values", NPackFile::PackDefDword, 0},
        {NPackFile::PACK_TYPE_TERMINATOR, "FilterTestLatestArray", nullptr, 8},
    };
    const PackFilterVersion arrays[] = {{arrayDef, nullptr, 0}};
    const PackFilter filters[] = {{kFilterC, 1, arrays}};
    FilterPackFilePtr writer(PackFileCreateEmpty(kFilterType));
    CRecordHeap heap;
    auto* values = static_cast<uint32_t*>(heap.Alloc(8));
    auto* root = static_cast<NPackFile::TPackArray<uint32_t>*>(heap.Alloc(8));
    root->Set(values, 2);
    writer->WriteChunk(kFilterC, 0, arrayDef, root);
    const Bytes good = FilterSave(writer.get());
    Bytes bad = good;
    const CChunk* c = static_cast<CPackFile*>(writer.get())->FindChunk(kFilterC);
    // Changes the count from 2 to 0x100002, the same way as in the test above.
    bad[bad.size() - c->bytes + 2] = 0x10;  // count 0x100002

    FilterPackFilePtr kept = FilterParse(good);
    // The intact image passes the same check and gives 0, so the removal below is due to the
    // changed byte alone.
    EXPECT_EQ(kept->Filter(1, filters, nullptr), 0u);
    EXPECT_EQ(FilterChunkList(kept.get()), std::vector<uint32_t>{kFilterC});

    FilterPackFilePtr file = FilterParse(bad);
    CLogCatcher log;
    EXPECT_EQ(file->Filter(1, filters, nullptr), 1u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"PackFile: Removing chunk 'CCCC' version 0: its data cannot be read"));
    // With its one chunk removed the file has nothing to gather and ends up empty, but it is still
    // a valid object.
    EXPECT_TRUE(FilterChunkList(file.get()).empty());
}

TEST(PackFileFilter, TableMisuseIsAnAssertion) {
    FilterPackFilePtr file = FilterParse(FilterImage(0));
    uint32_t bytes;
    file->LockChunk(kFilterA, 0, &bytes);
    FilterCalls calls;
    {
        CAssertCatcher catcher;
        // The lock on A makes the check of the table fail, so Filter stops before it converts
        // anything. IsCompatible makes the same check, but goes on to compare versions, hence 1
        // and a second assertion with the same text.
        EXPECT_EQ(file->Filter(2, kFilterTable, &calls), 0u);
        EXPECT_EQ(file->IsCompatible(2, kFilterTable), 1u);
        EXPECT_EQ(catcher.Texts(),
                  (std::vector<std::string>{"chunk->readLock == 0", "chunk->readLock == 0"}));
    }
    EXPECT_EQ(file->GetChunkVersion(kFilterA), 0u);
    file->UnlockChunk(kFilterA);

    // A filter function at version 0 is never called.
    const PackFilterVersion badFirst[] = {{kFilterV0Def, FilterToV1, 0},
                                          {kFilterV1Def, nullptr, 0}};
    const PackFilter badFirstTable[] = {{kFilterA, 2, badFirst}};
    CAssertCatcher catcher;
    // The assertion does not stop the conversion. Going from 0 to 1 looks up the function of
    // version 1, which is null, so the misplaced one at version 0 is passed by.
    EXPECT_EQ(file->Filter(1, badFirstTable, &calls), 1u);
    EXPECT_EQ(catcher.Texts(),
              std::vector<std::string>{
                  "filters[i].versionCount == 0 || filters[i].versions[0].filterFunc == NULL"});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(file->GetChunkVersion(kFilterA), 1u);
}

TEST(PackFileFilter, VersionMisuseOnTheWayIsAnAssertion) {
    // A skipped version with a filter function is crossed without calling it.
    const PackFilterVersion skippedFunc[] = {
        {kFilterV0Def, nullptr, 0}, {kFilterV1Def, FilterToV1, 1}, {kFilterV1Def, nullptr, 0}};
    // A version on the way without a definition: the chunk cannot be read.
    const PackFilterVersion missing[] = {
        {kFilterV0Def, nullptr, 0}, {nullptr, nullptr, 0}, {kFilterV1Def, nullptr, 0}};
    struct Case {
        const PackFilterVersion* versions;
        const char* assertion;
        // The version expected after Filter. 0xFFFFFFFF stands for a chunk that is no longer in
        // the file.
        uint32_t version;
    };
    const Case cases[] = {{skippedFunc, "!filter.filterFunc", 2},
                          {missing, "filter.rootType", 0xFFFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assertion);
        FilterPackFilePtr file = FilterParse(FilterImage(0));
        const PackFilter filters[] = {{kFilterA, 3, c.versions}};
        FilterCalls calls;
        CAssertCatcher catcher;
        CLogCatcher log;
        // The first case jumps from version 0 to 2 past the skipped entry. The second stops at
        // version 1, which has no definition, and removes the chunk. Both count as changes, so
        // both return 1.
        EXPECT_EQ(file->Filter(1, filters, &calls), 1u);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{c.assertion});
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(file->GetChunkVersion(kFilterA), c.version);
        EXPECT_EQ(FilterSave(file.get()).size(), FilterImpl(file)->Bytes());
    }
}

TEST(PackFileFilter, LockedRecordsAreWrittenAgainWhenGathering) {
    // A (at its latest version, with a pointer) was locked and changed in
    // place; B converts.
    FilterPackFilePtr file = FilterParse(FilterImage(2));
    uint32_t bytes;
    auto* a = static_cast<FilterTestV2*>(file->LockChunk(kFilterA, 2, &bytes));
    ASSERT_TRUE(a);
    // Edits the chunk's records in place. Filter has to carry the 70 over from these records
    // rather than from the image that was parsed.
    a->extra = 70;
    file->UnlockChunk(kFilterA);
    const PackFilterVersion bVersions[] = {{kFilterV0Def, nullptr, 0}, {kFilterV1Def, nullptr, 0}};
    const PackFilter filters[] = {{kFilterA, 3, kFilterVersions}, {kFilterB, 2, bVersions}};
    CAssertCatcher catcher;
    // A is at its latest version and would not cause gathering by itself; the conversion of B
    // does. A was locked before, so it is written again from its records, which clears its flag
    // and makes its pointers storable.
    EXPECT_EQ(file->Filter(2, filters, nullptr), 1u);
    EXPECT_EQ(FilterImpl(file)->FindChunk(kFilterA)->flags, 0u);
    FilterPackFilePtr again = FilterParse(FilterSave(file.get()));
    for (IPackFile* converted : {file.get(), again.get()}) {
        const FilterV2Values values = FilterReadV2(converted);
        EXPECT_EQ(values.extra, 70u);
        EXPECT_EQ(values.label, u"old");
    }
    EXPECT_EQ(catcher.Count(), 0u);
}

// Chunks locked before that the table cannot describe keep their stored
// images: one newer than the table, and one the table does not name (an
// assertion).
TEST(PackFileFilter, GatheringKeepsLockedChunksItCannotRead) {
    FilterPackFilePtr writer(PackFileCreateEmpty(kFilterType));
    CRecordHeap heap;
    auto* records = static_cast<FilterTestV2*>(heap.Alloc(sizeof(FilterTestV2)));
    records->label.Set(heap.StrDup(u"newer"));
    const FilterTestV0 v0 = {5, 0.5f};
    writer->WriteChunk(kFilterA, 0, kFilterV0Def, &v0);
    writer->WriteChunk(kFilterB, 0, kFilterV2Def, records);
    writer->WriteChunk(kFilterC, 5, kFilterV2Def, records);
    FilterPackFilePtr file = FilterParse(FilterSave(writer.get()));
    std::vector<Bytes> before;
    for (const uint32_t fourcc : {kFilterB, kFilterC}) {
        uint32_t bytes = 0;
        const auto* data = static_cast<const uint8_t*>(
            file->LockChunk(fourcc, file->GetChunkVersion(fourcc), &bytes));
        ASSERT_TRUE(data);
        // Taken while the chunk is locked, so these are the bytes as they stand in memory with the
        // pointers in use, which is the form that gathering has to leave alone.
        before.emplace_back(data, data + bytes);
        file->UnlockChunk(fourcc);
    }
    const PackFilter filters[] = {{kFilterA, 3, kFilterVersions}, {kFilterC, 3, kFilterVersions}};
    FilterCalls calls;
    CAssertCatcher catcher;
    CLogCatcher log;
    // A converts from version 0 to 2 and so causes the gathering that B and C then go through.
    EXPECT_EQ(file->Filter(2, filters, &calls), 1u);
    // The one assertion is for B, which has no entry. C has an entry but is newer than it, a case
    // that gathering accepts without an assertion.
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"rootType"});
    EXPECT_EQ(log.Count(), 1u);  // C is newer than the table
    EXPECT_EQ(file->GetChunkVersion(kFilterC), 5u);
    const uint32_t fourccs[] = {kFilterB, kFilterC};
    for (unsigned i = 0; i < 2; ++i) {
        const CChunk* chunk = FilterImpl(file)->FindChunk(fourccs[i]);
        // The flag stays because neither chunk was written again; their bytes were copied to the
        // new buffer as they were.
        EXPECT_TRUE(chunk->flags & NPackFile::CHUNK_FLAG_RAW_POINTERS);
        EXPECT_EQ(Bytes(chunk->ptr, chunk->ptr + chunk->bytes), before[i]);
    }
    EXPECT_EQ(FilterReadV2(file.get()).value, 1005u);
}

TEST(PackFileFilter, NothingMovesWhileAChunkIsLocked) {
    FilterPackFilePtr file = FilterParse(FilterImage(0));
    uint32_t bytes;
    const void* b = file->LockChunk(kFilterB, 0, &bytes);
    const uint8_t* buffer = FilterImpl(file)->FileBuffer().data;
    FilterCalls calls;
    // The check for locks covers the chunks named in the table, so B's lock does not stop the
    // conversion of A. Gathering looks at all chunks and gives up, so A stays in its own buffer
    // and B's locked pointer stays valid.
    EXPECT_EQ(file->Filter(1, kFilterTable, &calls), 1u);  // B is not in this table
    EXPECT_EQ(FilterImpl(file)->FileBuffer().data, buffer);
    EXPECT_EQ(FilterImpl(file)->FindChunk(kFilterB)->ptr, b);
    EXPECT_EQ(FilterReadV2(file.get()).value, 1005u);
    file->UnlockChunk(kFilterB);
}

// --- Checks against a table ------------------------------------------------------------

TEST(PackFileFilter, ValidateReportsBothDifferences) {
    FilterPackFilePtr file = FilterParse(FilterImage(0));
    const PackFilter other[] = {{kFilterA, 3, kFilterVersions}, {kFilterC, 1, kFilterOneVersion}};
    CLogCatcher log;
    EXPECT_EQ(file->Validate(2, kFilterTable), 1u);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(file->Validate(2, other), 0u);
    // The chunks of the file are checked first and the entries of the table second, which fixes
    // the order of the two lines. Neither difference ends the check early.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Chunk 'BBBB' present in packfile but not in filter table. Did you forget to "
                  u"add it to the filter table?",
                  u"Chunk 'CCCC' present in filter table but not in packfile. Did you forget to "
                  u"write the chunk to the packfile?"}));
    EXPECT_EQ(file->GetChunkVersion(kFilterA), 0u);
}

TEST(PackFileFilter, IsCompatibleComparesVersionsWithTheTable) {
    FilterPackFilePtr writer(PackFileCreateEmpty(kFilterType));
    const FilterTestV0 records = {1, 1.0f};
    writer->WriteChunk(kFilterA, 5, kFilterV0Def, &records);
    FilterPackFilePtr file = FilterParse(FilterSave(writer.get()));
    const PackFilterVersion versions[6] = {};
    struct Case {
        uint32_t versionCount;
        uint32_t compatible;
    };
    // The chunk is at version 5. A table of 5 versions ends at 4 and cannot describe it, while one
    // of 6 ends at 5 and can. A count of 0 asks for removal and is never incompatible.
    for (const Case& c : {Case{5, 0}, Case{6, 1}, Case{0, 1}}) {
        const PackFilter filters[] = {{kFilterA, c.versionCount, versions}};
        EXPECT_EQ(file->IsCompatible(1, filters), c.compatible) << c.versionCount;
    }
    EXPECT_EQ(file->IsCompatible(0, nullptr), 1u);
}

// --- Rewrite and Strip --------------------------------------------------------------------

namespace {

#pragma pack(push, 1)
struct FilterTestNamed {
    uint32_t id;
    // Described as a file name instead of a plain string, which is what makes Rewrite and Strip
    // pass it to their callbacks.
    TPackPtr<char16_t> file;
};
#pragma pack(pop)
const PackTypeDef kFilterNamedDef[] = {
    {NPackFile::PACK_TYPE_DWORD, "id", nullptr, 0},
    {NPackFile::PACK_TYPE_FILENAME, "file", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FilterTestNamed", nullptr, 8},
};
// The count of 2 makes version 1 the latest. Chunk A is stored at 1 and can be read; chunk C is
// stored at 2 and is newer than the table.
const PackFilterVersion kFilterNamedVersions[] = {{nullptr, nullptr, 0},
                                                  {kFilterNamedDef, nullptr, 0}};
const PackFilter kFilterNamedTable[] = {{kFilterA, 2, kFilterNamedVersions},
                                        {kFilterC, 2, kFilterNamedVersions}};

void FilterRename(const char16_t* name, unsigned capacity, char16_t* out) {
    const std::u16string renamed = u"new/" + std::u16string(name);
    // The capacity counts units including the terminator: "new/maps/a.map" has 14 characters and
    // needs 15. When it does not fit, the ASSERT returns with the output unwritten.
    ASSERT_LT(renamed.size(), capacity);
    std::copy(renamed.c_str(), renamed.c_str() + renamed.size() + 1, out);
}

// The records of chunk C, newer than the table.
Bytes FilterNewerChunk(IPackFile* file) {
    // Reads the chunk's bytes without locking it, because a lock could change them and spoil the
    // comparison of before and after. A missing chunk gives an empty result.
    const CChunk* chunk = static_cast<CPackFile*>(file)->FindChunk(kFilterC);
    return chunk ? Bytes(chunk->ptr, chunk->ptr + chunk->bytes) : Bytes();
}

uint32_t FilterResolve(const char16_t* name) {
    // Any other name gives 1, so a wrong name passed to the callback shows up as a different path
    // in the stripped chunk.
    return std::u16string(name) == u"maps/a.map" ? 4242 : 1;
}

// Chunk A at version 1 naming "maps/a.map"; chunk B is not in the table;
// chunk C is newer than the table.
Bytes FilterNamedImage() {
    FilterPackFilePtr file(PackFileCreateEmpty(kFilterType));
    CRecordHeap heap;
    auto* named = static_cast<FilterTestNamed*>(heap.Alloc(sizeof(FilterTestNamed)));
    named->id = 17;
    named->file.Set(heap.StrDup(u"maps/a.map"));
    file->WriteChunk(kFilterA, 1, kFilterNamedDef, named);
    const FilterTestV0 b = {7, 0.25f};
    file->WriteChunk(kFilterB, 0, kFilterV0Def, &b);
    file->WriteChunk(kFilterC, 2, kFilterNamedDef, named);
    return FilterSave(file.get());
}

std::u16string FilterNamedFile(IPackFile* file) {
    uint32_t bytes = 0;
    const auto* named = static_cast<const FilterTestNamed*>(file->LockChunk(kFilterA, 1, &bytes));
    // The fallback text is not a name that occurs in these tests, so a failed lock shows up in the
    // comparison instead of as an empty name.
    if (!named)
        return u"(none)";
    std::u16string name = FilterWide(named->file.Get());
    file->UnlockChunk(kFilterA);
    return name;
}

}  // namespace

TEST(PackFileFilter, RewritePassesFileNamesThroughTheCallback) {
    FilterPackFilePtr file = FilterParse(FilterNamedImage());
    const Bytes newer = FilterNewerChunk(file.get());
    CLogCatcher log;
    EXPECT_EQ(file->Rewrite(FilterRename, 2, kFilterNamedTable), 1u);
    EXPECT_EQ(log.Count(), 1u);  // C is newer than the table
    const Bytes saved = FilterSave(file.get());
    EXPECT_EQ(saved.size(), FilterImpl(file)->Bytes());
    EXPECT_EQ(FilterNamedFile(file.get()), u"new/maps/a.map");
    // Each chunk that still has data now holds it in a buffer of its own, and the shared file
    // buffer is released; unlike Filter, Rewrite does not gather.
    EXPECT_EQ(FilterImpl(file)->FileBuffer().data, nullptr);
    // B is not in the table: it loses its data but stays listed. C keeps
    // its data as it is.
    EXPECT_EQ(FilterChunkList(file.get()), (std::vector<uint32_t>{kFilterA, kFilterB, kFilterC}));
    // The chunk stays in the list with no data. A save leaves such a chunk out, so the file parsed
    // from the saved bytes lists A and C.
    EXPECT_EQ(FilterImpl(file)->FindChunk(kFilterB)->bytes, 0u);
    EXPECT_EQ(FilterNewerChunk(file.get()), newer);
    CTempHeap heap(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    // Rewrite keeps the type information, in contrast to Strip.
    EXPECT_TRUE(file->GetTypeInfo(kFilterA, &heap));

    FilterPackFilePtr again = FilterParse(saved);
    EXPECT_EQ(FilterChunkList(again.get()), (std::vector<uint32_t>{kFilterA, kFilterC}));
    EXPECT_EQ(FilterNamedFile(again.get()), u"new/maps/a.map");
    EXPECT_EQ(FilterNewerChunk(again.get()), newer);
}

TEST(PackFileFilter, StripResolvesFileNamesToIds) {
    FilterPackFilePtr file = FilterParse(FilterNamedImage());
    const Bytes newer = FilterNewerChunk(file.get());
    EXPECT_EQ(file->Strip(FilterResolve, u"/data/base.pf", 2, kFilterNamedTable), 1u);
    // The flag is set after all chunks have been written, and it goes into the saved header.
    EXPECT_EQ(FilterImpl(file)->Flags(), uint32_t(PACKFILE_FLAG_STRIPPED));
    const Bytes saved = FilterSave(file.get());
    EXPECT_EQ(saved[2], 1);
    EXPECT_EQ(FilterImpl(file)->FileBuffer().data, nullptr);
    EXPECT_EQ(FilterNewerChunk(file.get()), newer);
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(4242, path);
    // The name was replaced by the path that stands for id 4242. Building the expected text with
    // the same function keeps its format out of this test.
    EXPECT_EQ(FilterNamedFile(file.get()), path);
    CTempHeap heap(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    EXPECT_EQ(file->GetTypeInfo(kFilterA, &heap), nullptr);

    CAssertCatcher catcher;
    // A second strip is reported by an assertion but still carried out, so it returns 1.
    EXPECT_EQ(file->Strip(FilterResolve, u"/data/base.pf", 1, kFilterNamedTable), 1u);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!(m_flags & PACKFILE_FLAG_STRIPPED)"});
}

TEST(PackFileFilter, RewritingALockedPackFileIsRefused) {
    FilterPackFilePtr file = FilterParse(FilterNamedImage());
    uint32_t bytes;
    file->LockChunk(kFilterB, 0, &bytes);
    CAssertCatcher catcher;
    // B is not in the table passed here, but its lock still counts: all chunks are checked before
    // the first one is written, so a refusal leaves the whole file as it was.
    EXPECT_EQ(file->Rewrite(FilterRename, 1, kFilterNamedTable), 0u);
    EXPECT_EQ(file->Strip(FilterResolve, u"/x.pf", 1, kFilterNamedTable), 0u);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"!chunk->readLock", "!chunk->readLock"}));
    // A can be locked and read while B is still locked, and it shows the old name: neither
    // callback was applied.
    EXPECT_EQ(FilterNamedFile(file.get()), u"maps/a.map");
    EXPECT_EQ(FilterImpl(file)->Flags(), 0u);
    file->UnlockChunk(kFilterB);
}
