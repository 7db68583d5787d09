// The blocks module: the grid, the streaming window and its listeners, pins,
// the block files read beside the map, and the names of a block list that
// would leave the game data.

#include "Engine/Map/Block/Block.h"

#include "Apps/MapPack/MapPackTestUtil.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Engine/Map/MapData.h"
#include "Services/FileUtil/FileUtil.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// 12288 is 3 * 4096, so its small multiples are exact floats and the tests can compare whole
// rectangles for equality.
constexpr float kEdge = BLOCK_EDGE;

// Holds the coordinate by value, and its defaulted equality lets whole event lists be compared in
// one expectation.
struct BlockTestEvent {
    bool loaded;
    BlockCoord coord;
    bool operator==(const BlockTestEvent&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// BlockTestEvent for failures to print readable events.
void PrintTo(const BlockTestEvent& event, std::ostream* out) {
    *out << (event.loaded ? "loaded " : "unloaded ") << event.coord.x << "," << event.coord.y;
}

class CBlockTestListener final : public IBlockNotify {
public:
    void OnBlockLoaded(const BlockCoord* coord) override { m_events.push_back({true, *coord}); }
    void OnBlockUnloaded(const BlockCoord* coord) override { m_events.push_back({false, *coord}); }
    // The events since the last call: unloads in row order, then loads
    // (heard in no set order) sorted into row order.
    std::vector<BlockTestEvent> Take() {
        // The exchange leaves m_events empty, so the next Take starts from nothing and an
        // unexpected event shows up in the step that caused it.
        std::vector<BlockTestEvent> events = std::exchange(m_events, {});
        // Two unloads compare as equal, so the stable sort keeps them in the order they were heard
        // and the tests really check that order. Loads are ordered by y, then x: (1, 0) goes
        // before (0, 1). A plain sort would lose the unload check.
        std::stable_sort(events.begin(), events.end(), [](const BlockTestEvent& a, const BlockTestEvent& b) {
            if (a.loaded != b.loaded)
                return !a.loaded;
            return a.loaded && (a.coord.y != b.coord.y ? a.coord.y < b.coord.y : a.coord.x < b.coord.x);
        });
        return events;
    }

private:
    std::vector<BlockTestEvent> m_events;
};

// A map pack file of project 1 whose block list names dims.x * dims.y
// blocks (each "Isle/Blocks/b_<x>_<y>.cvblock", or names given).
MapPackTestFile BlockTestList(uint32_t dimX, uint32_t dimY, std::vector<std::string> names = {}) {
    SMapPackDesc desc;
    desc.fileType = PackFourcc('n', 'g', 'm', 'c');
    desc.blocks = true;
    desc.blockDims[0] = dimX;
    desc.blockDims[1] = dimY;
    // Names run row by row, as the list is stored: in an 8 by 8 grid block (2, 1) takes name 1 * 8
    // + 2 = 10. Names passed by a test are used as they are, even when their number does not match
    // the grid.
    if (names.empty())
        for (uint32_t y = 0; y < dimY; ++y)
            for (uint32_t x = 0; x < dimX; ++x)
                names.push_back("Isle/Blocks/b_" + std::to_string(x) + "_" + std::to_string(y) + ".cvblock");
    desc.blockNames = names;
    return MapPackTestOpen(desc);
}

// Every test reads its block files below an art root of its own.
class BlockContext : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Valid());
        // The last argument makes setenv replace a value already present. The variable must be set
        // before ArtRootReset, so that the reset is followed by lookups that see this test's
        // folder.
        setenv("ArtRoot2", m_folder.Path("").c_str(), 1);
        ArtRootReset();
    }
    void TearDown() override { ArtRootReset(); }

    // A streaming context over a map of dims blocks a side from (0, 0).
    std::unique_ptr<NBlock::CBlockContext> Streaming(uint32_t dims, IPackFile* file) {
        // With the corner at (0, 0), block x begins at x * kEdge, so a test can write a focus in
        // blocks. Eight blocks give an edge of 98304.
        const MapRect rect = {0, 0, dims * kEdge, dims * kEdge};
        return std::make_unique<NBlock::CBlockContext>(MAP_TYPE_CLIENT, MAP_PROJECT_NGM, rect, u"Isle.cvmap2", true,
                                                       file);
    }

    CTestFolder m_folder{"BlockContext"};
    CTestEnvVar m_artRoot{"ArtRoot2"};
};

// The rectangle is 30000 wide, or 2.44 blocks, which rounds up to 3; its height is exactly one
// block.
TEST_F(BlockContext, GridCoversTheMapRectangle) {
    NBlock::CBlockContext blocks(MAP_TYPE_CLIENT, MAP_PROJECT_NGM, MapRect{-15000, 0, 15000, 12288}, u"a.cvmap2",
                                 false, nullptr);
    EXPECT_EQ(*blocks.GetBlockDims(), (BlockCoord{3, 1}));
    EXPECT_FALSE(blocks.IsStreaming());
    // The far edge belongs to the map, so y = 12288 is accepted and gives row 1, one past the last
    // row: the result is not held to the grid.
    EXPECT_EQ(blocks.PosToBlock(Vec3{-15000, 12288, 0}), (BlockCoord{0, 1}));
    // Positions count from the map's corner: 10000 + 15000 = 25000, and 25000 / 12288 is 2.03, so
    // column 2.
    EXPECT_EQ(blocks.PosToBlock(Vec3{10000, 5, 0}), (BlockCoord{2, 0}));
    // Local rectangles also start at the map's corner and keep whole blocks, so the last column
    // ends at 36864 although the map is 30000 wide.
    EXPECT_EQ(blocks.BlockToLocalRect(BlockCoord{2, 0}), (MapRect{2 * kEdge, 0, 3 * kEdge, kEdge}));
    EXPECT_EQ(blocks.BlockRectToLocalRect(BlockRect{0, 0, 1, 0}), (MapRect{0, 0, 2 * kEdge, kEdge}));
    // The rectangle is first held to the map: x from -20000 becomes -15000 and y to 20000 becomes
    // 12288. The right side is 15100 from the corner, 1.23 blocks, which rounds up to the
    // half-open end 2.
    EXPECT_EQ(blocks.RectToBlockRect(MapRect{-20000, 100, 100, 20000}), (BlockRect{0, 0, 2, 1}));
    CAssertCatcher asserts;
    // A position outside the map and a column equal to the grid's width each raise one assertion,
    // compared below in call order.
    blocks.PosToBlock(Vec3{0, -1, 0});
    EXPECT_EQ(blocks.PinBlock(BlockCoord{3, 0}), nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"RectContainsPointInclusive(mapRect, mapPos)",
                                                         "blockCoord.x < m_blockDims.x"}));
}

// Streaming is asked for with a list that fits the grid, so it is the project that keeps the
// context from streaming. Update must still be harmless, and a pin must give null.
TEST_F(BlockContext, ProjectZeroMapsHaveNoBlocks) {
    MapPackTestFile file = BlockTestList(2, 2);
    NBlock::CBlockContext blocks(MAP_TYPE_CLIENT, MAP_PROJECT_MAP, MapRect{0, 0, 2 * kEdge, 2 * kEdge}, u"a.cvmap2",
                                 true, file.get());
    EXPECT_FALSE(blocks.IsStreaming());
    blocks.Update(Vec3{0, 0, 0});
    EXPECT_EQ(blocks.GetPendingLoadCount(), 0u);
    CAssertCatcher asserts;
    EXPECT_EQ(blocks.PinBlock(BlockCoord{0, 0}), nullptr);
}

// The window reaches two blocks each side of the focus, held to the grid.
TEST_F(BlockContext, WindowFollowsTheFocus) {
    MapPackTestFile file = BlockTestList(8, 8);
    auto blocks = Streaming(8, file.get());
    ASSERT_TRUE(blocks->IsStreaming());
    // The reach is 24576, two blocks. A focus at 4.5 blocks spans 2.5 to 6.5, which rounds
    // outwards to 2 and 7, five columns instead of four. At -100 blocks both ends are held to 0,
    // which makes a half-open window with no columns.
    const struct {
        Vec3 focus;
        BlockRect window;
    } steps[] = {
        {{0, 0, 0}, {0, 0, 2, 2}},
        {{3 * kEdge, 3 * kEdge, 0}, {1, 1, 5, 5}},
        {{4 * kEdge, 3 * kEdge, 0}, {2, 1, 6, 5}},
        {{4.5f * kEdge, 3 * kEdge, 0}, {2, 1, 7, 5}},
        {{-100 * kEdge, 3 * kEdge, 0}, {0, 1, 0, 5}},
    };
    // One context takes all the steps, so each window is reached by moving from the one before.
    for (const auto& step : steps) {
        blocks->Update(step.focus);
        EXPECT_EQ(blocks->GetWindow(), step.window) << step.focus.x << ", " << step.focus.y;
    }
}

TEST_F(BlockContext, ListenersHearBlocksLoadAndLeave) {
    MapPackTestFile file = BlockTestList(8, 8);
    auto blocks = Streaming(8, file.get());
    CBlockTestListener listener;
    blocks->AddListener(&listener);
    // The loads are heard during Update itself, without a call to AdvanceLoads, and nothing is
    // left pending.
    blocks->Update(Vec3{0, 0, 0});
    EXPECT_EQ(listener.Take(), (std::vector<BlockTestEvent>{
                                   {true, {0, 0}}, {true, {1, 0}}, {true, {0, 1}}, {true, {1, 1}}}));
    EXPECT_EQ(blocks->GetPendingLoadCount(), 0u);
    // The window grows from columns 0-1 to 0-2, so just the two blocks of column 2 are news.
    blocks->Update(Vec3{kEdge, 0, 0});
    EXPECT_EQ(listener.Take(), (std::vector<BlockTestEvent>{{true, {2, 0}}, {true, {2, 1}}}));
    // The window now covers columns 2 to 5. Column 2 lies in both windows and must cause no event,
    // while columns 0 and 1 leave.
    blocks->Update(Vec3{4 * kEdge, 0, 0});
    EXPECT_EQ(listener.Take(),
              (std::vector<BlockTestEvent>{{false, {0, 0}}, {false, {1, 0}}, {false, {0, 1}}, {false, {1, 1}},
                                           {true, {3, 0}},  {true, {4, 0}},  {true, {5, 0}},  {true, {3, 1}},
                                           {true, {4, 1}},  {true, {5, 1}}}));
    CAssertCatcher asserts;
    blocks->AddListener(&listener);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_listeners.IndexOf(listener) == (unsigned)-1"});
    // The listener is declared after the context and so is destroyed first; it is taken off while
    // both are alive.
    blocks->RemoveListener(&listener);
}

TEST_F(BlockContext, APinnedBlockStaysUntilItsLastUnpin) {
    MapPackTestFile file = BlockTestList(8, 8);
    auto blocks = Streaming(8, file.get());
    blocks->Update(Vec3{0, 0, 0});
    IBlock* block = blocks->PinBlock(BlockCoord{0, 0});
    ASSERT_TRUE(block);
    // This second pin of the same block means two unpins are needed below.
    blocks->PinBlock(BlockCoord{0, 0});
    // The window now starts at column 4, so block (0, 0) is held by its pins alone.
    blocks->Update(Vec3{6 * kEdge, 0, 0});
    EXPECT_TRUE(block->IsLoaded()) << "pinned after leaving the window";
    blocks->UnpinBlock(BlockCoord{0, 0});
    EXPECT_TRUE(block->IsLoaded());
    // UnpinBlock and the block's own Unpin draw on the same count, so this one is the last and
    // unloads the block. The pointer stays usable because the record outlives its data.
    block->Unpin();
    EXPECT_FALSE(block->IsLoaded());
    CAssertCatcher asserts;
    block->Unpin();
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_pinCount > 0"});
}

// Resident blocks are read from beside the map file under the art root when
// pinned, and stay; a file of another map type or project gives an empty
// block of the map's own type, a full map's block serves every map type.
TEST_F(BlockContext, ResidentBlocksReadTheirFilesBesideTheMap) {
    SMapPackDesc desc;
    desc.fileType = PackFourcc('n', 'g', 'm', 'c');
    // In order: the map's own type, a full map's block, another map type and another project.
    desc.blockFiles = {{0, 0, PackFourcc('n', 'g', 'b', 'c')},
                       {1, 0, PackFourcc('n', 'g', 'b', 'r')},
                       {0, 1, PackFourcc('n', 'g', 'b', 's')},
                       {1, 1, PackFourcc('b', 'l', 'k', 'c')}};
    std::vector<SMapPackFile> files;
    std::string error;
    ASSERT_TRUE(MapPackBuild(desc, m_folder.Path("Maps/Isle.cvmap2"), &files, &error)) << error;
    ASSERT_TRUE(MapPackWriteFiles(files, &error)) << error;
    char16_t mapName[ENV_MAX_PATH];
    StrUtf8ToUnicode(mapName, m_folder.Path("Maps/Isle.cvmap2").c_str(), ENV_MAX_PATH);
    // Without a pack file there is no block list, so the context falls back to resident blocks
    // even though streaming is asked for. No Update is needed, as the pin does the reading.
    NBlock::CBlockContext blocks(MAP_TYPE_CLIENT, MAP_PROJECT_NGM, MapRect{0, 0, 2 * kEdge, 2 * kEdge}, mapName,
                                 true, nullptr);
    const struct {
        BlockCoord coord;
        uint32_t type;
    } cases[] = {
        {{0, 0}, PackFourcc('n', 'g', 'b', 'c')},
        {{1, 0}, PackFourcc('n', 'g', 'b', 'r')},
        {{0, 1}, PackFourcc('n', 'g', 'b', 'c')},
        {{1, 1}, PackFourcc('n', 'g', 'b', 'c')},
    };
    for (const auto& c : cases) {
        IBlock* block = blocks.PinBlock(c.coord);
        // A replaced block counts as loaded too, so the file type tells what happened: (0, 1) was
        // written as 'ngbs' but reads back as 'ngbc'.
        ASSERT_TRUE(block && block->IsLoaded());
        EXPECT_EQ(block->GetPackFile()->GetFileType(), c.type) << c.coord.x << ", " << c.coord.y;
        block->Unpin();
        EXPECT_TRUE(block->IsLoaded()) << "a resident block stays";
    }
}

// A block list's name that leaves the game data is never opened: the block
// is an empty one, with an Error line. A list whose names do not fill its
// grid is not used.
TEST_F(BlockContext, BlockListNamesStayInsideTheGameData) {
    // The first three names are an absolute path, a path that climbs out (one folder down, two up)
    // and a drive path. The last is a plain relative name and must log no error.
    MapPackTestFile file = BlockTestList(4, 1, {"/etc/passwd", "Isle/../../secret.cvblock", "C:\\x.cvblock", "ok.cvblock"});
    // The names are checked while the context is built, so the catcher must exist before it.
    CLogCatcher log;
    auto blocks = Streaming(4, file.get());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Block: Block [0, 0] names a file outside the game data: '/etc/passwd'",
                  u"Block: Block [1, 0] names a file outside the game data: 'Isle/../../secret.cvblock'",
                  u"Block: Block [2, 0] names a file outside the game data: 'C:\\x.cvblock'"}));
    IBlock* block = blocks->PinBlock(BlockCoord{0, 0});
    ASSERT_TRUE(block && block->IsLoaded());
    EXPECT_EQ(block->GetPackFile()->GetFileType(), BlockFileType(MAP_TYPE_CLIENT, MAP_PROJECT_NGM));
    block->Unpin();

    // One name for a grid of 16 blocks: the list is dropped, but the grid keeps the 4 x 4 size
    // that the map's rectangle gives.
    MapPackTestFile short_ = BlockTestList(4, 4, {"a.cvblock"});
    log.Clear();
    auto resident = Streaming(4, short_.get());
    EXPECT_FALSE(resident->IsStreaming());
    EXPECT_EQ(*resident->GetBlockDims(), (BlockCoord{4, 4}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Block: The block list names 1 blocks for a grid of 4 x 4; it is not used"});
}

TEST(BlockFileName, FollowsTheMapsFolderAndStem) {
    char16_t name[BLOCK_FILE_NAME_CHARS];
    ASSERT_TRUE(BlockFileName(u"Maps\\Isle.cvmap2", 3, 12, name, BLOCK_FILE_NAME_CHARS));
    // The separators are made alike first, so the expectation holds whichever one PathCombine
    // writes.
    std::u16string text = name;
    std::replace(text.begin(), text.end(), u'/', u'\\');
    EXPECT_EQ(text, u"Maps\\Isle\\Blocks\\Isle_block_0003_0012.cvblock");
    // Twenty characters are too few, and the output must then be an empty string, not a cut name.
    EXPECT_FALSE(BlockFileName(u"Maps\\Isle.cvmap2", 3, 12, name, 20));
    EXPECT_EQ(name[0], 0);
    // A path that ends in a separator has no file name, so there is no stem to build from.
    EXPECT_FALSE(BlockFileName(u"Maps\\", 0, 0, name, BLOCK_FILE_NAME_CHARS));
}

}  // namespace
