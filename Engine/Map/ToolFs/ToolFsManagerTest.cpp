/*
 * Tests the manager first on files held in memory, then on whole pack files that are loaded, saved
 * and damaged. The pack files come from the records built in ToolFsTestUtil.h, so Load is checked
 * against a chunk that Save did not write. Several tests compare complete name lists, which fixes
 * the table's order as well as its content: a new file goes to the end. Pack files are released by
 * hand at the end of a test, while modules made by ToolFsCreate are held in a unique_ptr.
 */
#include "Engine/Map/ToolFs/ToolFsManager.h"
#include "Engine/Map/ToolFs/ToolFsTestUtil.h"

#include "Core/Platform/Common/Time.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The marker keeps a missing file apart from an empty one. The string is built from the size, so
// zero bytes inside a file are compared too.
std::string ToolFsTestRead(IToolFsContext& fs, const char16_t* name) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!fs.Read(name, &data, &size))
        return "<absent>";
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::vector<std::u16string> ToolFsTestNames(IToolFsContext& fs) {
    TFArray<const char16_t*> names;
    fs.List(&names);
    // The names are copied because the listed pointers end with their files, and a test may go on
    // to delete or reload.
    return std::vector<std::u16string>(names.begin(), names.end());
}

TEST(ToolFs, NamesDifferingInCaseAddressTheSameFile) {
    CToolFsManager fs;
    const uint64_t before = TimeGetFileTime();
    fs.Write(u"Maps/Notes.txt", "first", 5);
    fs.Write(u"MAPS/notes.TXT", "second", 6);
    EXPECT_EQ(fs.FileCount(), 1u);
    EXPECT_EQ(ToolFsTestRead(fs, u"maps/NOTES.txt"), "second");
    EXPECT_EQ(fs.Exists(u"mAps/Notes.Txt"), 1u);
    // Equality is allowed, as the clock need not move between the two calls.
    EXPECT_GE(fs.GetTime(u"maps/notes.txt"), before);
    EXPECT_EQ(ToolFsTestNames(fs), (std::vector<std::u16string>{u"Maps/Notes.txt"}));  // the first spelling
}

TEST(ToolFs, MissingAndEmptyFiles) {
    CToolFsManager fs;
    // Both outputs start with values that Read must overwrite even when it finds nothing.
    const uint8_t* data = reinterpret_cast<const uint8_t*>("x");
    uint32_t size = 7;
    EXPECT_EQ(fs.Read(u"none", &data, &size), 0u);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(fs.GetTime(u"none"), 0u);
    EXPECT_EQ(fs.Exists(u"none"), 0u);
    // Null data is allowed with size 0, because Store then neither allocates nor copies.
    fs.Write(u"empty", nullptr, 0);
    size = 7;
    EXPECT_EQ(fs.Read(u"empty", &data, &size), 1u);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    // The time is what tells an empty file from a missing one here, since both give null data and
    // size 0.
    EXPECT_NE(fs.GetTime(u"empty"), 0u);
}

TEST(ToolFs, RenameMovesOnlyOntoAFreeName) {
    const struct {
        const char16_t* from;
        const char16_t* to;
        uint32_t result;
        // The names are expected in table order. Renaming "a" to "c" writes a new entry behind "b"
        // and then deletes "a", hence b, c.
        std::vector<std::u16string> names;
    } cases[] = {
        {u"a", u"c", 1, {u"b", u"c"}},
        {u"a", u"b", 0, {u"a", u"b"}},   // onto an existing file
        {u"a", u"B", 0, {u"a", u"b"}},   // the same, in other letters
        {u"x", u"c", 0, {u"a", u"b"}},   // no such file
    };
    for (const auto& c : cases) {
        CToolFsManager fs;
        fs.Write(u"a", "alpha", 5);
        fs.Write(u"b", "beta", 4);
        // The message shows the first letter of the target name, narrowed to char.
        EXPECT_EQ(fs.Rename(c.from, c.to), c.result) << std::string(c.to, c.to + 1);
        EXPECT_EQ(ToolFsTestNames(fs), c.names);
        // The count is 2 in every case: a rename that succeeds adds one entry and removes one, and
        // a refused one touches nothing.
        EXPECT_EQ(fs.FileCount(), 2u);
        EXPECT_EQ(ToolFsTestRead(fs, u"b"), "beta");
        if (c.result) {
            EXPECT_EQ(ToolFsTestRead(fs, c.to), "alpha");
        }
    }
}

TEST(ToolFs, DeleteAndClearFreeTheFiles) {
    CToolFsManager fs;
    fs.Write(u"one", "1", 1);
    fs.Write(u"two", "22", 2);
    fs.Write(u"three", "333", 3);
    // Delete ignores case as well, and an absent name must not lower the count: 3 files less "TWO"
    // leaves 2.
    fs.Delete(u"TWO");
    fs.Delete(u"absent");
    EXPECT_EQ(fs.FileCount(), 2u);
    EXPECT_EQ(ToolFsTestNames(fs), (std::vector<std::u16string>{u"one", u"three"}));
    fs.Clear();
    EXPECT_EQ(fs.FileCount(), 0u);
    EXPECT_TRUE(ToolFsTestNames(fs).empty());
}

TEST(ToolFs, EmptyOrNullNamesAreRefused) {
    CToolFsManager fs;
    for (const char16_t* name : {static_cast<const char16_t*>(nullptr), u""}) {
        // A catcher for each name makes each one raise its own assert. Null fails both asserts in
        // Store and "" only the second, so the test asks for at least one.
        CAssertCatcher asserts;
        fs.Write(name, "x", 1);
        EXPECT_GE(asserts.Count(), 1u);
    }
    EXPECT_EQ(fs.FileCount(), 0u);
}

// An ordinary file, an empty one and one that begins with a zero byte. The last needs its length
// of 4 spelled out, or the string would end at that first byte. The times all differ, so a mix-up
// between records shows.
const std::vector<ToolFsTestFile> kToolFsTestFiles = {
    {u"Tools/Lights.xml", 0x01d9'0000'1234'5678ull, "<lights/>"},
    {u"empty.bin", 0x01d9'0000'0000'0001ull, ""},
    {u"Tools/Deep/Cube.dat", 0x01d8'ffff'0000'0000ull, std::string("\0\1\2\3", 4)},
};

TEST(ToolFs, LoadKeepsStoredNamesTimesAndBytes) {
    IPackFile* file = ToolFsTestPack(kToolFsTestFiles);
    ASSERT_NE(file, nullptr);
    // The map and the parameters may be null because ToolFsCreate does not use them.
    std::unique_ptr<IMapModule> module(ToolFsCreate(nullptr, nullptr, file));
    auto& fs = *static_cast<CToolFsManager*>(module.get());
    ASSERT_EQ(fs.FileCount(), 3u);
    for (const ToolFsTestFile& stored : kToolFsTestFiles) {
        EXPECT_EQ(ToolFsTestRead(fs, stored.name.c_str()), stored.data);
        EXPECT_EQ(fs.GetTime(stored.name.c_str()), stored.time);
    }
    file->Release();
}

// The map's record creates the module from a full map's filtered pack file.
TEST(ToolFs, TheModuleRecordCreatesItFromTheMapsPackFile) {
    unsigned count = 0;
    const MapModuleInfo* records = MapModulesBuiltIn(&count);
    const MapModuleInfo* record = nullptr;
    // The record is found by its id, so the order of the built-in modules may change freely.
    for (unsigned i = 0; i < count; ++i) {
        if (records[i].id == MAP_MODULE_TOOL_FS)
            record = &records[i];
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::u16string(record->name), u"ToolFs");
    EXPECT_EQ(record->mapTypeMask, 3u);
    EXPECT_EQ(record->dependencies[MAP_TYPE_FULL], 0x8000u);
    EXPECT_EQ(record->dependencies[MAP_TYPE_CLIENT], 0x8000u);
    ASSERT_NE(record->create, nullptr);
    IPackFile* written = ToolFsTestPack(kToolFsTestFiles);
    // The pack file is saved to bytes and opened again, so the filters work on a file read from an
    // image, as they would for a stored map.
    IPackFile* file = ToolFsTestOpen(ToolFsTestImage(written));
    written->Release();
    MapApplyChunkFilters(file, MAP_TYPE_FULL, u"maps/toolfs");
    IMapModule* module = record->create(nullptr, nullptr, file);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(static_cast<CToolFsManager*>(module)->FileCount(), 3u);
    EXPECT_EQ(module->GetLoadProgress(), 1.0f);
    // The module is destroyed through its record, which puts that procedure under test too.
    record->destroy(module, MAP_MODULE_TOOL_FS);
    file->Release();
}

// Written back, the chunk holds the bytes of the one it came from.
TEST(ToolFs, SaveWritesTheChunkItWasLoadedFrom) {
    IPackFile* source = ToolFsTestPack(kToolFsTestFiles);
    ASSERT_NE(source, nullptr);
    CToolFsManager fs;
    fs.Load(source);
    IPackFile* target = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, MAP_PROJECT_MAP));
    fs.Save(target);
    const std::vector<uint8_t> targetImage = ToolFsTestImage(target);  // before a lock
    uint32_t sourceBytes = 0, targetBytes = 0;
    const auto* sourceData = static_cast<const uint8_t*>(source->LockChunk(TOOL_FS_FOURCC, TOOL_FS_VERSION, &sourceBytes));
    const auto* targetData = static_cast<const uint8_t*>(target->LockChunk(TOOL_FS_FOURCC, TOOL_FS_VERSION, &targetBytes));
    ASSERT_NE(sourceData, nullptr);
    ASSERT_NE(targetData, nullptr);
    // Whole chunks are compared, not just the files, so a change in record order or layout fails
    // here even if every file still reads the same. It must come before the unlocks, while both
    // pointers are valid.
    EXPECT_EQ(std::vector<uint8_t>(targetData, targetData + targetBytes),
              std::vector<uint8_t>(sourceData, sourceData + sourceBytes));
    source->UnlockChunk(TOOL_FS_FOURCC);
    target->UnlockChunk(TOOL_FS_FOURCC);

    // And the image round trip reads the same files again.
    IPackFile* reopened = ToolFsTestOpen(targetImage);
    CToolFsManager again;
    again.Load(reopened);
    EXPECT_EQ(ToolFsTestNames(again), ToolFsTestNames(fs));
    // The lower-case name shows that lookups ignore case after a reload too.
    EXPECT_EQ(ToolFsTestRead(again, u"tools/deep/cube.dat"), std::string("\0\1\2\3", 4));
    reopened->Release();
    target->Release();
    source->Release();
}

TEST(ToolFs, ImportKeepsModifiedFilesAndLoadStartsAfresh) {
    IPackFile* file = ToolFsTestPack({{u"stored", 5, "chunk"}});
    CToolFsManager fs;
    fs.Write(u"local", "mine", 4);
    // Import does not clear, so "local" stays and "stored" is added behind it; the Load below
    // drops "local".
    fs.Import(file);
    EXPECT_EQ(ToolFsTestNames(fs), (std::vector<std::u16string>{u"local", u"stored"}));
    fs.Load(file);
    EXPECT_EQ(ToolFsTestNames(fs), (std::vector<std::u16string>{u"stored"}));
    IPackFile* none = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, MAP_PROJECT_MAP));
    fs.Load(none);  // no chunk: empty
    EXPECT_EQ(fs.FileCount(), 0u);
    none->Release();
    file->Release();
}

// Offsets in the image of the one record's fields, found by its time.
size_t ToolFsTestRecordAt(const std::vector<uint8_t>& image, uint64_t time) {
    // The search starts at 4 so that i - 4 cannot wrap, and goes byte by byte because the record
    // may lie at any offset. A time found at 100 puts the record at 96.
    for (size_t i = 4; i + 8 <= image.size(); ++i) {
        if (!std::memcmp(image.data() + i, &time, 8))
            return i - 4;  // the name's pointer comes first
    }
    return SIZE_MAX;
}

TEST(ToolFs, AChunkThatDoesNotHoldTogetherIsLeftOut) {
    // The time serves as the search key, so its bytes must not turn up earlier in the image.
    constexpr uint64_t kTime = 0x0123'4567'89ab'cdefull;
    IPackFile* good = ToolFsTestPack({{u"kept/name.txt", kTime, "some bytes"}});
    const std::vector<uint8_t> image = ToolFsTestImage(good);
    good->Release();
    const size_t record = ToolFsTestRecordAt(image, kTime);
    ASSERT_NE(record, SIZE_MAX);
    const struct {
        const char* fault;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"data count past the chunk", record + 12, 0x7fffffff},
        {"data pointer outside the chunk", record + 16, 0x40000000},
        {"name pointer outside the chunk", record, 0x40000000},
        {"no name", record, 0},
    };
    for (const auto& c : cases) {
        // Each case damages a fresh copy in one 4-byte field, so no fault can hide behind another.
        std::vector<uint8_t> damaged = image;
        std::memcpy(damaged.data() + c.at, &c.value, 4);
        IPackFile* file = ToolFsTestOpen(damaged);
        ASSERT_NE(file, nullptr) << c.fault;
        // The catcher must exist before the module is created, since the chunk is loaded, and the
        // Error line logged, inside ToolFsCreate.
        CLogCatcher log;
        std::unique_ptr<IMapModule> module(ToolFsCreate(nullptr, nullptr, file));
        // A bad chunk does not stop the module from being made; it only starts without files.
        ASSERT_NE(module, nullptr) << c.fault;
        EXPECT_EQ(static_cast<CToolFsManager*>(module.get())->FileCount(), 0u) << c.fault;
        EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty()) << c.fault;
        file->Release();
    }
}

}  // namespace
