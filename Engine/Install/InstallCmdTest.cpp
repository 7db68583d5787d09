/*
 * Checks the command list against a log of calls, and the file commands against real files in a
 * temporary home. CInstallTestCmd writes each Do, Undo and deletion into a shared log,
 * InstallTestFill turns a table of specs into a list, and InstallTestActions separates the
 * deletions from the actions. The list tests compare the remaining order of actions exactly. The
 * file tests call Do and Undo directly, without a list, and then look at what is on disk.
 */
#include "Engine/Install/InstallCmd.h"

#include "Engine/Install/InstallTestHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what is done, undone and deleted, as "do A", "undo A", "delete A".
class CInstallTestCmd : public CInstallCmd {
public:
    // The log is borrowed and is written to even by the destructor, so it must outlive the
    // command.
    CInstallTestCmd(uint32_t flags, bool succeeds, std::string name, std::vector<std::string>* log)
        : CInstallCmd(flags), m_succeeds(succeeds), m_name(std::move(name)), m_log(log) {}
    ~CInstallTestCmd() override { m_log->push_back("delete " + m_name); }
    bool Do() override {
        m_log->push_back("do " + m_name);
        return m_succeeds;
    }
    void Undo() override { m_log->push_back("undo " + m_name); }

private:
    bool m_succeeds;
    std::string m_name;
    std::vector<std::string>* m_log;
};

struct InstallTestCmdSpec {
    uint32_t flags;
    bool succeeds;
    const char* name;
};

void InstallTestFill(CInstallList* list, const std::vector<InstallTestCmdSpec>& specs,
                     std::vector<std::string>* log) {
    // The list owns the new commands, and inserting at the tail keeps the table's order as the
    // order of the run.
    for (const InstallTestCmdSpec& spec : specs)
        list->InsertTail(new CInstallTestCmd(spec.flags, spec.succeeds, spec.name, log));
}

// The log without its deletions, which must cover every command once.
std::vector<std::string> InstallTestActions(const std::vector<std::string>& log, size_t commands) {
    std::vector<std::string> actions;
    size_t deleted = 0;
    for (const std::string& line : log) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        if (line.rfind("delete ", 0) == 0)
            ++deleted;
        else
            actions.push_back(line);
    }
    // Counts deletions without checking their order: too few would mean a leak, too many a double
    // deletion.
    EXPECT_EQ(deleted, commands);
    return actions;
}

constexpr uint32_t M = INSTALL_CMD_MACHINE;
constexpr uint32_t U = INSTALL_CMD_USER;
constexpr uint32_t O = INSTALL_CMD_OPTIONAL;

TEST(InstallExecuteTest, RunsForwardChoosesAnAlternativeAndUndoesNewestFirst) {
    struct Case {
        const char* what;
        std::vector<InstallTestCmdSpec> commands;
        bool succeeds;
        std::vector<std::string> actions;
    };
    // In the first case m1 fails while nothing is decided, so decided becomes 2 (user): u1 and u2
    // run and m2 is skipped. In the fourth, x fails with the same decision, so the way back undoes
    // x and u1 but passes over m2 and m1, although m1 was tried.
    const Case cases[] = {
        {"machine fails: the user twin runs, later machine commands are skipped",
         {{0, true, "dir"}, {M, false, "m1"}, {U, true, "u1"}, {M, true, "m2"}, {U, true, "u2"}},
         true,
         {"do dir", "do m1", "do u1", "do u2"}},
        {"machine succeeds: user commands are skipped",
         {{M, true, "m1"}, {U, true, "u1"}, {M, true, "m2"}},
         true,
         {"do m1", "do m2"}},
        {"a plain failure undoes itself and everything before, newest first",
         {{0, true, "a"}, {U, true, "b"}, {0, false, "c"}, {0, true, "d"}},
         false,
         {"do a", "do b", "do c", "undo c", "undo b", "undo a"}},
        {"the undo after a failure skips the other alternative",
         {{M, false, "m1"}, {U, true, "u1"}, {M, true, "m2"}, {0, false, "x"}},
         false,
         {"do m1", "do u1", "do x", "undo x", "undo u1"}},
        {"an optional failure goes on",
         {{O, false, "opt"}, {0, true, "a"}},
         true,
         {"do opt", "do a"}},
        {"a failure of the decided alternative stops the run",
         {{U, true, "u1"}, {U, false, "u2"}},
         false,
         {"do u1", "do u2", "undo u2", "undo u1"}},
    };
    for (const Case& c : cases) {
        // Declared before the list, so it is destroyed after it and can still take the lines of
        // commands deleted by the list's destructor.
        std::vector<std::string> log;
        CInstallList list;
        InstallTestFill(&list, c.commands, &log);
        EXPECT_EQ(InstallExecute(&list), c.succeeds) << c.what;
        EXPECT_TRUE(list.IsEmpty()) << c.what;
        EXPECT_EQ(InstallTestActions(log, c.commands.size()), c.actions) << c.what;
    }
}

TEST(InstallExecuteTest, UndoSkipsTheOtherAlternativeAndStartsAtTheGivenCommand) {
    struct Case {
        uint32_t alternative;
        std::vector<std::string> actions;
    };
    // With 0 no alternative is excluded, so both m and u are undone.
    const Case cases[] = {
        {U, {"undo b", "undo u", "undo a"}},
        {M, {"undo b", "undo m", "undo a"}},
        {0, {"undo b", "undo u", "undo m", "undo a"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        CInstallList list;
        InstallTestFill(&list, {{0, true, "a"}, {M, true, "m"}, {U, true, "u"}, {0, true, "b"},
                                {0, true, "after"}},
                        &log);
        // The command before the tail is "b", so "after" must never show up as undone, yet it
        // counts among the five deletions.
        InstallUndo(list.Prev(list.Tail()), &list, c.alternative);
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(InstallTestActions(log, 5), c.actions) << c.alternative;
    }
}

TEST(InstallCmdTest, FoldersAreMadeWholeAndRemovedWithTheirEmptyParentsOnly) {
    CInstallTestHome home;
    namespace fs = std::filesystem;
    fs::create_directories(home / "keep");
    // The file keeps "keep" from being empty, which is where the removal of parents has to stop.
    LaunchTestWrite(home / "keep/file", "x");
    const std::u16string deep = LaunchTestWide((home / "keep/a/b/c").string());
    CInstallDir dir(0, deep.c_str());
    ASSERT_TRUE(dir.Do());
    EXPECT_TRUE(fs::is_directory(home / "keep/a/b/c"));
    // Folders made on the way belong to the user alone (0700).
    EXPECT_EQ(fs::status(home / "keep/a").permissions() & fs::perms::all, fs::perms::owner_all);
    dir.Undo();
    EXPECT_FALSE(fs::exists(home / "keep/a"));
    EXPECT_TRUE(fs::exists(home / "keep/file"));

    // The first undo removed this path, so Do has to make it again, and this time the undo must
    // leave it standing.
    CInstallLinkDir shared(0, deep.c_str());
    ASSERT_TRUE(shared.Do());
    shared.Undo();
    EXPECT_TRUE(fs::is_directory(home / "keep/a/b/c"));
}

TEST(InstallCmdTest, FilesAreWrittenForTheUserAndDeletedByTheirUndo) {
    CInstallTestHome home;
    namespace fs = std::filesystem;
    const std::string exeBytes = "new executable";
    const std::u16string exe = LaunchTestWide((home / "Kx2").string());
    const std::u16string entry = LaunchTestWide((home / "sub/entry").string());
    // The old content is longer than the new 14 bytes, so a write that failed to shorten the file
    // would leave a visible tail.
    LaunchTestWrite(home / "Kx2", "an older and longer executable", 0755);
    CInstallWriteFile write(0, exeBytes.data(), uint32_t(exeBytes.size()), exe.c_str());
    CInstallCreateFile create(0, "text", 4, entry.c_str());
    ASSERT_TRUE(write.Do());
    // "sub" does not exist yet, so this also shows that the missing folder is made, with mode 0700
    // as checked below.
    ASSERT_TRUE(create.Do());
    EXPECT_EQ(LaunchTestRead(home / "Kx2"), exeBytes);
    EXPECT_EQ(LaunchTestRead(home / "sub/entry"), "text");
    EXPECT_EQ(fs::status(home / "sub/entry").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(home / "sub").permissions() & fs::perms::all, fs::perms::owner_all);
    write.Undo();
    create.Undo();
    EXPECT_FALSE(fs::exists(home / "Kx2"));
    EXPECT_FALSE(fs::exists(home / "sub/entry"));

    // A file that cannot be made leaves nothing for its undo to delete.
    LaunchTestWrite(home / "blocker", "kept");
    // "blocker" is a regular file, so no entry can be made beneath it.
    const std::u16string blocked = LaunchTestWide((home / "blocker/entry").string());
    CInstallCreateFile failing(0, "text", 4, blocked.c_str());
    EXPECT_FALSE(failing.Do());
    // The failed Do has emptied the command's path, which makes this undo a no-op.
    failing.Undo();
    EXPECT_EQ(LaunchTestRead(home / "blocker"), "kept");
}

TEST(InstallCmdTest, MarkedFilesAreDeletedByNameNeverAsPatterns) {
    CInstallTestHome home;
    namespace fs = std::filesystem;
    for (const char* name : {"Kx2.dat", "Kx2?dat", "Kx2x.dat", "other.log"})
        LaunchTestWrite(home / name, "x");
    // Read as a pattern, "Kx2?dat" would match "Kx2.dat" too; as a plain name it matches just the
    // file with the question mark.
    const std::u16string pattern = LaunchTestWide((home / "Kx2?dat").string());
    CInstallMarkFile mark(0, pattern.c_str());
    EXPECT_TRUE(mark.Do());
    mark.Undo();
    EXPECT_FALSE(fs::exists(home / "Kx2?dat"));
    for (const char* name : {"Kx2.dat", "Kx2x.dat", "other.log"})
        EXPECT_TRUE(fs::exists(home / name)) << name;
}

}  // namespace
