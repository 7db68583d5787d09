/*
 * Runs installation, uninstallation and the start-up checks against a home folder of the test's
 * own, then compares the files they leave. The settings, the desktop entry and the MIME
 * associations are read back as text, and xdg-mime is asked which program handles the scheme.
 * Tests usually prepare the settings file first, as a Path value under the program's key is what
 * marks a copy as installed. Table-driven tests make a new home for each case, so one case's
 * settings cannot reach the next.
 */
#include "Engine/Install/Install.h"

#include "Core/Platform/Common/Env.h"
#include "Engine/Install/InstallDesktop.h"
#include "Engine/Install/InstallTestHome.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Each UTF-16 unit becomes one char, so the test program's path has to be ASCII.
std::string InstallTestRunningExe() {
    char16_t exe[ENV_MAX_PATH];
    EnvGetExePath(ENV_MAX_PATH, exe);
    return std::string(exe, exe + std::char_traits<char16_t>::length(exe));
}

// What xdg-mime itself answers for the scheme.
std::string InstallTestQueryHandler() {
    std::string answer;
    // Error output is dropped, and a command that cannot be started gives an empty answer, which
    // fails the callers' comparisons.
    if (FILE* pipe = popen("xdg-mime query default x-scheme-handler/kx2 2>/dev/null", "r")) {
        char line[256];
        while (fgets(line, sizeof(line), pipe))
            answer += line;
        pclose(pipe);
    }
    return answer;
}

// Uninstalls on a thread of its own without a display: its message is
// then logged, whatever display other tests of the process opened.
void InstallTestUninstallWithoutDisplay() {
    // The variable stays changed until the thread has been joined, so the whole uninstallation
    // runs without DISPLAY.
    CTestEnvVar display("DISPLAY", nullptr);
    std::thread thread(InstallUninstall);
    thread.join();
}

// Writes the complete file, so text has to contain every key and value the test wants to find
// there.
void InstallTestWriteSettings(const CInstallTestHome& home, const std::string& text) {
    fs::create_directories(home.Settings().parent_path());
    LaunchTestWrite(home.Settings(), text, 0600);
}

TEST(InstallTest, AnInstallationRunsForwardAndItsUndoRemovesExactlyWhatItMade) {
    CInstallTestHome home;
    const std::string folder = (home / "Games/Vessari 2").string();
    const std::string exe = folder + "/Kx2";
    const std::u16string exeWide = LaunchTestWide(exe);
    const std::string bytes = "the executable";
    // Someone else's files, values and associations.
    InstallTestWriteSettings(home, "[Software\\Other]\nKeep=s:1\n");
    // This folder exists before the installation, so the uninstallation has to leave it; the end
    // of the test checks that.
    fs::create_directories(home / "config");
    LaunchTestWrite(home.MimeApps(), "[Default Applications]\ntext/plain=editor.desktop\n");

    CInstallList list;
    InstallBuildList(&list, exeWide.c_str(), exeWide.c_str(), bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(InstallExecute(&list));
    // A successful run uses the list up, which is why the second installation below builds a new
    // one.
    EXPECT_TRUE(list.IsEmpty());

    EXPECT_EQ(LaunchTestRead(exe), bytes);
    // These bits are 0755: others may read and run the program, while its folder below is 0700.
    EXPECT_EQ(fs::status(exe).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                  fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // The other program's key stays in front, since new keys are added at the end.
    // "Software\Corvanth" has a header of its own because creating a key does not create its
    // parents. Src names the running test program, Path the installed copy.
    EXPECT_EQ(LaunchTestRead(home.Settings()),
              "[Software\\Other]\nKeep=s:1\n"
              "[Software\\Corvanth]\n"
              "[Software\\Corvanth\\Vessari 2]\n"
              "Path=s:" + exe + "\n"
              "Src=s:" + InstallTestRunningExe() + "\n"
              "[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vessari 2]\n"
              "DisplayName=s:Vessari 2\n"
              "UninstallString=s:\"" + exe + "\" -uninstall\n");
    EXPECT_EQ(LaunchTestRead(home.DesktopEntry()),
              "[Desktop Entry]\nType=Application\nName=Vessari 2\nExec=\"" + exe +
                  "\" %u\nTerminal=false\nCategories=Game;\nMimeType=x-scheme-handler/kx2;\n");
    // The entry must also be registered as the default; the file alone would not show that.
    EXPECT_EQ(InstallTestQueryHandler(), "Kx2.desktop\n");
    EXPECT_TRUE(InstallIsInstalled());

    // Files the program made later, and one of the user's beside them.
    LaunchTestWrite(folder + "/Kx2.dat", "archive");
    LaunchTestWrite(folder + "/Kx2.tmp", "copy");
    LaunchTestWrite(folder + "/notes.log", "mine");
    // Has to exist before the uninstallation so that it sees the message.
    CLogCatcher log;
    InstallTestUninstallWithoutDisplay();
    // The success message is logged with error severity, so the test looks for it there.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Vessari 2: Uninstall Successful"));
    EXPECT_FALSE(InstallIsInstalled());
    // The two files made after the installation must go along with the program itself.
    for (const char* name : {"/Kx2", "/Kx2.dat", "/Kx2.tmp"})
        EXPECT_FALSE(fs::exists(folder + name)) << name;
    EXPECT_EQ(LaunchTestRead(folder + "/notes.log"), "mine");
    // The settings are back to the text from before the installation, with no empty header left.
    EXPECT_EQ(LaunchTestRead(home.Settings()), "[Software\\Other]\nKeep=s:1\n");
    EXPECT_FALSE(fs::exists(home.DesktopEntry()));
    // The folder of desktop entries stays, although the entry in it was removed.
    EXPECT_TRUE(fs::is_directory(home.DesktopEntry().parent_path()));
    // The association is taken out without touching the one for text files.
    EXPECT_EQ(LaunchTestRead(home.MimeApps()), "[Default Applications]\ntext/plain=editor.desktop\n");

    // Without the user's file the folder goes, and its parent made with it.
    fs::remove(folder + "/notes.log");
    CInstallList again;
    InstallBuildList(&again, exeWide.c_str(), exeWide.c_str(), bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(InstallExecute(&again));
    InstallTestUninstallWithoutDisplay();
    // "Games" did not exist before the installation, so it goes once it is empty. In the first
    // round the user's notes kept the folder in place.
    EXPECT_FALSE(fs::exists(home / "Games"));
    EXPECT_TRUE(fs::exists(home / "config"));
}

TEST(InstallTest, AFailedInstallationLeavesNothingBehind) {
    CInstallTestHome home;
    // A plain file has the name of a folder the installation needs, so that folder cannot be
    // created.
    LaunchTestWrite(home / "Games", "a file where the folder should be");
    const std::u16string exe = LaunchTestWide((home / "Games/Vessari 2/Kx2").string());
    CInstallList list;
    InstallBuildList(&list, exe.c_str(), exe.c_str(), "x", 1);
    EXPECT_FALSE(InstallExecute(&list));
    // Neither settings nor desktop entry may remain after the failure, and the file in the way
    // keeps its contents.
    EXPECT_FALSE(fs::exists(home.Settings()));
    EXPECT_FALSE(fs::exists(home.DesktopEntry()));
    EXPECT_EQ(LaunchTestRead(home / "Games"), "a file where the folder should be");
}

TEST(InstallTest, TheUninstallAssociationStaysWhenAnotherProgramTookTheScheme) {
    CInstallTestHome home;
    fs::create_directories(home / "config");
    // The scheme's default belongs to another program, though this one is still listed among the
    // added associations.
    const std::string others =
        "[Added Associations]\nx-scheme-handler/kx2=Kx2.desktop;\n"
        "[Default Applications]\nx-scheme-handler/kx2=other.desktop\n";
    LaunchTestWrite(home.MimeApps(), others);
    CInstallUrlHandler handler(INSTALL_CMD_USER, "Kx2.desktop", "kx2");
    // Undo without a Do before it: the default is not this program's entry, so the file must not
    // change.
    handler.Undo();
    EXPECT_EQ(LaunchTestRead(home.MimeApps()), others);
    // Now Do makes this program the default, and the following Undo may remove that line. The
    // former default is not put back, and the added association stays.
    ASSERT_TRUE(handler.Do());
    handler.Undo();
    EXPECT_EQ(LaunchTestRead(home.MimeApps()),
              "[Added Associations]\nx-scheme-handler/kx2=Kx2.desktop;\n"
              "[Default Applications]\n");
}

TEST(InstallTest, TheLinkIsTheOneArgumentOfTheDesktopEntrysCommand) {
    struct Case {
        const char16_t* exe;
        const char* exec;
    };
    // Two layers of escaping add up here. A quote inside the quoted command becomes \" and the
    // backslash is doubled again for the entry's string, giving \\" in the file; a single
    // backslash ends up as four. "%" is doubled because a single one starts a field code such as
    // %u. A line break is written as \n.
    const Case cases[] = {
        {u"/opt/Kx2", "Exec=\"/opt/Kx2\" %u"},
        {u"/home/p/My Games/Kx2", "Exec=\"/home/p/My Games/Kx2\" %u"},
        {u"/a\"b/$HOME/`x`/Kx2", "Exec=\"/a\\\\\"b/\\\\$HOME/\\\\`x\\\\`/Kx2\" %u"},
        {u"/a\\b/100%/Kx2", "Exec=\"/a\\\\\\\\b/100%%/Kx2\" %u"},
        {u"/a\nb/Kx2", "Exec=\"/a\\nb/Kx2\" %u"},
    };
    for (const Case& c : cases) {
        TFArray<char> entry;
        InstallBuildDesktopEntry(u"Vessari 2", c.exe, u"kx2", &entry);
        const std::string text(entry.Ptr(), entry.Count());
        // The line breaks on both sides make sure that the whole Exec line matches, not just a
        // part of it.
        EXPECT_NE(text.find(std::string("\n") + c.exec + "\n"), std::string::npos) << text;
    }
}

TEST(InstallTest, TheTerritoryIsWrittenOnlyWhenTheStoredOneIsOutOfRange) {
    struct Case {
        const char* stored;  // the Territory line, or none
        bool installed;
        uint32_t expected;
    };
    // 5 is accepted and stays. 0, 9 and the largest 32-bit number are out of range and are
    // replaced by 3, as is a missing value. Without a Path the copy is not installed, so nothing
    // is written and the read gives 0.
    const Case cases[] = {
        {"Territory=d:5\n", true, 5},
        {"Territory=d:0\n", true, 3},
        {"Territory=d:9\n", true, 3},
        {"Territory=d:4294967295\n", true, 3},
        {"", true, 3},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        CInstallTestHome home;
        // Path comes before the stored line, and both belong to the one key above them.
        InstallTestWriteSettings(home, std::string("[Software\\Corvanth\\Vessari 2]\n") +
                                           (c.installed ? "Path=s:/opt/Kx2\n" : "") + c.stored);
        InstallSetTerritory(3);
        EXPECT_EQ(InstallGetTerritory(), c.expected) << c.stored;
    }
}

TEST(InstallTest, ASignInIsRecordedOnceAndOnlyOnAnInstalledCopy) {
    struct Case {
        const char* settings;
        bool loggedIn;
    };
    // The second case has the sign-in recorded already; the third has a key but no Path, so it
    // does not count as installed.
    const Case cases[] = {
        {"[Software\\Corvanth\\Vessari 2]\nPath=s:/opt/Kx2\n", true},
        {"[Software\\Corvanth\\Vessari 2]\nPath=s:/opt/Kx2\nLoggedIn=d:1\n", true},
        {"[Software\\Corvanth\\Vessari 2]\nTerritory=d:2\n", false},
    };
    for (const Case& c : cases) {
        CInstallTestHome home;
        InstallTestWriteSettings(home, c.settings);
        InstallNotifyLogin();
        // The repeated call must not add a second line.
        InstallNotifyLogin();
        EXPECT_EQ(InstallHasLoggedIn(), c.loggedIn) << c.settings;
        const std::string text = LaunchTestRead(home.Settings());
        if (c.loggedIn) {
            EXPECT_NE(text.find("LoggedIn=d:1\n"), std::string::npos) << text;
            // The first and the last occurrence are at the same place, so there is exactly one.
            EXPECT_EQ(text.find("LoggedIn="), text.rfind("LoggedIn=")) << text;
        } else {
            EXPECT_EQ(text, c.settings) << "a copy that is not installed changes nothing";
        }
    }
}

TEST(InstallTest, TheStartRegistersTheUrlHandlerOnlyForAnInstalledCopy) {
    CInstallTestHome home;
    // The check returns 1 with and without an installation, so the files have to show the
    // difference.
    EXPECT_EQ(InstallCheckSystem(), 1u);
    EXPECT_FALSE(fs::exists(home.DesktopEntry()));
    EXPECT_FALSE(fs::exists(home.MimeApps()));
    InstallTestWriteSettings(home, "[Software\\Corvanth\\Vessari 2]\nPath=s:/opt/Kx2\n");
    EXPECT_EQ(InstallCheckSystem(), 1u);
    // The entry names the running program, although Path in the settings is /opt/Kx2.
    EXPECT_NE(LaunchTestRead(home.DesktopEntry()).find("\nExec=\"" + InstallTestRunningExe() + "\" %u\n"),
              std::string::npos);
    EXPECT_EQ(InstallTestQueryHandler(), "Kx2.desktop\n");
}

TEST(InstallTest, StartStepsGoOnUnlessRunningAsTheSetupFile) {
    CInstallTestHome home;
    // The test program is not the setup file, so the steps return 0.
    EXPECT_EQ(InstallRunStartSteps(), 0u);
}

TEST(InstallUserDataPathTest, XdgDataHomeElseHomeElseNone) {
    InstallTestInit();
    struct Case {
        const char* xdg;
        const char* home;
        std::u16string expected;
    };
    // A relative or empty XDG_DATA_HOME counts as unset and leads to the folder in HOME. With
    // neither variable the path is empty.
    const Case cases[] = {
        {"/xdg", "/home/p", u"/xdg/Vessari 2"},
        {"relative/dir", "/home/p", u"/home/p/.local/share/Vessari 2"},
        {"", "/home/p", u"/home/p/.local/share/Vessari 2"},
        {nullptr, "/home/p", u"/home/p/.local/share/Vessari 2"},
        {nullptr, nullptr, u""},
    };
    for (const Case& c : cases) {
        CTestEnvVar xdg("XDG_DATA_HOME", c.xdg);
        CTestEnvVar home("HOME", c.home);
        // Left uninitialized, so the last case passes only if the call itself writes the empty
        // path.
        char16_t path[ENV_MAX_PATH];
        InstallGetUserDataPath(path, ENV_MAX_PATH);
        EXPECT_EQ(TestSlashes(path), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
