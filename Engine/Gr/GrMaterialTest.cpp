#include "Engine/Gr/GrMaterialTestUtil.h"

#include "Engine/Gr/Amat/AmatPackTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Services/Crc/Crc.h"

#include <gtest/gtest.h>

namespace {

// The last four bytes of pack replaced so that its CRC-32 becomes crc.
std::vector<uint8_t> GrMatTestForceCrc(std::vector<uint8_t> pack, uint32_t crc) {
    const size_t prefix = pack.size() - 4;
    const uint32_t state = ~CrcCompute(0, pack.data(), prefix);
    uint32_t value = ~crc;
    for (int bit = 0; bit < 32; ++bit)
        value = value & 0x80000000u ? ((value ^ 0xEDB88320u) << 1) | 1 : value << 1;
    value ^= state;
    memcpy(&pack[prefix], &value, 4);
    return pack;
}

class GrMaterialDataTest : public CGrMaterialTest {
protected:
    CIGrMaterial* FromData(const std::vector<uint8_t>& pack, std::vector<CIGrTexture*> textures,
                           uint32_t flags = 0, uint32_t sortOrder = 0) {
        CIGrMaterial* material = GrMaterialCreateFromData(uint32_t(pack.size()), pack.data(), uint32_t(textures.size()),
                                                          textures.data(), flags, sortOrder);
        if (material)
            m_materials.push_back(material);
        return material;
    }
    void TearDown() override {
        for (CIGrMaterial* material : m_materials)
            GrMaterialRelease(material);
        for (CIGrTexture* texture : m_textures)
            GrTextureRelease(texture);
        CGrMaterialTest::TearDown();
    }
    CIGrTexture* Texture(uint32_t color, uint32_t flags = 0) {
        m_textures.push_back(GrBuildColorTexture(color, flags, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT));
        return m_textures.back();
    }

    std::vector<CIGrMaterial*> m_materials;
    std::vector<CIGrTexture*> m_textures;
};

}  // namespace

// ---- Sharing by content ----

// Equal bytes from other buffers, textures and flags answer one material;
// another texture order, other variant bits or another sort order do not.
TEST_F(GrMaterialDataTest, EqualContentIsOneObject) {
    const std::vector<uint8_t> pack = GrMatTestPack({});
    const std::vector<uint8_t> copy = pack;
    CIGrMaterial* a = FromData(pack, {m_red, m_blue});
    CIGrMaterial* b = FromData(copy, {m_red, m_blue});
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetRefCount(), 2u);
    CIGrMaterial* swapped = FromData(pack, {m_blue, m_red});
    EXPECT_NE(swapped->Collage(), a->Collage());
    EXPECT_NE(swapped, a);
    EXPECT_EQ(swapped->Shader(), a->Shader());

    CIGrMaterial* noCull = FromData(pack, {m_red, m_blue}, GR_MATERIAL_NO_CULL);
    EXPECT_NE(noCull->Shader(), a->Shader());
    EXPECT_EQ(noCull->Shader()->ShaderData(), a->Shader()->ShaderData());
    EXPECT_EQ(noCull->Shader()->Flags() & 0x10, 0x10u);
    CIGrMaterial* sorted = FromData(pack, {m_red, m_blue}, 0, 5);
    EXPECT_NE(sorted->Shader(), a->Shader());
    EXPECT_EQ(sorted->SortOrder(), 5u);  // forced
    EXPECT_EQ(a->SortOrder(), 12u);      // the pack's
}

// Two packs of equal CRC-32 are two shader data: the bytes decide.
TEST_F(GrMaterialDataTest, ShaderDataOfEqualCrcButOtherBytesDiffer) {
    const std::vector<uint8_t> pack = GrMatTestPack({});
    GrMatTestHeader header;
    header.texType = 1;  // not read
    const std::vector<uint8_t> other = GrMatTestForceCrc(GrMatTestPack(header), CrcCompute(0, pack.data(), pack.size()));
    ASSERT_NE(pack, other);
    ASSERT_EQ(CrcCompute(0, other.data(), other.size()), CrcCompute(0, pack.data(), pack.size()));
    CIGrMaterial* a = FromData(pack, {m_red});
    CIGrMaterial* b = FromData(other, {m_red});
    EXPECT_NE(a->Shader()->ShaderData(), b->Shader()->ShaderData());
    EXPECT_NE(a, b);
    EXPECT_EQ(GrShaderDataGetFromData(uint32_t(other.size()), other.data()), b->Shader()->ShaderData());
}

// Released objects leave their dictionaries: the same request makes new
// ones, holding the textures again.
TEST_F(GrMaterialDataTest, TheLastReleaseEmptiesTheDictionaries) {
    const std::vector<uint8_t> pack = GrMatTestPack({});
    CIGrMaterial* material = GrMaterialCreateFromData(uint32_t(pack.size()), pack.data(), 1, &m_red, 0, 0);
    EXPECT_EQ(m_red->GetRefCount(), 2u);
    const int32_t collageId = material->Collage()->DdiId();
    GrMaterialRelease(material);
    EXPECT_EQ(m_red->GetRefCount(), 1u);
    EXPECT_EQ(GrIdLookup(DDI_ID_COLLAGE, collageId), nullptr);
    CIGrMaterial* again = FromData(pack, {m_red});
    EXPECT_EQ(again->GetRefCount(), 1u);
    EXPECT_EQ(m_red->GetRefCount(), 2u);
}

// ---- Resolving against the header ----

// Sort order 0 takes the pack's through the sort table; 15 and above give 2.
TEST_F(GrMaterialDataTest, TheSortOrderComesFromThePack) {
    const std::pair<uint8_t, uint32_t> cases[] = {{0, 1}, {3, 6}, {8, 12}, {14, 7}, {15, 2}, {200, 2}};
    for (const auto& [byte, expected] : cases) {
        SCOPED_TRACE(byte);
        GrMatTestHeader header;
        header.sortOrder = byte;
        CIGrMaterial* material = FromData(GrMatTestPack(header), {m_red});
        EXPECT_TRUE(GrMaterialIsValid(material));
        EXPECT_EQ(material->SortOrder(), expected);
    }
}

// More textures than the pack expects are accepted after the throttled
// line; fewer leave the material invalid (named only for a file); vertex
// textures do not count.
TEST_F(GrMaterialDataTest, TheTexturesAreCountedAgainstTheHeader) {
    GrMatTestHeader header;
    header.texCount = 2;
    const std::vector<uint8_t> pack = GrMatTestPack(header);
    CIGrMaterial* three = FromData(pack, {m_red, m_blue, m_white});
    EXPECT_TRUE(GrMaterialIsValid(three));
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_DEBUG, u"Material expected 2 textures but got 3."));
    CIGrMaterial* one = FromData(pack, {m_red});
    EXPECT_FALSE(GrMaterialIsValid(one));
    EXPECT_TRUE(one->IsResolved());
    CIGrMaterial* vertex = FromData(pack, {m_red, Texture(0xFF00FF00, GR_TEXTURE_VERTEX)});
    EXPECT_FALSE(GrMaterialIsValid(vertex));
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_DEBUG, u"Material expected 2 textures but got 1."));
    for (const LogCaughtLine& line : m_logs.Lines())
        EXPECT_EQ(line.text.find(u"is missing textures"), std::u16string::npos);
}

// texArrayRange above 8 and texTransformRange above 8 fail the header;
// texTransformRange 8 asserts and reads on.
TEST_F(GrMaterialDataTest, TheHeaderRangesAreChecked) {
    struct Case {
        uint8_t texArrayRange;
        uint8_t texTransformRange;
        bool valid;
        std::vector<std::string> asserts;
    };
    const Case cases[] = {
        {8, 7, true, {}},
        {9, 0, false, {}},
        {1, 8, true, {"*texTransformCount <= 7"}},
        {1, 9, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << unsigned(c.texArrayRange) << " " << unsigned(c.texTransformRange));
        CAssertCatcher asserts;
        CLogCatcher logs;
        GrMatTestHeader header;
        header.texArrayRange = c.texArrayRange;
        header.texTransformRange = c.texTransformRange;
        CIGrMaterial* material = FromData(GrMatTestPack(header), {m_red});
        EXPECT_EQ(GrMaterialIsValid(material), c.valid);
        EXPECT_EQ(asserts.Texts(), c.asserts);
        EXPECT_EQ(logs.Saw(LOG_SEVERITY_ERROR, u"Failed to load material from data"), !c.valid);
        if (c.valid) {
            EXPECT_EQ(material->Shader()->TexArrayRange(), c.texArrayRange);
        }
    }
}

// An older GRMT chunk is converted on load: version 2 has no debug flags
// and no animation kind. A version newer than the program knows, or a pack
// not of type AMAT, leaves the material without a header.
TEST_F(GrMaterialDataTest, HeadersOfOtherVersions) {
    AmatTestHeader header;
    header.sortOrder = 3;
    header.sortTri = 1;
    header.procAnim = 3;
    header.debugFlags = 5;
    header.flags = 0;
    const CAmatTestChunk chunk = AmatTestGrChunk(header, 2);
    CIGrMaterial* old = FromData(AmatTestPack({{AMAT_CHUNK_GR, 2, &chunk}}), {m_red});
    EXPECT_TRUE(GrMaterialIsValid(old));
    EXPECT_EQ(old->SortOrder(), 6u);
    EXPECT_EQ(old->Flags(), 0x800000u);
    EXPECT_EQ(old->DebugFlags(), 0u);

    CIGrMaterial* newer = FromData(GrMatTestPack({}, 0, 5), {m_red});
    EXPECT_FALSE(GrMaterialIsValid(newer));
    CAssertCatcher asserts;
    CIGrMaterial* other = FromData(GrMatTestPack({}, 0, 4, "ATEX"), {m_red});
    EXPECT_FALSE(GrMaterialIsValid(other));
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"Invalid shader data encountered"});
}

// Effects of a loaded pack that do not fit it are left out before anything
// reads them: a pixel shader index past the shaders, a sampler of a texture
// the header does not give.
TEST_F(GrMaterialDataTest, EffectsThatDoNotFitThePackAreLeftOut) {
    AmatTestEffect effect;
    effect.token = AMAT_TOKEN_DEFAULT;
    effect.renderStates = {0x1, 0, 5};
    effect.samplerIndex = {0};
    effect.vertexShader = 9;
    effect.texGen = {0};
    struct Case {
        uint32_t pixelShader;
        uint32_t textureIndex;
        bool kept;
    };
    for (const Case c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.pixelShader << " " << c.textureIndex);
        AmatTestMaterial m;
        m.textureIndex = c.textureIndex;
        m.samplerState = {0x1, 2};
        m.shaders = {{{0xFFFF0300u, 0xFFFF}, {}, {}, 0}};
        effect.pixelShader = c.pixelShader;
        m.effects = {effect};
        AmatTestHeader header;
        const CAmatTestChunk gr = AmatTestGrChunk(header, AMAT_GR_VERSION);
        const CAmatTestChunk dx9 = AmatTestDx9Chunk(m, AMAT_DX9_VERSION);
        CLogCatcher logs;
        CIGrMaterial* material = FromData(
            AmatTestPack({{AMAT_CHUNK_GR, AMAT_GR_VERSION, &gr}, {AMAT_CHUNK_DX9, AMAT_DX9_VERSION, &dx9}}), {m_red});
        EXPECT_TRUE(GrMaterialIsValid(material));
        uint32_t bytes = 0, flags = 0;
        const auto* chunk = static_cast<const AmatDx9Material*>(
            GrShaderGetChunk(material->Shader()->DdiId(), AMAT_CHUNK_DX9, AMAT_DX9_VERSION, &bytes, &flags));
        ASSERT_TRUE(chunk);
        EXPECT_EQ(AmatDx9TechniqueHasEffects(AmatRecords(chunk->techniques)[0]), c.kept);
        EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(), c.kept ? 0u : 1u);
    }
}

// The pack adds its depth-sorting kind, animation kind, header flags and
// debug flags; the caller's depth-sorting bits are dropped from the
// material but stay in its key.
TEST_F(GrMaterialDataTest, ResolveAddsThePacksFlags) {
    GrMatTestHeader header;
    header.sortTri = 2;
    header.procAnim = 5;
    header.flags = 0x200 | 0x800 | 0x100 | 0x4;
    header.debugFlags = 0x1F;
    CIGrMaterial* material = FromData(GrMatTestPack(header), {m_red});
    EXPECT_EQ(material->Flags(), 0x1000000u | 0x80000000u | 0x20000u | 0x80000u | 0x100000u);
    EXPECT_EQ(material->DebugFlags(), 0xFu);
    EXPECT_EQ(material->Shader()->Flags() & GR_SHADER_FLAG_LIT, GR_SHADER_FLAG_LIT);

    const std::vector<uint8_t> plain = GrMatTestPack({});
    CIGrMaterial* sorted = FromData(plain, {m_red}, 0x800000);
    EXPECT_EQ(sorted->Flags() & 0x800000, 0u);
    EXPECT_EQ(FromData(plain, {m_red}, 0x800000), sorted);
    EXPECT_NE(FromData(plain, {m_red}), sorted);
}

// A material created for a shader already resolved translucent takes sort
// order 12 at creation and says so; an opaque shader corrects orders above 4.
TEST_F(GrMaterialDataTest, TheSortOrderFitsTheShader) {
    GrMatTestHeader header;
    header.flags = 0x80;
    const std::vector<uint8_t> pack = GrMatTestPack(header);
    CIGrMaterial* first = FromData(pack, {m_red});
    EXPECT_EQ(first->Shader()->Flags() & GR_SHADER_FLAG_TRANSLUCENT, GR_SHADER_FLAG_TRANSLUCENT);
    EXPECT_FALSE(m_logs.Saw(LOG_SEVERITY_ERROR, u"Sort order 2 not valid for translucent material"));
    CIGrMaterial* second = FromData(pack, {m_blue});
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"Sort order 2 not valid for translucent material"));
    EXPECT_EQ(second->SortOrder(), 12u);

    CLogCatcher logs;
    CIGrCollage* collage = GrCollageGet(1, &m_red);
    CIGrShader* shader = GrShaderGet(first->Shader()->ShaderData(), 0x1, 0);
    shader->IncRef();
    {
        GrMatTestHeader opaqueHeader;
        const std::vector<uint8_t> opaquePack = GrMatTestPack(opaqueHeader, 7);
        CIGrShader* opaque = GrShaderGet(GrShaderDataGetFromData(uint32_t(opaquePack.size()), opaquePack.data()), 0, 0);
        opaque->IncRef();
        CIGrMaterial* material = GrMaterialGet(collage, opaque, 0, 9);
        material->IncRef();
        EXPECT_EQ(material->SortOrder(), 2u);
        EXPECT_TRUE(logs.Saw(LOG_SEVERITY_ERROR, u"Sort order 9 not valid for opaque material"));
        GrMaterialRelease(material);
        opaque->DecRef();
    }
    shader->DecRef();
}

// The variant mapping of the material flags, and its refusals.
TEST(GrMaterialFlagsTest, FlagsMapToShaderBits) {
    EXPECT_EQ(MaterialFlagsToShaderBits(0), 0u);
    EXPECT_EQ(MaterialFlagsToShaderBits(0x8000 | 0x1 | 0x2000 | 0x4000 | 0x2 | 0x800000), 0x10u | 0x2 | 0x20 | 0x40);
    for (uint32_t invalid : {0x400u, 0x1000u, 0x400000u}) {
        CAssertCatcher asserts;
        MaterialFlagsToShaderBits(invalid);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!(materialFlags & invalidFlags)"});
    }
}

// ---- Collages and queries ----

// Vertex textures form the extra mask; the driver ids are those of the
// textures' data; the handles answer the device textures.
TEST_F(GrMaterialDataTest, CollagesKnowTheirTextures) {
    CIGrTexture* textures[5] = {m_red, Texture(0xFF00FF00, GR_TEXTURE_VERTEX), m_blue, m_white,
                                Texture(0xFF00FFFF, GR_TEXTURE_VERTEX)};
    CIGrCollage* collage = GrCollageGet(5, textures);
    collage->IncRef();
    EXPECT_EQ(GrCollageGet(5, textures), collage);
    EXPECT_EQ(collage->GetExtraMask(), 0x12u);
    const int32_t* ids = nullptr;
    ASSERT_EQ(collage->GetTextureIds(&ids), 5u);
    GrDdiTexture* const* devices = nullptr;
    uint32_t extra = 0;
    EXPECT_EQ(GrCollageGetTextureHandles(collage->DdiId(), &devices, &extra), 5u);
    EXPECT_EQ(extra, 0x12u);
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(ids[i], GrTextureGetDdiId(textures[i]));
        EXPECT_EQ(devices[i], GrTextureGetDeviceTexture(textures[i]));
    }
    EXPECT_TRUE(collage->IsReady());
    CIGrCollage* holder = nullptr;
    GrCollageSetFromTextures(&holder, 5, textures);
    EXPECT_EQ(holder, collage);
    EXPECT_EQ(collage->GetRefCount(), 2u);
    GrCollageSetFromTextures(&holder, 1, textures);
    EXPECT_EQ(collage->GetRefCount(), 1u);
    GrCollageRelease(holder);
    GrCollageRelease(collage);

    CAssertCatcher asserts;
    CIGrTexture* withNull[2] = {m_red, nullptr};
    EXPECT_EQ(GrCollageGet(2, withNull), nullptr);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"textures[index]"});
}

// A material is not ready while a texture of its collage is loading.
TEST_F(GrMaterialDataTest, AMaterialWaitsForItsTextures) {
    CIGrTexture* texture = Texture(0xFF336699);
    GrTextureSetReady(texture, false);  // as while its file is read
    CIGrMaterial* material = FromData(GrMatTestPack({}), {texture});
    EXPECT_TRUE(GrMaterialIsValid(material));
    EXPECT_FALSE(GrMaterialIsReady(material));
    GrTextureSetReady(texture, true);
    EXPECT_TRUE(GrMaterialIsReady(material));
}

// ---- Materials of one texture ----

namespace {

// Built-in packs told apart by their filler chunk.
class GrMaterialBuiltinTest : public GrMaterialDataTest {
protected:
    void SetUp() override {
        GrMaterialDataTest::SetUp();
        GrMaterialPackBytes packs[GR_MATERIAL_BUILTINS];
        for (unsigned i = 0; i < GR_MATERIAL_BUILTINS; ++i) {
            m_saved[i] = GrMaterialGetBuiltinPack(i);
            GrMatTestHeader header;
            header.sortOrder = i == GR_MATERIAL_BUILTIN_OPAQUE ? 1 : 8;
            m_packs[i] = GrMatTestPack(header, 100 + i);
            packs[i] = {m_packs[i].data(), uint32_t(m_packs[i].size())};
        }
        GrMaterialSetBuiltinPacks(packs);
    }
    void TearDown() override {
        GrMaterialSetBuiltinPacks(m_saved);
        GrMaterialDataTest::TearDown();
    }
    // The filler of the material's pack.
    static uint32_t Filler(const CIGrMaterial* material) {
        uint32_t bytes = 0, flags = 0;
        const void* chunk =
            GrShaderGetChunk(material->Shader()->DdiId(), PackFourcc('T', 'E', 'S', 'T'), 0, &bytes, &flags);
        uint32_t value = 0;
        if (chunk && bytes == 4)
            memcpy(&value, chunk, 4);
        return value;
    }
    CIGrMaterial* Keep(CIGrMaterial* material) {
        m_materials.push_back(material);
        return material;
    }

    std::vector<uint8_t> m_packs[GR_MATERIAL_BUILTINS];
    GrMaterialPackBytes m_saved[GR_MATERIAL_BUILTINS] = {};
};

}  // namespace

// The pack flags choose the pack; opaque materials take the opaque pack.
TEST_F(GrMaterialBuiltinTest, PackFlagsChooseThePack) {
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 100}, {1, 101}, {2, 102}, {3, 102},
                                                   {4, 103}, {5, 103}, {6, 104}, {7, 104}};
    for (const auto& [packFlags, filler] : cases) {
        SCOPED_TRACE(packFlags);
        CIGrMaterial* material = Keep(GrMaterialCreateFromTexture(m_red, packFlags, 0, 0));
        EXPECT_TRUE(material->IsResolved());
        EXPECT_EQ(Filler(material), filler);
    }
    CIGrMaterial* opaque = Keep(GrMaterialCreateOpaque(m_red, 0, 0));
    EXPECT_EQ(Filler(opaque), 105u);
    EXPECT_EQ(opaque->SortOrder(), 2u);
}

// A colour material of alpha 255 takes the opaque pack, of any other
// alpha the default one; it holds the colour's texture.
TEST_F(GrMaterialBuiltinTest, ColourMaterialsChooseThePackByAlpha) {
    const std::pair<uint32_t, uint32_t> cases[] = {{0xFF0000FF, 105}, {0x800000FF, 100}, {0x000000FF, 100}};
    for (const auto& [color, filler] : cases) {
        SCOPED_TRACE(color);
        CIGrMaterial* material = Keep(GrBuildColorMaterial(color, 0, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT));
        EXPECT_EQ(Filler(material), filler);
        ASSERT_EQ(material->Collage()->Count(), 1u);
        EXPECT_EQ(material->Collage()->Texture(0)->GetRefCount(), 1u);  // the collage's only
    }
}

// A null texture draws the opaque white texture, which the material holds.
TEST_F(GrMaterialBuiltinTest, ANullTextureIsOpaqueWhite) {
    CIGrMaterial* material = Keep(GrMaterialCreateFromTexture(nullptr, 0, 0, 0));
    ASSERT_EQ(material->Collage()->Count(), 1u);
    EXPECT_EQ(material->Collage()->Texture(0), m_white);  // the cached one
    EXPECT_EQ(m_white->GetRefCount(), 3u);                  // the test, the cache, the collage
    EXPECT_TRUE(GrMaterialIsReady(material));
}

// The program's own packs: one texture, sort order 12 (2 for the opaque
// pack), header flags 0x940 plus 0x2 for texture generation and 0x10 for
// wireframe; 0x40 for the opaque pack.
TEST_F(GrMaterialDataTest, TheProgramsPacksResolve) {
    const uint32_t lit = 0x800;  // of header flag 0x40
    const std::pair<uint32_t, uint32_t> cases[] = {{0, lit}, {1, lit},
                                                   {2, lit | 0x200},
                                                   {4, lit | 0x10000},
                                                   {6, lit | 0x200 | 0x10000}};
    for (const auto& [packFlags, shaderFlags] : cases) {
        SCOPED_TRACE(packFlags);
        CIGrMaterial* material = GrMaterialCreateFromTexture(m_red, packFlags, 0, 0);
        m_materials.push_back(material);
        EXPECT_TRUE(GrMaterialIsValid(material));
        EXPECT_EQ(material->SortOrder(), 12u);
        EXPECT_EQ(material->Shader()->Flags(), shaderFlags);
        EXPECT_EQ(material->Flags(), 0x100000u | 0x80000u);
    }
    CIGrMaterial* opaque = GrMaterialCreateOpaque(m_red, 0, 0);
    m_materials.push_back(opaque);
    EXPECT_TRUE(GrMaterialIsValid(opaque));
    EXPECT_EQ(opaque->SortOrder(), 2u);
    EXPECT_EQ(opaque->Shader()->Flags(), lit);
    for (const LogCaughtLine& line : m_logs.Lines())
        EXPECT_NE(line.severity, LOG_SEVERITY_ERROR) << std::string(line.text.begin(), line.text.end());
}

// ---- Material files ----

namespace {

class GrMaterialFileTest : public GrMaterialDataTest {
protected:
    CIGrMaterial* FromFile(const std::u16string& name, std::vector<CIGrTexture*> textures) {
        CIGrMaterial* material =
            GrMaterialCreateFromFile(name.c_str(), uint32_t(textures.size()), textures.data(), 0, 0);
        if (material)
            m_materials.push_back(material);
        return material;
    }
    // A material of the red texture whose read has begun and is held; the
    // caller delivers and releases *read. Null when that fails.
    CIGrMaterial* FromFileReading(const std::u16string& name, GrMatTestRead* read) {
        GrMatTestAssetState().hold = true;
        CIGrMaterial* material = FromFile(name, {m_red});
        std::vector<GrMatTestRead>& held = GrMatTestAssetState().held;
        EXPECT_EQ(held.size(), 1u);
        if (held.size() != 1)
            return nullptr;
        *read = held[0];
        held.clear();
        return LoadRecordBegin(read->record) ? material : nullptr;
    }
    // Releases one material of the test now.
    void Drop(CIGrMaterial* material) {
        std::erase(m_materials, material);
        GrMaterialRelease(material);
    }
};

}  // namespace

// A missing file is reported and its entry dropped; a missing archive file
// reference is silent. Both materials resolve invalid.
TEST_F(GrMaterialFileTest, MissingFiles) {
    CIGrMaterial* named = FromFile(u"materials/missing.amat", {m_red});
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"Material 'materials/missing.amat' file not found"));
    EXPECT_EQ(GrMaterialFileGetCount(), 0u);
    GrMaterialIsReady(named);  // resolves
    EXPECT_FALSE(GrMaterialIsValid(named));
    EXPECT_FALSE(GrMaterialIsReady(named));

    CLogCatcher logs;
    CIGrMaterial* reference = FromFile(GrTexFileTestName(0x7777), {m_red});
    EXPECT_EQ(GrMaterialFileGetCount(), 1u);
    EXPECT_EQ(GrMaterialFileGetPendingCount(), 0u);
    GrMaterialIsReady(reference);
    EXPECT_FALSE(GrMaterialIsValid(reference));
    EXPECT_FALSE(logs.Saw(LOG_SEVERITY_ERROR, u"Material '" + GrTexFileTestName(0x7777) + u"' file not found"));
    EXPECT_EQ(GrMatTestAssetState().loads, 0u);
}

// A file of one byte is read and reported; its material is invalid.
TEST_F(GrMaterialFileTest, AOneByteFileIsInsufficient) {
    const std::u16string name = StoreFile(0x2001, {0x41});
    CIGrMaterial* material = FromFile(name, {m_red});
    GrMaterialAdvanceFileLoads();
    EXPECT_EQ(GrMaterialFileGetPendingCount(), 0u);
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR,
                           u"Failed to load material from '0x002001': No or insufficient data"));
    GrMaterialIsReady(material);
    EXPECT_FALSE(GrMaterialIsValid(material));
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"Failed to load material from file '0x002001'"));

}

// Two requests before the read completes share one entry and one read;
// the read completes at a frame's advance, without blocking.
TEST_F(GrMaterialFileTest, TwoRequestsMakeOneRead) {
    const std::u16string name = StoreFile(0x2002, GrMatTestPack({}));
    GrMatTestAssetState().hold = true;
    CIGrMaterial* a = FromFile(name, {m_red});
    CIGrMaterial* b = FromFile(name, {m_blue});
    EXPECT_EQ(GrMaterialFileGetCount(), 1u);
    EXPECT_EQ(GrMatTestAssetState().loads, 1u);
    EXPECT_EQ(a->Shader()->ShaderData(), b->Shader()->ShaderData());
    GrMaterialAdvanceFileLoads();
    EXPECT_FALSE(GrMaterialIsReady(a));
    GrMatTestDeliverHeld();
    EXPECT_FALSE(GrMaterialIsReady(a));  // until the next frame's advance
    EXPECT_TRUE(GrDevPresent());          // whose steps advance the loads
    EXPECT_EQ(GrMaterialFileGetPendingCount(), 0u);
    EXPECT_TRUE(GrMaterialIsReady(a));
    EXPECT_TRUE(GrMaterialIsReady(b));
    EXPECT_EQ(a->SortOrder(), 12u);
    EXPECT_EQ(GrMatTestAssetState().loads, 1u);
}

// A texture short of the header's count is named for a file.
TEST_F(GrMaterialFileTest, MissingTexturesAreNamedForAFile) {
    GrMatTestHeader header;
    header.texCount = 2;
    const std::u16string name = StoreFile(0x2003, GrMatTestPack(header));
    CIGrMaterial* material = FromFile(name, {m_red});
    GrMaterialIsReady(material);
    EXPECT_TRUE(material->IsResolved());
    EXPECT_FALSE(GrMaterialIsValid(material));
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"Material '0x002003' is missing textures."));
}

// Data of another pack type is dropped without a message.
TEST_F(GrMaterialFileTest, OtherPackTypesAreDroppedSilently) {
    const std::u16string name = StoreFile(0x2004, GrMatTestPack({}, 0, 4, "ATEX"));
    CIGrMaterial* material = FromFile(name, {m_red});
    GrMaterialAdvanceFileLoads();
    EXPECT_EQ(m_asserts.Count(), 0u);
    GrMaterialDrawInfo info = {};
    GrMaterialGetDrawInfo(material, &info);
    EXPECT_FALSE(GrMaterialIsValid(material));
}

// An entry released before its read began cancels the read: nothing is
// written into the freed buffer.
TEST_F(GrMaterialFileTest, ReleasedBeforeTheReadBeginsCancels) {
    const std::u16string name = StoreFile(0x2005, GrMatTestPack({}));
    GrMatTestAssetState().hold = true;
    CIGrMaterial* material = FromFile(name, {m_red});
    ASSERT_EQ(GrMatTestAssetState().held.size(), 1u);
    CGrMatTestRecord* record = GrMatTestAssetState().held[0].record;
    Drop(material);
    EXPECT_EQ(GrMaterialFileGetCount(), 0u);
    EXPECT_EQ(record->GetState(), LOAD_STATE_CANCELLED);
}

// An entry released while its read runs waits for the read to end before
// it frees the buffer; a material resolved meanwhile blocks until then.
TEST_F(GrMaterialFileTest, ReleasedWhileTheReadRunsWaits) {
    const std::u16string name = StoreFile(0x2006, GrMatTestPack({}));
    for (bool resolveFirst : {false, true}) {
        SCOPED_TRACE(resolveFirst);
        GrMatTestRead read = {};
        CIGrMaterial* material = FromFileReading(name, &read);
        ASSERT_TRUE(material);
        // Delivers once the client thread is polling the read.
        std::thread reader([read] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (read.record->Polls() < 3 && std::chrono::steady_clock::now() < limit)
                std::this_thread::yield();
            GrMatTestDeliver(read.record, read.path);
        });
        if (resolveFirst) {
            GrMaterialDrawInfo info = {};
            GrMaterialGetDrawInfo(material, &info);
            EXPECT_TRUE(GrMaterialIsValid(material));
        }
        Drop(material);
        EXPECT_TRUE(read.record->IsReady());
        reader.join();
        read.record->Release();
        EXPECT_EQ(GrMaterialFileGetCount(), 0u);
    }
}

// Every wait ends: a read that does not arrive within the wait limit lets
// the material resolve without its pack, and an entry whose read does not
// end keeps its buffer until the read has ended.
TEST_F(GrMaterialFileTest, WaitsEndAtTheLimit) {
    const std::u16string name = StoreFile(0x2007, GrMatTestPack({}));
    GrMaterialFileSetWaitLimit(20);
    GrMatTestRead read = {};
    CIGrMaterial* material = FromFileReading(name, &read);
    ASSERT_TRUE(material);
    GrMaterialDrawInfo info = {};
    GrMaterialGetDrawInfo(material, &info);
    EXPECT_FALSE(GrMaterialIsValid(material));
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"Material '0x002007' did not arrive in time."));

    Drop(material);
    EXPECT_TRUE(
        m_logs.Saw(LOG_SEVERITY_ERROR, u"Material '0x002007' is still being read; its buffer is kept until the read ends."));
    EXPECT_EQ(GrMaterialFileGetCount(), 0u);
    GrMatTestDeliver(read.record, read.path);  // into the kept buffer
    EXPECT_EQ(read.record->GetRefCount(), 2u);  // the test's and the kept read's
    GrMaterialAdvanceFileLoads();
    EXPECT_EQ(read.record->GetRefCount(), 1u);
    read.record->Release();
}
