/*
 * Tests the preference context from load to save, first on the store fixture's files and clock,
 * then through a real local archive. The usual pattern is to set a preference, let Step run the
 * save timer or close the location, and look at what the listener in Heard() recorded. Before
 * reading back, a test overwrites the preference, so that the expected value can only come from
 * the saved bytes. The save-blocked query is global, so a test that sets it has to clear it again.
 */
#include "Game/Pref/PrefStoreTestUtil.h"

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Pref/PrefBlob.h"
#include "Services/Asset/MultiArchiveTestUtil.h"
#include "Services/File3/File.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PrefContextTest = CPrefStoreTestFixture;

std::u16string PrefContextTestLocalPath() {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(3, path);
    return path;
}

std::vector<uint8_t> PrefContextTestConfigData() {
    TFArray<uint8_t> data;
    GcGetConfigData(&data);
    return std::vector<uint8_t>(data.begin(), data.end());
}

uint32_t PrefContextTestFileType(const std::vector<uint8_t>& bytes) {
    return PackFileGetType(uint32_t(bytes.size()), bytes.data());
}

// Compares raw bytes, so the text is found at odd offsets too. On a little-endian machine u"AB" is
// searched as the four bytes 41 00 42 00.
bool PrefContextTestHolds(const std::vector<uint8_t>& bytes, const std::u16string& text) {
    const std::string haystack(bytes.begin(), bytes.end());
    const std::string needle(reinterpret_cast<const char*>(text.data()),
                             text.size() * sizeof(char16_t));
    return haystack.find(needle) != std::string::npos;
}

TEST_F(PrefContextTest, ARawAccountBlobIsRead) {
    PrefSetFlagInternal(PREF_FLAG_AUTO_LOOT_CONTAINERS, 1);
    TFArray<uint8_t> blob;
    PrefBlobWrite(PREF_LOCATION_ACCOUNT, &blob);
    GcSetConfigData(blob.Count(), blob.Ptr());
    PrefSetFlagInternal(PREF_FLAG_AUTO_LOOT_CONTAINERS, 0);

    PrefContextGet()->LoadAccount();
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS), 1);
    // The second member of a pair tells whether a pack file came with the load. Read applies a
    // bare blob itself, so the listeners get none.
    EXPECT_EQ(Heard().loads, (std::vector<std::pair<uint32_t, bool>>{{PREF_LOCATION_ACCOUNT, false}}));
}

TEST_F(PrefContextTest, TheAccountIsSavedOnlyOnceLoadedAndReadsBack) {
    PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 1);
    // MarkDirty refuses the account before LoadAccount, so no timer exists however long the clock
    // runs.
    Step(5000);
    EXPECT_TRUE(Heard().saves.empty());

    PrefContextGet()->LoadAccount();
    PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 0);
    PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 1);
    // Both changes fall under one pending timer, hence a single save.
    Step(3000);
    EXPECT_EQ(Heard().saves, std::vector<uint32_t>{PREF_LOCATION_ACCOUNT});
    EXPECT_EQ(PrefContextTestFileType(PrefContextTestConfigData()), PREF_FILE_TYPE_ACCOUNT);

    PrefContextGet()->CloseAccount();
    PrefSetFlagInternal(PREF_FLAG_AUTO_LOOT_CONTAINERS, 0);
    Heard() = {};
    PrefContextGet()->LoadAccount();
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS), 1);
    EXPECT_EQ(Heard().loads, (std::vector<std::pair<uint32_t, bool>>{{PREF_LOCATION_ACCOUNT, true}}));
}

TEST_F(PrefContextTest, CharacterDataGoesToTheListenersAndComesBackThroughTheCharacterClient) {
    // Registers the context with the character client; without it NotifyCharacterPrefs below would
    // not reach OnCharacterPrefs.
    PrefContextGet()->OpenLocal();
    EXPECT_EQ(PrefContextGet()->OpenCharacter(), 1u);
    PrefSetValue(PREF_VALUE_BAG_STATE, 7);
    Step(3000);
    ASSERT_EQ(Heard().characterData.size(), 1u);
    const std::vector<uint8_t> data = Heard().characterData[0];
    EXPECT_EQ(PrefContextTestFileType(data), PREF_FILE_TYPE_CHARACTER);

    PrefSetValueInternal(PREF_VALUE_BAG_STATE, 1);
    Heard() = {};
    CharClientContext()->NotifyCharacterPrefs(data.data(), uint16_t(data.size()));
    EXPECT_EQ(PrefGetValue(PREF_VALUE_BAG_STATE), 7);
    EXPECT_EQ(Heard().loads,
              (std::vector<std::pair<uint32_t, bool>>{{PREF_LOCATION_CHARACTER, true}}));
}

TEST_F(PrefContextTest, ClosingTheCharacterDropsItsPendingSave) {
    PrefContextGet()->OpenCharacter();
    PrefSetValue(PREF_VALUE_BAG_STATE, 9);
    PrefContextGet()->CloseCharacter();
    Step(10000);
    EXPECT_TRUE(Heard().saves.empty());
    EXPECT_TRUE(Heard().characterData.empty());
}

TEST_F(PrefContextTest, ClosingTheLocalLocationWritesItAtOnce) {
    PrefContextGet()->OpenLocal();
    PrefSetFlag(PREF_FLAG_SHOW_FPS, 1);
    PrefContextGet()->CloseLocal();
    EXPECT_EQ(Heard().saves, std::vector<uint32_t>{PREF_LOCATION_LOCAL});
    const std::vector<uint8_t> file = PrefStoreTestFiles()[PrefContextTestLocalPath()];
    EXPECT_EQ(PrefContextTestFileType(file), PREF_FILE_TYPE_LOCAL);
    // CloseLocal removed the timer that the flag change had armed, so no second save follows.
    Step(10000);
    EXPECT_EQ(Heard().saves.size(), 1u);

    PrefSetFlagInternal(PREF_FLAG_SHOW_FPS, 0);
    Heard() = {};
    PrefContextGet()->LoadLocal();
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_SHOW_FPS), 1);
    PrefContextGet()->OpenLocal();
    // One load comes from LoadLocal and one from OpenLocal, both with the same kept pack file.
    EXPECT_EQ(Heard().loads, (std::vector<std::pair<uint32_t, bool>>{{PREF_LOCATION_LOCAL, true},
                                                                     {PREF_LOCATION_LOCAL, true}}));
}

TEST_F(PrefContextTest, NoSaveWhileTheQuerySaysSavesAreBlocked) {
    // Static, so that the lambda can read it without a capture and still convert to a plain
    // function pointer.
    static bool s_blocked;
    PrefSetSaveBlockedQuery([] { return s_blocked; });
    for (const bool blocked : {true, false}) {
        s_blocked = blocked;
        Heard() = {};
        PrefContextGet()->OpenLocal();
        PrefSetFlag(PREF_FLAG_SHOW_FPS, 1);
        // In the blocked round Save only arms a retry, which CloseLocal removes before it returns,
        // so nothing is saved. The second round saves even though the flag is already 1, because
        // closing does not ask whether a save is due.
        PrefContextGet()->CloseLocal();
        EXPECT_EQ(Heard().saves.empty(), blocked) << blocked;
    }
    PrefSetSaveBlockedQuery(nullptr);
}

TEST_F(PrefContextTest, ABlockedSaveStaysDueAndRunsOnceSavingIsAllowed) {
    static bool s_saveBlocked;
    s_saveBlocked = true;
    PrefSetSaveBlockedQuery([] { return s_saveBlocked; });
    PrefContextGet()->LoadAccount();
    PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 1);
    Step(3000);
    // The first step runs the save, which is blocked and armed again 3000 ms later; this step runs
    // that retry, which is blocked in turn. The change is still waiting when the query turns
    // false.
    Step(3000);
    EXPECT_TRUE(Heard().saves.empty());

    s_saveBlocked = false;
    Step(3000);
    EXPECT_EQ(Heard().saves, std::vector<uint32_t>{PREF_LOCATION_ACCOUNT});

    PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 0);  // a later change is saved too
    Step(3000);
    EXPECT_EQ(Heard().saves.size(), 2u);
    PrefSetSaveBlockedQuery(nullptr);
}

TEST_F(PrefContextTest, TheOldTextProfileIsImported) {
    const std::u16string text =
        u"\uFEFF[Prefs]\r\nShowFps=1\r\nScreenSizeX=1280\r\nShadowQuality=3\r\n"
        u"Email=player@example.com\r\nLongTermLoginSession=clear-token\r\nAutoLootContainers=1\r\n";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    PrefStoreTestFiles()[PrefContextTestLocalPath()].assign(
        bytes, bytes + text.size() * sizeof(char16_t));

    PrefContextGet()->LoadLocal();
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_SHOW_FPS), 1);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_SIZE_X), 1280);
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_SHADOW_QUALITY), 3);
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_EMAIL)), u"player@example.com");
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION)), u"clear-token");
    // The login session in the text is kept as a secret, and reading the preference still gives
    // the same text.
    EXPECT_EQ(Secrets().secrets.size(), 1u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS), 0);  // an account flag
    // The text import produces no pack file, so the load is heard without one.
    EXPECT_EQ(Heard().loads, (std::vector<std::pair<uint32_t, bool>>{{PREF_LOCATION_LOCAL, false}}));
}

TEST_F(PrefContextTest, ALocationOutOfRangeIsReported) {
    CAssertCatcher asserts;
    // PREF_LOCATIONS is the first index past the table. IsLocation reports it and MarkDirty
    // returns before it indexes m_locations.
    PrefContextGet()->MarkDirty(PREF_LOCATIONS, 3000);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"location < PREF_LOCATIONS"});
}

// --- Through a real Local.dat -----------------------------------------------------------

class PrefContextLocalDatTest : public CMultiArchiveTestFolder {
protected:
    // The rig starts last, once the asset backend and the local archive it works on are up;
    // TearDown stops it first and drains the archive before the backend is cleared.
    void SetUp() override {
        CMultiArchiveTestFolder::SetUp();
        AssetClearBackend();
        AssetPcInitialize();
        MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
        m_rig.Start();
    }
    void TearDown() override {
        m_rig.Stop();
        Drain(m_local);
        AssetClearBackend();
        CMultiArchiveTestFolder::TearDown();
    }
    // The file once the local cache knows it.
    std::vector<uint8_t> ReadLocalFile() {
        const std::u16string path = PrefContextTestLocalPath();
        uint32_t size = 0;
        if (!TestWaitUntil("the written file", [&] { return AssetGetInfo(path.c_str(), &size); }))
            return {};
        std::vector<uint8_t> bytes(size);
        ILoadHandle* handle = nullptr;
        AssetLoad(path.c_str(), size, bytes.data(), nullptr, &handle);
        // EXPECT with an explicit return, because the ASSERT macros of GoogleTest can only be used
        // in functions that return void.
        EXPECT_TRUE(handle);
        if (!handle)
            return {};
        EXPECT_TRUE(TestWaitUntil("the load", [handle] { return handle->IsReady(); }));
        handle->Release();
        return bytes;
    }

    CPrefStoreTestRig m_rig;
};

TEST_F(PrefContextLocalDatTest, TheLocalLocationRoundTripsWithoutTheTokenInClear) {
    PrefContextGet()->LoadLocal();  // a fresh Local.dat: the defaults
    PrefContextGet()->OpenLocal();
    PrefSetFlag(PREF_FLAG_SHOW_FPS, 1);
    PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, 1600);
    PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"session-token-77");
    PrefContextGet()->CloseLocal();

    const std::vector<uint8_t> file = ReadLocalFile();
    // Checked before the search for the token, which an empty file would pass as well.
    EXPECT_EQ(PrefContextTestFileType(file), PREF_FILE_TYPE_LOCAL);
    EXPECT_FALSE(PrefContextTestHolds(file, u"session-token-77"));

    // Setting the empty string below forgets the secret, so a copy is put back before the reload.
    // The token must then come from the saved file and the secrets together.
    const auto secrets = m_rig.secrets.secrets;
    PrefReinit();
    PrefSetStringInternal(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"");  // forgets the secret
    m_rig.secrets.secrets = secrets;
    PrefContextGet()->LoadLocal();
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_SHOW_FPS), 1);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SCREEN_SIZE_X), 1600);
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION)),
              u"session-token-77");
}

}  // namespace
