/*
 * Runs the root manifest through its whole life: entries are built into a pack file, saved to
 * bytes, loaded back, set as the process-wide root and then queried. The fixture's Set does the
 * loading and setting, and the tests read the result through RootManifestGetIds and
 * RootManifestFind. Since the root is global state, the fixture releases it after each test.
 * Refused or ignored input is judged by the logged error text and by whether an assertion fired.
 */
#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/AssetManifestTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Also serves as a landmark: the oversized-list test passes it with the record count to find the
// bytes to patch.
constexpr uint32_t kRootManifestBuildId = 0x7E57B11D;

// The entries differ in flags, and the last has no name, so a lookup must cope with a null one.
const RootManifestEntry kRootManifestEntries[] = {
    {0x2001, 0x9001, 1000, 0, "Core"},
    {0x2002, 0x9002, 2000, 5, "Maps"},
    {0x2003, 0x9003, 3000, 0, nullptr},
};

// The root manifest as stored in Local.dat.
AssetManifestBytes RootManifestImage(const RootManifestEntry* entries, uint32_t count) {
    AssetManifestPackPtr built(RootManifestCreate(kRootManifestBuildId, entries, count));
    EXPECT_TRUE(built);
    return built ? AssetManifestTestSave(built.get()) : AssetManifestBytes{};
}

// Copied into a std::vector so that EXPECT_EQ can compare it. Without a root it is empty and the
// "m_root" assertion fires.
std::vector<uint32_t> RootManifestIds() {
    TFArray<uint32_t> ids;
    RootManifestGetIds(&ids);
    return std::vector<uint32_t>(ids.begin(), ids.end());
}

class RootManifest : public ::testing::Test {
protected:
    // Harmless after a test that released the root itself or never got one set, as
    // RootManifestRelease returns at once without a pack file.
    void TearDown() override { RootManifestRelease(); }

    // Sets the root from a stored image; the pack file stays the root's.
    bool Set(const AssetManifestBytes& image) {
        AssetManifestPackPtr packFile = AssetManifestTestLoad(image);
        return packFile && RootManifestSet(packFile.get());
    }
};

}  // namespace

TEST_F(RootManifest, ListsAndFindsItsSubManifests) {
    ASSERT_TRUE(Set(RootManifestImage(kRootManifestEntries, 3)));
    EXPECT_EQ(RootManifestIds(), (std::vector<uint32_t>{0x2001, 0x2002, 0x2003}));
    for (const RootManifestEntry& expected : kRootManifestEntries) {
        RootManifestEntry entry = {};
        ASSERT_TRUE(RootManifestFind(expected.baseId, &entry));
        EXPECT_EQ(entry.fileId, expected.fileId);
        EXPECT_EQ(entry.size, expected.size);
        EXPECT_EQ(entry.flags, expected.flags);
        // A null name comes back as an empty string, never as null.
        EXPECT_STREQ(entry.name, expected.name ? expected.name : "");
    }
}

TEST_F(RootManifest, UnknownIdIsAFailureNotAnAssertion) {
    ASSERT_TRUE(Set(RootManifestImage(kRootManifestEntries, 3)));
    CLogCatcher log;
    CAssertCatcher asserts;
    RootManifestEntry entry = {};
    EXPECT_FALSE(RootManifestFind(0x1234, &entry));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Unknown manifest 0x00001234 was requested."});
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(RootManifest, SetReplacesAndReleaseClears) {
    ASSERT_TRUE(Set(RootManifestImage(kRootManifestEntries, 3)));
    // Starts at the second entry with a count of 1, so the new root lists only 0x2002.
    ASSERT_TRUE(Set(RootManifestImage(kRootManifestEntries + 1, 1)));
    EXPECT_EQ(RootManifestIds(), std::vector<uint32_t>{0x2002});
    RootManifestRelease();
    CLogCatcher log;
    RootManifestEntry entry = {};
    // After the release the list of accepted indices is empty, so the search ends without touching
    // the null root.
    EXPECT_FALSE(RootManifestFind(0x2002, &entry));
}

TEST_F(RootManifest, PackFileWithoutARootIsRefused) {
    // An ordinary asset manifest loads as a pack file but has no root chunk, so it is
    // RootManifestSet that refuses it.
    AssetManifestPackPtr built(AssetManifestCreate(1, nullptr, 0, nullptr, 0));
    CLogCatcher log;
    EXPECT_FALSE(Set(AssetManifestTestSave(built.get())));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Manifest chunk not found."});
    CAssertCatcher asserts;
    // The refused set left no root behind, so asking for ids asserts and adds nothing.
    EXPECT_TRUE(RootManifestIds().empty());
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_root"});
}

TEST_F(RootManifest, ListLongerThanItsChunkIsRefused) {
    AssetManifestBytes image = RootManifestImage(kRootManifestEntries, 3);
    // Raises the count from 3 to 16,777,216 while the chunk still holds three records; the checked
    // lock must then give no root.
    ASSERT_TRUE(AssetManifestTestPatchPair(&image, kRootManifestBuildId, 3, 0x01000000));
    CLogCatcher log;
    EXPECT_FALSE(Set(image));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Manifest chunk not found."));
}

// A listing of a reserved base id (0, the root manifest's, the
// executable's), or of a base id listed before, is ignored with a line
// naming it (its name escaped); the first listing of an id stays.
TEST_F(RootManifest, ReservedAndRepeatedListingsAreIgnored) {
    const RootManifestEntry entries[] = {
        {0x2001, 0x9001, 1000, 0, "Core"},
        {0, 0x9000, 100, 0, "Zero"},
        {0x2001, 0x9005, 500, 0, "Core\r\nError: again"},
        {0x2002, 0x9002, 2000, 0, "Maps"},
        {ASSET_BASE_ID_ROOT_MANIFEST, 0x9006, 100, 0, "Root"},
        {ASSET_BASE_ID_EXE, 0x9007, 100, 0, "Exe"},
    };
    CLogCatcher log;
    CAssertCatcher asserts;
    ASSERT_TRUE(Set(RootManifestImage(entries, 6)));
    // Of six listings only indices 0 and 3 are accepted. The line break in the repeated entry's
    // name is escaped, so it cannot start a log line of its own.
    EXPECT_EQ(RootManifestIds(), (std::vector<uint32_t>{0x2001, 0x2002}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Manifest 'Zero' (0x00000000) is ignored: its base id is reserved.",
                  u"Manifest 'Core\\x0d\\x0aError: again' (0x00002001) is ignored: it is "
                  u"listed twice.",
                  u"Manifest 'Root' (0x00001005) is ignored: its base id is reserved.",
                  u"Manifest 'Exe' (0x00001002) is ignored: its base id is reserved."}));
    RootManifestEntry entry = {};
    ASSERT_TRUE(RootManifestFind(0x2001, &entry));
    // 0x9001 comes from the first listing of 0x2001; the later one with 0x9005 was dropped.
    EXPECT_EQ(entry.fileId, 0x9001u);
    EXPECT_STREQ(entry.name, "Core");
    EXPECT_FALSE(RootManifestFind(0, &entry));
    EXPECT_EQ(asserts.Count(), 0u);
}
