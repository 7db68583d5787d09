// The map pack writer's depth files read back through the river's file
// depth: named beside the map, of the reach's image dims, deep on the
// reach's centre line and shallow past its banks.

#include "Apps/MapPack/MapPackInt.h"

#include "Engine/Map/MapObject.h"
#include "Engine/Map/River/RiverDepth.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

TEST(MapPackRiverDepth, FilesReadBackAsTheReachesDepths) {
    const Vec3 points[] = {{-2000, 100, 0}, {0, 0, 0}, {1500, 900, 0}};
    std::vector<RiReachGeometry> reaches;
    for (uint32_t index = 0; index < 2; ++index) {
        RiReachShape shape;
        shape.points = points;
        shape.pointCount = 3;
        shape.index = index;
        shape.prevCurveLength = index ? shape.curveLength : 0.0f;
        reaches.push_back(RiReachGeometryCompute(shape));
    }
    std::vector<SMapPackFile> files;
    std::string error;
    ASSERT_TRUE(MapPackRiverDepthFiles("Maps/Map15.map", 0x7E5A001500000002ull, reaches, &files, &error))
        << error;
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ("Maps/GeneratedFiles/River/27e5a0015_0.rdpth", files[0].name);
    EXPECT_EQ("Maps/GeneratedFiles/River/27e5a0015_1.rdpth", files[1].name);

    MapFileTableAcquire();
    for (uint32_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const RiReachGeometry& reach = reaches[index];
        RiDepthFile file;
        file.SetPath(u"Maps/Map15.map", 0x7E5A001500000002ull, index);
        EXPECT_EQ(TestWiden(files[index].name), file.GetPath());
        file.Setup(reach.box, RIVER_DEPTH_MARGIN);
        ASSERT_TRUE(file.LoadImage(files[index].bytes.data(), uint32_t(files[index].bytes.size())));
        const Vec3 middle = (reach.start + reach.straightEnd) * 0.5f;
        // Deep (within a cell's slope) on the centre line, at the top
        // beyond the width.
        EXPECT_GT(RiDepthSample(file, middle.x, middle.y), file.GetTop() - 20.0f);
        const Vec3 bank = middle + reach.frame.side * (reach.halfWidth + 30.0f);
        EXPECT_EQ(reach.box.min.z, RiDepthSample(file, bank.x, bank.y));
    }
    MapFileTableRelease();

    // A map path too long for the files.
    EXPECT_FALSE(MapPackRiverDepthFiles(std::string(300, 'a') + "/Map.map", 1, reaches, &files, &error));
    EXPECT_EQ(2u, files.size());
}
