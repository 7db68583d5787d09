/*
 * Checks the path functions by running tables of literal paths through them and comparing the text
 * they write, with the C:, UNC and "/tmp" styles mixed in one table. Expected texts use "\" even
 * where the input has "/", so the conversion is checked along with the result. Separate tests
 * cover small buffers, where a "#" placed beforehand shows whether a character was written past
 * the given size, and misuse, where CAssertCatcher collects the texts of the failed assertions for
 * comparison. The helpers in the unnamed namespace run one function with a separate output or with
 * the path as its own output.
 */
#include "Core/Platform/Common/Path.h"

#include "Core/Common/CoreTypes.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using PathText = std::u16string;

// For failure messages only. Each UTF-16 unit is narrowed to one char, so paths outside ASCII
// would come out garbled.
std::string Narrow(const PathText& text) {
    return std::string(text.begin(), text.end());
}

// A path and its expected parts. An absent part is u"", not null, because PathSplit then writes an
// empty string.
struct SplitCase {
    const char16_t* path;
    const char16_t* drive;
    const char16_t* dir;
    const char16_t* fname;
    const char16_t* ext;
};

// "1:x" has no drive because a digit is no drive letter, so the colon stays in the name.
// "/tmp/.profile" has an empty name, since its last "." is also the first character of the name.
// SplitTable also joins the parts again, so a new row must survive that round trip.
const SplitCase SPLIT_CASES[] = {
    {u"\\\\srv\\share\\a.b.c", u"\\\\srv", u"\\share\\", u"a.b", u".c"},
    {u"C:/data/x.dat", u"C:", u"\\data\\", u"x", u".dat"},
    {u"dir.old\\file", u"", u"dir.old\\", u"file", u""},
    {u"C:name.txt", u"C:", u"", u"name", u".txt"},
    {u"//srv", u"\\\\srv", u"", u"", u""},
    {u"/tmp/.profile", u"", u"\\tmp\\", u"", u".profile"},
    {u"a/b/", u"", u"a\\b\\", u"", u""},
    {u"1:x", u"", u"", u"1:x", u""},
    {u"name", u"", u"", u"name", u""},
    {u"", u"", u"", u"", u""},
};

// The functions that take parts of one path, and the extension they add.
struct PartsCase {
    const char16_t* path;
    // With or without the leading "."; u"" adds nothing, so replacing then only removes the old
    // extension.
    const char16_t* ext;
    const char16_t* directory;
    const char16_t* removed;
    const char16_t* replaced;
    // Equals the path, with backslashes, when the path has an extension of its own.
    const char16_t* defaulted;
    const char16_t* fileName;
};

// The "." in "dir.old/file" belongs to the directory, so the file counts as having no extension
// and takes the default one. "/home/u/" has an empty file name and still gets ".cfg" appended.
const PartsCase PARTS_CASES[] = {
    {u"C:\\a\\b.txt", u"dat", u"C:\\a\\", u"C:\\a\\b", u"C:\\a\\b.dat", u"C:\\a\\b.txt", u"b.txt"},
    {u"b", u".dat", u"", u"b", u"b.dat", u"b.dat", u"b"},
    {u"//srv/x/y.tar.gz", u"z", u"\\\\srv\\x\\", u"\\\\srv\\x\\y.tar", u"\\\\srv\\x\\y.tar.z",
     u"\\\\srv\\x\\y.tar.gz", u"y.tar.gz"},
    {u"dir.old/file", u"e", u"dir.old\\", u"dir.old\\file", u"dir.old\\file.e", u"dir.old\\file.e",
     u"file"},
    {u"/home/u/", u"cfg", u"\\home\\u\\", u"\\home\\u\\", u"\\home\\u\\.cfg", u"\\home\\u\\.cfg",
     u""},
    {u"C:x.y", u"", u"C:", u"C:x", u"C:x", u"C:x.y", u"x.y"},
};

using FParts = void (*)(char16_t* dst, const char16_t* path, unsigned dstChars);

// Returns what function wrote, up to the first terminator. In place, the string is padded with
// NULs to 63 characters, which with its own terminator makes the 64 passed as the size. The
// c_str() in the return drops that padding, which would otherwise make the comparison fail. Paths
// must stay below 64 characters.
PathText Parts(FParts function, const PathText& path, bool inPlace) {
    char16_t dst[64];
    if (inPlace) {
        PathText copy = path;
        copy.resize(63);
        function(copy.data(), copy.data(), 64);
        return copy.c_str();
    }
    function(dst, path.c_str(), arrsize(dst));
    return dst;
}

using FExtension = void (*)(char16_t* dst, const char16_t* path, const char16_t* ext,
                            unsigned dstChars);

// As Parts, for the functions that also take an extension. In place, dst starts as a copy of path
// and serves as both input and output; ext always stays a separate string.
PathText Extension(FExtension function, const PathText& path, const char16_t* ext, bool inPlace) {
    PathText dst = inPlace ? path : PathText();
    dst.resize(63);
    function(dst.data(), inPlace ? dst.data() : path.c_str(), ext, 64);
    return dst.c_str();
}

}  // namespace

TEST(Path, SplitTable) {
    for (const SplitCase& test : SPLIT_CASES) {
        char16_t drive[PATH_PART_CHARS];
        char16_t dir[PATH_PART_CHARS];
        char16_t fname[PATH_PART_CHARS];
        char16_t ext[PATH_PART_CHARS];
        PathSplit(drive, test.path, dir, fname, ext);
        const std::string name = Narrow(test.path);
        EXPECT_EQ(PathText(drive), test.drive) << name;
        EXPECT_EQ(PathText(dir), test.dir) << name;
        EXPECT_EQ(PathText(fname), test.fname) << name;
        EXPECT_EQ(PathText(ext), test.ext) << name;
        // Making the parts again gives the path with backslashes.
        char16_t made[64];
        PathMake(drive, made, 64, dir, fname, ext);
        // The parts bring their own separators and ".", so PathMake has nothing to add, and only
        // the direction of the slashes may differ from the input.
        PathText expected = test.path;
        for (char16_t& ch : expected)
            ch = ch == u'/' ? u'\\' : ch;
        EXPECT_EQ(PathText(made), expected) << name;
    }
}

TEST(Path, SplitOutputsAreOptionalAndCut) {
    const PathText longName = u"d\\" + PathText(300, u'n') + u".e";
    char16_t fname[PATH_PART_CHARS + 8];
    // Fills the 8 extra characters too, so that a write past PATH_PART_CHARS would show.
    std::fill(std::begin(fname), std::end(fname), u'#');
    char16_t ext[PATH_PART_CHARS];
    PathSplit(nullptr, longName.c_str(), nullptr, fname, ext);
    // Of the 300 characters, 255 fit in front of the terminator. The extension is still found, so
    // cutting the name must not affect where the extension is looked for.
    EXPECT_EQ(PathText(fname), PathText(PATH_PART_CHARS - 1, u'n'));
    EXPECT_EQ(fname[PATH_PART_CHARS], u'#');
    EXPECT_EQ(PathText(ext), u".e");
}

TEST(Path, MakeTable) {
    struct MakeCase {
        const char16_t* drive;
        const char16_t* dir;
        const char16_t* fname;
        const char16_t* ext;
        const char16_t* expected;
    };
    // Null and empty parts give the same result. No separator is put between drive and directory,
    // so "C:" and "data" stay drive-relative. Only one leading separator of the name is dropped:
    // two in front of "x" leave one.
    const MakeCase cases[] = {
        {u"C:", u"data", u"x", u"dat", u"C:data\\x.dat"},
        {nullptr, u"C:/data", u"/x.dat", nullptr, u"C:\\data\\x.dat"},
        {u"\\\\srv", u"/share/", u"a", u".b", u"\\\\srv\\share\\a.b"},
        {nullptr, u"", u"\\\\x", u"", u"\\x"},
        {u"", nullptr, u"x", u"y", u"x.y"},
        {nullptr, nullptr, nullptr, nullptr, u""},
    };
    for (const MakeCase& test : cases) {
        char16_t path[64];
        PathMake(test.drive, path, arrsize(path), test.dir, test.fname, test.ext);
        EXPECT_EQ(PathText(path), test.expected);
    }
}

TEST(Path, MakeStopsAtTheBufferSize) {
    char16_t path[8];
    std::fill(std::begin(path), std::end(path), u'#');
    // Size 6 holds five characters and the terminator at index 5, so path[6] must keep its mark.
    // Size 1 leaves room for the terminator alone, and size 0 for nothing.
    PathMake(u"C:", path, 6, u"dir", u"name", u"ext");
    EXPECT_EQ(PathText(path), u"C:dir");
    EXPECT_EQ(path[6], u'#');
    PathMake(u"C:", path, 1, u"dir", nullptr, nullptr);
    EXPECT_EQ(PathText(path), u"");
    path[0] = u'#';
    PathMake(u"C:", path, 0, u"dir", nullptr, nullptr);
    EXPECT_EQ(path[0], u'#');
}

TEST(Path, MakeAssertions) {
    CAssertCatcher catcher;
    // Starts with text in it, so that the later check for an empty output proves it was cleared.
    char16_t path[32] = u"dir";
    PathMake(nullptr, nullptr, 32, u"d", u"f", u"e");
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"path"});
    catcher.Clear();
    // An input that is also the output leaves the output empty.
    PathMake(nullptr, path, arrsize(path), path, u"f", nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"path != dir"});
    EXPECT_EQ(PathText(path), u"");
    catcher.Clear();
    // This assertion does not stop the call: the path is still built, without a doubled separator.
    PathMake(u"C:\\", path, arrsize(path), u"d", u"f", nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!IsSlash(path[-1])"});
    EXPECT_EQ(PathText(path), u"C:\\d\\f");
    catcher.Clear();
    char16_t drive[PATH_PART_CHARS] = u"x";
    PathSplit(drive, drive, nullptr, nullptr, nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"path != drive"});
}

TEST(Path, CombineTable) {
    struct CombineCase {
        const char16_t* dir;
        const char16_t* fname;
        const char16_t* expected;
    };
    // An empty or null directory adds no separator, which keeps "b" relative, while a directory
    // without a name still ends in one. A name with a leading separator does not restart at the
    // root.
    const CombineCase cases[] = {
        {u"C:/data", u"/x.dat", u"C:\\data\\x.dat"},
        {u"a\\", u"b", u"a\\b"},
        {u"", u"b", u"b"},
        {nullptr, u"b", u"b"},
        {u"a", nullptr, u"a\\"},
        {u"/tmp", u"x/y", u"\\tmp\\x\\y"},
    };
    for (const CombineCase& test : cases) {
        char16_t dst[64];
        PathCombine(dst, test.dir, test.fname, arrsize(dst));
        EXPECT_EQ(PathText(dst), test.expected);
    }
}

TEST(Path, CombineReadsInputsThatAreTheOutput) {
    char16_t dst[32] = u"dir";
    PathCombine(dst, dst, u"f", arrsize(dst));
    EXPECT_EQ(PathText(dst), u"dir\\f");
    PathCombine(dst, u"top", dst, arrsize(dst));
    EXPECT_EQ(PathText(dst), u"top\\dir\\f");
    // A name that starts inside the output.
    char16_t both[32] = u"abc\0name";
    // The name starts at index 4, but the directory and its separator fill indices 0 to 10. The
    // name must therefore be read before the output is written, or it would be overwritten.
    PathCombine(both, u"longer/dir", both + 4, arrsize(both));
    EXPECT_EQ(PathText(both), u"longer\\dir\\name");
}

TEST(Path, CombineCutsAndAsserts) {
    char16_t dst[8];
    PathCombine(dst, u"abc", u"def", 5);
    EXPECT_EQ(PathText(dst), u"abc\\");
    CAssertCatcher catcher;
    dst[0] = u'#';
    PathCombine(dst, u"a", u"b", 0);
    PathCombine(nullptr, u"a", u"b", 8);
    // The texts stand in call order: size 0 first, then the null output.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"dstChars", "dst"}));
    EXPECT_EQ(dst[0], u'#');
}

TEST(Path, PartsTable) {
    for (const PartsCase& test : PARTS_CASES) {
        const std::string name = Narrow(test.path);
        // Both modes must give the same text, so a function that overwrites its input too early
        // fails here.
        for (const bool inPlace : {false, true}) {
            EXPECT_EQ(Parts(PathGetDirectory, test.path, inPlace), test.directory) << name;
            EXPECT_EQ(Parts(PathRemoveExtension, test.path, inPlace), test.removed) << name;
            EXPECT_EQ(Parts(PathGetFileName, test.path, inPlace), test.fileName) << name;
            EXPECT_EQ(Extension(PathReplaceExtension, test.path, test.ext, inPlace), test.replaced)
                << name;
            EXPECT_EQ(Extension(PathAddDefaultExtension, test.path, test.ext, inPlace),
                      test.defaulted)
                << name;
        }
    }
}

TEST(Path, PartsCutAndAssert) {
    char16_t dst[8];
    // Five characters fit, so the cut falls inside the name and nothing of the extension is left.
    PathReplaceExtension(dst, u"C:\\name", u"txt", 6);
    EXPECT_EQ(PathText(dst), u"C:\\na");
    // One catcher spans the five misuses below, and the list at the end expects exactly one text
    // from each, in call order. A call added here needs its text at the same position.
    CAssertCatcher catcher;
    PathGetDirectory(dst, nullptr, arrsize(dst));
    EXPECT_EQ(PathText(dst), u"");
    dst[0] = u'#';
    PathGetFileName(dst, u"a\\b", 0);
    EXPECT_EQ(dst[0], u'#');
    PathReplaceExtension(dst, u"a.b", dst, arrsize(dst));
    PathAddDefaultExtension(dst, u"a", nullptr, arrsize(dst));
    EXPECT_EQ(PathText(dst), u"");
    PathRemoveExtension(nullptr, u"a", 8);
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"path", "dstChars", "dst != ext", "ext", "dst"}));
}

TEST(Path, FindFileNameAndExtension) {
    struct FindCase {
        const char16_t* path;
        const char16_t* fileName;
        const char16_t* extension;
    };
    // The "." in the server name "\\a.b" starts no extension, because the whole prefix is skipped.
    // In "a/b:c.d.e" the ":" ends the directory part although there is no drive letter in front.
    const FindCase cases[] = {
        {u"dir.old\\file", u"file", u""},
        {u"C:name.txt", u"name.txt", u".txt"},
        {u"\\\\srv", u"", u""},
        {u"\\\\srv\\share", u"share", u""},
        {u"\\\\a.b", u"", u""},
        {u"a/b:c.d.e", u"c.d.e", u".e"},
        {u"x.", u"x.", u"."},
        {u"", u"", u""},
    };
    for (const FindCase& test : cases) {
        const char16_t* fileName = PathFindFileName(test.path);
        const char16_t* extension = PathFindExtension(test.path);
        EXPECT_EQ(PathText(fileName), test.fileName) << Narrow(test.path);
        EXPECT_EQ(PathText(extension), test.extension) << Narrow(test.path);
        // Both point into the path itself.
        EXPECT_EQ(fileName + PathText(fileName).size(), test.path + PathText(test.path).size());
        // With an empty extension this requires a pointer to the path's own terminator; a pointer
        // to some other empty string would fail.
        EXPECT_EQ(extension + PathText(extension).size(), test.path + PathText(test.path).size());
    }
    // A writable array selects the non-const overload, so the extension can be cut off through the
    // returned pointer.
    char16_t path[] = u"a\\b.c";
    *PathFindExtension(path) = 0;
    EXPECT_EQ(PathText(path), u"a\\b");
}

TEST(Path, IsRelativeTable) {
    struct RelativeCase {
        const char16_t* path;
        bool relative;
    };
    // A drive alone does not make a path absolute: "C:name" and a bare "\\srv" lack the separator
    // after it. "1:\x" has no valid drive and does not begin with a separator.
    const RelativeCase cases[] = {
        {u"\\name", false}, {u"/tmp/x", false}, {u"C:\\x", false},  {u"c:/x", false},
        {u"\\\\srv\\x", false}, {u"name", true}, {u"C:name", true}, {u"", true},
        {u"1:\\x", true},   {u"\\\\srv", true},
    };
    for (const RelativeCase& test : cases)
        EXPECT_EQ(PathIsRelative(test.path), test.relative) << Narrow(test.path);
}

TEST(Path, IsConfinedTable) {
    struct ConfinedCase {
        const char16_t* path;
        bool confined;
    };
    // ".." counts only as a whole component, so "..name" passes. "a/../b" is refused although it
    // would end up inside the folder, and "C:x" is refused although PathIsRelative calls it
    // relative.
    const ConfinedCase cases[] = {
        {u"textures/sky.dds", true}, {u"a\\b\\c", true}, {u"..name", true},  {u"a/./b", true},
        {u"a//b", true},             {u"a/b/", true},     {u"a/../b", false}, {u"..", false},
        {u"a\\..", false},           {u"../x", false},    {u"/etc/x", false}, {u"\\x", false},
        {u"\\\\srv\\x", false},        {u"C:\\x", false},   {u"C:x", false},    {u"", false},
    };
    for (const ConfinedCase& test : cases)
        EXPECT_EQ(PathIsConfined(test.path), test.confined) << Narrow(test.path);
    EXPECT_FALSE(PathIsConfined(nullptr));
}

TEST(Path, ResolveRelativeTable) {
    struct ResolveCase {
        const char16_t* base;
        const char16_t* relative;
        bool resolved;
        // Null when resolving fails; out must then be empty.
        const char16_t* expected;
    };
    // "C:\a" with "..\..\c" fails because the first ".." removes "a" and the second finds only the
    // root. The base follows the same rule, even with an empty relative path. The drive of "D:x"
    // is ignored and "x" lands under the base. A trailing separator is dropped, except the one
    // that is the root itself.
    const ResolveCase cases[] = {
        {u"C:\\a\\b", u"..\\c", true, u"C:\\a\\c"},
        {u"C:\\a", u"..\\..\\c", false, nullptr},
        {u"C:\\a", u"x?y", false, nullptr},
        {u"C:\\a", u"\\x", false, nullptr},
        {u"a\\b", u"c", false, nullptr},
        {u"C:a", u"c", false, nullptr},
        {u"C:\\a:b", u"c", false, nullptr},
        {u"C:\\..\\a", u"b", false, nullptr},
        {u"C:\\a\\..\\..", u"", false, nullptr},
        {u"\\\\srv\\share", u"./x/../y", true, u"\\\\srv\\share\\y"},
        {u"/home/u", u"a//b/./c/", true, u"\\home\\u\\a\\b\\c"},
        {u"C:\\", u"", true, u"C:\\"},
        {u"C:/a/*", u"b", true, u"C:\\a\\*\\b"},
        {u"c:\\a\\b", u"D:x", true, u"c:\\a\\b\\x"},
        {u"\\x\\y", u"..\\..", true, u"\\"},
    };
    for (const ResolveCase& test : cases) {
        // The mark makes a failing call that leaves out untouched show up, since u"" is expected
        // then.
        char16_t out[64] = u"#";
        const bool resolved = PathResolveRelative(out, test.base, test.relative, arrsize(out));
        const std::string name = Narrow(test.base) + " + " + Narrow(test.relative);
        EXPECT_EQ(resolved, test.resolved) << name;
        EXPECT_EQ(PathText(out), test.expected ? test.expected : u"") << name;
    }
}

TEST(Path, ResolveRelativeCutsToTheBuffer) {
    char16_t out[8];
    std::fill(std::begin(out), std::end(out), u'#');
    EXPECT_FALSE(PathResolveRelative(out, u"C:\\abc", u"def", 6));
    EXPECT_EQ(PathText(out), u"C:\\ab");
    EXPECT_EQ(out[6], u'#');
    // "C:\abc" needs six characters and a terminator, so 7 is the smallest size that succeeds.
    EXPECT_TRUE(PathResolveRelative(out, u"C:\\abc", u"", 7));
    EXPECT_EQ(PathText(out), u"C:\\abc");
    out[0] = u'#';
    EXPECT_FALSE(PathResolveRelative(out, u"C:\\abc", u"", 0));
    EXPECT_EQ(out[0], u'#');
}
