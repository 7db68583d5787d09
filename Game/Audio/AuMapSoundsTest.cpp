// The map's sounds from content: each shape and kind of audio definition as
// the region the map audio module gets, the map definition's ambience, and
// the definitions the regions have no shape for.

#include "Game/Audio/AuMapSounds.h"

#include "Engine/Map/Audio/MapAudioManager.h"
#include "Engine/Map/Audio/MapAudioTestEngine.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Content;

namespace {

// Five audio definitions: Well, Field and Bell must each become a region, while Square (several
// points) and Spot (an override at a point) must be dropped. The map leaves out its night
// under-water file to cover an absent reference.
const char* const kAuMapTestDocument =
    "<MapDef Name=\"Harbour\" DataId=\"15\" Type=\"Public\" FileAudioDaySurface=\"1\" "
    "FileAudioNightSurface=\"2\" FileAudioDayUnderwater=\"3\"/>"
    "<AudioDef Name=\"Well\" Guid=\"7E5A0015-0000-4000-8000-000000000021\" Type=\"AudioSource\" Underwater=\"True\">"
    "<AudioSource FileSourceDay=\"1\" FileSourceNight=\"2\"/>"
    "<Location Type=\"Cylinder\"><Cylinder Center=\"10,20,30\" Height=\"40\" Radius=\"50\"/></Location></AudioDef>"
    "<AudioDef Name=\"Field\" Guid=\"7E5A0015-0000-4000-8000-000000000022\" Type=\"AudioOverride\" Disabled=\"True\">"
    "<AudioOverride FileAmbientDay=\"3\" FileInterior=\"1\" ExteriorVolume=\"0.4\" FadeBand=\"25\" Priority=\"2\" "
    "AudioOverrideMode=\"Add\"/>"
    "<Location Type=\"Poly\"><Poly Points=\"0,0 4,0 4,2\" ZRange=\"10,30\"/></Location></AudioDef>"
    "<AudioDef Name=\"Bell\" Guid=\"7E5A0015-0000-4000-8000-000000000023\" Type=\"AudioSource\">"
    "<AudioSource FileSourceDay=\"2\"/><Location Type=\"Point\"><Point Point=\"1,2,3\"/></Location></AudioDef>"
    "<AudioDef Name=\"Square\" Type=\"AudioSource\"><AudioSource FileSourceDay=\"2\"/>"
    "<Location Type=\"Multipoint\"><Multipoint Points=\"0,0,0,5 2,0,0,6\"/></Location></AudioDef>"
    "<AudioDef Name=\"Spot\" Type=\"AudioOverride\"><AudioOverride FileAmbientDay=\"2\"/>"
    "<Location Type=\"Point\"><Point Point=\"1,2,3\"/></Location></AudioDef>";

class AuMapSoundsTest : public testing::Test {
protected:
    void SetUp() override {
        ContentFixture::CDocuments documents;
        // The File attributes of the document are indexes into this list: 1 is A.amsp, 2 is B.amsp
        // and 3 is C.amsp.
        documents.fileRefs = {u"", u"Sounds/A.amsp", u"Sounds/B.amsp", u"Sounds/C.amsp"};
        documents.Add(u"Kx2.World.Test", ContentFixture::FixtureDoc("Kx2.World.Test", kAuMapTestDocument));
        m_pool = ContentFixture::FixtureParseSchema(documents);
        // A fatal failure in SetUp keeps the test body from running, so Find never dereferences a
        // null pool.
        ASSERT_NE(m_pool, nullptr);
    }
    template <class I>
    const I* Find(uint32_t type, const std::u16string& name) const {
        // Definitions are found by their full name, the document's name followed by their own.
        return ContentFixture::FixtureFind<I>(*m_pool, type, (u"Kx2.World.Test." + name).c_str());
    }
    // All five definitions are passed on, including the two that yield nothing, so the region
    // count shows that they were refused.
    std::vector<const IAudioDef*> AudioDefs() const {
        std::vector<const IAudioDef*> defs;
        for (const char16_t* name : {u"Well", u"Field", u"Bell", u"Square", u"Spot"})
            defs.push_back(Find<IAudioDef>(50, name));
        return defs;
    }
    // Maps null to a dash, since building a u16string from a null pointer is undefined; an absent
    // name then fails as an ordinary mismatch.
    static std::u16string Name(const char16_t* text) { return text ? text : u"-"; }

    // Declared before the manager, so it is constructed first and destroyed last.
    CMapAudioTestEngine m_engine;
    std::unique_ptr<CPool> m_pool;
    NMapAudio::CMapAudioManager m_manager{nullptr};
};

TEST_F(AuMapSoundsTest, EveryShapeAndKindBecomesItsRegion) {
    AuMapSoundsAdd(&m_manager, Find<IMapDef>(20, u"Harbour"), AudioDefs());
    TFArray<uint64_t> ids;
    m_manager.GetRegionIds(&ids);
    EXPECT_EQ(ids.Count(), 3u) << "no region of several points, none overriding at a point";

    CMapAudioRegionDesc well;
    // The id is the GUID's first word 7E5A0015 followed by its last four bytes 00000021.
    ASSERT_TRUE(m_manager.GetRegion(0x7E5A001500000021, &well));
    EXPECT_EQ(well.type, NMapAudio::MAP_AUDIO_REGION_CYLINDER_SOURCE);
    // Compared for equality, not as a bit test, so this also proves that the disabled flag is
    // clear.
    EXPECT_EQ(well.flags, NMapAudio::MAP_AUDIO_REGION_UNDERWATER);
    EXPECT_EQ(well.position, (Vec3{10, 20, 30}));
    EXPECT_EQ(well.height, 40.0f);
    EXPECT_EQ(well.radius, 50.0f);
    EXPECT_EQ(Name(well.sourceDay), u"Sounds/A.amsp");
    EXPECT_EQ(Name(well.sourceNight), u"Sounds/B.amsp");

    CMapAudioRegionDesc field;
    ASSERT_TRUE(m_manager.GetRegion(0x7E5A001500000022, &field));
    // Polygon source plus one, the step AuMapRegionFromDef takes for an override.
    EXPECT_EQ(field.type, NMapAudio::MAP_AUDIO_REGION_POLYGON_OVERRIDE);
    EXPECT_EQ(field.flags, NMapAudio::MAP_AUDIO_REGION_DISABLED);
    EXPECT_EQ(field.overrideMode, 0u) << "Add";
    EXPECT_EQ(field.priority, 2u);
    EXPECT_FLOAT_EQ(field.exteriorVolume, 0.4f);
    EXPECT_EQ(field.fadeBand, 25.0f);
    EXPECT_EQ(Name(field.ambienceDay), u"Sounds/C.amsp");
    EXPECT_EQ(Name(field.interior), u"Sounds/A.amsp");
    ASSERT_EQ(field.pointCount, 3u);
    // The third outline point 4,2 gets the larger end of ZRange 10,30 as its z, and the height is
    // the distance between the ends, 30 - 10 = 20.
    EXPECT_EQ(field.points[2], (Vec3{4, 2, 30})) << "the outline at the bottom of its z range";
    EXPECT_EQ(field.height, 20.0f);

    CMapAudioRegionDesc bell;
    ASSERT_TRUE(m_manager.GetRegion(0x7E5A001500000023, &bell));
    // Bell has only a day file and no height or radius; the point shape supplies just a position.
    EXPECT_EQ(bell.type, NMapAudio::MAP_AUDIO_REGION_POINT_SOURCE);
    EXPECT_EQ(bell.position, (Vec3{1, 2, 3}));

    const char16_t* day = nullptr;
    const char16_t* night = nullptr;
    m_manager.GetSurfaceAmbience(&day, &night);
    EXPECT_EQ(Name(day), u"Sounds/A.amsp");
    EXPECT_EQ(Name(night), u"Sounds/B.amsp");
    m_manager.GetUnderwaterAmbience(&day, &night);
    EXPECT_EQ(Name(day), u"Sounds/C.amsp");
    // The attribute missing from the document must arrive as null, not as some file name, so the
    // raw pointer is compared here instead of going through Name.
    EXPECT_EQ(night, nullptr);
}

TEST_F(AuMapSoundsTest, WithoutAMapDefinitionOnlyTheRegionsArrive) {
    // A marker value set beforehand: if a null map definition still caused a call to
    // SetSurfaceAmbience, the marker would be replaced and the check below would fail.
    m_manager.SetSurfaceAmbience(u"Sounds/Kept.amsp", nullptr);
    AuMapSoundsAdd(&m_manager, nullptr, AudioDefs());
    const char16_t* day = nullptr;
    const char16_t* night = nullptr;
    m_manager.GetSurfaceAmbience(&day, &night);
    EXPECT_EQ(Name(day), u"Sounds/Kept.amsp");
    TFArray<uint64_t> ids;
    m_manager.GetRegionIds(&ids);
    // The regions do not depend on the map definition, so the count is the same as in the test
    // above.
    EXPECT_EQ(ids.Count(), 3u);
}

}  // namespace
