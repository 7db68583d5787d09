/*
 * Tests CTrnMaterialMgr with material records that are made in memory. A test fills plain structs,
 * TrnMatTestBuild lays them out as pack structures in the fixture's record heap, and the fixture's
 * Load hands the result to the manager. Build then asks for a chunk's materials and keeps them for
 * release in TearDown. Texture and page files go into the test archive under ids from one rising
 * counter. Expected errors and assertions are read back from the fixture's logs, which gather over
 * a whole test.
 */
#include "Engine/Map/TerrainClient/TrnMaterialMgr.h"

#include "Apps/MatPack/MatPack.h"
#include "Apps/ToolFiles.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Engine/Map/TerrainClient/TrnTexture.h"
#include "Engine/Services/PagedImage/PagedImageTestUtil.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- Materials records built in memory ----

struct TrnMatTestMaterial {
    std::u16string file;
    // The default is a format the chunk's vertices accept, so a test that leaves it alone gets the
    // fallback for lack of a file and not because of the format.
    uint32_t fvf = NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF;
    // Positions in the record's consts, and in textures for the next field. Nothing checks them
    // here, which lets a test write an index past the end.
    std::vector<uint32_t> consts;
    std::vector<uint32_t> textures;
};

// One entry per chunk of the grid. In the fixture's 2 x 1 grid, entry 0 is chunk (0, 0) and entry
// 1 is chunk (1, 0).
struct TrnMatTestChunk {
    TrnMatTestMaterial full;
    TrnMatTestMaterial reduced;
    TrnMatTestMaterial fader;
    // 8 is also what the manager answers for a bad coordinate or set, so a test that must tell a
    // stored tiling from the default needs another number.
    uint8_t tiling[3] = {8, 8, 8};
    bool uv = false;  // an animation of rotation 0.5 and translation (2, 3)
};

struct TrnMatTestTex {
    uint32_t token = 0;
    std::u16string name;  // empty: embedded in the paged image
    uint32_t position[2] = {0, 0};
    // The paged image's layer for an embedded texture; 0xFFFFFFFF stands for no layer.
    uint32_t layer = 0;
};

struct TrnMatTestConst {
    uint32_t token = 0;
    float value[4] = {};
};

struct TrnMatTestRecord {
    std::u16string pagedImage;
    std::vector<TrnMatTestConst> consts;
    std::vector<TrnMatTestTex> textures;
    std::vector<TrnMatTestChunk> chunks;
    float midFade[2] = {450.0f, 1500.0f};
    float farFade[2] = {3500.0f, 6500.0f};
};

// Takes raw heap memory and runs no constructor, so the caller has to set the fields the manager
// reads. A count of 0 still allocates one element; the array's stored length stays 0, because the
// callers pass the real size to Set.
template <class T>
T* TrnMatTestNew(NPackFile::CRecordHeap* heap, size_t count) {
    return static_cast<T*>(heap->Alloc(unsigned(std::max<size_t>(count, 1) * sizeof(T))));
}

// An empty name is stored as a null pointer. That is how a record says that a material has no file
// or that a texture is embedded.
void TrnMatTestName(NPackFile::CRecordHeap* heap, const std::u16string& name, NPackFile::TPackPtr<char16_t>* field) {
    field->Set(name.empty() ? nullptr : heap->StrDup(name.c_str()));
}

// Copies the indices into the heap, so the pack record does not point into the test's vector.
void TrnMatTestIndices(NPackFile::CRecordHeap* heap, const std::vector<uint32_t>& indices,
                       NPackFile::TPackArray<uint32_t>* field) {
    auto* data = TrnMatTestNew<uint32_t>(heap, indices.size());
    std::copy(indices.begin(), indices.end(), data);
    field->Set(data, uint32_t(indices.size()));
}

void TrnMatTestFill(NPackFile::CRecordHeap* heap, const TrnMatTestMaterial& source, PackMapTerrainMaterial* out) {
    TrnMatTestName(heap, source.file, &out->materialFile);
    out->fvf = source.fvf;
    TrnMatTestIndices(heap, source.consts, &out->constIndexArray);
    TrnMatTestIndices(heap, source.textures, &out->texIndexArray);
}

// Lays out a whole record and returns its root. The root and its arrays belong to the heap and
// last as long as it does, so each call takes new memory and a test may change its source record
// and build again.
const PackMapTerrainMaterials* TrnMatTestBuild(NPackFile::CRecordHeap* heap, const TrnMatTestRecord& record) {
    auto* root = TrnMatTestNew<PackMapTerrainMaterials>(heap, 1);
    TrnMatTestName(heap, record.pagedImage, &root->pagedImage);
    auto* consts = TrnMatTestNew<PackMapTerrainConst>(heap, record.consts.size());
    for (size_t i = 0; i < record.consts.size(); ++i) {
        consts[i].tokenName = record.consts[i].token;
        std::copy(record.consts[i].value, record.consts[i].value + 4, consts[i].value);
    }
    root->constArray.Set(consts, uint32_t(record.consts.size()));
    auto* textures = TrnMatTestNew<PackMapTerrainTex>(heap, record.textures.size());
    for (size_t i = 0; i < record.textures.size(); ++i) {
        const TrnMatTestTex& source = record.textures[i];
        textures[i].tokenName = source.token;
        textures[i].flags = 0;
        TrnMatTestName(heap, source.name, &textures[i].filename);
        // An embedded texture's region position travels in flags2, x first. The tests derive the
        // page from it as position / 4: 1 gives page 0, 4 gives page 1 and 40 gives page 10.
        textures[i].flags2[0] = source.position[0];
        textures[i].flags2[1] = source.position[1];
        textures[i].layer = source.layer;
    }
    root->texFileArray.Set(textures, uint32_t(record.textures.size()));
    auto* chunks = TrnMatTestNew<PackMapTerrrainChunkMaterial>(heap, record.chunks.size());
    for (size_t i = 0; i < record.chunks.size(); ++i) {
        const TrnMatTestChunk& source = record.chunks[i];
        std::copy(source.tiling, source.tiling + 3, chunks[i].tiling);
        TrnMatTestFill(heap, source.full, &chunks[i].hiResMaterial);
        TrnMatTestFill(heap, source.reduced, &chunks[i].loResMaterial);
        TrnMatTestFill(heap, source.fader, &chunks[i].faderMaterial);
        // A chunk without animation gets a null uvData, for which the manager answers its default
        // animation values.
        PackMapTerrainChunkUVData* uv = nullptr;
        if (source.uv) {
            uv = TrnMatTestNew<PackMapTerrainChunkUVData>(heap, 1);
            *uv = {{2.0f, 3.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, 0.5f};
        }
        chunks[i].uvData.Set(uv);
    }
    root->materials.Set(chunks, uint32_t(record.chunks.size()));
    std::copy(record.midFade, record.midFade + 2, root->midFade);
    std::copy(record.farFade, record.farFade + 2, root->farFade);
    return root;
}

// ---- The fixture: the device, the test archive, a material file ----

enum : uint32_t {
    // The material file's id lies below the first id of the counter, so files stored later through
    // m_nextId cannot replace it.
    TRN_MAT_TEST_PAGE_SIDE = 64,
    TRN_MAT_TEST_MATERIAL_ID = 0x3001,
    TRN_MAT_TEST_FILE_IDS = 0x3100,
};

// Owns the manager under test and whatever the tests build with it. Tests go through Load, Build
// and Slot, so that records stay alive and built materials are released in the right order.
class TrnMaterialMgrTest : public CGrMaterialTest {
protected:
    // Without a device neither the material file nor the manager is made; TearDown checks the same
    // condition before it touches them.
    void SetUp() override {
        CGrMaterialTest::SetUp();
        if (!m_device)
            return;
        m_materialFile = StoreFile(TRN_MAT_TEST_MATERIAL_ID, GrMatTestPack({}));
        m_mgr = std::make_unique<NTerrain::CTrnMaterialMgr>();
        // The bounds are 6144 x 3072 units over 64 x 32 cells, which is 96 units a cell. A chunk
        // is 32 cells a side, so 64 / 32 = 2 and 32 / 32 = 1 chunks.
        m_mgr->Init({-3072.0f, -1536.0f, 3072.0f, 1536.0f}, {64, 32});  // 2 x 1 chunks
    }
    void TearDown() override {
        if (m_device) {
            // The built materials are released while the manager still exists. The list may hold
            // null, since a chunk without a fader has no second material.
            for (CIGrMaterial* material : m_built)
                GrMaterialRelease(material);
            // A test may already have reset the manager to look at its shutdown errors; a second
            // reset does nothing.
            m_mgr.reset();
            // A test that stops at a failed ASSERT can leave asset requests held. They are
            // delivered here so that the drain below can finish before the base class takes the
            // device down.
            GrMatTestDeliverHeld();
            EXPECT_TRUE(PagedImageDrain(2000));
        }
        CGrMaterialTest::TearDown();
    }

    // Builds a fresh record and loads it into the fixture's manager. With an image, the page table
    // comes from memory; without one, the record's pagedImage name decides, and an empty name
    // means no paged image at all.
    bool Load(const TrnMatTestRecord& record, const MapTerrainImg* image = nullptr) {
        return m_mgr->Load(TrnMatTestBuild(&m_heap, record), image);
    }

    NTerrain::TrnChunkMaterials Build(NTerrain::TrnCoord coord, bool nearViewer, bool animated) {
        // Both materials are remembered for TearDown, so a test must not release them itself.
        NTerrain::TrnChunkMaterials built = m_mgr->BuildChunk(coord, nearViewer, animated);
        m_built.push_back(built.material);
        m_built.push_back(built.second);
        return built;
    }

    // Refers into the manager's own chunk material, so the result must not be used after m_mgr is
    // reset. The pointer is dereferenced unchecked: pass coordinates on the grid.
    const NTerrain::CTrnMaterial& Slot(NTerrain::TrnCoord coord, unsigned slot) {
        return m_mgr->GetChunkMaterial(coord)->Slot(slot);
    }

    // A texture file of 4 x 4 texels in the archive.
    std::u16string TextureFile(uint32_t color) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(PagedImagePackWritePage(4, 4, color, true, &bytes));
        // The counter moves on with each file, so two calls give two different files even for the
        // same colour.
        return StoreFile(m_nextId++, bytes);
    }

    // The "trni" record of one RGBA layer: page (0, 0) a file, page (1, 0)
    // solid.
    const MapTerrainImg* Image() {
        std::vector<uint8_t> bytes;
        // The name must be taken before StoreFile advances the counter: the page table names this
        // path, and the bytes are stored under the same id.
        const std::u16string name = PagedImageTestPath(m_nextId);
        const SPagedImagePackTable table =
            PagedImageTestFileAndSolid(TRN_MAT_TEST_PAGE_SIDE, name, 0xFF336699, 0xFF00FF00, &bytes);
        StoreFile(m_nextId++, bytes);
        // The image record and both its tables live in the fixture's heap, like the materials
        // record, and stay valid until the test ends.
        auto* image = TrnMatTestNew<MapTerrainImg>(&m_heap, 1);
        image->tableData.Set(PagedImagePackTableRecord(&m_heap, table));
        image->pageData.Set(PagedImagePackPagesRecord(&m_heap, table));
        return image;
    }

    // Error lines that hold the text.
    size_t Errors(const std::u16string& part) const {
        // Counts over all errors since the test began. A test that loops over cases therefore
        // needs a different text for each case to expect exactly one line.
        const std::vector<std::u16string> lines = m_logs.Texts(LOG_SEVERITY_ERROR);
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::u16string& line) { return line.find(part) != line.npos; }));
    }

    // The fallback shows by its no-cull flag together with the absence of the drawn flags. Both
    // halves count: an override material is built without the drawn flags too, and lacks only the
    // no-cull flag. Null is not a fallback.
    static bool IsFallback(const CIGrMaterial* material) {
        return material && (material->Flags() & GR_MATERIAL_NO_CULL) &&
               !(material->Flags() & NTerrain::TRN_MATERIAL_FLAGS_DRAWN);
    }

    // 4 MiB shared by all records of one test. It is declared before the manager and so destroyed
    // after it, which keeps the records readable for the manager's whole life.
    NPackFile::CRecordHeap m_heap{4u << 20};
    std::unique_ptr<NTerrain::CTrnMaterialMgr> m_mgr;
    std::u16string m_materialFile;
    // One entry per material handed out by Build, null included; TearDown releases them.
    std::vector<CIGrMaterial*> m_built;
    uint32_t m_nextId = TRN_MAT_TEST_FILE_IDS;
};

using NTerrain::CTrnChunkMaterial;

// Equal values share one object; different values stay apart, also when
// their keys are equal.
TEST_F(TrnMaterialMgrTest, ConstantsAndTexturesAreSharedByValue) {
    const float a = 1.5f;
    const float b = 2.25f;
    const std::u16string grass = u"Terrain/Grass.dds";
    const std::u16string rock = u"Terrain/Rock.dds";
    // A token that gives the rock the grass's key.
    const uint32_t rockToken = 7 ^ StrHash(grass.c_str()) ^ StrHash(rock.c_str());
    // The token works out as 7 ^ H(grass) ^ H(rock), so xoring it with H(rock) leaves 7 ^
    // H(grass), the key of the grass with token 7. This is an ASSERT because without the collision
    // the test would not show that names are compared as well as keys.
    ASSERT_EQ(NTerrain::TrnTexFileKey(7, grass.c_str()), NTerrain::TrnTexFileKey(rockToken, rock.c_str()));
    const float ab[4] = {a, b, 0, 0};
    const float ba[4] = {b, a, 0, 0};
    // The same two numbers in swapped order give one key, so only a comparison of the values
    // themselves can keep these constants apart.
    ASSERT_EQ(NTerrain::TrnConstKey(0, ab), NTerrain::TrnConstKey(0, ba));

    TrnMatTestRecord record;
    // Entries 0 and 1 are equal, entry 2 differs by token alone, and entries 3 and 4 collide by
    // key. That makes four distinct constants.
    record.consts = {{5, {1, 2, 3, 4}}, {5, {1, 2, 3, 4}}, {6, {1, 2, 3, 4}}, {0, {a, b, 0, 0}}, {0, {b, a, 0, 0}}};
    // Entries 0 and 1 are equal, which leaves three distinct textures. No chunk is activated in
    // this test, so the names need no file behind them.
    record.textures = {{7, grass}, {7, grass}, {8, grass}, {rockToken, rock}};
    record.chunks.resize(2);
    record.chunks[0].full = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {0, 1, 2, 3, 4}, {0, 1, 2, 3}};
    record.chunks[1].full = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {1}, {1}};
    ASSERT_TRUE(Load(record));

    const NTerrain::CTrnMaterial& full = Slot({0, 0}, CTrnChunkMaterial::TRN_SLOT_FULL);
    // The material keeps one entry per index of the record, so the count is 5 here although two of
    // the entries point to the same object.
    ASSERT_EQ(full.GetConsts().Count(), 5u);
    ASSERT_EQ(full.GetTextures().Count(), 4u);
    const struct {
        unsigned first, second;
        bool shared;
    } cases[] = {{0, 1, true}, {0, 2, false}, {3, 4, false}};
    for (const auto& c : cases) {
        // The trace shows the pair as two digits, for example 34 for entries 3 and 4.
        SCOPED_TRACE(c.first * 10 + c.second);
        EXPECT_EQ(full.GetConsts()[c.first] == full.GetConsts()[c.second], c.shared);
    }
    EXPECT_EQ(full.GetTextures()[0], full.GetTextures()[1]);  // same name and token
    EXPECT_NE(full.GetTextures()[0], full.GetTextures()[2]);  // another token
    EXPECT_NE(full.GetTextures()[0], full.GetTextures()[3]);  // the same key, another name
    // The values are read back as well: a manager that merged by key would give entry 4 the
    // numbers of entry 3.
    EXPECT_EQ(full.GetConsts()[3]->GetValue()[0], a);
    EXPECT_EQ(full.GetConsts()[4]->GetValue()[0], b);
    EXPECT_EQ(static_cast<const NTerrain::CTrnTexFile*>(full.GetTextures()[3])->GetName(), std::u16string_view(rock));
    EXPECT_EQ(m_mgr->GetConstCount(), 4u);
    EXPECT_EQ(m_mgr->GetTextureCount(), 3u);
    // Held by the materials alone: chunk 0 twice and chunk 1 once.
    EXPECT_EQ(full.GetTextures()[0]->GetRefCount(), 3u);
    EXPECT_EQ(full.GetConsts()[0]->GetRefCount(), 3u);
    m_mgr.reset();
    // With no outside reference left, the manager's end must bring every count to zero and report
    // nothing.
    EXPECT_EQ(Errors(u"still referenced"), 0u);
}

// What a chunk material keeps of its record: tiling, animation, formats.
TEST_F(TrnMaterialMgrTest, ChunkRecordsGiveTilingAnimationAndFormats) {
    TrnMatTestRecord record;
    record.chunks.resize(2);
    record.chunks[1].tiling[0] = 2;
    record.chunks[1].tiling[2] = 16;
    record.chunks[1].uv = true;
    // The sum is 0x200012F4. The manager drops 0x20000000 and the bits 0xE0, so 0xF4 becomes 0x14
    // and GetFvf answers 0x1214; the 0x20 that was part of 0x1234 goes too.
    record.chunks[1].full.fvf = 0x20000000 | 0xE0 | 0x1234;
    // Holds none of the dropped bits and so must come back unchanged.
    record.chunks[1].reduced.fvf = 0x0102;
    ASSERT_TRUE(Load(record));
    EXPECT_EQ(m_mgr->GetTiling({1, 0}, 0), 2u);
    EXPECT_EQ(m_mgr->GetTiling({1, 0}, 1), 8u);
    EXPECT_EQ(m_mgr->GetTiling({1, 0}, 2), 16u);
    EXPECT_EQ(m_mgr->GetUvData({1, 0}).rotation, 0.5f);
    EXPECT_EQ(m_mgr->GetUvData({1, 0}).translation[1], 3.0f);
    EXPECT_EQ(m_mgr->GetUvData({0, 0}).xScaleRange[0], 1.0f);  // the default
    EXPECT_EQ(m_mgr->GetFvf({1, 0}, true), 0x1214u);
    EXPECT_EQ(m_mgr->GetFvf({1, 0}, false), 0x0102u);
    m_mgr->SetTiling({0, 0}, 1, 4);
    EXPECT_EQ(m_mgr->GetTiling({0, 0}, 1), 4u);
    // Off the grid and past the sets: the defaults, with the assertions.
    EXPECT_EQ(m_mgr->GetTiling({2, 0}, 0), 8u);
    EXPECT_EQ(m_mgr->GetTiling({0, 0}, 3), 8u);
    EXPECT_EQ(m_mgr->GetFvf({0, 1}, true), 0u);
    // The whole list is compared, so the valid calls above must raise no assertion. Each bad call
    // uses the first value out of range: x 2 of 2, set 3 of 3, y 1 of 1.
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"coord.x < m_gridDims.x", "uvSet < MAP_TRN_UV_SETS",
                                                           "coord.y < m_gridDims.y"}));
}

// A record that does not fit the grid or names entries past its arrays is
// refused as a whole: every chunk builds the fallback, nothing is kept.
TEST_F(TrnMaterialMgrTest, RecordsThatDoNotFitAreRefused) {
    TrnMatTestRecord good;
    good.consts = {{1, {1, 1, 1, 1}}};
    good.textures = {{1, u"Terrain/Grass.dds"}};
    good.chunks.resize(2);
    for (TrnMatTestChunk& chunk : good.chunks)
        chunk.full = chunk.reduced = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {0}, {0}};
    const struct {
        const char* name;
        // A plain function pointer is enough, because the lambdas capture nothing.
        void (*spoil)(TrnMatTestRecord*);
        const char16_t* error;
    } cases[] = {
        {"one chunk material for two chunks", [](TrnMatTestRecord* r) { r->chunks.pop_back(); },
         u"The materials record has 1 chunk materials for 2 chunks"},
        {"three for two", [](TrnMatTestRecord* r) { r->chunks.push_back(r->chunks[0]); },
         u"The materials record has 3 chunk materials for 2 chunks"},
        {"a constant past the array", [](TrnMatTestRecord* r) { r->chunks[1].reduced.consts = {0, 1}; },
         u"Chunk material 1 names a constant or texture past the 1 constants and 1 textures"},
        {"a texture past the array", [](TrnMatTestRecord* r) { r->chunks[0].fader.textures = {1}; },
         u"Chunk material 0 names a constant or texture past the 1 constants and 1 textures"},
    };
    // The third case uses index 1 with one constant, the first index past the end. The fourth
    // spoils a fader that has no file, which shows that indices are checked even where the
    // material would not be built.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The good record is loaded again in each pass so that the bad one has something to
        // displace: the counts must fall from 1 to 0, not merely stay at 0.
        ASSERT_TRUE(Load(good));
        EXPECT_EQ(m_mgr->GetTextureCount(), 1u);
        TrnMatTestRecord bad = good;
        c.spoil(&bad);
        EXPECT_FALSE(Load(bad));
        EXPECT_EQ(Errors(c.error), 1u);
        EXPECT_EQ(m_mgr->GetConstCount(), 0u);
        EXPECT_EQ(m_mgr->GetTextureCount(), 0u);
        for (uint32_t x = 0; x < 2; ++x) {
            const NTerrain::TrnChunkMaterials built = Build({x, 0}, true, false);
            EXPECT_TRUE(IsFallback(built.material));
            EXPECT_EQ(built.second, nullptr);
        }
    }
}

// A missing record draws every chunk with the fallback, without an error.
TEST_F(TrnMaterialMgrTest, NoRecordBuildsTheFallback) {
    // A null record counts as a successful load, unlike a record that does not fit, for which Load
    // returns false.
    EXPECT_TRUE(m_mgr->Load(nullptr, nullptr));
    EXPECT_TRUE(m_mgr->IsReady());
    EXPECT_TRUE(IsFallback(Build({1, 0}, false, false).material));
    EXPECT_TRUE(m_logs.Texts(LOG_SEVERITY_ERROR).empty());
}

// The full-detail material near (animated or not), the reduced one far, the
// fader as the second material, the override slot first; a material without
// a file gives the fallback.
TEST_F(TrnMaterialMgrTest, BuildChoosesTheMaterialByDistance) {
    TrnMatTestRecord record;
    record.textures = {{1, TextureFile(0xFF112233)}, {2, TextureFile(0xFF445566)}};
    record.chunks.resize(2);
    // The number of textures marks the material: 2 for full detail, 1 for reduced and 3 for the
    // fader. The cases below recognise the chosen material by its collage count. The fader names
    // one texture three times, and each mention counts.
    record.chunks[0].full = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {}, {0, 1}};
    record.chunks[0].reduced = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {}, {0}};
    record.chunks[0].fader = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {}, {1, 1, 1}};
    record.chunks[1].reduced = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {}, {1}};  // no full-detail file, no fader
    ASSERT_TRUE(Load(record));
    // Activation makes the texture files load, so that the build can put their textures into the
    // collage.
    m_mgr->ActivateChunk({0, 0});

    const struct {
        NTerrain::TrnCoord coord;
        bool nearViewer, animated;
        // The expected bits under the mask. 0x40000000 comes with both distance materials, while
        // 0x8 is added only for a chunk that is near and animated; far away, animated changes
        // nothing.
        uint32_t flags;     // of 0x40000008
        uint32_t textures;  // 0: the fallback
        uint32_t secondTextures;
    } cases[] = {
        {{0, 0}, true, true, 0x40000008, 2, 3},  {{0, 0}, true, false, 0x40000000, 2, 3},
        {{0, 0}, false, true, 0x40000000, 1, 3}, {{0, 0}, false, false, 0x40000000, 1, 3},
        {{1, 0}, true, false, 0, 0, 0},          {{1, 0}, false, true, 0x40000000, 1, 0},
    };
    // Chunk (1, 0) near the viewer has no full-detail file and must give the fallback, not its
    // reduced material. Far away the same chunk builds the reduced one, with no second material.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coord.x << (c.nearViewer ? " near" : " far") << c.animated);
        const NTerrain::TrnChunkMaterials built = Build(c.coord, c.nearViewer, c.animated);
        ASSERT_NE(built.material, nullptr);
        if (!c.textures) {
            EXPECT_TRUE(IsFallback(built.material));
        } else {
            EXPECT_EQ(built.material->Flags() & 0x40000008u, c.flags);
            EXPECT_EQ(built.material->Collage()->Count(), c.textures);
        }
        if (!c.secondTextures) {
            EXPECT_EQ(built.second, nullptr);
        } else {
            ASSERT_NE(built.second, nullptr);
            // The fader does not take the animation bit, even when the main material has it.
            EXPECT_EQ(built.second->Flags() & 0x40000008u, 0x40000000u);
            EXPECT_EQ(built.second->Collage()->Count(), c.secondTextures);
        }
    }
    // The full-detail textures are the files (loaded by the activation).
    const NTerrain::TrnChunkMaterials nearBuilt = Build({0, 0}, true, false);
    auto* grass = static_cast<NTerrain::CTrnTexFile*>(Slot({0, 0}, CTrnChunkMaterial::TRN_SLOT_FULL).GetTextures()[0]);
    EXPECT_EQ(nearBuilt.material->Collage()->Texture(0), grass->GetLoaded());

    // Done before the next Load replaces the materials, so the uses taken by the activation are
    // given back to the textures that hold them. The last line of the test checks that none was
    // released twice.
    m_mgr->DeactivateChunk({0, 0});

    // A format the chunk's vertices refuse gives the fallback.
    record.chunks[0].full.fvf = 0x0008;  // no position
    ASSERT_TRUE(Load(record));
    EXPECT_TRUE(IsFallback(Build({0, 0}, true, false).material));
    // The reduced material has its own format, so a refused full-detail format does not affect the
    // far build.
    EXPECT_FALSE(IsFallback(Build({0, 0}, false, false).material));

    // The override slot wins, with flags 0.
    m_mgr->GetChunkMaterial({1, 0})->Slot(CTrnChunkMaterial::TRN_SLOT_OVERRIDE).SetFile(m_materialFile.c_str());
    const NTerrain::TrnChunkMaterials overridden = Build({1, 0}, true, true);
    EXPECT_EQ(overridden.material->Flags() & 0x40000008u, 0u);
    EXPECT_FALSE(IsFallback(overridden.material));
    m_mgr->GetChunkMaterial({1, 0})->Slot(CTrnChunkMaterial::TRN_SLOT_OVERRIDE).SetFile(nullptr);
    EXPECT_EQ(Errors(u"released more often"), 0u);
}

// An embedded texture without a layer is left out: the material keeps its
// place, and the build fills it with the missing-texture colour.
TEST_F(TrnMaterialMgrTest, AnEmbeddedTextureWithoutALayerIsLeftOut) {
    TrnMatTestRecord record;
    // The empty name makes this an embedded texture.
    TrnMatTestTex noLayer;
    noLayer.layer = 0xFFFFFFFF;
    record.textures = {noLayer, {3, TextureFile(0xFF808080)}};
    record.chunks.resize(2);
    record.chunks[0].full = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {}, {0, 1}};
    ASSERT_TRUE(Load(record));
    EXPECT_EQ(Errors(u"Embedded texture 0 has no layer; it is left out"), 1u);
    EXPECT_EQ(m_mgr->GetTextureCount(), 1u);
    const NTerrain::CTrnMaterial& full = Slot({0, 0}, CTrnChunkMaterial::TRN_SLOT_FULL);
    ASSERT_EQ(full.GetTextures().Count(), 2u);
    // The place stays as a null entry. If it were removed, the file texture would move from index
    // 1 to index 0 of the material.
    EXPECT_EQ(full.GetTextures()[0], nullptr);
    m_mgr->ActivateChunk({0, 0});
    const NTerrain::TrnChunkMaterials built = Build({0, 0}, true, false);
    ASSERT_EQ(built.material->Collage()->Count(), 2u);
    CIGrTexture* filler = built.material->Collage()->Texture(0);
    // The filler must be a texture of its own: neither null nor the neighbour's texture.
    ASSERT_NE(filler, nullptr);
    EXPECT_NE(filler, built.material->Collage()->Texture(1));
    m_mgr->DeactivateChunk({0, 0});
    EXPECT_TRUE(m_asserts.Texts().empty());
}

// A texture file loads at its first activation and goes at its last
// deactivation; one deactivation too many is reported and changes nothing.
TEST_F(TrnMaterialMgrTest, TextureFilesLoadWhileInUse) {
    TrnMatTestRecord record;
    record.textures = {{4, TextureFile(0xFF123456)}};
    record.chunks.resize(2);
    record.chunks[0].full = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {}, {0}};
    record.chunks[1].full = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {}, {0}};
    ASSERT_TRUE(Load(record));
    auto* texture = static_cast<NTerrain::CTrnTexFile*>(Slot({0, 0}, CTrnChunkMaterial::TRN_SLOT_FULL).GetTextures()[0]);
    EXPECT_EQ(texture->GetLoaded(), nullptr);
    EXPECT_FALSE(texture->IsLoaded());
    m_mgr->ActivateChunk({0, 0});
    // The texture object exists as soon as the chunk is activated, but its content arrives later;
    // that is why IsLoaded is waited for with Pump.
    CIGrTexture* loaded = texture->GetLoaded();
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(Pump("the texture file", [&] { return texture->IsLoaded(); }));
    m_mgr->ActivateChunk({1, 0});
    // One use for each active chunk. The texture object must stay the same until the second use is
    // gone, so activating a second chunk does not load the file again.
    EXPECT_EQ(texture->GetUseCount(), 2u);
    EXPECT_EQ(texture->GetLoaded(), loaded);
    m_mgr->DeactivateChunk({0, 0});
    EXPECT_EQ(texture->GetLoaded(), loaded);
    m_mgr->DeactivateChunk({1, 0});
    EXPECT_EQ(texture->GetLoaded(), nullptr);
    int32_t position[2] = {};
    texture->GetPosition(position);
    // A texture file has no region in the paged image and answers -1; an embedded texture answers
    // its own position.
    EXPECT_EQ(position[0], -1);
    EXPECT_EQ(Errors(u"released more often"), 0u);
    // Called on the texture directly, since the two chunks' uses are already balanced and the
    // count is 0.
    texture->Deactivate();
    EXPECT_EQ(Errors(u"A texture file's use is released more often than it was referenced"), 1u);
    // The count is unsigned, so the extra release must leave it at 0 and not wrap around.
    EXPECT_EQ(texture->GetUseCount(), 0u);
}

// Load sends the fade ranges as the global shader constant, opens the
// paged image of the "trni" table with its page limit.
TEST_F(TrnMaterialMgrTest, LoadSendsTheFadesAndOpensThePagedImage) {
    TrnMatTestRecord record;
    record.chunks.resize(2);
    record.midFade[0] = 400.0f;
    record.midFade[1] = 1200.0f;
    record.farFade[0] = 3000.0f;
    record.farFade[1] = 6000.0f;
    ASSERT_TRUE(Load(record, Image()));
    uint32_t count = 0;
    const DxConstEntry* global = DxGetGlobalConstants(&count);
    // The list holds global constants of other origins too, so the entry is looked up by token and
    // not by place.
    const DxConstEntry* fade = std::find_if(global, global + count, [](const DxConstEntry& entry) {
        return entry.token == NTerrain::TRN_MATERIAL_FADE_CONSTANT;
    });
    ASSERT_NE(fade, global + count);
    // The middle range fills the first two components and the far range the last two. All four
    // differ from the record's defaults, so values that were not sent would show.
    EXPECT_EQ(std::vector<float>(fade->values, fade->values + 4), (std::vector<float>{400, 1200, 3000, 6000}));
    IPagedImage* image = m_mgr->GetPagedImage();
    ASSERT_NE(image, nullptr);
    // Ready at once, because the page table was passed in memory; a table named by path has to be
    // read first.
    EXPECT_TRUE(image->IsReady());
    EXPECT_TRUE(m_mgr->IsReady());
    EXPECT_EQ(PagedImageTestBase(image)->GetPageLimit(), 0x3400u);
    EXPECT_EQ(PagedImageTestBase(image)->GetTextureCategory(), 86u);  // Terrain PgdImg
    EXPECT_EQ(PagedImageTestBase(image)->GetPool(), unsigned(MEM_ARENA_ENVIRONMENT));
    EXPECT_EQ(PagedImageTestPages(image, 0).size(), 2u);
}

// The chunk materials (one per chunk) and the shared constants (one per
// value) are blocks of the environment arena, freed with the manager.
TEST_F(TrnMaterialMgrTest, ChunkMaterialsAndConstantsAreBlocksOfTheEnvironmentArena) {
    // Only the number of live blocks is used; the other three results are there because the call
    // fills them.
    auto live = [] {
        unsigned count = 0, maxCount = 0, bytes = 0, maxBytes = 0;
        MemArenaGetStats(MEM_ARENA_ENVIRONMENT, &count, &maxCount, &bytes, &maxBytes);
        return count;
    };
    // The fixture's own manager already has blocks in this arena, so the test compares against
    // this count instead of expecting absolute numbers.
    const unsigned before = live();
    auto mgr = std::make_unique<NTerrain::CTrnMaterialMgr>();
    mgr->Init({-4608.0f, -3072.0f, 4608.0f, 3072.0f}, {96, 64});  // 3 x 2 chunks
    EXPECT_EQ(live() - before, 6u);
    TrnMatTestRecord record;
    // Entries 0 and 2 are equal, so three constants make two objects.
    record.consts = {{5, {1, 2, 3, 4}}, {6, {1, 2, 3, 4}}, {5, {1, 2, 3, 4}}};
    record.chunks.resize(6);
    record.chunks[0].full = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {0, 1, 2}, {}};
    // The fixture's Load would fill m_mgr, so the record is built and passed to this second
    // manager directly.
    ASSERT_TRUE(mgr->Load(TrnMatTestBuild(&m_heap, record), nullptr));
    EXPECT_EQ(mgr->GetConstCount(), 2u);
    // Six chunk materials and two constants make 8: loading reuses the blocks made by Init and
    // adds one for each distinct constant.
    EXPECT_EQ(live() - before, 8u);
    mgr.reset();
    EXPECT_EQ(live(), before);
}

// Embedded textures ask for the page of their region when activated and
// answer its texture; a solid page counts as loaded.
TEST_F(TrnMaterialMgrTest, EmbeddedTexturesRequestTheirPages) {
    TrnMatTestRecord record;
    TrnMatTestTex onFile;
    // Both coordinates fall into page 0, since 1 / 4 and 3 / 4 are 0. The y of 3 is read back at
    // the end as the position within the image.
    onFile.position[0] = 1;  // texels 128 to 256: page 0
    onFile.position[1] = 3;
    TrnMatTestTex onSolid;
    onSolid.position[0] = 4;  // page 1
    record.textures = {onFile, onSolid};
    record.chunks.resize(2);
    record.chunks[0].full = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {}, {0}};
    record.chunks[1].full = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {}, {1}};
    ASSERT_TRUE(Load(record, Image()));
    IPagedImage* image = m_mgr->GetPagedImage();
    auto* fileTexture = static_cast<NTerrain::CTrnTexEmb*>(Slot({0, 0}, CTrnChunkMaterial::TRN_SLOT_FULL).GetTextures()[0]);
    auto* solidTexture = static_cast<NTerrain::CTrnTexEmb*>(Slot({1, 0}, CTrnChunkMaterial::TRN_SLOT_FULL).GetTextures()[0]);
    EXPECT_EQ(fileTexture->GetPageX(), 0u);
    EXPECT_EQ(solidTexture->GetPageX(), 1u);
    EXPECT_FALSE(image->IsPageLoaded(0, {0, 0}, false));
    // Loading the record requests no page; that waits for an activation.
    EXPECT_EQ(PagedImageTestBase(image)->GetResidentPages(), 0u);

    m_mgr->ActivateChunk({0, 0});
    // A page counts as resident from the moment it is requested, before its file has arrived.
    EXPECT_EQ(PagedImageTestBase(image)->GetResidentPages(), 1u);  // asked for at once
    ASSERT_TRUE(Pump("the page", [&] { return fileTexture->IsLoaded(); }));
    // Holds although chunk (1, 0) was not activated: a solid page has no file to wait for.
    EXPECT_TRUE(solidTexture->IsLoaded());
    CIGrTexture* page = image->GetPageTexture(0, {0, 0});
    const NTerrain::TrnChunkMaterials built = Build({0, 0}, true, false);
    EXPECT_EQ(built.material->Collage()->Texture(0), page);
    // GetPageTexture hands out a reference, which the test gives back after the comparison.
    GrTextureRelease(page);
    int32_t position[2] = {};
    fileTexture->GetPosition(position);
    EXPECT_EQ(position[1], 3);
    EXPECT_TRUE(m_asserts.Texts().empty());
}

// Pages the image lacks, and an image that is missing, leave nothing to
// wait for; their textures build as the missing-texture colour.
TEST_F(TrnMaterialMgrTest, EmbeddedTexturesWithoutTheirPageDoNotWait) {
    TrnMatTestRecord record;
    TrnMatTestTex farAway;
    // 40 / 4 = 10, while the image has pages 0 and 1.
    farAway.position[0] = 40;  // page 10: not in the image
    record.textures = {farAway};
    record.chunks.resize(2);
    record.chunks[0].full = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {}, {0}};
    // The pass with an image comes first, so the second Load must also drop the image of the
    // first.
    for (const bool withImage : {true, false}) {
        SCOPED_TRACE(withImage);
        ASSERT_TRUE(Load(record, withImage ? Image() : nullptr));
        EXPECT_EQ(m_mgr->GetPagedImage() != nullptr, withImage);
        m_mgr->ActivateChunk({0, 0});
        auto* texture =
            static_cast<NTerrain::CTrnTexEmb*>(Slot({0, 0}, CTrnChunkMaterial::TRN_SLOT_FULL).GetTextures()[0]);
        // Checked without pumping: a page that cannot come must count as loaded at once, or
        // whoever waits for the chunk would wait forever.
        EXPECT_TRUE(texture->IsLoaded());
        const NTerrain::TrnChunkMaterials built = Build({0, 0}, true, false);
        ASSERT_EQ(built.material->Collage()->Count(), 1u);
        EXPECT_NE(built.material->Collage()->Texture(0), nullptr);
        m_mgr->DeactivateChunk({0, 0});
    }
    EXPECT_TRUE(m_asserts.Texts().empty());
}

// While the table is still being read the manager is not ready and an
// activation only marks its embedded textures pending.
TEST_F(TrnMaterialMgrTest, ActivationBeforeTheTableIsReadIsPending) {
    SPagedImagePackTable table;
    table.layers = {{TRN_MAT_TEST_PAGE_SIDE, TRN_MAT_TEST_PAGE_SIDE, PAGED_IMAGE_FOURCC_RGBA}};
    SPagedImagePackPage solid;
    // A solid page needs no file of its own, so the arrival of the table alone is enough to finish
    // the texture.
    solid.solid = true;
    solid.color = 0xFF0000FF;
    table.pages = {solid};
    std::vector<SPagedImagePackFile> files;
    std::string error;
    ASSERT_TRUE(PagedImagePackBuild(table, m_nextId, &files, &error)) << error;
    for (const SPagedImagePackFile& file : files)
        Store(file.fileId, file.bytes);
    TrnMatTestRecord record;
    // The image is named by path and no table is passed to Load, so the table itself becomes an
    // asset request that can be held back.
    record.pagedImage = PagedImageTestPath(m_nextId);
    record.textures = {TrnMatTestTex{}};
    record.chunks.resize(2);
    record.chunks[0].full = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {}, {0}};
    // The hold covers Load alone, to catch the request for the table. Clearing the flag does not
    // deliver it; it stays held until GrMatTestDeliverHeld.
    GrMatTestAssetState().hold = true;
    ASSERT_TRUE(Load(record));
    GrMatTestAssetState().hold = false;
    EXPECT_FALSE(m_mgr->IsReady());
    m_mgr->ActivateChunk({0, 0});
    auto* texture = static_cast<NTerrain::CTrnTexEmb*>(Slot({0, 0}, CTrnChunkMaterial::TRN_SLOT_FULL).GetTextures()[0]);
    EXPECT_TRUE(texture->IsPending());
    EXPECT_FALSE(texture->IsLoaded());
    GrMatTestDeliverHeld();
    // The poll comes after the delivery because it takes up the table that has arrived; the
    // pending texture is then resolved without a second activation.
    PagedImagePoll();
    EXPECT_TRUE(m_mgr->IsReady());
    EXPECT_TRUE(texture->IsLoaded());  // a solid page
    m_mgr->DeactivateChunk({0, 0});
    EXPECT_FALSE(texture->IsPending());
}

// References still held when the manager goes are reported; the objects go.
TEST_F(TrnMaterialMgrTest, ReferencesLeftAtTheEndAreReported) {
    TrnMatTestRecord record;
    record.consts = {{1, {0, 0, 0, 1}}};
    record.textures = {{1, u"Terrain/Grass.dds"}};
    record.chunks.resize(2);
    record.chunks[0].full = {m_materialFile, NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {0}, {0}};
    ASSERT_TRUE(Load(record));
    const NTerrain::CTrnMaterial& full = Slot({0, 0}, CTrnChunkMaterial::TRN_SLOT_FULL);
    // These two references are deliberately not given back. After the reset the objects are gone,
    // so neither they nor the slot reference may be used again.
    full.GetTextures()[0]->AddRef();
    full.GetConsts()[0]->AddRef();
    m_mgr.reset();
    // The message counts objects and not references: one texture and one constant.
    EXPECT_EQ(Errors(u"1 textures are still referenced when the materials go"), 1u);
    EXPECT_EQ(Errors(u"1 shader constants are still referenced when the materials go"), 1u);
}

// The demo set's terrain material pack: four textures (the page and three
// layers) resolve into a valid material without an error.
TEST_F(TrnMaterialMgrTest, TheTerrainPackResolvesWithItsFourTextures) {
    const std::string folder = std::string(KX_SOURCE_DIR) + "/Apps/MatPack/TerrainPacks/";
    std::string text, error;
    ASSERT_TRUE(ToolReadText((folder + "Terrain.matpack").c_str(), &text, &error)) << error;
    std::vector<uint8_t> pack;
    // The reader reports only success or failure to MatPackBuild; the reason stays in a local
    // string.
    const auto readFile = [](const std::string& path, std::string* out) {
        std::string fault;
        return ToolReadText(path.c_str(), out, &fault);
    };
    ASSERT_TRUE(MatPackBuild(text, folder, readFile, &pack, &error)) << error;
    // White is used twice: the collage must still count four places, not three distinct textures.
    CIGrTexture* textures[4] = {m_white, m_red, m_blue, m_white};
    CIGrMaterial* material = GrMaterialCreateFromData(uint32_t(pack.size()), pack.data(), 4, textures,
                                                      NTerrain::TRN_MATERIAL_FLAGS_DRAWN, 0);
    // Stored before the wait, so TearDown releases the material even if the ASSERT below ends the
    // test.
    m_built.push_back(material);
    // The material becomes ready some time after its creation, so its validity is asked for only
    // once the wait has succeeded.
    ASSERT_TRUE(Pump("the terrain material", [&] { return GrMaterialIsReady(material); }));
    EXPECT_TRUE(GrMaterialIsValid(material));
    EXPECT_EQ(material->Collage()->Count(), 4u);
    EXPECT_TRUE(m_logs.Texts(LOG_SEVERITY_ERROR).empty());
}

}  // namespace
