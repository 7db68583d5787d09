/*
 * Builds small chunk images of old versions in memory, opens them, runs the model filters and
 * compares the records that come out with the values put in. A CRecordHeap holds the hand-built
 * records until ConvertTestImage has turned them into bytes; after that a test sees the data only
 * through the opened file and CConvertTestChunk. The filters have to run between opening a file
 * and reading its chunks, because the checks name fields of the converted layout. The registry
 * test needs no file: it compares the converter lookup with the version history.
 */
#include "Engine/ModelFileFormat/ModelFileConvertTestUtil.h"

#include "Engine/ModelFileFormat/ModelFileConverters.h"
#include "Engine/ModelFileFormat/ModelFileHistory.h"
#include "Services/Packfile/PackRecordHeap.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using NModelFileConvertTest::CConvertTestChunk;
using NModelFileConvertTest::ConvertTestImage;
using NModelFileConvertTest::ConvertTestOpen;
using NModelFileConvertTest::ConvertTestRoot;
using NModelFileConvertTest::ConvertTestSetStrings;
using NModelFileConvertTest::ConvertTestStrings;
using NPackFile::CRecordHeap;

namespace {

using ToolTestVec3 = std::array<float, 3>;

// A version-4 tool chunk: cloud names with obstacle names, two root
// motions, a blit texture with its file name.
CModelFileRecord ToolTestVersion4(CRecordHeap* heap, bool obstacleNames) {
    const CModelFileRecord tool = ConvertTestRoot(heap, MODEL_FILE_CHUNK_TOOL, 4);
    tool.Set<uint64_t>("modelType", 77);
    ConvertTestSetStrings(heap, tool, "materialNames", {"Skin"});
    // The cloud record is linked into cloudData before its names are set, so the link has to lead
    // to this same record. ModelFileConvertTool5 looks for the obstacle names through that
    // pointer.
    const CModelFileRecord cloud = tool.NewRecord(heap, "cloudData");
    tool.SetPointer("cloudData", cloud);
    ConvertTestSetStrings(heap, cloud, "cloudNames", {"Smoke"});
    // Without these names the converter's Count is 0 and it copies nothing, so the root's list
    // stays empty.
    if (obstacleNames)
        ConvertTestSetStrings(heap, cloud, "obstacleNames", {"Wall", "Floor"});
    tool.NewArray(heap, "motions", 2);
    for (uint32_t i = 0; i < 2; ++i) {
        const CModelFileRecord motion = tool.Element("motions", i);
        motion.Set<uint64_t>("sequence", 100 + i);
        motion.NewArray(heap, "keys", 2);
        motion.NewArray(heap, "values", 2);
        for (uint32_t k = 0; k < 2; ++k) {
            motion.Set<float>("keys", k, float(k) * 0.5f);
            // The values differ by motion and by key, so a mixed-up copy shows: motion 1, key 1
            // holds {1, 1, 3}.
            motion.Set<ToolTestVec3>("values", k, {float(i), float(k), 3.0f});
        }
    }
    // With a single element, the record that NewArray returns serves as that element.
    const CModelFileRecord blit = tool.NewArray(heap, "blitTextures", 1);
    blit.Set<uint64_t>("blitId", 9);
    blit.SetString(heap, "filename", u"Textures/Blit.tex");
    return tool;
}

// A version-4 tool chunk ends current: obstacle names at the root, root
// motion in a current "ROOT" chunk, blit textures with file references.
TEST(ModelFileConvertToolTest, Version4BecomesCurrentWithRootMotion) {
    // A failing ASSERT_ macro returns from the whole test, so a failure in the first case leaves
    // the second one unrun.
    for (bool obstacleNames : {true, false}) {
        SCOPED_TRACE(obstacleNames);
        CRecordHeap heap;
        const std::vector<uint8_t> image =
            ConvertTestImage({{MODEL_FILE_CHUNK_TOOL, 4, ToolTestVersion4(&heap, obstacleNames)}});
        auto read = ConvertTestOpen(image);
        // Created after the file is built and opened and before the filters run, so that the count
        // covers the conversion.
        CAssertCatcher asserts;
        ModelFileApplyFilters(read.get());
        EXPECT_EQ(asserts.Count(), 0u);
        {
            CConvertTestChunk tool(read.get(), MODEL_FILE_CHUNK_TOOL);
            ASSERT_TRUE(tool.Root());
            EXPECT_EQ(tool.Root().Get<uint64_t>("modelType"), 77u);
            EXPECT_EQ(ConvertTestStrings(tool.Root(), "materialNames"), std::vector<std::string>{"Skin"});
            EXPECT_EQ(ConvertTestStrings(tool.Root(), "obstacleNames"),
                      obstacleNames ? (std::vector<std::string>{"Wall", "Floor"}) : std::vector<std::string>{});
            EXPECT_EQ(ConvertTestStrings(tool.Root().Pointer("cloudData"), "cloudNames"),
                      std::vector<std::string>{"Smoke"});
            ASSERT_EQ(tool.Root().Count("blitTextures"), 1u);
            const CModelFileRecord blit = tool.Root().Element("blitTextures", 0);
            EXPECT_EQ(blit.Get<uint64_t>("blitId"), 9u);
            // Stops the test on null, because building a std::u16string from a null pointer is
            // undefined.
            ASSERT_NE(blit.WideString("filename"), nullptr);
            EXPECT_EQ(std::u16string(blit.WideString("filename")), u"Textures/Blit.tex");
        }
        // The image held no "ROOT" chunk. ModelFileConvertTool6 writes one at version 0 from the
        // tool's motions, and ModelFileConvertRoot1 then turns its values into posValues.
        CConvertTestChunk root(read.get(), MODEL_FILE_CHUNK_ROOT);
        ASSERT_TRUE(root.Root());
        ASSERT_EQ(root.Root().Count("rootMotions"), 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            const CModelFileRecord motion = root.Root().Element("rootMotions", i);
            EXPECT_EQ(motion.Get<uint64_t>("sequence"), 100 + i);
            ASSERT_EQ(motion.Count("keys"), 2u);
            ASSERT_EQ(motion.Count("posValues"), 2u);
            // The converter fills posValues alone, so an upgraded motion has keys but no
            // rotations.
            EXPECT_EQ(motion.Count("quatValues"), 0u);
            for (uint32_t k = 0; k < 2; ++k) {
                // Keys 0 and 0.5 are exact in binary floating point, so plain equality is enough.
                EXPECT_EQ(motion.Get<float>("keys", k), float(k) * 0.5f);
                EXPECT_EQ(motion.Get<ToolTestVec3>("posValues", k), (ToolTestVec3{float(i), float(k), 3.0f}));
            }
        }
    }
}

// Tool properties of version 9 join the file's properties, after those it
// has, with its fixed offsets; without a "PRPS" chunk they make one.
TEST(ModelFileConvertToolTest, Version9PropertiesJoinThePropertyChunk) {
    for (bool hasProperties : {true, false}) {
        SCOPED_TRACE(hasProperties);
        CRecordHeap heap;
        const CModelFileRecord tool = ConvertTestRoot(&heap, MODEL_FILE_CHUNK_TOOL, 9);
        tool.NewArray(&heap, "properties", 2);
        for (uint32_t i = 0; i < 2; ++i) {
            const CModelFileRecord property = tool.Element("properties", i);
            property.Set<uint64_t>("id", 20 + i);
            property.Set<uint32_t>("type", 2);
            property.Set<uint64_t>("val", 200 + i);
            property.SetString(&heap, "strVal", i ? u"tool1" : u"tool0");
        }
        std::vector<NModelFileConvertTest::ConvertTestChunkAt> chunks = {{MODEL_FILE_CHUNK_TOOL, 9, tool}};
        // In the other case the converter's lock finds no chunk to merge with, and the new list
        // holds the tool's properties alone.
        if (hasProperties) {
            const CModelFileRecord properties = ConvertTestRoot(&heap, MODEL_FILE_CHUNK_PRPS, 0);
            const CModelFileRecord own = properties.NewArray(&heap, "properties", 1);
            own.Set<uint64_t>("id", 10);
            own.Set<float>("time", 0.25f);
            own.SetString(&heap, "strVal", u"own");
            const CModelFileRecord offset = properties.NewArray(&heap, "fixedOffsetData", 1);
            offset.Set<uint64_t>("name", 5);
            offset.Set<ToolTestVec3>("translation", {1, 2, 3});
            chunks.push_back({MODEL_FILE_CHUNK_PRPS, 0, properties});
        }
        const std::vector<uint8_t> image = ConvertTestImage(chunks);
        auto read = ConvertTestOpen(image);
        ModelFileApplyFilters(read.get());

        CConvertTestChunk properties(read.get(), MODEL_FILE_CHUNK_PRPS);
        ASSERT_TRUE(properties.Root());
        std::vector<uint64_t> ids;
        std::vector<std::u16string> texts;
        for (uint32_t i = 0; i < properties.Root().Count("properties"); ++i) {
            const CModelFileRecord property = properties.Root().Element("properties", i);
            ids.push_back(property.Get<uint64_t>("id"));
            texts.push_back(property.WideString("strVal"));
        }
        if (hasProperties) {
            // Order matters here: the converter appends the one existing property at index 0 and
            // goes on with the tool's two at 1 and 2.
            EXPECT_EQ(ids, (std::vector<uint64_t>{10, 20, 21}));
            EXPECT_EQ(texts, (std::vector<std::u16string>{u"own", u"tool0", u"tool1"}));
            EXPECT_EQ(properties.Root().Element("properties", 0).Get<float>("time"), 0.25f);
            ASSERT_EQ(properties.Root().Count("fixedOffsetData"), 1u);
            EXPECT_EQ(properties.Root().Element("fixedOffsetData", 0).Get<ToolTestVec3>("translation"),
                      (ToolTestVec3{1, 2, 3}));
        } else {
            EXPECT_EQ(ids, (std::vector<uint64_t>{20, 21}));
            EXPECT_EQ(texts, (std::vector<std::u16string>{u"tool0", u"tool1"}));
            EXPECT_EQ(properties.Root().Count("fixedOffsetData"), 0u);
        }
        // The last tool property is at index 2 behind the existing one, or at index 1 without it;
        // its val is 200 + 1.
        EXPECT_EQ(properties.Root().Element("properties", hasProperties ? 2 : 1).Get<uint64_t>("val"), 201u);
        EXPECT_EQ(properties.Root().Element("properties", hasProperties ? 2 : 1).Get<uint32_t>("type"), 2u);
    }
}

// Every version that the history marks as converted has its converter, and
// no other.
TEST(ModelFileConvertToolTest, RegistryHoldsTheMarkedVersions) {
    // ModelFileToolConverters has rows for "TOOL" 5, 6, 10 and 11 and for "ROOT" 1; the history
    // must mark the same versions.
    for (uint32_t fourcc : {MODEL_FILE_CHUNK_TOOL, MODEL_FILE_CHUNK_ROOT, MODEL_FILE_CHUNK_SKEL,
                            MODEL_FILE_CHUNK_GEOM}) {
        unsigned count = 0;
        const ModelFileVersionRow* rows = ModelFileVersionRows(fourcc, &count);
        ASSERT_NE(rows, nullptr);
        for (uint32_t v = 0; v < count; ++v) {
            SCOPED_TRACE(testing::Message() << fourcc << " " << v);
            // The row index is the version number, so the rows have to be listed from version 0
            // without gaps.
            EXPECT_EQ(ModelFileFindConverter(fourcc, v) != nullptr, rows[v].converter);
        }
        // One past the newest version must find nothing, which catches a converter registered
        // without a history row.
        EXPECT_EQ(ModelFileFindConverter(fourcc, count), nullptr);
    }
}

}  // namespace
