/*
 * Drives the obstacle context through its whole life: loading from pack files built in memory,
 * handing out tokens, adding, walking and removing obstacles, and copying the chunk for the build.
 * The helpers create a context through the same factory the module table uses and reduce it to its
 * list of tokens, which most checks compare in walk order. The copy test loads the written chunk
 * into a new context, so it checks writing and reading together.
 */
#include "Engine/Map/Obstacle/ObContext.h"
#include "Engine/Map/Obstacle/ObTestUtil.h"
#include "Engine/Map/Prop/PrRemap.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>

using MapObstacle::CObstacleContext;
using MapObstacle::IObstacle;

namespace {

const std::vector<Vec2> OB_CONTEXT_TEST_TRIANGLE = {{0, 0}, {4, 0}, {0, 3}};

// The cast down relies on the factory making a CObstacleContext; the tests need it to reach
// GetUniqueToken, which the module interface lacks. A null from the factory stays null for the
// caller to assert on.
std::unique_ptr<CObstacleContext> ObContextTestCreate(IPackFile* file) {
    return std::unique_ptr<CObstacleContext>(
        static_cast<CObstacleContext*>(ObstacleContextCreate(nullptr, nullptr, file)));
}

std::unique_ptr<CObstacleContext> ObContextTestLoad(const std::vector<ObTestObstacle>& obstacles,
                                                    uint32_t version = MAP_OBSTACLE_VERSION) {
    IPackFile* file = ObTestPackFile(obstacles, version);
    std::unique_ptr<CObstacleContext> context = ObContextTestCreate(file);
    // The context outlives the file, since import copies corners and flags into its own obstacles.
    file->Release();
    return context;
}

// Starts from null, which gives the table's head, and goes on until null. The tests expect the
// tokens in the order the obstacles were inserted.
std::vector<uint32_t> ObContextTestTokens(CObstacleContext& context) {
    std::vector<uint32_t> tokens;
    for (IObstacle* obstacle = context.GetNextObstacle(nullptr); obstacle; obstacle = context.GetNextObstacle(obstacle))
        tokens.push_back(obstacle->GetToken());
    return tokens;
}

std::vector<Vec3> ObContextTestCorners(const TFArray<Vec3>& corners) {
    return {corners.begin(), corners.end()};
}

// Exact comparison is right here because corners are copied and not computed. The sizes are
// compared first, as std::equal with three iterators takes the second range to be as long as the
// first.
bool ObContextTestSame(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Vec3& p, const Vec3& q) {
               return p.x == q.x && p.y == q.y && p.z == q.z;
           });
}

}  // namespace

TEST(ObContextTest, NewTokensCountUpPastTakenOnesAndTakenRequestsAnswerZero) {
    // A request of 0 uses up the counter's token even when no obstacle is inserted, so three calls
    // on an empty context give three different tokens.
    CObstacleContext empty;
    EXPECT_EQ(empty.GetUniqueToken(0), 1u);
    EXPECT_EQ(empty.GetUniqueToken(0), 2u);
    EXPECT_EQ(empty.GetUniqueToken(0), 3u);

    auto context = ObContextTestLoad({ObTestPrism(1, OB_CONTEXT_TEST_TRIANGLE, 0, 1),
                                      ObTestPrism(2, OB_CONTEXT_TEST_TRIANGLE, 0, 1),
                                      ObTestPrism(9, OB_CONTEXT_TEST_TRIANGLE, 0, 1)});
    ASSERT_NE(context, nullptr);
    // The import has left the counter at 3. Neither of these two requests uses it up, so the first
    // add below still gets 3.
    EXPECT_EQ(context->GetUniqueToken(2), 0u);
    EXPECT_EQ(context->GetUniqueToken(5), 5u);
    // After 6 the counter stands at 7, which was added by request, so the next new token is 8.
    // After that 9 is taken by the chunk, so the last one is 10.
    const struct {
        uint32_t requested;
        uint32_t token;
    } adds[] = {{0, 3}, {0, 4}, {9, 0}, {7, 7}, {0, 5}, {0, 6}, {0, 8}, {0, 10}};
    for (const auto& add : adds) {
        SCOPED_TRACE(add.requested);
        ObTestObstacle obstacle = ObTestPrism(add.requested, OB_CONTEXT_TEST_TRIANGLE, 0, 1);
        EXPECT_EQ(context->AddObstacle(ObTestData(obstacle)), add.token);
    }
    // Three loaded and eight added.
    EXPECT_EQ(context->GetObstacleCount(), 11u);
    // A taken request still adds its obstacle, under token 0.
    EXPECT_EQ(ObContextTestTokens(*context), (std::vector<uint32_t>{1, 2, 9, 3, 4, 0, 7, 5, 6, 8, 10}));
}

TEST(ObContextTest, EveryStoredVersionLoadsWithTheFlagsTheChunkKeeps) {
    // The two flag values, 0x1F and 0x1E, differ in bit 0 alone. As the chunk keeps no other bit,
    // they must come back as the wall flag and as 0.
    ObTestObstacle wall = ObTestPrism(21, {{0, 0}, {5, 5}, {9, 1}}, -2, 6, 0x1F);
    wall.name = u"fence";
    wall.surface = 0x1234567890ull;
    const ObTestObstacle solid = ObTestPrism(22, OB_CONTEXT_TEST_TRIANGLE, 1, 2, 0x1E);
    for (uint32_t version = 0; version < MAP_OBSTACLE_VERSION_COUNT; ++version) {
        SCOPED_TRACE(version);
        auto context = ObContextTestLoad({wall, solid}, version);
        ASSERT_NE(context, nullptr);
        ASSERT_EQ(context->GetObstacleCount(), 2u);
        const struct {
            const ObTestObstacle& stored;
            uint32_t flags;
        } expected[] = {{wall, MAP_OBSTACLE_FLAG_WALL}, {solid, 0}};
        // MapObstacleData has no name or surface, so what is compared are the fields that all
        // three versions store.
        for (const auto& e : expected) {
            IObstacle* obstacle = context->FindObstacle(e.stored.token);
            ASSERT_NE(obstacle, nullptr);
            MapObstacleData data;
            obstacle->GetData(&data);
            EXPECT_EQ(data.token, e.stored.token);
            EXPECT_EQ(data.flags, e.flags);
            EXPECT_TRUE(ObContextTestSame(ObContextTestCorners(data.bottomVertices), e.stored.bottom));
            EXPECT_TRUE(ObContextTestSame(ObContextTestCorners(data.topVertices), e.stored.top));
        }
    }
}

TEST(ObContextTest, AChunkTokenThatIsTakenSkipsItsObstacleWithAnErrorLine) {
    CLogCatcher log;
    // The two prisms with token 4 differ only in height, so the z of a corner tells which one was
    // kept. The record with token 6 shows that the import goes on after a skip.
    auto context = ObContextTestLoad({ObTestPrism(4, OB_CONTEXT_TEST_TRIANGLE, 0, 1),
                                      ObTestPrism(4, OB_CONTEXT_TEST_TRIANGLE, 5, 6),
                                      ObTestPrism(6, OB_CONTEXT_TEST_TRIANGLE, 0, 1)});
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(ObContextTestTokens(*context), (std::vector<uint32_t>{4, 6}));
    EXPECT_EQ(context->GetObstacleCount(), 2u);
    MapObstacleData data;
    context->FindObstacle(4)->GetData(&data);
    EXPECT_EQ(data.bottomVertices[0].z, 0.0f);  // the first one stays
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Obstacle: token 4 appears twice in the map; the second is skipped."});
}

TEST(ObContextTest, ObstaclesAreFoundWalkedInOrderAndRemoved) {
    CObstacleContext context;
    // The tokens are out of numeric order, so that a walk in order of insertion cannot be mistaken
    // for a sorted one.
    for (uint32_t token : {30u, 10u, 20u, 40u})
        context.AddObstacle(ObTestData(ObTestPrism(token, OB_CONTEXT_TEST_TRIANGLE, 0, 1)));
    EXPECT_EQ(context.FindObstacle(11), nullptr);
    ASSERT_NE(context.FindObstacle(20), nullptr);
    EXPECT_EQ(context.FindObstacle(20)->GetToken(), 20u);
    // Removes from the middle, the tail and the head, then the last obstacle left. Token 99 was
    // never there and the second 10 is already gone: both must leave the list and the count alone.
    const struct {
        uint32_t removed;
        std::vector<uint32_t> left;
    } steps[] = {{99, {30, 10, 20, 40}}, {10, {30, 20, 40}}, {10, {30, 20, 40}}, {40, {30, 20}}, {30, {20}}, {20, {}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.removed);
        context.RemoveObstacle(step.removed);
        EXPECT_EQ(ObContextTestTokens(context), step.left);
        EXPECT_EQ(context.GetObstacleCount(), step.left.size());
        EXPECT_EQ(context.FindObstacle(step.removed), nullptr);
    }
    // The table hands out an earlier token again once it is free.
    EXPECT_EQ(context.AddObstacle(ObTestData(ObTestPrism(30, OB_CONTEXT_TEST_TRIANGLE, 0, 1))), 30u);
}

// Both cases take the factory's early return, which gives an empty context and not null.
TEST(ObContextTest, WithoutAPackFileOrAChunkTheContextStartsEmpty) {
    auto none = ObContextTestCreate(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetNextObstacle(nullptr), nullptr);
    EXPECT_EQ(none->GetLoadProgress(), 1.0f);
    IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, 0));
    auto empty = ObContextTestCreate(file);
    file->Release();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetObstacleCount(), 0u);
}

TEST(ObContextTest, TheBuildCopiesTheChunkUnlessTheModeSkips) {
    IPackFile* source = ObTestPackFile({ObTestPrism(3, OB_CONTEXT_TEST_TRIANGLE, 0, 1, MAP_OBSTACLE_FLAG_WALL),
                                        ObTestPrism(8, OB_CONTEXT_TEST_TRIANGLE, 2, 3)});
    IPackFile* empty = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, 0));
    // The build returns 1 even when the source has no chunk to copy; only the skip mode returns 0.
    const struct {
        const char* name;
        uint32_t mode;
        IPackFile* source;
        uint32_t result;
        std::vector<uint32_t> copied;
    } cases[] = {
        {"copy", 0, source, 1, {3, 8}},
        {"skip mode", MAP_BUILD_MODE_SKIP, source, 0, {}},
        {"no chunk", 0, empty, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapBuildState state;
        state.mode = c.mode;
        IPackFile* target = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, 0));
        EXPECT_EQ(ObstacleBuildCopy(&state, c.source, target), c.result);
        // UINT32_MAX is the version a file reports for a chunk it does not have.
        EXPECT_EQ(target->GetChunkVersion(MAP_OBSTACLE_FOURCC), c.copied.empty() ? UINT32_MAX : MAP_OBSTACLE_VERSION);
        auto copy = ObContextTestCreate(target);
        target->Release();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(ObContextTestTokens(*copy), c.copied);
    }
    IPackFile* server = PackFileCreateEmpty(MapFileType(MAP_TYPE_SERVER, 0));
    // The server type is turned away before any copying, so the target must stay without the
    // chunk; the client type gets it.
    EXPECT_EQ(ObstacleStrip(source, server, MAP_TYPE_SERVER), 0u);
    EXPECT_EQ(server->GetChunkVersion(MAP_OBSTACLE_FOURCC), UINT32_MAX);
    IPackFile* client = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    EXPECT_EQ(ObstacleStrip(source, client, MAP_TYPE_CLIENT), 1u);
    EXPECT_EQ(client->GetChunkVersion(MAP_OBSTACLE_FOURCC), MAP_OBSTACLE_VERSION);
    for (IPackFile* file : {source, empty, server, client})
        file->Release();
}

TEST(ObContextTest, TheModuleTableCreatesTheContextInToolMapsOnly) {
    unsigned count = 0;
    const MapModuleInfo* modules = MapModulesBuiltIn(&count);
    const MapModuleInfo* record = nullptr;
    for (unsigned i = 0; i < count; ++i)
        record = modules[i].id == MAP_MODULE_OBSTACLE ? &modules[i] : record;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->create, &ObstacleContextCreate);
    EXPECT_EQ(record->destroy, &MapModuleDelete);
    EXPECT_EQ(record->strip, &ObstacleStrip);
    // The mask has one bit for each map type, so equality also shows that no other type creates
    // the module.
    EXPECT_EQ(record->mapTypeMask, 1u << MAP_TYPE_FULL);
}
