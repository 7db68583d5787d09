// The parameters and mission modules: the rectangle from dimensions or the
// file, and the interest points as the file holds them.

#include "Engine/Map/MapMission.h"
#include "Engine/Map/MapFormat.h"
#include "Engine/Map/MapParams.h"

#include "Apps/MapPack/MapPackTestUtil.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// 9216 is three chunks, one below zero and two above. A single chunk of 3072 has none below, so
// its side starts at 0, and 15360 splits into two and three.
TEST(MapParams, RectangleFromDimensionsPutsAnOddChunkOnThePositiveSide) {
    const struct {
        float dimX, dimY;
        MapRect rect;
    } cases[] = {
        {6144, 6144, {-3072, -3072, 3072, 3072}},
        {9216, 3072, {-3072, 0, 6144, 3072}},
        {3072, 15360, {0, -6144, 3072, 9216}},
    };
    for (const auto& c : cases) {
        // A new catcher for each case, so that an assert is counted against the dimensions that
        // caused it.
        CAssertCatcher asserts;
        EXPECT_EQ(MapParamsRectFromDims(c.dimX, c.dimY), c.rect) << c.dimX << " x " << c.dimY;
        EXPECT_EQ(asserts.Count(), 0u);
    }
}

TEST(MapParams, DimensionsOfPartChunksAssert) {
    CAssertCatcher asserts;
    // 6000 / 3072 is about 1.95 and rounds to 2 chunks, so the rectangle is that of 6144. Only x
    // asserts.
    EXPECT_EQ(MapParamsRectFromDims(6000, 6144), (MapRect{-3072, -3072, 3072, 3072}));
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"chunkDims.x * CHUNK_DIMS == dims.x"});
    asserts.Clear();
    // A NaN gives 0 chunks, and because it equals nothing the comparison fails and asserts for y
    // alone.
    MapParamsRectFromDims(6144, std::nanf(""));
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"chunkDims.y * CHUNK_DIMS == dims.y"});
}

TEST(MapParams, CreateReadsTheFileOrTheDimensionsAndFailsWithoutTheChunk) {
    const MapModuleCreateParams params = {9216, 3072, {}, 0};
    // The map pointer may be null here, as MapParamsCreate does not use it.
    MapPackTestModule fromDims(MapParamsCreate(nullptr, &params, nullptr));
    auto* dims = static_cast<IMapParams*>(fromDims.get());
    EXPECT_EQ(*dims->GetRect(), (MapRect{-3072, 0, 6144, 3072}));
    EXPECT_EQ(dims->GetFlags(), 0u);
    const uint8_t zeros[16] = {};
    EXPECT_EQ(MemCompare(dims->GetGuid(), zeros, 16), 0);

    SMapPackDesc desc = MapPackTestClientMap();
    desc.params = true;
    // Deliberately not whole chunks: a stored rectangle is taken as it is, without the rounding or
    // the asserts that dimensions get.
    const float rect[4] = {-100, -200, 300, 400};
    MemCopy(desc.rect, rect, sizeof(rect));
    desc.paramsFlags = 0x5;
    desc.guid[0] = 0xAB;
    desc.guid[15] = 0xCD;
    MapPackTestFile file = MapPackTestOpen(desc);
    // The same dimensions are passed again, but the file takes precedence over them.
    MapPackTestModule fromFile(MapParamsCreate(nullptr, &params, file.get()));
    auto* stored = static_cast<IMapParams*>(fromFile.get());
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored->GetRect(), (MapRect{-100, -200, 300, 400}));
    EXPECT_EQ(stored->GetGuid()[0], 0xAB);
    EXPECT_EQ(stored->GetGuid()[15], 0xCD);
    // 0x5 with 0x10 set is 0x15, and clearing 0x1 leaves 0x14. Both calls change only the bits of
    // their mask.
    stored->SetFlags(0x10);
    stored->ClearFlags(0x1);
    EXPECT_EQ(stored->GetFlags(), 0x14u);
    stored->SetRect(MapRect{1, 2, 3, 4});
    EXPECT_EQ(*stored->GetRect(), (MapRect{1, 2, 3, 4}));

    MapPackTestFile empty = MapPackTestOpen(MapPackTestClientMap());
    // A file that lacks the chunk fails the creation. It does not fall back to the dimensions,
    // although they are given.
    EXPECT_EQ(MapParamsCreate(nullptr, &params, empty.get()), nullptr);
}

TEST(MapMission, PointsKeepTheirOrderAndDescriptions) {
    SMapPackDesc desc = MapPackTestClientMap();
    SMapPackPoint named;
    named.position[0] = 10;
    named.forward[1] = 1;
    named.described = true;
    named.description = "Gate";
    // This point has no description, so the module supplies its own default text for it, checked
    // below.
    SMapPackPoint unnamed;
    unnamed.position[2] = -5;
    SMapPackPoint longName = named;
    // Longer than a point's description can hold; the module cuts it to 127 characters and does
    // not reject the point.
    longName.description = std::string(200, 'x');
    desc.points = {named, unnamed, longName};
    MapPackTestFile file = MapPackTestOpen(desc);
    MapPackTestModule module(MapMissionCreate(nullptr, nullptr, file.get()));
    auto* mission = static_cast<IMission*>(module.get());
    ASSERT_EQ(mission->GetInterestPointCount(), 3u);
    MapInterestPoint point{};
    mission->GetInterestPoint(0, &point);
    EXPECT_EQ(point.position, (Vec3{10, 0, 0}));
    EXPECT_EQ(point.forward, (Vec3{0, 1, 0}));
    EXPECT_EQ(std::u16string(point.description), u"Gate");
    mission->GetInterestPoint(1, &point);
    EXPECT_EQ(point.position, (Vec3{0, 0, -5}));
    EXPECT_EQ(std::u16string(point.description), u"Old Point");
    mission->GetInterestPoint(2, &point);
    EXPECT_EQ(std::u16string(point.description), std::u16string(127, u'x'));
}

TEST(MapMission, NoChunkNoPointsAndABadIndexAsserts) {
    MapPackTestFile file = MapPackTestOpen(MapPackTestClientMap());
    // Unlike the parameters, a missing mission chunk still creates a module, one with no points.
    MapPackTestModule module(MapMissionCreate(nullptr, nullptr, file.get()));
    auto* mission = static_cast<IMission*>(module.get());
    EXPECT_EQ(mission->GetInterestPointCount(), 0u);
    CAssertCatcher asserts;
    MapInterestPoint point{};
    // A marker that shows whether the failed call below writes to its output.
    point.description[0] = u'k';
    mission->GetInterestPoint(0, &point);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"index < m_count"});
    EXPECT_EQ(point.description[0], u'k') << "the output is left as it was";
}

// A point that is not a number or infinite would send the camera nowhere:
// it is left out with an Error line, the others stay.
TEST(MapMission, UnfitPointsAreLeftOut) {
    SMapPackDesc desc = MapPackTestClientMap();
    SMapPackPoint fit, lost, far;
    // One bad value sits in a position and the other in a forward vector, one NaN and one
    // infinite, so both vectors and both kinds are covered.
    fit.position[0] = 1;
    lost.position[1] = std::nanf("");
    far.forward[2] = INFINITY;
    desc.points = {lost, fit, far};
    MapPackTestFile file = MapPackTestOpen(desc);
    CLogCatcher log;
    MapPackTestModule module(MapMissionCreate(nullptr, nullptr, file.get()));
    auto* mission = static_cast<IMission*>(module.get());
    // The fit point was second in the file but is now index 0, because the points that are left
    // out leave no gaps.
    ASSERT_EQ(mission->GetInterestPointCount(), 1u);
    MapInterestPoint point{};
    mission->GetInterestPoint(0, &point);
    EXPECT_EQ(point.position, (Vec3{1, 0, 0}));
    // The messages name the indices in the file, 0 and 2, and not those after the removal.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Mission: Interest point 0 has a position or forward that is not finite",
                                           u"Mission: Interest point 2 has a position or forward that is not finite"}));
}

}  // namespace

namespace {

// The stored "parm" record is the 36 bytes of the file format: four floats,
// the flags word and the guid, little-endian.
TEST(MapParamsFormat, TheStoredRecordIsItsThirtySixBytes) {
    SMapPackDesc desc = MapPackTestClientMap();
    desc.params = true;
    const float rect[4] = {-3072, -1, 2, 3072};
    MemCopy(desc.rect, rect, sizeof(rect));
    // Four different bytes, so a wrong byte order would show. The guid's bytes below differ from
    // one another for the same reason.
    desc.paramsFlags = 0x04030201;
    for (uint8_t i = 0; i < 16; ++i)
        desc.guid[i] = uint8_t(0xF0 + i);
    MapPackTestFile file = MapPackTestOpen(desc);
    uint32_t bytes = 0;
    // Reads the raw chunk and not the module, so the layout is checked without the reader that
    // normally interprets it.
    const auto* image = static_cast<const uint8_t*>(file->LockChunk(MAP_PARAM_FOURCC, MAP_PARAM_VERSION, &bytes));
    ASSERT_TRUE(image);
    // The chunk may be longer than the record; only its first 36 bytes are compared.
    ASSERT_GE(bytes, 36u);
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x40, 0xC5, 0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x45,
        0x01, 0x02, 0x03, 0x04, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB,
        0xFC, 0xFD, 0xFE, 0xFF};
    EXPECT_EQ(std::vector<uint8_t>(image, image + 36), expected);
    // The image is used only up to here, since the pointer belongs to the locked chunk.
    file->UnlockChunk(MAP_PARAM_FOURCC);
}

}  // namespace
