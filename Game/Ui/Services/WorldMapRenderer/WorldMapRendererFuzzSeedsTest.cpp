// The seeds of the world-map renderer's fuzz program
// (FuzzCorpus/WorldMapRendererFuzz): inputs written here, each compared
// with its stored file and replayed by the fuzz program's own run on the
// recording device, which must hold. With KX_WRITE_FUZZ_SEEDS set the
// stored files are written again first.

#include "Apps/PagedImagePack/PagedImagePack.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapFuzzRun.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace ::WorldMap;

// Assembles a fuzz input field by field. Calls append to m_bytes and return the builder, so the
// order of the chained calls is the order of the bytes. The seeds chain Floor, Sectors, Rest and
// Table, with Table last because its bytes go in without a length.
class CWorldMapSeed {
public:
    template <class T>
    CWorldMapSeed& Put(T value) {
        // The old size is taken before the resize and the pointer after it, since growing may move
        // the storage. The copy leaves no padding between fields, and the argument's type alone
        // sets its width: 0u takes four bytes, a uint16_t two.
        const size_t at = m_bytes.size();
        m_bytes.resize(at + sizeof(T));
        std::memcpy(m_bytes.data() + at, &value, sizeof(T));
        return *this;
    }
    // View, floor and map rectangles.
    CWorldMapSeed& Floor(uint16_t viewW, uint16_t viewH, uint32_t w, uint32_t h, int32_t id) {
        Put(viewW).Put(viewH).Put(w).Put(h).Put(id);
        // The map is 1000 x 500 units laid over the whole floor, so a sector point's x of 250 on a
        // 4096-wide floor lies at continent pixel 1024.
        for (float v : {0.0f, 0.0f, 1000.0f, 500.0f}) {
            Put(v);
        }
        for (uint32_t v : {0u, 0u, w, h}) {
            Put(v);
        }
        return *this;
    }
    CWorldMapSeed& Sectors(const std::vector<std::vector<Vec2>>& sectors) {
        // Counts are one byte: 256 sectors or points would be written as 0 while their data still
        // followed.
        Put(uint8_t(sectors.size()));
        for (const auto& sector : sectors) {
            Put(uint8_t(sector.size()));
            for (const Vec2& p : sector) {
                Put(p.x).Put(p.y);
            }
        }
        return *this;
    }
    CWorldMapSeed& Rest(uint32_t bits0, float zoom, Vec2 centre, int32_t requested) {
        return Put(bits0).Put(0u).Put(zoom).Put(centre.x).Put(centre.y).Put(requested);
    }
    // A table of two layers of 512 x 512 RGBA pages, solid.
    CWorldMapSeed& Table(uint32_t columns, uint32_t rows) {
        SPagedImagePackTable table;
        table.flags = PAGED_IMAGE_TABLE_FLAG_SINGLE_LEVEL;
        table.layers = {{512, 512, PAGED_IMAGE_FOURCC_RGBA}, {512, 512, PAGED_IMAGE_FOURCC_RGBA}};
        for (uint32_t y = 0; y < rows; ++y) {
            for (uint32_t x = 0; x < columns; ++x) {
                SPagedImagePackPage page;
                page.x = x;
                page.y = y;
                page.solid = true;
                // Columns step red by 40 and rows step green by 60. Page (7, 3) gives 280 = 0x118,
                // whose top bit falls into the already full alpha, so the colour is 0xFF18B400.
                page.color = 0xFF000000 | (x * 40) << 16 | (y * 60) << 8;
                table.pages.push_back(page);
                page.layer = 1;
                table.pages.push_back(page);
            }
        }
        std::vector<SPagedImagePackFile> files;
        std::string error;
        EXPECT_TRUE(PagedImagePackBuild(table, 0x100, &files, &error)) << error;
        // The expectation above doesn't stop the test, so a failed build may arrive here with no
        // files to index.
        if (!files.empty()) {
            m_bytes.insert(m_bytes.end(), files[0].bytes.begin(), files[0].bytes.end());
        }
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

const std::vector<Vec2> kSquare = {{0, 0}, {250, 0}, {250, 250}, {0, 250}};
const std::vector<Vec2> kTriangle = {{500, 250}, {750, 250}, {600, 500}};

std::vector<uint8_t> WorldMapSeedFloor() {
    // 4096 x 2048 is exactly 8 x 4 pages of 512. Bits 3 mark both sectors, the centre is the
    // floor's middle, and floor 2 is requested while floor 1 is set.
    return CWorldMapSeed().Floor(256, 128, 4096, 2048, 1).Sectors({kSquare, kTriangle}).Rest(3, 0.5f, {2048, 1024}, 2)
        .Table(8, 4).Bytes();
}

// A width no multiple of 512: every image refused.
std::vector<uint8_t> WorldMapSeedOddWidth() {
    return CWorldMapSeed().Floor(256, 128, 4000, 2048, 1).Sectors({kSquare}).Rest(1, 3.0f, {0, 0}, 1).Table(8, 4).Bytes();
}

// The largest floor, a negative floor id (the fog layer), sectors of huge,
// infinite and NaN points, too few points, a zoom far past the levels.
std::vector<uint8_t> WorldMapSeedExtremes() {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return CWorldMapSeed()
        .Floor(4096, 1, 0xFFFFFFFF, 0xFFFFFE00, -1)
        .Sectors({{{-1e30f, -1e30f}, {1e30f, 0}, {0, 1e30f}}, {{inf, nan}, {nan, inf}, {0, 0}}, {{5, 5}}, {{1, 1}, {2, 2}}})
        .Rest(0xFFFFFFFF, 40.0f, {nan, inf}, 0x7FFFFFFF)
        .Table(2, 2)
        .Bytes();
}

// The name is also the stored file's name, so renaming an entry needs its file renamed or written
// again.
const struct {
    const char* name;
    std::vector<uint8_t> (*write)();
} kWorldMapSeeds[] = {
    {"floor", WorldMapSeedFloor},
    {"odd-width", WorldMapSeedOddWidth},
    {"extremes", WorldMapSeedExtremes},
    {"empty", [] { return std::vector<uint8_t>(); }},
};

class WorldMapRendererFuzzSeeds : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        AssetClearBackend();
        // The same backend functions the fuzz program installs, so a replay here loads its assets
        // as a fuzz run does.
        AssetSetBackend(WorldMapFuzzGetInfo, WorldMapFuzzLoad, nullptr, nullptr);
    }
    void TearDown() override {
        AssetClearBackend();
        WorldMapTestReleaseDeviceObjects();
        CGrTextureDeviceTest::TearDown();
    }
    CWorldMapTestMaterials m_materials;
};

TEST_F(WorldMapRendererFuzzSeeds, TheStoredSeedsAreTheWrittenInputsAndHold) {
    for (const auto& seed : kWorldMapSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        const std::string path =
            std::string(KX_SOURCE_DIR) + "/Game/Ui/Services/WorldMapRenderer/FuzzCorpus/WorldMapRendererFuzz/" + seed.name;
        // Any value counts, even 0 or an empty one, because only the variable's presence is
        // tested.
        if (getenv("KX_WRITE_FUZZ_SEEDS")) {
            TestWriteFile(path, bytes);
        }
        EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
        CAssertCatcher catcher;
        // Replays the bytes just built rather than the stored file, so a stale file fails only the
        // comparison above. The catcher lives for one seed, as bad input may assert without
        // breaking the run.
        EXPECT_TRUE(WorldMapFuzzRun(bytes.data(), bytes.size()));
    }
}

}  // namespace
