/*
 * Runs the shadow module against a recording graphics device, with maps built in memory. The
 * fixture's Load turns chunk data into a map file and a CShadow, View aims the camera, and Advance
 * then does a frame whose effects are read from the window's state, the shader constants and the
 * recorded device calls. The test chunks give each tile outside the last row a range made from its
 * own column and row, so an expected depth range tells which tiles were looked at. Device log
 * counts are taken from the last clearing of the log, so tests clear it just before the step they
 * measure.
 */
#include "Engine/Map/Shadow/Windows/WinShadow.h"

#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Map/Shadow/ShadowTestUtil.h"
#include "Tests/TestFolder.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Deletes the CShadow itself instead of going through a reference count: the tests are its sole
// owner.
struct WinShadowRelease {
    void operator()(CShadow* shadow) const { delete shadow; }
};
using WinShadowPtr = std::unique_ptr<CShadow, WinShadowRelease>;

// 16 x 16 tiles (1,024 samples a side): tile (x, y) is a quantised tile of
// the range (x, 100 + y), except the constant tiles of row 15.
ShadowChunkData WinShadowTestChunk(uint32_t tiles = 16) {
    std::vector<ShadowTileData> data;
    for (uint32_t y = 0; y < tiles; ++y) {
        for (uint32_t x = 0; x < tiles; ++x) {
            // The last row has constant tiles, so both kinds of tile pass through loading, saving
            // and decoding.
            if (y == tiles - 1)
                data.push_back(ShadowTestConstantTile(0.5f));
            else
                data.push_back(ShadowTestQuantizedTile(SHADOW_TILE_DELTA, float(x), 100.0f + float(y), {1, 2, 3}));
        }
    }
    return ShadowTestChunk(tiles, tiles, std::move(data));
}

// The caller owns the returned file and must release it. The filters are applied after the chunk
// is written, since they work on what the file already holds.
IPackFile* WinShadowTestPack(const ShadowChunkData& data) {
    IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    EXPECT_TRUE(ShadowWriteChunk(file, data));
    MapApplyChunkFilters(file, MAP_TYPE_CLIENT, u"maps/shadow");
    return file;
}

// Owns the camera and the shadow under test. Both stay null when there is no device, as SetUp then
// returns early, and TearDown allows for that.
class WinShadowTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (!m_device)
            return;
        TestJobManagerStart();
        MapPrefsReset();
        // Views 400 deep whose far face is 800 across.
        GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
        // The far face reaches 400 to each side at distance 400, so a view from (100, 300) along
        // +x covers x from 100 to 500 and y from -100 to 700. The window positions expected below
        // follow from such numbers.
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-400, -400, 400, 400}, 1, 400);
        m_camera = GrCameraCreate();
        // The white texture is the colour cache's: made once, kept.
        GrTextureRelease(GrBuildColorTextureDefault(0xFFFFFFFF));
        // Read after the white texture exists, so that the cached texture is part of the count and
        // does not look like one left over by a test.
        m_live = GrTextureGetLiveCount();
    }
    void TearDown() override {
        // The shadow goes first: destroying its tile cache hands jobs back to the job manager,
        // which must still be running.
        m_shadow.reset();
        if (m_camera)
            m_camera->DecRef();
        MapPrefsReset();
        JmShutdown();
        CGrTextureDeviceTest::TearDown();
    }
    WinShadowPtr Load(const ShadowChunkData& data) {
        IPackFile* file = WinShadowTestPack(data);
        WinShadowPtr shadow(static_cast<CShadow*>(ShadowCreate(nullptr, nullptr, file)));
        // The shadow has taken what it needs by now, since the tile cache copies every payload, so
        // the file can go before the first frame.
        file->Release();
        return shadow;
    }
    // Looks from eye (z 0) along +x.
    void View(float x, float y) {
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, {x, y, 0}, {x + 1, y, 0}, {0, 0, -1});
        // Must follow the two transform calls, because the camera takes its frustum from the
        // transforms in force. Tests call View again for every new eye position.
        GrCameraUpdateFrustum(m_camera);
    }
    // Texture locks recorded since the log was last cleared. A window move shows up as one lock, a
    // frame without a move as none.
    size_t Locks() const { return D3dRecordTestLines("LockRect").size(); }

    CIGrCamera* m_camera = nullptr;
    WinShadowPtr m_shadow;
};

TEST_F(WinShadowTest, TheMapPackChunkIsLoadedAndWrittenBackAsItWas) {
    const ShadowChunkData data = WinShadowTestChunk();
    m_shadow = Load(data);
    ASSERT_TRUE(m_shadow->HasShadowMap());
    EXPECT_EQ(m_shadow->Tiles().TilesX(), 16u);
    ASSERT_NE(m_shadow->Window(), nullptr);
    // Sixteen tiles of 64 samples make 1,024, so here the window is exactly as large as the shadow
    // map.
    EXPECT_EQ(m_shadow->WindowSize(), 1024u);
    ImgDims dims = {};
    ASSERT_TRUE(GrTextureGetDims(m_shadow->Window()->GetTexture(), &dims));
    EXPECT_EQ(dims, (ImgDims{1024, 1024}));
    IPackFile* written = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    EXPECT_EQ(m_shadow->SaveShadows(written), 1u);
    const auto* chunk = static_cast<const PackMapShadow*>(
        PackFileLockChunkChecked(written, MAP_SHADOW_FOURCC, MAP_SHADOW_VERSION, g_packMapShadowDef));
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(std::memcmp(chunk->shadowDims, data.header.shadowDims, 16), 0);
    // The matrix takes 64 of these 124 bytes, so the compare runs on over the 60 bytes of fields
    // that follow it.
    EXPECT_EQ(std::memcmp(chunk->worldToShadow, data.header.worldToShadow, 148 - 24), 0);
    ASSERT_EQ(chunk->tiles.Count(), data.tiles.size());
    for (uint32_t i = 0; i < chunk->tiles.Count(); ++i) {
        // Tiles are compared in their stored form, mode and payload bytes, which shows that saving
        // writes the compressed data back without decoding it.
        const PackMapShadowTile& tile = chunk->tiles.Data()[i];
        ASSERT_EQ(tile.compressionMode, data.tiles[i].compressionMode);
        ASSERT_EQ(std::vector<uint8_t>(tile.bytes.Data(), tile.bytes.Data() + tile.bytes.Count()),
                  data.tiles[i].payload);
    }
    // The chunk pointer leads into the locked chunk, so the lock is held until the last compare is
    // done.
    written->UnlockChunk(MAP_SHADOW_FOURCC);
    written->Release();
}

// The 4 x 4 grid needs 16 tiles. The first two cases bring 15 and 17; the other two keep all 16
// but change the tile size in the header. Each must give one error and a shadow object without a
// map, not a failed creation.
TEST_F(WinShadowTest, ATileCountThatDoesNotMatchGivesNoBakedShadows) {
    struct Case {
        const char* name;
        ShadowChunkData data;
    };
    ShadowChunkData missing = WinShadowTestChunk(4);
    missing.tiles.pop_back();
    ShadowChunkData extra = WinShadowTestChunk(4);
    extra.tiles.push_back(ShadowTestConstantTile(1.0f));
    ShadowChunkData tileSize = WinShadowTestChunk(4);
    tileSize.header.tileDims[0] = 32;
    ShadowChunkData noTileSize = WinShadowTestChunk(4);
    noTileSize.header.tileDims[1] = 0;
    for (const Case& c : {Case{"one tile short", missing}, Case{"one tile more", extra},
                          Case{"tiles of 32 samples", tileSize}, Case{"tiles of no samples", noTileSize}}) {
        SCOPED_TRACE(c.name);
        m_logs.Clear();
        m_shadow = Load(c.data);
        EXPECT_FALSE(m_shadow->HasShadowMap());
        EXPECT_EQ(m_shadow->Window(), nullptr);
        ASSERT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        // A find from the end limited to position 0 is a test for the start of the text; the rest
        // of the message may vary with the case.
        EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR)[0].rfind(u"Shadow: the shadow map of", 0), 0u);
        View(100, 100);
        // With no shadow map Advance takes its early way out, so a frame must work even though no
        // window was ever made.
        m_shadow->Advance(m_camera);
    }
}

// A "shex" name must stay inside the game data; a missing file is no
// error of the module's.
TEST_F(WinShadowTest, AShadowFileNameOutsideTheDataOrMissingGivesNoBakedShadows) {
    struct Case {
        const char16_t* name;
        bool refused;
    };
    const int32_t dims[2] = {1024, 1024};
    for (const Case& c : {Case{u"/etc/passwd", true}, Case{u"\\\\server\\share\\x.cvmap2Shadow", true},
                          Case{u"../maps/x.cvmap2Shadow", true}, Case{u"maps/../../x.cvmap2Shadow", true},
                          Case{u"C:\\maps\\x.cvmap2Shadow", true}, Case{u"C:x.cvmap2Shadow", true},
                          Case{u"", true}, Case{u"maps/missing.cvmap2Shadow", false}}) {
        // Narrows the name one character at a time for the trace, which is enough because the
        // names are plain ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
        ASSERT_TRUE(ShadowWriteExtChunk(file, c.name, dims));
        m_logs.Clear();
        m_shadow.reset(static_cast<CShadow*>(ShadowCreate(nullptr, nullptr, file)));
        file->Release();
        EXPECT_FALSE(m_shadow->HasShadowMap());
        // Looks through all the errors instead of counting them, since opening a missing file may
        // log errors of its own that are not refusals.
        bool sawRefusal = false;
        for (const std::u16string& text : m_logs.Texts(LOG_SEVERITY_ERROR))
            sawRefusal |= text.find(u"lies outside the game data") != std::u16string::npos;
        EXPECT_EQ(sawRefusal, c.refused);
        View(100, 100);
        D3dRecordClearLog();
        m_shadow->Advance(m_camera);
        // No window means no texture to fill, so the frame must not lock anything.
        EXPECT_EQ(Locks(), 0u);
    }
}

// A map whose "shex" names its shadow file inside the game data (here the
// working folder) takes the tiles from it; a shadow file without chunk
// "shad" gives none.
TEST_F(WinShadowTest, TheShadowFileNamedByTheMapHoldsItsTiles) {
    CTestFolder folder("ShadowFiles");
    ASSERT_TRUE(folder.Valid());
    // Declared after the test folder and therefore destroyed before it: the process steps back out
    // of the folder before the folder is cleaned up. Being a destructor, it also runs when an
    // ASSERT ends the test early.
    struct WorkingFolder {
        std::filesystem::path old = std::filesystem::current_path();
        ~WorkingFolder() { std::filesystem::current_path(old); }
    } working;
    std::filesystem::current_path(folder.Path(""));
    std::filesystem::create_directory("maps");
    struct Case {
        const char* name;
        bool withChunk;
    };
    for (const Case& c : {Case{"a shadow file", true}, Case{"a shadow file without tiles", false}}) {
        SCOPED_TRACE(c.name);
        IPackFile* shadowFile = PackFileCreateEmpty(MAP_SHADOW_FILE_TYPE);
        if (c.withChunk) {
            ASSERT_TRUE(ShadowWriteChunk(shadowFile, WinShadowTestChunk(4)));
        }
        TFArray<uint8_t> bytes;
        shadowFile->Save(&bytes);
        shadowFile->Release();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before ShadowCreate reads it.
        std::ofstream("maps/t.cvmap2Shadow", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.Ptr()), std::streamsize(bytes.Count()));
        IPackFile* map = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
        // Matches the 4 x 4 tiles in the file: 4 * 64 = 256 samples a side.
        const int32_t dims[2] = {256, 256};
        ASSERT_TRUE(ShadowWriteExtChunk(map, u"maps/t.cvmap2Shadow", dims));
        m_asserts.Clear();
        m_shadow.reset(static_cast<CShadow*>(ShadowCreate(nullptr, nullptr, map)));
        map->Release();
        EXPECT_EQ(m_shadow->HasShadowMap(), c.withChunk);
        EXPECT_EQ(m_shadow->Tiles().TilesX(), c.withChunk ? 4u : 0u);
        // Without its chunk the shadow file raises exactly one assert, "chunk"; with it there must
        // be none.
        EXPECT_EQ(m_asserts.Texts(), c.withChunk ? std::vector<std::string>{} : std::vector<std::string>{"chunk"});
        m_asserts.Clear();
    }
    m_shadow.reset();
}

TEST_F(WinShadowTest, TheWindowMovesOnlyWhenTheFootprintLeavesIt) {
    // Quality 1 still draws baked shadows, which is needed for a window to be placed at all.
    MapPrefSet(MAP_PREF_SHADOWS, 1);
    m_shadow = Load(WinShadowTestChunk(32));  // 2,048 samples a side
    View(100, 300);
    D3dRecordClearLog();
    m_shadow->Advance(m_camera);
    // The footprint starts at sample 100 in x, and 100 / 64 gives page 1. In y it starts off the
    // map and is held to page 0.
    EXPECT_EQ(m_shadow->WindowOrigin(), (GrTexWindowPage{1, 0}));
    EXPECT_EQ(m_shadow->WindowRect(), (ShadowRect{64, 0, 64 + 1024, 1024}));
    EXPECT_EQ(Locks(), 1u);
    // Many frames over the same ground: no texture update.
    D3dRecordClearLog();
    for (int frame = 0; frame < 10; ++frame) {
        // The eye moves from x 100 to 109, so the footprint ends near 509 and stays well inside
        // the window's samples 64 to 1,088.
        View(100 + float(frame), 300);
        m_shadow->Advance(m_camera);
    }
    EXPECT_EQ(Locks(), 0u);
    EXPECT_EQ(m_shadow->WindowOrigin(), (GrTexWindowPage{1, 0}));
    // Far along x the window follows, as far as the map lets it.
    View(1500, 300);
    m_shadow->Advance(m_camera);
    // Sample 1,500 lies in page 23, but a 1,024 window on a 2,048 map can start no later than page
    // (2048 - 1024) / 64 = 16.
    EXPECT_EQ(m_shadow->WindowOrigin(), (GrTexWindowPage{16, 0}));
    EXPECT_EQ(Locks(), 1u);
}

// The depth range comes from the tiles round the eye, clipped to the grid:
// over the first column and row only the first two of each count.
TEST_F(WinShadowTest, TheDepthRangeComesFromTheTilesRoundTheEye) {
    MapPrefSet(MAP_PREF_SHADOWS, 1);
    struct Case {
        float x, y;
        float min, max;  // tile (x, y) spans (x, 100 + y)
    };
    // An eye at x 300 is in column 300 / 64 = 4, so columns 3 to 5 count and the smallest minimum
    // is 3. With y also 300, rows 3 to 5 count and the largest maximum is 105. At 10 the eye is in
    // column or row 0, and only 0 and 1 remain.
    for (const Case& c : {Case{10, 10, 0.0f, 101.0f}, Case{300, 10, 3.0f, 101.0f}, Case{300, 300, 3.0f, 105.0f}}) {
        // A new shadow for each case starts with an unplaced window, which forces the placement
        // that works out the range. A window that stayed put would keep the range of the case
        // before.
        m_shadow = Load(WinShadowTestChunk());
        View(c.x, c.y);
        m_shadow->Advance(m_camera);
        EXPECT_EQ(m_shadow->DepthRange().min, c.min) << c.x << ", " << c.y;
        EXPECT_EQ(m_shadow->DepthRange().max, c.max) << c.x << ", " << c.y;
    }
}

TEST_F(WinShadowTest, TheDetailPreferenceResizesTheWindowAndQualityFourForcesTheLargest) {
    MapPrefSet(MAP_PREF_SHADOWS, 1);
    // Forty tiles are 2,560 samples a side, so even the 2,048 window is smaller than the map.
    m_shadow = Load(WinShadowTestChunk(40));
    View(100, 100);
    m_shadow->Advance(m_camera);
    const IGrTexture2dWindow* before = m_shadow->Window();
    MapPrefSet(MAP_PREF_SHADOW_DETAIL, 1);
    m_shadow->ApplyPrefs();
    // The same pointer shows that preferences which leave the size as it is do not rebuild the
    // window.
    EXPECT_EQ(m_shadow->Window(), before);
    MapPrefSet(MAP_PREF_SHADOW_DETAIL, 2);
    m_shadow->ApplyPrefs();
    EXPECT_EQ(m_shadow->WindowSize(), 2048u);
    // The resized window has no pages yet. The unplaced origin makes the next Advance fill it even
    // though the view has not moved.
    EXPECT_EQ(m_shadow->WindowOrigin(), (GrTexWindowPage{-1, -1}));
    ImgDims dims = {};
    ASSERT_TRUE(GrTextureGetDims(m_shadow->Window()->GetTexture(), &dims));
    EXPECT_EQ(dims, (ImgDims{2048, 2048}));
    D3dRecordClearLog();
    m_shadow->Advance(m_camera);
    GrTextureEndLockById(GrTextureGetDdiId(m_shadow->Window()->GetTexture()));
    // A 2,048 window has 2048 / 64 = 32 pages a side, and a first fill marks each of its 1,024
    // pages. The lock is ended beforehand so that the marks are in the log.
    EXPECT_EQ(D3dRecordTestLines("AddDirtyRect").size(), 32u * 32u);
    MapPrefSet(MAP_PREF_SHADOW_DETAIL, 0);
    MapPrefSet(MAP_PREF_SHADOWS, 4);
    m_shadow->ApplyPrefs();
    // Detail 0 alone would give 512, as the last step shows once the quality drops to 3.
    EXPECT_EQ(m_shadow->WindowSize(), 2048u);
    MapPrefSet(MAP_PREF_SHADOWS, 3);
    m_shadow->ApplyPrefs();
    EXPECT_EQ(m_shadow->WindowSize(), 512u);
}

// Without baked shadows to draw (a map without them, or shadow quality 0)
// the lookups' four constants are set to zeros, which read the white
// texture's one texel: the ground's shaders never find them unset nor left
// from another map.
TEST_F(WinShadowTest, WithoutBakedShadowsTheLookupsReadTheWhiteTexel) {
    // The same four tokens that Advance zeroes on its early way out.
    const uint32_t tokens[] = {0x35A12FD5, 0x3E740906, 0x4746E237, 0x5019BB68};
    struct Case {
        const char* name;
        bool shadowMap;
        uint32_t quality;
    };
    // The two cases reach the early way out by different tests: the first has no shadow
    // dimensions, the second has a map but a quality without baked shadows.
    for (const Case& c : {Case{"no shadow map", false, 2}, Case{"quality 0", true, 0}}) {
        SCOPED_TRACE(c.name);
        MapPrefSet(MAP_PREF_SHADOWS, c.quality);
        if (c.shadowMap) {
            m_shadow = Load(WinShadowTestChunk());
        } else {
            IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
            m_shadow.reset(static_cast<CShadow*>(ShadowCreate(nullptr, nullptr, file)));
            file->Release();
        }
        // Values other than zero are planted first, so zeros found afterwards must have been
        // written by Advance.
        const float stale[4] = {1, 2, 3, 4};
        for (uint32_t token : tokens)
            GrDevSetShaderConstant(token, stale);
        View(300, 300);
        m_shadow->Advance(m_camera);
        // The constants are read only after the flush, so that device calls still queued have
        // taken effect.
        GrDevFlush();
        for (uint32_t token : tokens) {
            uint32_t count = 0;
            const DxConstEntry* entries = DxGetGlobalConstants(&count);
            const DxConstEntry* entry = std::find_if(entries, entries + count,
                                                     [token](const DxConstEntry& e) { return e.token == token; });
            // The entry must exist before its values are read, as the search returns the end of
            // the table for a token that was never set.
            ASSERT_NE(entry, entries + count) << std::hex << token;
            EXPECT_EQ(std::vector<float>(entry->values, entry->values + 4), std::vector<float>(4, 0.0f))
                << std::hex << token;
        }
    }
}

// At quality 2 the near pass fits the shadow camera round the view.
TEST_F(WinShadowTest, TheNearPassFitsTheShadowCameraAtQualityTwo) {
    // No preference is set here: SetUp has reset them, and the default quality already includes
    // the near pass.
    m_shadow = Load(WinShadowTestChunk());
    View(300, 300);
    // Must be null before the frame, or the texture found afterwards would already be in the live
    // count and be counted twice.
    ASSERT_EQ(m_device->m_noiseTexture, nullptr);
    m_shadow->Advance(m_camera);
    // The scale starts at 0 and is stored only once the shadow camera has been built, so a
    // positive value proves that the pass got that far.
    EXPECT_GT(m_shadow->NearShadowScale(), 0.0f);
    // The scene render made the device's noise texture, which the device
    // keeps until it ends.
    if (m_device->m_noiseTexture)
        ++m_live;
    MapPrefSet(MAP_PREF_SHADOWS, 1);
    m_shadow->ApplyPrefs();
    // Dropping the near pass leaves the baked window at its size.
    EXPECT_EQ(m_shadow->WindowSize(), 1024u);
}

}  // namespace
