/*
 * Tests configuration handling from the bytes on disk up to the callbacks that deliver a parsed
 * file. The first group decodes small files written to a temporary folder, the second looks up
 * numbers in configurations made from text, and the third watches real files and checks what
 * reaches a recording notify. Lookups depend on process-wide directory state and monitors on the
 * library's timer, so fixtures set these up before a test body and undo them after it. The last
 * test runs library start and shut-down in child processes, because that shut-down cannot be
 * undone.
 */
#include "Services/StsLib/StsConfig.h"
#include "Services/StsLib/StsConfigTestUtil.h"
#include "Services/StsLib/StsMain.h"
#include "Services/StsLib/StsTimer.h"

#include "Core/Platform/Common/Change.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/RapidXml/XParser.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// ---- Whole files as text ----

// A folder of its own for the test's files, removed at the end.
class CStsConfigTestFolder {
public:
    CStsConfigTestFolder() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // m_folder may be taken from pattern only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "kx-sts-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    ~CStsConfigTestFolder() { std::filesystem::remove_all(m_folder); }
    CStsConfigTestFolder(const CStsConfigTestFolder&) = delete;
    CStsConfigTestFolder& operator=(const CStsConfigTestFolder&) = delete;

    // Widens byte by byte without decoding UTF-8, so the temporary path and the names given here
    // have to be plain ASCII.
    std::u16string Path(const std::string& name) const {
        const std::string path = (m_folder / name).string();
        return std::u16string(path.begin(), path.end());
    }
    // Whole at once (written aside, then renamed), so that a watcher never
    // reads it half written.
    void Write(const std::string& name, const std::string& bytes) const {
        // The aside file lies in the same folder, which keeps the rename within one file system,
        // where it replaces an existing target in a single step.
        const std::filesystem::path aside = m_folder / (name + ".new");
        {
            // The inner block closes the stream before the rename; otherwise bytes still in its
            // buffer could reach the file after a watcher has opened it.
            std::ofstream out(aside, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        std::filesystem::rename(aside, m_folder / name);
    }

private:
    std::filesystem::path m_folder;
};

struct StsFileTextCase {
    const char* name;
    // A std::string rather than a C string, since UTF-16 input contains zero bytes.
    std::string bytes;
    std::u16string text;  // after the mark
};

TEST(StsFileText, DecodesEveryEncodingBehindAMark) {
    // The UTF-16 rows pass the length 6 explicitly because their zero bytes would otherwise end
    // the literal: FF FE 6B 00 3D 00 is the mark, 'k' and '='. The "7-bit" row has no mark, and
    // its byte E9 is dropped rather than decoded. The empty file still yields the mark alone, so
    // its count is 1.
    const StsFileTextCase cases[] = {
        {"utf8-mark", "\xEF\xBB\xBFk=\xC3\xA9", u"k=\u00E9"},
        {"utf16-le", std::string("\xFF\xFEk\0=\0", 6), u"k="},
        {"utf16-be", std::string("\xFE\xFF\0k\0=", 6), u"k="},
        {"7-bit", "a\xE9z", u"az"},
        {"empty", "", u""},
    };
    CStsConfigTestFolder folder;
    for (const StsFileTextCase& test : cases) {
        SCOPED_TRACE(test.name);
        folder.Write(test.name, test.bytes);
        char16_t* text = nullptr;
        unsigned chars = 0;
        ASSERT_TRUE(StsFileText(folder.Path(test.name).c_str(), &text, &chars, 64));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text[0], char16_t(0xFEFF));
        EXPECT_EQ(std::u16string(text + 1), test.text);
        EXPECT_EQ(chars, test.text.size() + 1);
        // The text is a block from the platform allocator that passes to the caller, so it goes
        // back through MemFree and not delete.
        MemFree(text);
    }
}

TEST(StsFileText, RefusesMissingAndOversizedFilesWithTheirReason) {
    CStsConfigTestFolder folder;
    // The limit of 64 is inclusive and counts bytes on disk: 65 bytes are refused, 64 are read and
    // come back as 65 characters with the mark in front.
    folder.Write("big.ini", std::string(65, 'x'));
    folder.Write("fits.ini", std::string(64, 'x'));
    const std::u16string missing = folder.Path("missing.ini");
    const std::u16string big = folder.Path("big.ini");
    CLogCatcher log;
    // Starting from values that are neither null nor 0 shows that a failed call clears both
    // outputs itself.
    char16_t* text = reinterpret_cast<char16_t*>(1);
    unsigned chars = 7;
    EXPECT_FALSE(StsFileText(missing.c_str(), &text, &chars, 64));
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(chars, 0u);
    EXPECT_FALSE(StsFileText(big.c_str(), &text, &chars, 64));
    EXPECT_EQ(text, nullptr);
    // The 2 is ENOENT. The oversized file reports no system error, because its size is compared
    // before a byte is read.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"StsFileText: read error, 2, {" + missing + u"}",
                                           u"StsFileText: file too large, {" + big + u"}"}));
    ASSERT_TRUE(StsFileText(folder.Path("fits.ini").c_str(), &text, &chars, 64));
    EXPECT_EQ(chars, 65u);
    MemFree(text);
}

// ---- The qualified lookup ----

class StsConfigLookupTest : public ::testing::Test {
protected:
    // This process is "App" in data centre "DC1" of network "Net".
    void SetUp() override {
        CStsTestDirectory::Load(u"[Datacenters]\ncenter = DC1, 1\n"
                                u"[Addresses]\nAddr = DC1, Net, 10.0.0.*\n",
                                u"[Systems]\nAddr = 10.0.0.5, App\n"
                                u"[Systems.App]\nServer = 6112, 1, app\n");
    }
    // 7 is the fallback and appears as no configured value, so a result of 7 means that nothing
    // applied. The temporary configuration lives until the end of the full expression, which is
    // long enough as the result is a plain number.
    static unsigned Lookup(const std::u16string& text, const char16_t* qualifier) {
        return StsConfigLookupNumber(StsTestConfig(text).get(), qualifier,
                                     u"DisableShutdownTimeout", 0, 7);
    }

    // As a member it is constructed before SetUp, so the process has its identity when Load
    // applies the sections; its destructor resets the directory for the next test.
    CStsTestDirectory m_directory{"App", 1, {"10.0.0.5"}};
};

TEST_F(StsConfigLookupTest, TheProcessStandsInItsOwnNetworkAndDataCentre) {
    EXPECT_EQ(StsTestOwnLocation(), u"Net/DC1");
}

TEST_F(StsConfigLookupTest, AQualifiedKeyAppliesToItsQualifierOnly) {
    const std::u16string text = u"[Network.*]\nDisableShutdownTimeout.App = 1\n";
    EXPECT_EQ(Lookup(text, u"App"), 1u);
    EXPECT_EQ(Lookup(text, u"Other"), 7u);
}

TEST_F(StsConfigLookupTest, AnOverrideInAnySectionWinsOverEveryQualifiedKey) {
    const char16_t* const sections[] = {u"Network.Net.DC1", u"Network.Net", u"Network.*.DC1",
                                        u"Network.*"};
    for (const char16_t* section : sections) {
        SCOPED_TRACE(std::string(section, section + std::char_traits<char16_t>::length(section)));
        // The qualified key sits in the narrowest section with 1 while the override says 0, so the
        // result 0 also shows that a zero override counts as a value. In the first round both
        // sections have the same name, and the key in the second one must still be found.
        const std::u16string text = u"[Network.Net.DC1]\nDisableShutdownTimeout.App = 1\n[" +
                                    std::u16string(section) +
                                    u"]\nDisableShutdownTimeout.Override = 0\n";
        EXPECT_EQ(Lookup(text, u"App"), 0u);
    }
}

struct StsConfigLookupCase {
    const char* name;
    std::u16string text;
    unsigned expected;
};

TEST_F(StsConfigLookupTest, NarrowerSectionsComeFirstAndTheQualifiedKeyBeforeThePlainOne) {
    // Several rows put the wider section first in the text, so the result cannot come from file
    // order. In "qualified before plain" the key for App stands in the widest section and still
    // beats the plain 5 in the narrowest: 0x10 is read as 16. An empty first item, as in ", 2",
    // gives the fallback and not the 2.
    const StsConfigLookupCase cases[] = {
        {"nothing", u"[Network.Net]\nOther = 1\n", 7},
        {"plain", u"[Network.*]\nDisableShutdownTimeout = 3\n", 3},
        {"network before any",
         u"[Network.*]\nDisableShutdownTimeout = 3\n[Network.Net]\nDisableShutdownTimeout = 4\n", 4},
        {"network and centre first",
         u"[Network.Net]\nDisableShutdownTimeout = 4\n"
         u"[Network.Net.DC1]\nDisableShutdownTimeout = 5\n",
         5},
        {"centre under any network before any",
         u"[Network.*]\nDisableShutdownTimeout = 3\n[Network.*.DC1]\nDisableShutdownTimeout = 6\n",
         6},
        {"qualified before plain",
         u"[Network.Net.DC1]\nDisableShutdownTimeout = 5\n"
         u"[Network.*]\nDisableShutdownTimeout.App = 0x10\n",
         16},
        {"another network", u"[Network.Other]\nDisableShutdownTimeout = 4\n", 7},
        {"empty item", u"[Network.*]\nDisableShutdownTimeout = , 2\n", 7},
    };
    for (const StsConfigLookupCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Lookup(test.text, u"App"), test.expected);
    }
}

// ---- File monitors ----

struct StsConfigTestDelivery {
    std::u16string value;  // of key "Value" in section "Main"; "<xml:root>" for XML
    // Name of the thread the callback ran on, taken inside the callback.
    std::string thread;
};

std::string StsConfigTestThreadName() {
    char16_t name[THREAD_NAME_CHARS];
    ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
    const std::u16string wide(name);
    return std::string(wide.begin(), wide.end());
}

// Records what a monitor reports, from whichever thread calls. Values are copied into strings, so
// the checks can run after the configuration or XML tree is gone.
class CStsConfigTestNotify : public IStsConfigNotify {
public:
    void OnConfigChanged(const CConfig* config) override {
        const char16_t* value = ConfigGetString(config, u"Main", u"Value", 0, u"<none>");
        m_deliveries.Add({value, StsConfigTestThreadName()});
    }
    void OnConfigXml(const RapidXml::IXElem* root) override {
        // A null root is how a missing XML file arrives, and it is recorded as "<xml:none>".
        const std::string name = root ? root->Name() : "none";
        m_deliveries.Add({u"<xml:" + std::u16string(name.begin(), name.end()) + u">",
                          StsConfigTestThreadName()});
    }
    void OnConfigMonitorClosed() override { m_closed.Add(true); }

    TTestRecorder<StsConfigTestDelivery> m_deliveries;
    TTestRecorder<bool> m_closed;
};

class StsConfigMonitorTest : public ::testing::Test {
protected:
    void SetUp() override { StsTimerStart(); }
    // Monitors close before the timer stops, the reverse of the order in which a test sets them
    // up. m_folder is destroyed after this, so the files outlast their monitors.
    void TearDown() override {
        StsConfigMonitorsClose();
        StsTimerStop();
    }

    CStsConfigTestFolder m_folder;
};

TEST_F(StsConfigMonitorTest, AChangedFileReachesEveryNotifyOnASocketPoolThread) {
    m_folder.Write("StServer.ini", "[Main]\nValue = one\n");
    const std::u16string path = m_folder.Path("StServer.ini");
    CStsConfigTestNotify first;
    CStsConfigTestNotify second;
    IStsConfigMonitor* firstMonitor = StsConfigWatchFile(path.c_str(), &first);
    // The current version has come before registration returns.
    ASSERT_EQ(first.m_deliveries.Records().size(), 1u);
    EXPECT_EQ(first.m_deliveries.Records()[0].value, u"one");
    IStsConfigMonitor* secondMonitor = StsConfigWatchFile(path.c_str(), &second);
    ASSERT_EQ(second.m_deliveries.Records().size(), 1u);

    m_folder.Write("StServer.ini", "[Main]\nValue = second\n");
    // Reloads arrive on another thread, so the test waits for the second record; record 0 is the
    // version delivered at registration and record 1 the reload.
    ASSERT_TRUE(first.m_deliveries.Wait(2));
    ASSERT_TRUE(second.m_deliveries.Wait(2));
    for (CStsConfigTestNotify* notify : {&first, &second}) {
        const StsConfigTestDelivery reload = notify->m_deliveries.Records()[1];
        EXPECT_EQ(reload.value, u"second");
        // rfind with position 0 can match only at the start, which makes this a prefix test that
        // leaves the rest of the thread's name open.
        EXPECT_EQ(reload.thread.rfind("ThreadPoolSocket", 0), 0u) << reload.thread;
    }

    delete firstMonitor;
    EXPECT_EQ(first.m_closed.Records().size(), 1u);
    // Refresh delivers the version again although the file has not changed, and has done so when
    // it returns, hence no wait. The first notify must stay at two records, as its monitor is
    // already deleted.
    secondMonitor->Refresh();
    ASSERT_EQ(second.m_deliveries.Records().size(), 3u);
    EXPECT_EQ(second.m_deliveries.Records()[2].value, u"second");
    StsConfigMonitorsClose();
    EXPECT_EQ(second.m_closed.Records().size(), 1u);
    EXPECT_EQ(first.m_deliveries.Records().size(), 2u);
}

TEST_F(StsConfigMonitorTest, AMissingFileIsEmptyAndAnUnreadableReloadKeepsTheVersion) {
    const std::u16string path = m_folder.Path("Network.ini");
    CStsConfigTestNotify notify;
    CLogCatcher log;
    // Declared after notify and log, so it is destroyed before them and its closing callback still
    // finds a live notify.
    std::unique_ptr<IStsConfigMonitor> monitor(StsConfigWatchFile(path.c_str(), &notify));
    ASSERT_EQ(notify.m_deliveries.Records().size(), 1u);
    EXPECT_EQ(notify.m_deliveries.Records()[0].value, u"<none>");
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"StsFileText: read error, 2, {" + path + u"}"});

    m_folder.Write("Network.ini", "[Main]\nValue = made\n");
    ASSERT_TRUE(notify.m_deliveries.Wait(2));
    EXPECT_EQ(notify.m_deliveries.Records()[1].value, u"made");
    std::filesystem::remove(std::string(path.begin(), path.end()));
    m_folder.Write("Network.ini", "[Main]\nValue = again\n");
    ASSERT_TRUE(notify.m_deliveries.Wait(3));
    // The removal brought no version of its own.
    EXPECT_EQ(notify.m_deliveries.Records()[2].value, u"again");
}

TEST_F(StsConfigMonitorTest, AnXmlFileDeliversItsRootAndNoneWhenMissing) {
    // The upper-case extension checks that XML files are recognised whatever the case of ".xml";
    // the UTF-8 mark before the root must not disturb the parser.
    m_folder.Write("there.XML", "\xEF\xBB\xBF<Settings><Port>6112</Port></Settings>");
    CStsConfigTestNotify there;
    CStsConfigTestNotify missing;
    CLogCatcher log;
    std::unique_ptr<IStsConfigMonitor> thereMonitor(
        StsConfigWatchFile(m_folder.Path("there.XML").c_str(), &there));
    std::unique_ptr<IStsConfigMonitor> missingMonitor(
        StsConfigWatchFile(m_folder.Path("missing.xml").c_str(), &missing));
    ASSERT_EQ(there.m_deliveries.Records().size(), 1u);
    EXPECT_EQ(there.m_deliveries.Records()[0].value, u"<xml:Settings>");
    ASSERT_EQ(missing.m_deliveries.Records().size(), 1u);
    EXPECT_EQ(missing.m_deliveries.Records()[0].value, u"<xml:none>");
}

struct StsConfigShutdownCase {
    const char* name;
    uint32_t mode;
    // The shut-down that belongs to the mode the library was started in.
    void (*shutdown)();
};

// The library's shut-down, in a fresh process (the platform's change monitor
// shut-down is for good), leaves no file change monitor behind: not the
// server modes' own files, nor a file watched in console mode whose holder
// has let go of it.
TEST(StsConfigMonitorDeathTest, LibraryShutdownLeavesNoFileChangeMonitor) {
    const StsConfigShutdownCase cases[] = {
        {"console", APPMODE_CONSOLE_APPLICATION, StsMainShutdownConsole},
        {"server without ports", APPMODE_SERVER_NO_PORTS, StsMainShutdown},
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The "threadsafe" style runs the test binary again for each child instead of only forking, so
    // the child does not inherit a copy of a process whose other threads are gone. The flag is
    // global, so the old value is put back below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const StsConfigShutdownCase& shutdownCase : cases) {
        // The assert catcher is created just before ChangeMonitorShutdown, so only asserts raised
        // by that call turn the exit code to 1. The inner block ends before _exit because _exit
        // runs no destructors, and the temporary folder would stay behind.
        EXPECT_EXIT(
            {
                bool clean;
                {
                    CStsConfigTestFolder folder;
                    folder.Write("Watched.ini", "[Main]\nValue = one\n");
                    StsMainInitialize(1, "StsConfigTest", 1, shutdownCase.mode, 0, nullptr);
                    StsMainStart();
                    CStsConfigTestNotify notify;
                    delete StsConfigWatchFile(folder.Path("Watched.ini").c_str(), &notify);
                    shutdownCase.shutdown();
                    CAssertCatcher asserts;
                    ChangeMonitorShutdown();
                    clean = asserts.Texts().empty();
                }
                _exit(clean ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << shutdownCase.name;
    }
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
