/*
 * Checks the progress arithmetic, the copy and repair dialogs, and the start-up copy of an
 * installed archive into the data folder. The dialog tests step a dialog and then read the raw
 * data of its controls by index, and one also reads pixels from a screenshot. The archive tests
 * lay out a test home with settings, a source archive and a data folder, run the copy and compare
 * the files left on disk. The dialogs are found through process-wide getters, so a dialog left
 * open by one test would be seen by the next.
 */
#include "Game/Main/ArchiveDialogs.h"

#include "Engine/Dialog/DialogTestBase.h"
#include "Engine/Install/InstallTestHome.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

namespace fs = std::filesystem;

// Indexes of the copy dialog's controls, in the order they are added.
enum : unsigned { COPY_TEST_SHADOW = 2, COPY_TEST_TEXT = 3, COPY_TEST_LINE = 4 };

// Reads a control's data as one 32-bit number. Data of another size gives 0, which no dialog test
// here expects, so a wrong control index fails the comparison instead of reading past the data.
uint32_t ArchiveDlgTestValue(CCtl* control) {
    uint32_t value = 0;
    if (control->GetDataSize() == sizeof(value))
        memcpy(&value, control->GetData(), sizeof(value));
    return value;
}

// Reads up to the first zero byte without looking at the data size, so the index must be that of a
// text control.
std::string ArchiveDlgTestText(CCtl* control) {
    return std::string(reinterpret_cast<const char*>(control->GetData()));
}

TEST(ArchiveDlgProgressTest, ScalesToTheLineAndCountsAZeroTotalAsDone) {
    struct Case {
        uint64_t done;
        uint64_t total;
        uint32_t value;
    };
    // Full scale is 4096: 3 of 4 gives 3 * 4096 / 4 = 3072. A total of 0 can't be divided by and
    // counts as full.
    const Case cases[] = {
        {0, 4, 0}, {1, 4, 1024}, {3, 4, 3072}, {4, 4, 4096}, {0, 0, 4096},
        {1ull << 40, 1ull << 41, 2048},  // beyond 32 bits, no overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveDlgProgress(c.done, c.total), c.value) << c.done << "/" << c.total;
}

class ArchiveDialogsTest : public CDialogTestBase {};

// Step takes the bytes added since the last call, not a running total: 250 and then 500 of 1000
// make 750, which is 75.00% and 3072 on the line.
TEST_F(ArchiveDialogsTest, CopyStepsMoveTheLineAndBothTextsUntilTheTotal) {
    CCopyDlg dialog(1000);
    ASSERT_TRUE(WaitShown(dialog));
    EXPECT_EQ(CCopyDlg::Get(), &dialog);
    EXPECT_EQ(ArchiveDlgTestText(dialog.GetControl(COPY_TEST_TEXT)), "Copying DAT file - 0.00%");
    struct Step {
        uint64_t bytes;
        bool more;
        uint32_t line;
        const char* text;
    };
    const Step steps[] = {
        {250, true, 1024, "Copying DAT file - 25.00%"},
        {500, true, 3072, "Copying DAT file - 75.00%"},
        {250, false, 4096, "Copying DAT file - 100.00%"},
    };
    for (const Step& step : steps) {
        // The answer is true while bytes are missing and turns false on the step that reaches the
        // total, so a copy loop can use it as its condition.
        EXPECT_EQ(dialog.Step(step.bytes), step.more) << step.text;
        EXPECT_EQ(ArchiveDlgTestValue(dialog.GetControl(COPY_TEST_LINE)), step.line);
        EXPECT_EQ(ArchiveDlgTestText(dialog.GetControl(COPY_TEST_TEXT)), step.text);
        // The shadow is a separate control with its own text, so an update that misses it would
        // leave the old percentage behind the new one.
        EXPECT_EQ(ArchiveDlgTestText(dialog.GetControl(COPY_TEST_SHADOW)), step.text);
    }
    EXPECT_EQ(dialog.GetCopied(), 1000u);
}

TEST_F(ArchiveDialogsTest, TheLineShowsTheCopiedShareOnTheScreen) {
    CCopyDlg dialog(4);
    ASSERT_TRUE(WaitShown(dialog));
    dialog.Step(2);
    WinFlush();
    const std::string shot = m_client.Screenshot(Native(dialog), 512, 360);
    ASSERT_EQ(shot.size(), 512u * 360 * 3);
    // Three bytes per pixel, packed with the first one highest. The casts through uint8_t keep
    // bytes above 127 from being sign-extended into the other colours.
    auto pixel = [&](unsigned x, unsigned y) {
        const size_t at = (y * 512 + x) * 3;
        return uint32_t(uint8_t(shot[at])) << 16 | uint32_t(uint8_t(shot[at + 1])) << 8 |
               uint8_t(shot[at + 2]);
    };
    // Half of the 324-pixel line from x 80.
    EXPECT_EQ(pixel(80, 331), 0x464646u);
    // 2 of 4 fills 162 pixels, x 80 to 241, so this is the last filled column. The next check
    // takes x 243, one column past the first unfilled one.
    EXPECT_EQ(pixel(241, 333), 0x464646u);
    EXPECT_NE(pixel(243, 331), 0x464646u);
}

// The texts and the line are set without waiting for the window to be shown, so the result can be
// read straight after the step.
TEST_F(ArchiveDialogsTest, AZeroTotalIsDoneAtOnce) {
    CCopyDlg dialog(0);
    EXPECT_FALSE(dialog.Step(0));
    EXPECT_EQ(ArchiveDlgTestValue(dialog.GetControl(COPY_TEST_LINE)), 4096u);
    EXPECT_STREQ(dialog.GetText(), "Copying DAT file - 100.00%");
}

TEST_F(ArchiveDialogsTest, ASecondCopyDialogIsAnAssertion) {
    CCopyDlg first(10);
    // Must exist before the second dialog, whose constructor raises the assertion; the test then
    // goes on and looks for its text.
    CAssertCatcher catcher;
    {
        CCopyDlg second(10);
        EXPECT_TRUE(catcher.Saw("!s_singleton"));
    }
    // The getter answers null once the second dialog is gone, although the first still lives until
    // the end of the test.
    EXPECT_EQ(CCopyDlg::Get(), nullptr);
}

// One function drives the whole life of the dialog: unequal numbers create or update it, equal
// ones close it, and equal ones with no dialog open create nothing.
TEST_F(ArchiveDialogsTest, RepairShowsWhileDoneDiffersAndClosesWhenDone) {
    RepairProgress(5, 5);
    EXPECT_EQ(RepairDlgGet(), nullptr);

    RepairProgress(1, 4);
    CDlg* dialog = RepairDlgGet();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitShown(*dialog));
    // Pattern, image, text, line.
    ASSERT_EQ(dialog->GetControlCount(), 4u);
    EXPECT_EQ(ArchiveDlgTestText(dialog->GetControl(2)), "Repairing data archive...");
    EXPECT_EQ(ArchiveDlgTestValue(dialog->GetControl(3)), 1024u);

    RepairProgress(3, 4);
    // The same pointer shows that a later call updates the open dialog instead of making a new
    // one.
    EXPECT_EQ(RepairDlgGet(), dialog);
    EXPECT_EQ(ArchiveDlgTestValue(dialog->GetControl(3)), 3072u);

    RepairProgress(4, 4);
    EXPECT_EQ(RepairDlgGet(), nullptr);
}

// An installed copy with its game data archive, and the archive path the
// start-up is about to open.
class ArchiveCopyTest : public CDialogTestBase {
protected:
    // The stored path is Games/Kx2 without an extension, while the archive lies beside it as
    // Games/Kx2.dat. A test that skips this call has no installed copy to find.
    void Install() {
        fs::create_directories(m_home.Settings().parent_path());
        LaunchTestWrite(m_home.Settings(),
                        "[Software\\Corvanth\\Vessari 2]\nPath=s:" + Installed("Kx2") + "\n");
    }
    std::string Installed(const std::string& name) const { return (m_home / "Games" / name).string(); }
    std::string Target() const { return (m_home / "Data/Kx2.dat").string(); }
    std::string Marker() const { return (m_home / "Data/Kx2.cop").string(); }
    void Copy(const std::string& archivePath) { CopyDatIfNeeded(TestWiden(archivePath).c_str()); }

    void SetUp() override {
        CDialogTestBase::SetUp();
        fs::create_directories(m_home / "Games");
        fs::create_directories(m_home / "Data");
        LaunchTestWrite(Installed("Kx2.dat"), m_source);
    }

    CInstallTestHome m_home;
    // 307205 bytes, an odd size, so a copy in blocks of any larger power of two ends with a
    // partial block.
    const std::string m_source = std::string(300 * 1024 + 5, 'd');
};

TEST_F(ArchiveCopyTest, AnInstalledArchiveIsCopiedOnceAndMarked) {
    Install();
    Copy(Target());
    // Compared inside EXPECT_TRUE so that a failure doesn't print two texts of 300 KB.
    EXPECT_TRUE(LaunchTestRead(Target()) == m_source);
    EXPECT_TRUE(fs::exists(Marker()));
    EXPECT_EQ(CCopyDlg::Get(), nullptr);

    // The next start finds the marker and copies nothing.
    LaunchTestWrite(Installed("Kx2.dat"), "newer");
    Copy(Target());
    EXPECT_TRUE(LaunchTestRead(Target()) == m_source);
}

TEST_F(ArchiveCopyTest, NothingIsCopiedOrMarkedWithoutSomethingToCopy) {
    struct Case {
        const char* name;
        bool installed;
        bool sourceExists;
        bool targetIsSource;
    };
    const Case cases[] = {
        {"not installed", false, true, false},
        {"no installed archive", true, false, false},
        {"the installed archive itself", true, true, true},
    };
    for (const Case& c : cases) {
        // Each round starts from the same state, without settings or target and with a full
        // source, because the round before may have written or removed them.
        fs::remove(m_home.Settings());
        fs::remove(Target());
        LaunchTestWrite(Installed("Kx2.dat"), m_source);
        if (c.installed)
            Install();
        if (!c.sourceExists)
            fs::remove(Installed("Kx2.dat"));
        const std::string target = c.targetIsSource ? Installed("Kx2.dat") : Target();
        Copy(target);
        EXPECT_FALSE(fs::exists(Target())) << c.name;
        EXPECT_FALSE(fs::exists(Marker())) << c.name;
        // When the target is the installed archive itself, a marker would land beside it in Games,
        // where Marker() doesn't look.
        EXPECT_FALSE(fs::exists(m_home / "Games/Kx2.cop")) << c.name;
        if (c.sourceExists) {
            // Opening the target for writing when it is also the source would empty it, so its
            // content is compared too.
            EXPECT_TRUE(LaunchTestRead(Installed("Kx2.dat")) == m_source) << c.name;
        }
    }
}

}  // namespace
