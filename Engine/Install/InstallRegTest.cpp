/*
 * Exercises the settings store through its public functions and compares the resulting file byte
 * for byte. Tests that need a store make a CInstallTestHome first, because the store's path is
 * worked out from the environment at each call. Some write the file by hand before opening keys,
 * which brings in lines and values that the write functions do not produce. The last test takes
 * the home folder away and expects no store at all.
 */
#include "Engine/Install/InstallReg.h"

#include "Engine/Install/InstallTestHome.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The buffer holds 260 units, so chars must not be larger.
std::u16string InstallTestReadString(HInRegKey key, const char16_t* name, unsigned chars = 260) {
    char16_t buffer[260];
    InRegReadString(key, name, chars, buffer);
    return buffer;
}

TEST(InstallRegTest, ValuesRoundTripThroughTheSettingsFile) {
    CInstallTestHome home;
    HInRegKey key = InRegCreateKey(INREG_ROOT_USER, u"Software\\Corvanth\\Vessari 2");
    ASSERT_TRUE(key);
    // Holds each character that the file escapes, and a letter that takes two bytes in UTF-8.
    const std::u16string odd = u"a=b%c [d]\r\ne\u00e9";
    EXPECT_TRUE(InRegWriteString(key, u"Path", u"/home/p/Kx2"));
    EXPECT_TRUE(InRegWriteString(key, u"Odd=name", odd.c_str()));
    EXPECT_TRUE(InRegWriteString(key, u"", u"default"));
    EXPECT_TRUE(InRegWriteUnsigned(key, u"Territory", 4294967295u));
    // The second write replaces the first and moves Path behind the other values, as the file's
    // text below shows.
    EXPECT_TRUE(InRegWriteString(key, u"Path", u"/home/p/Kx2 new"));
    InRegCloseKey(key);

    // Other case and a trailing separator still name the same key.
    key = InRegOpenKey(INREG_ROOT_USER, u"software\\CORVANTH\\vessari 2\\");
    ASSERT_TRUE(key);
    EXPECT_EQ(InstallTestReadString(key, u"path"), u"/home/p/Kx2 new");
    EXPECT_EQ(InstallTestReadString(key, u"Odd=name"), odd);
    EXPECT_EQ(InstallTestReadString(key, u""), u"default");
    // Five units are four characters and the terminator.
    EXPECT_EQ(InstallTestReadString(key, u"Path", 5), u"/hom");
    EXPECT_EQ(InstallTestReadString(key, u"Territory"), u"");
    EXPECT_EQ(InstallTestReadString(key, u"Missing"), u"");
    uint32_t number = 7;
    EXPECT_TRUE(InRegReadUnsigned(key, u"Territory", &number));
    EXPECT_EQ(number, 4294967295u);
    // Path holds a text, so the number read before must be reset to 0.
    EXPECT_FALSE(InRegReadUnsigned(key, u"Path", &number));
    EXPECT_EQ(number, 0u);
    EXPECT_TRUE(InRegDeleteValue(key, u"Odd=name"));
    InRegCloseKey(key);

    // The header keeps the spelling it was created with, not that of the later open. The deleted
    // value leaves no empty line.
    EXPECT_EQ(LaunchTestRead(home.Settings()),
              "[Software\\Corvanth\\Vessari 2]\n"
              "=s:default\n"
              "Territory=d:4294967295\n"
              "Path=s:/home/p/Kx2 new\n");
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(home.Settings()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(home.Settings().parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
}

TEST(InstallRegTest, KeysWithSubkeysStayAndOtherLinesAreKept) {
    CInstallTestHome home;
    std::filesystem::create_directories(home.Settings().parent_path());
    // The last line has no break, so the final body ends with the text itself.
    LaunchTestWrite(home.Settings(), "# a note\n[Software\\Corvanth]\n[Software\\Corvanth\\Sub]\nx=s:1");
    EXPECT_FALSE(InRegDeleteKey(INREG_ROOT_USER, u"Software\\Corvanth"));
    EXPECT_TRUE(InRegDeleteKey(INREG_ROOT_USER, u"Software\\Corvanth\\Sub"));
    // Works now that the subkey is gone; the next call fails because the key is gone too.
    EXPECT_TRUE(InRegDeleteKey(INREG_ROOT_USER, u"Software\\Corvanth\\"));
    EXPECT_FALSE(InRegDeleteKey(INREG_ROOT_USER, u"Software\\Corvanth"));
    // The note stands before the first header, belongs to no key and so survives.
    EXPECT_EQ(LaunchTestRead(home.Settings()), "# a note\n");
}

TEST(InstallRegTest, TheMachineRootAndBadValuesReadAsAbsent) {
    CInstallTestHome home;
    EXPECT_FALSE(InRegCreateKey(INREG_ROOT_MACHINE, u"Software\\Corvanth"));
    EXPECT_FALSE(InRegOpenKey(INREG_ROOT_MACHINE, u"Software\\Corvanth"));
    EXPECT_FALSE(InRegOpenKey(INREG_ROOT_USER, u"Software\\Corvanth"));
    std::filesystem::create_directories(home.Settings().parent_path());
    // In turn: one more than 32 bits hold, a letter among the digits, no digits, an unknown type
    // and an escape cut short.
    LaunchTestWrite(home.Settings(), "[K]\na=d:4294967296\nb=d:12x\nc=d:\nd=x:1\ne=s:%4\n");
    HInRegKey key = InRegOpenKey(INREG_ROOT_USER, u"K");
    ASSERT_TRUE(key);
    for (const char16_t* name : {u"a", u"b", u"c", u"d"}) {
        uint32_t value = 1;
        EXPECT_FALSE(InRegReadUnsigned(key, name, &value));
        EXPECT_EQ(value, 0u);
        EXPECT_EQ(InstallTestReadString(key, name), u"");
    }
    // An incomplete escape is read as plain text.
    EXPECT_EQ(InstallTestReadString(key, u"e"), u"%4");
    InRegCloseKey(key);

    uint32_t value = 1;
    EXPECT_FALSE(InRegReadUnsigned(nullptr, u"a", &value));
    EXPECT_FALSE(InRegWriteString(nullptr, u"a", u"b"));
    CAssertCatcher asserts;
    // A null name raises the assertion and then still fails in the ordinary way.
    EXPECT_FALSE(InRegOpenKey(INREG_ROOT_USER, nullptr));
    EXPECT_TRUE(asserts.Saw("keyName"));
}

TEST(InstallRegTest, NoStoreWithoutAHome) {
    CTestEnvVar home("HOME", nullptr);
    // A relative folder is ignored, and without HOME there is nothing to fall back to.
    CTestEnvVar config("XDG_CONFIG_HOME", "relative");
    char16_t path[260];
    EXPECT_FALSE(InRegGetStorePath(path, 260));
    EXPECT_EQ(path[0], 0);
    EXPECT_FALSE(InRegCreateKey(INREG_ROOT_USER, u"K"));
}

}  // namespace
