#include "Game/Ui/Services/MaterialCache/McTexture.h"

#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Services/File3/File.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Ui;

namespace {

constexpr uint32_t MC_TEX_TEST_FILE_ID = 0x2400;
constexpr uint32_t MC_TEX_TEST_MISSING_ID = 0x2401;
// An id of the game data that the archives above the default one lack.
constexpr uint32_t MC_TEX_TEST_UNLISTED_ID = 0x2402;

unsigned McTexTestResolve(uint32_t fileId, IArchive**, uint32_t*) {
    return fileId == MC_TEX_TEST_UNLISTED_ID ? FILE_ID_MISSING : FILE_ID_IN_DEFAULT;
}

// Whether the texture is the opaque magenta of missing art.
bool McTexTestIsMissingArt(const CIGrTexture* texture) {
    uint8_t block[16] = {};
    GrBuildColorBlock(TEXTURE_CACHE_MISSING_COLOR, block);
    uint32_t head = 0;
    memcpy(&head, block, 4);
    return texture && GrTexFileTestTexel(texture, 0) == head;
}

unsigned McTexTestFileEntries(const CTextureCache& cache) {
    unsigned count = 0;
    for (const TextureCacheFileEntry* entry = cache.FirstFileEntry(); entry; entry = cache.NextFileEntry(entry))
        ++count;
    return count;
}

// A cache of its own on the device, with the test archive and a folder for
// local art.
class McTextureTest : public CGrTexFileTest {
protected:
    void SetUp() override {
        CGrTexFileTest::SetUp();
        if (!m_device)
            return;
        char pattern[] = "/tmp/McTextureTestXXXXXX";
        m_folder = mkdtemp(pattern);
        m_cache.Initialize();
    }
    void TearDown() override {
        if (m_device) {
            for (CIGrTexture* texture : m_held)
                GrTextureRelease(texture);
            if (m_cache.IsInitialized())
                m_cache.Shutdown();
            std::filesystem::remove_all(m_folder);
        }
        CGrTexFileTest::TearDown();
    }
    std::u16string Local(const std::string& name) const { return TestWiden((m_folder / name).string()); }
    // The cache's answer, released at the end of the test.
    CIGrTexture* File(const std::u16string& name, bool mipMapped) {
        return Hold(m_cache.GetFileTexture(name.c_str(), mipMapped));
    }
    CIGrTexture* Solid(uint32_t color) { return Hold(m_cache.GetSolidTexture(color)); }
    CIGrTexture* Hold(CIGrTexture* texture) {
        if (texture)
            m_held.push_back(texture);
        return texture;
    }
    std::vector<std::u16string> Errors() const { return m_logs.Texts(LOG_SEVERITY_ERROR); }
    void WaitReady(CIGrTexture* texture) {
        ASSERT_TRUE(Pump("the texture", [texture] { return GrTextureIsReady(texture); }));
    }

    std::filesystem::path m_folder;
    CTextureCache m_cache;
    std::vector<CIGrTexture*> m_held;
};

}  // namespace

// Twice in lower case and once in upper case, without mip maps: one entry,
// one texture, three references added to the cache's own.
TEST_F(McTextureTest, ANameInAnyLetterCaseIsOneTexture) {
    if (!m_device)
        return;
    const std::u16string lower = Local("art/frame.tga");
    std::u16string upper = lower;
    for (char16_t& c : upper)
        c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    CIGrTexture* first = File(lower, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(File(lower, false), first);
    EXPECT_EQ(File(upper, false), first);
    EXPECT_EQ(first->GetRefCount(), 4u);
    EXPECT_EQ(McTexTestFileEntries(m_cache), 1u);
    EXPECT_NE(File(Local("art/frame2.tga"), false), first);
}

// With and without mip maps: two textures, flags 0x20 and 0x60.
TEST_F(McTextureTest, MipMappedAndFlatArtAreTwoTextures) {
    if (!m_device)
        return;
    Store(MC_TEX_TEST_FILE_ID, GrTexFileTestQtex({64, 64}, 7, 1));
    const std::u16string name = GrTexFileTestName(MC_TEX_TEST_FILE_ID);
    CIGrTexture* flat = File(name, false);
    CIGrTexture* mipMapped = File(name, true);
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(mipMapped, nullptr);
    EXPECT_NE(flat, mipMapped);
    EXPECT_EQ(McTexTestFileEntries(m_cache), 2u);
    EXPECT_TRUE(GrTextureGetFlags(flat) & GR_TEXTURE_DISABLE_MIP_MAPPING);
    EXPECT_FALSE(GrTextureGetFlags(mipMapped) & GR_TEXTURE_DISABLE_MIP_MAPPING);
    EXPECT_TRUE(GrTextureGetFlags(mipMapped) & GR_TEXTURE_FULL_RES);
    WaitReady(flat);
    WaitReady(mipMapped);
    EXPECT_EQ(GrTexFileTestTexel(flat, 0), GrTexFileTestColor(1, 0));
    EXPECT_EQ(GrTexFileTestLevels(flat), 1u);
    EXPECT_GT(GrTexFileTestLevels(mipMapped), 1u);
    EXPECT_TRUE(Errors().empty());
}

// Art that is neither a file an archive holds nor a local file shows opaque
// magenta on every request; the log names it once, and nothing else is
// logged, also where the archive layer above the default archive answers
// that no archive holds the id.
TEST_F(McTextureTest, MissingArtIsMagentaAndLoggedOnce) {
    if (!m_device)
        return;
    struct Case {
        std::u16string name;
        std::u16string logged;
        bool resolved;
    };
    const Case cases[] = {
        {Local("missing.tga"), Local("missing.tga"), false},
        {GrTexFileTestName(MC_TEX_TEST_MISSING_ID), u"0x002401", false},
        {GrTexFileTestName(MC_TEX_TEST_UNLISTED_ID), u"0x002402", true},
    };
    for (const Case& c : cases) {
        m_logs.Clear();
        FileSetIdResolver(c.resolved ? McTexTestResolve : nullptr);
        CIGrTexture* texture = File(c.name, false);
        EXPECT_TRUE(McTexTestIsMissingArt(texture));
        EXPECT_EQ(File(c.name, false), texture);
        EXPECT_EQ(File(c.name, false), texture);
        EXPECT_EQ(Errors(), (std::vector<std::u16string>{u"Failed to find local UI artwork: " + c.logged}));
        EXPECT_EQ(m_logs.Count(), 1u);
    }
    FileSetIdResolver(nullptr);
}

TEST_F(McTextureTest, ColoursThatDifferOnlyInAlphaAreTwoEntries) {
    if (!m_device)
        return;
    CIGrTexture* opaque = Solid(0xFFFF0000);
    CIGrTexture* half = Solid(0x80FF0000);
    ASSERT_NE(opaque, nullptr);
    EXPECT_NE(half, opaque);
    EXPECT_EQ(Solid(0xFFFF0000), opaque);
    EXPECT_EQ(opaque->GetRefCount(), 3u);
}

// The reload reads art files again; the magenta of art that was missing
// stays, also once its file has appeared (it is no file texture).
TEST_F(McTextureTest, TheReloadReadsFilesAgainAndLeavesMissingArtAlone) {
    if (!m_device)
        return;
    Store(MC_TEX_TEST_FILE_ID, GrTexFileTestQtex({64, 64}, 1, 1));
    CIGrTexture* art = File(GrTexFileTestName(MC_TEX_TEST_FILE_ID), false);
    WaitReady(art);
    EXPECT_EQ(GrTexFileTestTexel(art, 0), GrTexFileTestColor(1, 0));
    const std::u16string late = Local("late.tga");
    CIGrTexture* missing = File(late, false);
    ASSERT_TRUE(McTexTestIsMissingArt(missing));

    std::ofstream((m_folder / "late.tga").string()) << "not art";
    Store(MC_TEX_TEST_FILE_ID, GrTexFileTestQtex({64, 64}, 1, 2));
    m_cache.ReloadFileTextures();
    WaitReady(art);
    EXPECT_EQ(GrTexFileTestTexel(art, 0), GrTexFileTestColor(2, 0));
    EXPECT_EQ(File(late, false), missing);
    EXPECT_TRUE(McTexTestIsMissingArt(missing));
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

// Art is loading from its request until its texture is ready, or its file
// failed to read; missing art never loads.
TEST_F(McTextureTest, ArtIsLoadingUntilItsTextureIsReadyOrFailed) {
    if (!m_device)
        return;
    EXPECT_FALSE(m_cache.IsLoading());
    File(Local("missing.tga"), false);
    EXPECT_FALSE(m_cache.IsLoading());
    Store(MC_TEX_TEST_FILE_ID, GrTexFileTestQtex({64, 64}, 1, 1));
    CIGrTexture* art = File(GrTexFileTestName(MC_TEX_TEST_FILE_ID), false);
    EXPECT_EQ(m_cache.IsLoading(), !GrTextureIsReady(art));
    WaitReady(art);
    EXPECT_FALSE(m_cache.IsLoading());
    std::ofstream((m_folder / "broken.tga").string()) << "not art";
    CIGrTexture* broken = File(Local("broken.tga"), false);
    ASSERT_TRUE(Pump("the broken art", [this] { return !m_cache.IsLoading(); }));
    EXPECT_TRUE(GrTextureIsMissing(broken));
}

TEST_F(McTextureTest, EntriesRunInOrderOfLastUse) {
    if (!m_device)
        return;
    const std::u16string a = Local("a.tga"), b = Local("b.tga");
    File(a, false);
    File(b, false);
    File(a, false);
    std::vector<std::u16string> order;
    for (const TextureCacheFileEntry* entry = m_cache.FirstFileEntry(); entry; entry = m_cache.NextFileEntry(entry))
        order.push_back(entry->Filename());
    EXPECT_EQ(order, (std::vector<std::u16string>{b, a}));
}

// Shut down, a cache passes its checks at destruction; destroyed while it
// holds entries it fails them, and still lets its textures go.
TEST_F(McTextureTest, DestructionChecksThatTheCacheWasShutDown) {
    if (!m_device)
        return;
    const unsigned live = GrTextureGetLiveCount();
    {
        CTextureCache cache;
        cache.Initialize();
        GrTextureRelease(cache.GetSolidTexture(0xFF00FF00));
        cache.Shutdown();
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
    {
        CTextureCache cache;
        cache.Initialize();
        GrTextureRelease(cache.GetSolidTexture(0xFF00FF00));
        GrTextureRelease(cache.GetFileTexture(Local("gone.tga").c_str(), true));
    }
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"!m_isInitialized", "!m_fileTextureTable.Head()",
                                                           "!m_solidTextureTable.Head()"}));
    EXPECT_EQ(GrTextureGetLiveCount(), live);
    m_asserts.Clear();
}

TEST_F(McTextureTest, CallsInTheWrongStateAssertAndAnswerNothing) {
    if (!m_device)
        return;
    CTextureCache cache;
    EXPECT_EQ(cache.GetFileTexture(Local("a.tga").c_str(), false), nullptr);
    EXPECT_EQ(cache.GetSolidTexture(0xFFFFFFFF), nullptr);
    cache.ReloadFileTextures();
    cache.Shutdown();
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>(4, "m_isInitialized"));
    m_asserts.Clear();
    cache.Initialize();
    cache.Initialize();
    EXPECT_EQ(cache.GetFileTexture(nullptr, false), nullptr);
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"!m_isInitialized", "filename"}));
    m_asserts.Clear();
    cache.Shutdown();
    EXPECT_FALSE(cache.IsInitialized());
}

// The key's hash: the value hash of the name's case-blind hash, lowest
// byte first, then of the flag as one byte.
TEST(McTextureKey, TheHashCoversTheNameWithoutCaseAndTheFlag) {
    const CTextureCacheFileKey key(u"Art\\Frame.tga", true);
    const uint32_t nameHash = StrHashI(u"art\\frame.TGA");
    const uint8_t bytes[5] = {uint8_t(nameHash), uint8_t(nameHash >> 8), uint8_t(nameHash >> 16),
                              uint8_t(nameHash >> 24), 1};
    EXPECT_EQ(key.GetHash(), HashBytes(bytes, 5));
    EXPECT_NE(CTextureCacheFileKey(u"Art\\Frame.tga", false).GetHash(), key.GetHash());
    EXPECT_TRUE(key == CTextureCacheFileKey(u"ART\\FRAME.TGA", true));
    EXPECT_FALSE(key == CTextureCacheFileKey(u"ART\\FRAME.TGA", false));
    EXPECT_TRUE(CTextureCacheFileKey(nullptr, false) == CTextureCacheFileKey(nullptr, false));
    EXPECT_FALSE(CTextureCacheFileKey(nullptr, false) == CTextureCacheFileKey(u"a", false));
}
