// The schema generator run on faulty schemas: each fault is one line naming
// the file and line, and nothing is written.

#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Writes each faulty schema to a file in a test folder, runs the generator on it as a shell
// command and compares everything it printed, exit status included, with the expected line. The
// cases share the folder and, for some, the token table put in front, so a new fault needs no more
// than a new row. A last run without arguments covers the usage text.
TEST(ContentSchemaTool, FaultsNameTheirLine) {
    CTestFolder folder("ContentSchemaTool");
    ASSERT_TRUE(folder.Valid());
    const std::string tool = KX_CONTENT_SCHEMA;
    const std::string tokens = "tokens Kind\n    A 0, B 1\nend\n";
    struct Case {
        const char* name;
        std::string schema;
        std::string error;
    } cases[] = {
        {"unknown kind", "def 1 ADef CADef\n    X numeric\nend\n", ":2: a field is \"Name kind ...\" with a known kind"},
        {"unknown table", "def 1 ADef CADef\n    X enum Missing\nend\n", ":2: X: unknown token table"},
        {"unknown record", "def 1 ADef CADef\n    X ref BDef\nend\n", ":2: X: ref names an unknown record"},
        {"type twice", "def 1 ADef CADef\nend\ndef 1 BDef CBDef\nend\n", ":3: content type 1 twice"},
        {"record twice", "sub A CA\nend\nsub A CB\nend\n", ":3: record A twice"},
        {"field twice", "sub A CA\n    X integer\n    X number\nend\n", ":3: field X twice"},
        {"bad token", "tokens Kind\n    A zero\nend\n", ":2: a token is \"Word value\": A zero"},
        {"tag no enumeration", "sub A CA\n    T integer\n    V variant T A\nend\n",
         ":3: V: a variant's tag is an enumeration field of the record"},
        {"alternative no token", tokens + "sub A CA\n    T enum Kind\n    V variant T C:A\nend\n",
         ":6: V: C is no token of the tag"},
        {"hand without file", "sub A CA\n    hand int GetX() const\nend\n", ":1: hand-written accessors need the hand file"},
        {"enum default", tokens + "sub A CA\n    T enum Kind = B\nend\n", ":5: T: an enumeration's default is a number"},
        {"missing end", "sub A CA\n    X integer\n", ":2: missing end"},
        {"base of no record", "sub A CA derives B\nend\n", ":1: A derives from B, which is no sub-record of its own"},
        {"base derived itself", "sub A CA\nend\nsub B CB derives A\nend\nsub C CC derives B\nend\n",
         ":5: C derives from B, which is no sub-record of its own"},
        {"base field without base", "sub A CA\n    X base\nend\n",
         ":1: a base field belongs to a record that derives from another"},
        {"type past the types", "def 118 ADef CADef\nend\n",
         ":1: a definition is \"def <content type 0..117> <Name> <Class>\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path("bad.schema");
        TestWriteFile(path, std::vector<uint8_t>(c.schema.begin(), c.schema.end()));
        // The redirect brings the error stream into the compared text and the echo adds the status
        // as a last line, so a second error line or another status fails the case too.
        EXPECT_EQ(TestCommandOutput(tool + " main " + folder.Path("") + " Out " + path + " 2>&1; echo exit $?"),
                  path + c.error + "\nexit 1\n");
        // Out is the base name passed to the tool above.
        EXPECT_FALSE(std::filesystem::exists(folder.Path("OutTables.cpp")));
    }
    // Wrong usage ends with status 2, a faulty schema with 1.
    EXPECT_EQ(TestCommandOutput(tool + " 2>&1; echo exit $?"),
              "usage: ContentSchema <main|test> <out folder> <base name> <schema file>...\nexit 2\n");
}

}  // namespace
