// The running servers' world: a character's deletion reaches the world
// description's file as it stands then, and a file it cannot read or
// write leaves both the file and the served world as they were.

#include "Apps/DemoServers/DemoWorldStore.h"

#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace {

// An account "demo" with the characters Alda and Bren.
DemoWorld DemoWorldStoreTestWorld() {
    DemoWorld world;
    std::string error;
    // The world starts empty, so setting a password creates the account as accounts[0], with Alda
    // as its first character. The next line depends on that index.
    EXPECT_TRUE(DemoWorldSetPassword(&world, "demo", "pass-word", u"Alda", &error)) << error;
    world.accounts[0].characters.push_back(DemoCharacterMake(u"Bren"));
    return world;
}

// Every file of the folder but the description, with its bytes.
std::map<std::string, std::vector<uint8_t>> DemoWorldStoreTestOthers(const std::string& path) {
    // A map sorts by file name, so two listings compare equal whatever order the directory
    // iterator gives them in.
    std::map<std::string, std::vector<uint8_t>> others;
    const std::filesystem::path file(path);
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        // The iterator builds its paths from the same parent path, so a plain comparison finds the
        // description itself. A subdirectory is recorded with empty bytes: its presence is
        // compared, its contents are not.
        if (entry.path() != file)
            others[entry.path().filename().string()] =
                entry.is_regular_file() ? TestReadFile(entry.path().string()) : std::vector<uint8_t>();
    }
    return others;
}

// Keeps the account's order, so the comparisons below check the order of the characters as well as
// their names.
std::vector<std::u16string> DemoWorldStoreTestNames(const DemoAccount& account) {
    std::vector<std::u16string> names;
    for (const DemoCharacter& character : account.characters)
        names.push_back(character.name);
    return names;
}

}  // namespace

// Each case writes a description, builds a store beside it, lets something happen to the file and
// then deletes one character of "demo". The answer, the served account, the file's bytes and the
// other files of the folder are compared afterwards.
TEST(DemoWorldStoreTest, ADeletionReachesTheFileAsItStandsOrChangesNothing) {
    using Names = std::vector<std::u16string>;
    const struct {
        const char* name;
        // What happens to the file after the servers read it.
        std::function<void(const std::string& path)> meanwhile;
        const char16_t* character;
        EDemoDelete result;
        Names served;  // the account's characters afterwards
        bool fileChanges;
        size_t accounts;  // in the changed file
        // Cases that leave this out use the short name. One case gives a name of 250 characters:
        // with the usual limit of 255 bytes for a file name, five bytes are left for whatever a
        // temporary name adds.
        std::string file = "world.txt";
    } cases[] = {
        {"a character of the account", [](const std::string&) {}, u"Alda", EDemoDelete::DELETED, Names{u"Bren"}, true, 1},
        {"an account added beside the servers stays",
         [](const std::string& path) {
             // Works on the file directly, as a separate tool would, so the store has no knowledge
             // of the account "other". A save that simply wrote out the served world would lose
             // that account, and the count of 2 would fail.
             DemoWorld world;
             std::string error;
             // A failing ASSERT inside a lambda leaves the lambda alone: the test is marked as
             // failed, but the case goes on from the call of meanwhile.
             ASSERT_TRUE(DemoWorldLoad(path, &world, &error)) << error;
             ASSERT_TRUE(DemoWorldSetPassword(&world, "other", "pass-word", u"Cato", &error)) << error;
             ASSERT_TRUE(DemoWorldSave(path, world, &error)) << error;
         },
         u"Bren", EDemoDelete::DELETED, Names{u"Alda"}, true, 2},
        {"one the file lost already",
         [](const std::string& path) {
             // Takes Alda out of the file while the store still serves her. The deletion then
             // answers DELETED and changes memory, but has nothing to change in the file, so its
             // bytes stay the same.
             DemoWorld world;
             std::string error;
             ASSERT_TRUE(DemoWorldLoad(path, &world, &error)) << error;
             ASSERT_TRUE(DemoWorldDeleteCharacter(&world, "demo", u"Alda"));
             ASSERT_TRUE(DemoWorldSave(path, world, &error)) << error;
         },
         u"Alda", EDemoDelete::DELETED, Names{u"Bren"}, false, 1},
        {"a name the account lacks", [](const std::string&) {}, u"alda", EDemoDelete::NO_SUCH_CHARACTER,
         Names{u"Alda", u"Bren"}, false, 1},
        {"a file that no longer reads",
         [](const std::string& path) { std::ofstream(path, std::ios::app) << "password = pass-word\n"; }, u"Alda",
         EDemoDelete::NOT_STORED, Names{u"Alda", u"Bren"}, false, 1},
        // Another write under way beside this one (--add-account's) has a
        // temporary file of its own, which this write leaves alone.
        {"another writer's temporary file stays as it was",
         [](const std::string& path) {
             // Occupies three names that a writer might pick without making sure they are free.
             // The last is a directory with the literal X pattern that mkstemp replaces, so a
             // write to the unreplaced name would fail.
             std::ofstream(path + ".new") << "[account half]\n";
             std::ofstream(path + ".tmp") << "[account written]\n";
             ASSERT_EQ(mkdir((path + ".XXXXXX").c_str(), 0700), 0);
         },
         u"Alda", EDemoDelete::DELETED, Names{u"Bren"}, true, 1},
        // The name of the file fits, a longer temporary name beside it does not.
        {"a file that cannot be written (its name leaves no room for a temporary one)", [](const std::string&) {},
         u"Alda", EDemoDelete::NOT_STORED, Names{u"Alda", u"Bren"}, false, 1, std::string(250, 'w')},
        {"a file that is gone", [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); }, u"Alda",
         EDemoDelete::NOT_STORED, Names{u"Alda", u"Bren"}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestFolder folder("kx-demo-store");
        ASSERT_TRUE(folder.Valid());
        const std::string path = folder.Path(c.file);
        std::string error;
        // The file and the store get two worlds built by separate calls. Their salts can differ,
        // which does no harm, because the checks below compare names and counts. The stream is a
        // temporary and closes at the end of the statement, so the text is complete before it is
        // read.
        ASSERT_TRUE(std::ofstream(path) << DemoWorldFormat(DemoWorldStoreTestWorld()));
        CDemoWorldStore store(DemoWorldStoreTestWorld(), path);
        // Runs after the store took its world and before the two snapshots, so the snapshots hold
        // the outside change and any later difference comes from the deletion.
        c.meanwhile(path);
        const std::vector<uint8_t> before = TestReadFile(path);
        const auto others = DemoWorldStoreTestOthers(path);

        std::string reason;
        EXPECT_EQ(store.DeleteCharacter("demo", c.character, &reason), c.result);
        DemoAccount account;
        // The account itself must still be found, even after a deletion or a refused one.
        ASSERT_TRUE(store.FindAccount("demo", &account));
        EXPECT_EQ(DemoWorldStoreTestNames(account), c.served);
        EXPECT_EQ(TestReadFile(path) != before, c.fileChanges);
        EXPECT_EQ(DemoWorldStoreTestOthers(path), others) << "no temporary file is left behind or written over";
        if (c.result == EDemoDelete::NOT_STORED) {
            EXPECT_NE(reason.find(path), std::string::npos) << reason;
        }
        // The remaining checks read the description back, which cannot work for the case that
        // removed it or the one that made it unreadable.
        if (!c.fileChanges)
            continue;
        DemoWorld stored;
        ASSERT_TRUE(DemoWorldLoad(path, &stored, &error)) << error;
        EXPECT_EQ(DemoWorldStoreTestNames(*stored.Find("demo")), c.served);
        EXPECT_EQ(stored.accounts.size(), c.accounts);
        // The word struct is needed because a function named stat exists too. The file was first
        // created by std::ofstream, whose mode follows the umask, so the 0600 expected below has
        // to come from a save. The mask 0777 strips the file type bits.
        struct stat info{};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "the description stays the owner's alone";
    }
}

TEST(DemoWorldStoreTest, AWorldWithoutAFileChangesInMemory) {
    // An empty path makes Store skip the load and the save and go straight to the change in
    // memory.
    CDemoWorldStore store(DemoWorldStoreTestWorld(), std::string());
    std::string reason;
    EXPECT_EQ(store.DeleteCharacter("demo", u"Alda", &reason), EDemoDelete::DELETED);
    // Repeating the deletion shows that the first one reached the served world. An unknown
    // account, in the next line, gives the same answer as an unknown character.
    EXPECT_EQ(store.DeleteCharacter("demo", u"Alda", &reason), EDemoDelete::NO_SUCH_CHARACTER);
    EXPECT_EQ(store.DeleteCharacter("nobody", u"Bren", &reason), EDemoDelete::NO_SUCH_CHARACTER);
    DemoAccount account;
    ASSERT_TRUE(store.FindAccount("demo", &account));
    EXPECT_EQ(DemoWorldStoreTestNames(account), std::vector<std::u16string>{u"Bren"});
    EXPECT_EQ(account.slots, 5u) << "the slots stay";
    EXPECT_FALSE(store.FindAccount("nobody", &account));
}

// An accepted agreement is recorded on the account, in the file too, and
// read back; an account the world lacks changes nothing.
TEST(DemoWorldStoreTest, AnAcceptedAgreementReachesTheFile) {
    CTestFolder folder("kx-demo-terms");
    ASSERT_TRUE(folder.Valid());
    const std::string path = folder.Path("world.txt");
    std::string error;
    DemoWorld world = DemoWorldStoreTestWorld();
    // Set to 0 first, so the 1 expected later can come only from AcceptTerms and not from a
    // default.
    world.accounts[0].terms = 0;
    ASSERT_TRUE(DemoWorldSave(path, world, &error)) << error;
    CDemoWorldStore store(world, path);
    std::string reason;
    // The unknown account is tried before the real one, so the checks below also show that the
    // refusal did not get in the way of the next change.
    EXPECT_FALSE(store.AcceptTerms("nobody", 1, &reason));
    ASSERT_TRUE(store.AcceptTerms("demo", 1, &reason)) << reason;
    DemoAccount account;
    ASSERT_TRUE(store.FindAccount("demo", &account));
    EXPECT_EQ(account.terms, 1u);
    DemoWorld stored;
    ASSERT_TRUE(DemoWorldLoad(path, &stored, &error)) << error;
    EXPECT_EQ(stored.accounts.at(0).terms, 1u);
    // The whole description is rewritten to record one number, so the characters are checked to
    // have come through it.
    EXPECT_EQ(DemoWorldStoreTestNames(stored.accounts.at(0)), (std::vector<std::u16string>{u"Alda", u"Bren"}));
}

