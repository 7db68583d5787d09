// Confined whole-file reads against real symbolic links in a temporary
// folder: what a path leads to counts, not its text.

#include "Core/Platform/Posix/PosixFileTestSupport.h"

#include <sys/stat.h>

namespace {

// An empty array becomes an empty string, which is what the cases that read nothing expect.
std::string FileConfinedTestText(const TFArray<uint8_t>& data) {
    return std::string(data.begin(), data.end());
}

}  // namespace

// The tree is built once and the reads do not change it, so the order of the cases does not
// matter.
TEST(FileReadConfined, WhatAPathLeadsToMustLieInsideTheFolder) {
    CFileTestFolder root;
    CFileTestFolder outside;
    std::filesystem::create_directory(root.Path("sub"));
    root.Write("inside.txt", "inside");
    root.Write("sub/deep.txt", "deep");
    outside.Write("secret.txt", "secret");
    // The folder part of this path is the root itself and passes; the refusal comes from the check
    // on the opened file.
    std::filesystem::create_symlink(outside.Path("secret.txt"), root.Path("escape.txt"));
    std::filesystem::create_symlink("inside.txt", root.Path("alias.txt"));
    // The target is relative to sub, so it resolves to inside.txt in the root although the link's
    // text climbs.
    std::filesystem::create_symlink("../inside.txt", root.Path("sub/up.txt"));
    // The folder part resolves outside and is refused before the file is opened, so
    // out/missing.txt counts as outside while missing.txt is merely not read.
    std::filesystem::create_directory_symlink(outside.Path(""), root.Path("out"));
    std::filesystem::create_directory_symlink("sub", root.Path("inner"));
    // Lets out/back/inside.txt leave the folder and return: its folder part resolves to the root
    // itself, which is allowed for a parent.
    std::filesystem::create_directory_symlink(root.Path(""), outside.Path("back"));
    // Used as the folder argument: the root's location is resolved too, so a link may name the
    // folder.
    std::filesystem::create_directory_symlink(root.Path(""), outside.Path("data"));
    std::filesystem::create_symlink("nowhere.txt", root.Path("dangling.txt"));
    // The non-blocking open returns without a writer, and the check for a regular file then
    // refuses the pipe; a blocking open would hang the test.
    ASSERT_EQ(mkfifo(root.Path("pipe").c_str(), 0600), 0);

    struct Case {
        std::u16string folder;
        std::u16string path;
        unsigned result;
        std::string contents;
    };
    const std::u16string inRoot = FileTestWide(root.Path(""));
    // The absolute path names a file that does lie inside, so it must be refused by its text.
    // "sub" opens but is no regular file, and "sub/" leaves an empty name after the slash.
    const Case cases[] = {
        {inRoot, u"inside.txt", FILE_CONFINED_READ, "inside"},
        {inRoot, u"sub/deep.txt", FILE_CONFINED_READ, "deep"},
        {inRoot, u"sub\\deep.txt", FILE_CONFINED_READ, "deep"},
        {inRoot, u"alias.txt", FILE_CONFINED_READ, "inside"},
        {inRoot, u"sub/up.txt", FILE_CONFINED_READ, "inside"},
        {inRoot, u"inner/deep.txt", FILE_CONFINED_READ, "deep"},
        {inRoot, u"out/back/inside.txt", FILE_CONFINED_READ, "inside"},
        {outside.Wide("data"), u"inside.txt", FILE_CONFINED_READ, "inside"},
        {inRoot, u"escape.txt", FILE_CONFINED_OUTSIDE, ""},
        {inRoot, u"out/secret.txt", FILE_CONFINED_OUTSIDE, ""},
        {inRoot, u"out/missing.txt", FILE_CONFINED_OUTSIDE, ""},
        {outside.Wide("data"), u"out/secret.txt", FILE_CONFINED_OUTSIDE, ""},
        {inRoot, u"../secret.txt", FILE_CONFINED_OUTSIDE, ""},
        {inRoot, FileTestWide(root.Path("inside.txt")), FILE_CONFINED_OUTSIDE, ""},
        {inRoot, u"C:inside.txt", FILE_CONFINED_OUTSIDE, ""},
        {inRoot, u"", FILE_CONFINED_OUTSIDE, ""},
        {inRoot, u"missing.txt", FILE_CONFINED_NOT_READ, ""},
        {inRoot, u"dangling.txt", FILE_CONFINED_NOT_READ, ""},
        {inRoot, u"sub", FILE_CONFINED_NOT_READ, ""},
        {inRoot, u"sub/", FILE_CONFINED_NOT_READ, ""},
        {inRoot, u"pipe", FILE_CONFINED_NOT_READ, ""},  // never waited on
        {FileTestWide(root.Path("missing")), u"inside.txt", FILE_CONFINED_NOT_READ, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder.begin(), c.folder.end()) + " " +
                     std::string(c.path.begin(), c.path.end()));
        TFArray<uint8_t> data;
        data.Push(7);  // what a failed read leaves is empty
        // The counter is shared by the whole process, so the change is compared and not the total.
        const uint32_t reads = FileConfinedReads();
        EXPECT_EQ(FileReadConfined(c.folder.c_str(), c.path.c_str(), &data), c.result);
        EXPECT_EQ(FileConfinedTestText(data), c.contents);
        EXPECT_EQ(FileConfinedReads(), reads + (c.result == FILE_CONFINED_READ));
    }
    TFArray<uint8_t> data;
    EXPECT_EQ(FileReadConfined(nullptr, u"inside.txt", &data), FILE_CONFINED_NOT_READ);
    // The path is checked before the folder, so a null path counts as outside.
    EXPECT_EQ(FileReadConfined(inRoot.c_str(), nullptr, &data), FILE_CONFINED_OUTSIDE);
}

// The descriptor that was checked is the one read: a link changed to lead
// outside after a read is refused at the next, and the file read is the one
// the path led to when it was opened, however large.
TEST(FileReadConfined, ReadsTheWholeFileThatWasOpened) {
    CFileTestFolder root;
    CFileTestFolder outside;
    // More than three blocks of 65536 bytes (196608), so the buffer must grow across several
    // reads.
    std::string large(200000, 'x');
    // The pattern repeats every 182 bytes, which does not divide the block size, so swapped blocks
    // would show.
    for (size_t i = 0; i < large.size(); i += 7)
        large[i] = char('a' + i % 26);
    root.Write("large.txt", large);
    root.Write("empty.txt", "");
    outside.Write("secret.txt", "secret");
    std::filesystem::create_symlink("large.txt", root.Path("link.txt"));
    const std::u16string folder = FileTestWide(root.Path(""));
    TFArray<uint8_t> data;
    ASSERT_EQ(FileReadConfined(folder.c_str(), u"link.txt", &data), FILE_CONFINED_READ);
    EXPECT_EQ(FileConfinedTestText(data), large);
    // The array still holds the large contents here; an empty file must succeed and clear them.
    ASSERT_EQ(FileReadConfined(folder.c_str(), u"empty.txt", &data), FILE_CONFINED_READ);
    EXPECT_EQ(data.Count(), 0u);
    // Creating a link fails while its name exists, so the old one goes first.
    std::filesystem::remove(root.Path("link.txt"));
    std::filesystem::create_symlink(outside.Path("secret.txt"), root.Path("link.txt"));
    EXPECT_EQ(FileReadConfined(folder.c_str(), u"link.txt", &data), FILE_CONFINED_OUTSIDE);
    EXPECT_EQ(data.Count(), 0u);
}
