/*
 * Checks that names differing only in case share one pointer, that other names get copies of their
 * own, and that this holds when several threads add the same names at once. The table outlives
 * each test, so a name already used elsewhere in the process could bring back another spelling;
 * the names here therefore carry their own prefix.
 */
#include "Engine/Map/Structure/FileNameTable.h"

#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <thread>
#include <vector>

namespace {

// The table lives for the process: each test uses names of its own.
struct FileNameTableTestCase {
    const char* first;  // the spelling stored
    // Spellings that must give the very same pointer as first.
    std::vector<const char*> same;
    // Near misses that must get their own copy: longer, shorter, with a trailing space, or with
    // backslashes, which do not match forward slashes.
    std::vector<const char*> other;
};

const FileNameTableTestCase FILE_NAME_TABLE_TEST_CASES[] = {
    {"FntTest/Cliff/Rock.amat", {"fnttest/cliff/rock.amat", "FNTTEST/CLIFF/ROCK.AMAT", "FntTest/CLiff/RoCk.aMaT"},
     {"FntTest/Cliff/Rock.amat2", "FntTest/Cliff/Rock.ama", "FntTest\\Cliff\\Rock.amat", "FntTest/Cliff/Rocks.amat"}},
    {"FNTTEST/GRASS.DDS", {"fnttest/grass.dds"}, {"FntTest/Grass.dds ", "FntTest/Grass.tga"}},
    {"", {}, {" "}},
};

TEST(FileNameTableTest, OneSharedCopyPerNameWithoutRegardToCase) {
    for (const FileNameTableTestCase& c : FILE_NAME_TABLE_TEST_CASES) {
        SCOPED_TRACE(c.first);
        std::u16string first = TestWiden(c.first);
        const char16_t* shared = FileNameTableIntern(first.c_str());
        ASSERT_NE(shared, nullptr);
        EXPECT_NE(shared, first.c_str());
        // The copy is the table's own: changing the caller's text leaves it.
        const std::u16string original = first;
        // The same length lets the text be overwritten in the buffer it already has, where a table
        // that kept the caller's pointer would show the x's.
        first.assign(first.size(), u'x');
        EXPECT_EQ(std::u16string(shared), original);
        for (const char* name : c.same) {
            const std::u16string text = TestWiden(name);
            EXPECT_EQ(FileNameTableIntern(text.c_str()), shared) << name;
        }
        for (const char* name : c.other) {
            const std::u16string text = TestWiden(name);
            const char16_t* interned = FileNameTableIntern(text.c_str());
            EXPECT_NE(interned, shared) << name;
            // The text comes back exactly as given, so no case of this table may hold the same
            // name in another spelling.
            EXPECT_EQ(std::u16string(interned), text) << name;
        }
        // The first spelling is the one shared.
        EXPECT_EQ(std::u16string(FileNameTableIntern(original.c_str())), original);
    }
}

TEST(FileNameTableTest, NullGivesNull) {
    EXPECT_EQ(FileNameTableIntern(nullptr), nullptr);
}

// Threads adding the same new names at once, each in its own spelling, all
// get one copy per name.
TEST(FileNameTableTest, ThreadsShareOneCopyPerName) {
    constexpr unsigned THREADS = 8;
    constexpr unsigned NAMES = 2000;
    // Sized before the threads start: each one appends only to its own inner vector, so the
    // results need no lock.
    std::vector<std::vector<const char16_t*>> results(THREADS);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < THREADS; ++t) {
        threads.emplace_back([t, &results] {
            for (unsigned i = 0; i < NAMES; ++i) {
                std::string name = "fnttest/threads/tex" + std::to_string(i) + ".dds";
                // An odd thread upper-cases the character at its own index: thread 1 asks for
                // "fNttest/...", while even threads keep the lower-case name.
                if (t & 1)
                    name[t % name.size()] = char(std::toupper(static_cast<unsigned char>(name[t % name.size()])));
                const std::u16string text = TestWiden(name);
                results[t].push_back(FileNameTableIntern(text.c_str()));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (unsigned i = 0; i < NAMES; ++i) {
        ASSERT_NE(results[0][i], nullptr);
        // Whichever thread came first decides the spelling, so pointers are compared and not text.
        for (unsigned t = 1; t < THREADS; ++t)
            ASSERT_EQ(results[t][i], results[0][i]) << "thread " << t << " name " << i;
    }
}

}  // namespace
