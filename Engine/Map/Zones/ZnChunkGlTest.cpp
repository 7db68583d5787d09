// One grown chunk of ground cover seen from above on the GL test device:
// the placement of a zone of two fill layers (dense grass, sparse flowers)
// and a bare patch, each plant a blade card under its instance transform in
// its layer colour, as the chunk models hand them to the renderer. The
// picture beside the test is the expected one.

#include "Engine/Map/Zones/ZnModel.h"
#include "Engine/Map/Zones/ZnPlacement.h"
#include "Engine/Map/Zones/ZnTestUtil.h"
#include "Engine/Map/Zones/ZnZone.h"
#include "Engine/Map/Zones/ZnZoneDefinition.h"
#include "Kits/D3d9/D3d9GlDrawTestUtil.h"

#include <vector>

namespace {

using namespace MapZone;

constexpr uint32_t kZnGlSize = 256;
// A chunk of 1,536 units on 256 pixels gives 6 units a pixel, so an unscaled blade of 30 x 8 units
// covers about 5 x 1.3 pixels.
constexpr float kZnGlUnitsPerPixel = ZONE_CHUNK_UNITS / float(kZnGlSize);
constexpr D3DCOLOR kZnGlSoil = 0xFF5A4632;

// Flat ground at height 0 over four by four chunks, so neither slope nor height varies the
// placement and the picture depends on the codes and layers alone.
class CZnGlGround final : public IZnGround {
public:
    MathRect GetBounds() override { return {0.0f, 0.0f, 4.0f * ZONE_CHUNK_UNITS, 4.0f * ZONE_CHUNK_UNITS}; }
    float GetHeight(float, float) override { return 0.0f; }
    Vec3 GetNormal(float, float) override { return {0.0f, 0.0f, -1.0f}; }
};

class ZnChunkGlTest : public CD3d9GlDrawTestBase {
protected:
    ZnChunkGlTest() { m_backBufferWidth = m_backBufferHeight = kZnGlSize; }

    // The groups of chunk (1, 1) of a zone over chunks 1 to 2.
    PlacementResult Grow() {
        ZnTestDefinition definition;
        definition.token = 2;
        ZnTestLayer grass;
        grass.tiling = 4;
        grass.layerFlags = 0x8F | 0x80;  // coloured
        grass.hslRanges[0][0] = 0.22f;
        grass.hslRanges[0][1] = 0.36f;
        grass.hslRanges[1][0] = 0.5f;
        grass.hslRanges[1][1] = 0.9f;
        grass.hslRanges[2][0] = 0.35f;
        grass.hslRanges[2][1] = 0.8f;
        grass.scaleRange[1] = 2.0f;
        // Copied after the grass is filled in, so the flowers share its flags, saturation and
        // scale; only tiling, hue, lightness and model file differ.
        ZnTestLayer flowers = grass;
        flowers.tiling = 1;
        flowers.hslRanges[0][0] = 0.1f;
        flowers.hslRanges[0][1] = 0.16f;
        flowers.hslRanges[2][0] = 0.9f;
        flowers.hslRanges[2][1] = 1.0f;
        flowers.models[0].file = u"Plants/Flower.cvmdl2";
        definition.layers = {grass, flowers};
        CZnTestWriter writer;
        EXPECT_TRUE(m_definitions.LoadDefinition(writer.WriteDefinition(definition), &m_manager));
        // 64 x 64 cells over two chunks a side make 32 cells a chunk, so chunk (1, 1) shows only
        // the first 32 columns and rows of the codes. Code 0x11 is a fill of model 0 in layer 0,
        // the grass.
        ZnTestZone zone = ZnTestZoneFilled({32, 32, 96, 96}, 0x11);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                uint8_t& code = zone.codes[size_t(y) * 64 + size_t(x)];
                // A disc round cell (20, 12) with a radius of about 6.3 cells, wholly inside the
                // part that chunk (1, 1) shows. It is tested before the flower pattern, so no
                // flowers land in it. The other cells get 0x21, a fill of layer 1, at every
                // eleventh cell of a row: x = 0, 11, 22 in row 0 and 6, 17, 28 in row 1.
                if ((x - 20) * (x - 20) + (y - 12) * (y - 12) < 40)
                    code = 0;  // a bare patch
                else if ((x * 7 + y * 13) % 11 == 0)
                    code = 0x21;
            }
        }
        EXPECT_TRUE(ZoneLoad(&m_zone, writer.WriteZone(zone), m_ground.GetBounds()));
        PlacementResult result;
        const ZnPlaceSource source = {&m_ground, &m_definitions, 2};
        PlaceZone(m_zone, 1, 1, source, &result);
        return result;
    }

    // A blade card of 30 x 8 units under the transform, in pixels of the chunk.
    void Blade(const Transform& t, D3DCOLOR colour) {
        // Corners in triangle strip order: the two triangles share the edge between the second and
        // third corner.
        const float local[4][2] = {{-15, -4}, {15, -4}, {-15, 4}, {15, 4}};
        SD3d9GlTestVertex strip[4];
        for (int i = 0; i < 4; ++i) {
            // Only the x and y rows of the transform are used; dropping z is what makes this a
            // view from straight above.
            const float x = t.m[0][0] * local[i][0] + t.m[0][1] * local[i][1] + t.m[0][3];
            const float y = t.m[1][0] * local[i][0] + t.m[1][1] * local[i][1] + t.m[1][3];
            // The chunk's origin lies at (1536, 1536), and y is flipped because pixel rows count
            // downwards: that corner lands at (0, 256), and world point (2304, 3072) at (128, 0).
            strip[i] = {(x - ZONE_CHUNK_UNITS) / kZnGlUnitsPerPixel,
                        float(kZnGlSize) - (y - ZONE_CHUNK_UNITS) / kZnGlUnitsPerPixel, 0.5f, 1.0f, colour};
        }
        ASSERT_EQ(m_device->SetFVF(D3D9GL_TEST_FVF), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0])), D3D_OK);
    }

    ::testing::AssertionResult MatchesZonePicture() {
        std::string rgb;
        // A D3DCOLOR holds alpha, red, green and blue from the top byte down; the picture takes
        // the last three and drops alpha.
        for (D3DCOLOR pixel : Pixels()) {
            rgb += char(pixel >> 16);
            rgb += char(pixel >> 8);
            rgb += char(pixel);
        }
        return TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Map/Zones/ZnChunkGlTest.ppm", kZnGlSize,
                                  kZnGlSize, rgb, 2, 40);
    }

    // Members are destroyed in reverse order, so the manager, whose address the definitions are
    // given, goes last.
    CModelManager m_manager{nullptr};
    ZoneDefaultDefinition m_definitions;
    CZnGlGround m_ground;
    CIZone m_zone{nullptr};
};

TEST_F(ZnChunkGlTest, AGrownChunkShowsDenseGrassFlowersAndTheBarePatch) {
    m_definitions.Init(nullptr, &m_manager);
    const PlacementResult groups = Grow();
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_GT(groups[0].instances.Count(), 2000u);
    ASSERT_GT(groups[1].instances.Count(), 50u);
    // Direct3D 9 puts pixel centres on whole coordinates, hence the half-pixel shift to cover
    // pixels 0 to 255 exactly. The soil must be drawn before the blades and stays visible where
    // none lands.
    Rect(-0.5f, -0.5f, kZnGlSize - 0.5f, kZnGlSize - 0.5f, kZnGlSoil);
    // One random sequence serves both layers, so the colours depend on the drawing order: an extra
    // draw or swapped layers would recolour every later plant.
    CRandom colours(CHUNK_MODEL_COLOUR_SEED);
    for (size_t layer = 0; layer < groups.size(); ++layer) {
        float hsl[4][2];
        const ZoneLayer& source = *m_definitions.FindDefinition(2)->layers[unsigned(layer)];
        // Copies all four (low, high) pairs, eight floats, as one run.
        std::copy(&source.hslRanges[0][0], &source.hslRanges[0][0] + 8, &hsl[0][0]);
        for (unsigned i = 0; i < groups[layer].instances.Count(); ++i) {
            const uint32_t colour = ZoneLayerColour(colours, hsl, groups[layer].flags);
            Blade(ZoneInstanceTransform(groups[layer].instances[i]), colour | 0xFF000000);
        }
    }
    EXPECT_TRUE(MatchesZonePicture());
    m_definitions.Destroy();
}

}  // namespace
