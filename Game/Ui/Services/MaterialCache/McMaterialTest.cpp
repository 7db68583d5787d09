/*
 * Tests the UI material cache through its public interface against a test archive: sharing and
 * reference counts, keys and hashes, refused requests, missing art and packs, calls in the wrong
 * state, and the parameter vectors. The fixture fills the archive, starts the program's one static
 * cache, and gathers the references the helpers obtain, so that TearDown can give them back before
 * it shuts the cache down. Asserts and log lines are recorded as texts, which the tests compare
 * and then clear. The key and parameter tests use no fixture, because they need neither a device
 * nor a started cache.
 */
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McTexture.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Ui;

namespace {

// A pack of the shader's texture count, told apart from the others by its
// filler.
std::vector<uint8_t> McMatTestPack(uint32_t shader) {
    GrMatTestHeader header;
    header.texCount = uint8_t(MATERIAL_SHADER_TABLE[shader].textureCount);
    header.texArrayRange = header.texCount;
    // The filler differs by shader, 0x5500 for shader 0 and 0x5521 for shader 33, so two packs
    // with equal texture counts still differ in their bytes. The same shader gives the same pack
    // on each call, which lets a test rebuild the expected bytes instead of keeping them.
    return GrMatTestPack(header, 0x5500 + shader);
}

std::vector<uint8_t> McMatTestBytes(const void* data, uint32_t bytes) {
    const auto* begin = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(begin, begin + bytes);
}

// The program's material cache, started over the test archive, which holds
// every shader's pack but those a test leaves out. Art names are local
// files that do not exist, so every texture is the missing-art colour.
class McMaterialTest : public CGrTexFileTest {
protected:
    void SetUp() override {
        CGrTexFileTest::SetUp();
        // Without a device nothing is stored or started; the fixture's tests and TearDown repeat
        // this check for the same reason.
        if (!m_device)
            return;
        for (uint32_t shader = 0; shader < MATERIAL_SHADERS; ++shader) {
            if (!LeftOut(shader))
                Store(MATERIAL_SHADER_TABLE[shader].fileId, McMatTestPack(shader));
        }
        UiMaterialCache()->Startup();
    }
    void TearDown() override {
        if (m_device) {
            // A material that was answered several times is in the list several times, once for
            // each reference, so one release per element balances the count.
            for (CIGrMaterial* material : m_held)
                GrMaterialRelease(material);
            // Some tests shut the cache down themselves, and a second Shutdown would assert on
            // m_isInitialized.
            if (Cache().IsInitialized())
                Cache().Shutdown();
        }
        CGrTexFileTest::TearDown();
    }
    // SetUp calls this once the object is fully constructed, so a derived fixture's override takes
    // effect.
    virtual bool LeftOut(uint32_t shader) const { return false; }

    // The cast reaches what the interface does not offer: IsInitialized and the walk over the
    // entries.
    static CMaterialCache& Cache() { return *static_cast<CMaterialCache*>(UiMaterialCache()); }
    static CTextureCache& Textures() { return *static_cast<CTextureCache*>(UiTextureCacheGet()); }
    std::u16string Art(const char* name) const { return u"/tmp/McMaterialTest/" + TestWiden(name); }
    // The cache's answer, released at the end of the test.
    CIGrMaterial* Hold(CIGrMaterial* material) {
        // A refused request answers null, which is passed on for the test to check but kept out of
        // the list of references to release.
        if (material)
            m_held.push_back(material);
        return material;
    }
    CIGrMaterial* File(const char* name, uint32_t shader) {
        // The temporary string lives until the end of the whole expression, so the pointer stays
        // valid during the call; the cache entry keeps its own copy of the name.
        return Hold(UiMaterialCache()->GetFileMaterial(Art(name).c_str(), shader));
    }
    CIGrMaterial* File2(const char* a, const char* b, uint32_t shader) {
        return Hold(UiMaterialCache()->GetFileMaterial2(Art(a).c_str(), Art(b).c_str(), shader));
    }
    CIGrMaterial* Solid(uint32_t color, uint32_t shader) {
        return Hold(UiMaterialCache()->GetSolidMaterial(color, shader));
    }
    // Counts the file materials by walking the entry list; solid materials are in another table
    // and do not show up here.
    static unsigned FileEntries() {
        unsigned count = 0;
        for (const MaterialCacheFileEntry* e = Cache().FirstFileEntry(); e; e = Cache().NextFileEntry(e))
            ++count;
        return count;
    }

    std::vector<CIGrMaterial*> m_held;
};

}  // namespace

// Each request adds one reference; the cache keeps its own until Shutdown.
TEST_F(McMaterialTest, ANameInAnyLetterCaseWithOneShaderIsOneMaterial) {
    if (!m_device)
        return;
    CIGrMaterial* first = File("frame.tga", 1);
    ASSERT_NE(first, nullptr);
    // One reference is the cache's own, the other the one handed to the caller and kept in m_held.
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_EQ(File("FRAME.TGA", 1), first);
    EXPECT_EQ(File("Frame.Tga", 1), first);
    // The cache's reference plus three held ones: the two further requests each added one, though
    // neither made a new material.
    EXPECT_EQ(first->GetRefCount(), 4u);
    EXPECT_EQ(FileEntries(), 1u);
    EXPECT_NE(File("frame.tga", 2), first);
    EXPECT_EQ(FileEntries(), 2u);

    GrMaterialAddRef(first);
    // Shutdown drops only the cache's reference. The count goes from 5, after the test's own
    // AddRef, to 4, and the material outlives its entry.
    Cache().Shutdown();
    EXPECT_EQ(first->GetRefCount(), 4u);  // the three held and the test's
    GrMaterialRelease(first);
}

TEST_F(McMaterialTest, TheKeyIsTheNamesInTheirSlotsAndTheShader) {
    if (!m_device)
        return;
    CIGrMaterial* base = File2("a.tga", "b.tga", 9);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(File2("A.TGA", "b.TGA", 9), base);
    // The slot is part of the key: the same two names in the other order make another material.
    EXPECT_NE(File2("b.tga", "a.tga", 9), base);
    EXPECT_NE(File2("a.tga", "b.tga", 10), base);
    EXPECT_NE(File2("a.tga", "c.tga", 9), base);
    // The four keys are (a, b, 9), (b, a, 9), (a, b, 10) and (a, c, 9); the request in other
    // letter case found the first of them.
    EXPECT_EQ(FileEntries(), 4u);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// The key's hash: for each present name the four bytes of its case-blind
// hash, then the four bytes of the shader.
TEST(McMaterialKey, TheHashCoversEveryPresentNameWithoutCaseAndTheShader) {
    const char16_t* names[] = {u"Art\\A.tga", u"Art\\B.tga"};
    const CMaterialCacheFileKey key(names, 2, 9);
    std::vector<uint8_t> bytes;
    // The words are laid out low byte first, so the shader 9 becomes the bytes 9, 0, 0, 0. Two
    // names and the shader give twelve bytes; the two absent names add nothing.
    for (const uint32_t word : {StrHashI(u"art\\a.TGA"), StrHashI(u"ART\\b.tga"), 9u}) {
        for (unsigned i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(word >> (8 * i)));
    }
    EXPECT_EQ(key.GetHash(), HashBytes(bytes.data(), unsigned(bytes.size())));
    const char16_t* upper[] = {u"ART\\A.TGA", u"art\\b.TGA"};
    EXPECT_TRUE(key == CMaterialCacheFileKey(upper, 2, 9));
    // With a count of 1 the second slot stays null, so the keys differ although the first name and
    // the shader agree.
    EXPECT_FALSE(key == CMaterialCacheFileKey(upper, 1, 9));
    EXPECT_FALSE(key == CMaterialCacheFileKey(upper, 2, 10));
    // The colour comes before the shader, eight bytes in all, hashed straight from memory.
    const uint32_t solid[2] = {0x80FF2010, 7};
    EXPECT_EQ(CMaterialCacheSolidKey(0x80FF2010, 7).GetHash(), HashBytes(solid, 8));
}

// Shader 0's textures have no mip maps, every other shader's have.
TEST_F(McMaterialTest, OnlyShaderZeroTakesArtWithoutMipMaps) {
    if (!m_device)
        return;
    File("flat.tga", 0);
    File("mipmapped.tga", 1);
    // The walk meets the art requested first before the art requested after it, so the first entry
    // is flat.tga and the next mipmapped.tga.
    const TextureCacheFileEntry* flat = Textures().FirstFileEntry();
    ASSERT_NE(flat, nullptr);
    const TextureCacheFileEntry* mipMapped = Textures().NextFileEntry(flat);
    ASSERT_NE(mipMapped, nullptr);
    EXPECT_EQ(std::u16string(flat->Filename()), Art("flat.tga"));
    EXPECT_FALSE(flat->MipMapped());
    EXPECT_TRUE(mipMapped->MipMapped());
    // GetFileTexture also asks for the art without mip maps, so it finds the entry made for shader
    // 0 and answers the same texture, with a reference that the test must release.
    CIGrTexture* texture = UiMaterialCache()->GetFileTexture(Art("flat.tga").c_str());
    EXPECT_EQ(texture, flat->m_texture);
    GrTextureRelease(texture);
}

TEST_F(McMaterialTest, RefusedRequestsAssertAndAnswerNothing) {
    if (!m_device)
        return;
    struct Case {
        const char* what;
        // The request is stored as a function so that it runs inside the loop, after the recorded
        // asserts were cleared, and not while the table is being built.
        std::function<CIGrMaterial*()> request;
        std::vector<std::string> asserts;
    };
    const std::u16string name = Art("a.tga");
    const Case cases[] = {
        {"shader 40", [&] { return UiMaterialCache()->GetFileMaterial(name.c_str(), 40); },
         {"shader < MATERIAL_SHADERS"}},
        {"solid shader 40", [&] { return UiMaterialCache()->GetSolidMaterial(0xFFFFFFFF, 40); },
         {"shader < MATERIAL_SHADERS"}},
        {"no name", [&] { return UiMaterialCache()->GetFileMaterial(nullptr, 1); }, {"filename", "filenames[index]"}},
        {"no second name", [&] { return UiMaterialCache()->GetFileMaterial2(name.c_str(), nullptr, 9); },
         {"filename1", "filenames[index]"}},
        {"no fourth name",
         [&] { return UiMaterialCache()->GetFileMaterial4(name.c_str(), name.c_str(), name.c_str(), nullptr, 14); },
         {"filename3", "filenames[index]"}},
    };
    // A missing name asserts twice, first under the parameter's own name and then as an element of
    // the name array. The texts are compared in order, and clearing them before each case keeps
    // one case's asserts out of the next.
    for (const Case& c : cases) {
        m_asserts.Clear();
        EXPECT_EQ(c.request(), nullptr) << c.what;
        EXPECT_EQ(m_asserts.Texts(), c.asserts) << c.what;
    }
    m_asserts.Clear();
    // A refused request must leave no entry behind, or a later request with the same key would
    // find it.
    EXPECT_EQ(FileEntries(), 0u);
}

// A shader that takes another number of textures than it is given asserts;
// the material is still made (and draws nothing the pack cannot).
TEST_F(McMaterialTest, AShaderGivenTooFewTexturesAsserts) {
    if (!m_device)
        return;
    // Shader 9 takes two textures and gets one. The mismatch is reported, yet the caller still
    // receives a material.
    EXPECT_NE(File("a.tga", 9), nullptr);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{"textureCount == shaderTextureCount"});
    m_asserts.Clear();
    // Shader 23 takes three textures and shader 14 four, so these requests match their shaders and
    // must not assert.
    EXPECT_NE(Hold(UiMaterialCache()->GetFileMaterial3(Art("a").c_str(), Art("b").c_str(), Art("c").c_str(), 23)),
              nullptr);
    EXPECT_NE(Hold(UiMaterialCache()->GetFileMaterial4(Art("a").c_str(), Art("b").c_str(), Art("c").c_str(),
                                                       Art("d").c_str(), 14)),
              nullptr);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// Materials of missing art are made of the texture cache's magenta and
// share it: every material asking for the same art, mip-mapped, under any
// shader and letter case, costs one log line.
TEST_F(McMaterialTest, MissingArtIsLoggedOnceForAllItsMaterials) {
    if (!m_device)
        return;
    m_logs.Clear();
    EXPECT_NE(File("gone.tga", 1), nullptr);
    EXPECT_NE(File("GONE.TGA", 2), nullptr);
    // Both slots of this material name the same art in different letter case, so even within one
    // material the texture is looked up twice and logged no further.
    EXPECT_NE(File2("gone.tga", "Gone.tga", 9), nullptr);
    EXPECT_EQ(File("gone.tga", 1), File("gone.tga", 1));
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Failed to find local UI artwork: " + Art("gone.tga")});
    const TextureCacheFileEntry* entry = Textures().FirstFileEntry();
    ASSERT_NE(entry, nullptr);
    // Three distinct materials were made, yet there is a single texture entry behind them.
    EXPECT_EQ(Textures().NextFileEntry(entry), nullptr);
    EXPECT_FALSE(entry->m_fromFile);
}

TEST_F(McMaterialTest, SolidMaterialsAreKeyedByTheirColourAndShader) {
    if (!m_device)
        return;
    CIGrMaterial* red = Solid(0xFFFF0000, 1);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(Solid(0xFFFF0000, 1), red);
    // The cache's reference and the two held by the test.
    EXPECT_EQ(red->GetRefCount(), 3u);
    // Alpha is part of the key: this is the same red with alpha 0x80 instead of 0xFF.
    EXPECT_NE(Solid(0x80FF0000, 1), red);
    EXPECT_NE(Solid(0xFFFF0000, 2), red);
    EXPECT_EQ(m_asserts.Count(), 0u);
    // A solid material supplies one texture and shader 9 takes two, so this asserts but still
    // answers a material.
    EXPECT_NE(Solid(0xFFFF0000, 9), nullptr);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{"shaderTextureCount == 1"});
    m_asserts.Clear();
}

TEST_F(McMaterialTest, TheShaderTableAnswersEachPackAndRefusesShader40) {
    if (!m_device)
        return;
    for (uint32_t shader = 0; shader < MATERIAL_SHADERS; ++shader) {
        const MaterialShaderInfo info = UiMaterialCache()->GetShaderInfo(shader);
        // Comparing whole packs shows that each shader number leads to its own file, since the
        // filler would give away a swapped one.
        EXPECT_EQ(McMatTestBytes(info.data, info.bytes), McMatTestPack(shader)) << shader;
        EXPECT_EQ(info.textureCount, MATERIAL_SHADER_TABLE[shader].textureCount) << shader;
        EXPECT_EQ(info.flag, shader == 33 || shader == 34 ? 1u : 0u) << shader;
    }
    EXPECT_EQ(UiMaterialCache()->GetShaderInfo(14).textureCount, 4u);
    EXPECT_EQ(UiMaterialCache()->GetShaderInfo(23).textureCount, 3u);
    EXPECT_EQ(m_asserts.Count(), 0u);
    const MaterialShaderInfo none = UiMaterialCache()->GetShaderInfo(40);
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(none.bytes + none.textureCount + none.flag, 0u);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{""});
    m_asserts.Clear();
}

namespace {

// Shader 7's pack is not in the game data.
class McMaterialMissingPackTest : public McMaterialTest {
protected:
    bool LeftOut(uint32_t shader) const override { return shader == 7; }
};

}  // namespace

// A pack that cannot be read is logged once; its materials are made of the
// plain one-texture pack.
TEST_F(McMaterialMissingPackTest, AMissingPackIsLoggedOnceAndReplacedByThePlainPack) {
    if (!m_device)
        return;
    m_logs.Clear();
    EXPECT_NE(File("a.tga", 7), nullptr);
    EXPECT_NE(File("b.tga", 7), nullptr);
    const MaterialShaderInfo info = UiMaterialCache()->GetShaderInfo(7);
    const GrMaterialPackBytes plain = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_PLAIN);
    // The pointers are equal, not just the contents: the built-in pack is handed out as it is,
    // without a copy.
    EXPECT_EQ(info.data, plain.data);
    EXPECT_EQ(info.bytes, plain.bytes);
    unsigned packLines = 0;
    // Only lines about this pack are counted, because the missing art of a.tga and b.tga is logged
    // as errors too. The pack was asked for by two materials and by GetShaderInfo, and one line is
    // expected for all of them.
    for (const std::u16string& line : m_logs.Texts(LOG_SEVERITY_ERROR))
        packLines += line.find(u"UI material pack UiShader07 (file 0x002007)") != std::u16string::npos;
    EXPECT_EQ(packLines, 1u);
}

TEST_F(McMaterialTest, CallsInTheWrongStateAssert) {
    if (!m_device)
        return;
    // SetUp has already started the cache, so this second Startup must assert.
    UiMaterialCache()->Startup();
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{"!m_isInitialized"});
    m_asserts.Clear();
    UiMaterialCache()->Shutdown();
    EXPECT_FALSE(Textures().IsInitialized());
    EXPECT_EQ(File("a.tga", 1), nullptr);
    EXPECT_EQ(Solid(0xFFFFFFFF, 1), nullptr);
    EXPECT_EQ(UiMaterialCache()->GetFileTexture(Art("a.tga").c_str()), nullptr);
    UiMaterialCache()->ReloadTextures();
    UiMaterialCache()->Shutdown();
    // One assert for each of the five calls after the shutdown: the file material, the solid
    // material, the texture, the reload and the second Shutdown.
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>(5, "m_isInitialized"));
    m_asserts.Clear();
}

// The parameter vectors, by hand from their formulas.
TEST(McMaterialParams, EachVectorFollowsItsFormula) {
    const IMaterialCache& cache = *UiMaterialCache();
    struct Case {
        const char* what;
        Vec4 got;
        Vec4 expected;
    };
    // In the clamped range, -1 and 2 clamp to 0 and 1, then 7 - 3 = 4 and 4 - 3 = 1. In the ratio
    // over nothing, x is 0 in place of 3 / 0 while y is still 8 / 4 = 2. Hovered and pressed gives
    // the same vector as pressed alone, so hover adds nothing to a pressed control.
    const Case cases[] = {
        {"state rest", cache.MakeStateParams(0, 0, 0, 0), {0.6f, 0, 0, 0}},
        {"state hover on base", cache.MakeStateParams(1, 0, 0, 1), {1.15f, 0.15f, 0, 0}},
        {"state pressed", cache.MakeStateParams(0, 1, 0, 0), {0.85f, 0, 0, 0}},
        {"state disabled", cache.MakeStateParams(0, 0, 1, 0), {0.75f, 0.15f, 0.8f, 0}},
        {"state hovered and pressed", cache.MakeStateParams(1, 1, 0, 0), {0.85f, 0, 0, 0}},
        {"offset", cache.MakeOffsetParams(5, 2, 7, 9), {3, 5, 9, 0}},
        {"ratio", cache.MakeRatioParams({3, 8}, {2, 4}), {1.5f, 2, 0, 0}},
        {"ratio over nothing", cache.MakeRatioParams({3, 8}, {0, 4}), {0, 2, 0, 0}},
        {"scalar", cache.MakeScalarParams(-2.5f), {-2.5f, 0, 0, 0}},
        {"clamped range", cache.MakeClampedRangeParams(-1, 2, 7, 3, 4), {0, 1, 4, 1}},
        {"clamped offset", cache.MakeClampedOffsetParams(0.25f, 5, 2, 9), {0.25f, 3, 7, 0}},
        {"clamped pair", cache.MakeClampedPairParams(1.5f, -0.5f), {1, 0, 0, 0}},
        {"clamped scalar", cache.MakeClampedScalarParams(0.5f), {0.5f, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The comparison allows a few units in the last place, since values such as 1.15 are not
        // exact in a float and may be reached by several rounded steps.
        EXPECT_FLOAT_EQ(c.got.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(c.got.y, c.expected.y) << c.what;
        EXPECT_FLOAT_EQ(c.got.z, c.expected.z) << c.what;
        EXPECT_FLOAT_EQ(c.got.w, c.expected.w) << c.what;
    }
}
