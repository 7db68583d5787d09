// The description's tool file lines and chunk "tlfs" read back by the tool
// file system: names, times and bytes.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"

#include "Engine/Map/ToolFs/ToolFsManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MapPackToolFsParse, NamesTheFaultOfABadToolFileLine) {
    const std::string shape = "toolfile is a name, a file time and the file's text";
    // "soon" is refused because a time must begin with a digit. The last case has two well-formed
    // lines whose names differ only in case, so the clash is found on the second.
    const MapPackTestFaultCase cases[] = {
        {"toolfile\n", shape},
        {"toolfile notes.txt\n", shape},
        {"toolfile notes.txt soon\n", shape},
        {"toolfile a.txt 1 x\ntoolfile A.TXT 2 y\n", "a tool file's name is its own"},
    };
    MapPackTestExpectFaults("type mapr\n", cases);
}

TEST(MapPackToolFsWrite, TheToolFileSystemReadsTheFilesBack) {
    MapPackTestFile file = MapPackTestOpen(MapPackTestParse("type mapr\n"
                                                            "toolfile Tools/Notes.txt 0x01d9000012345678 hello tools\n"
                                                            "toolfile empty.bin 42\n"));
    // MapPackTestOpen reports its fault without ending the test, so this stops a null file from
    // reaching Load.
    ASSERT_TRUE(file);
    CToolFsManager fs;
    fs.Load(file.get());
    ASSERT_EQ(fs.FileCount(), 2u);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    // Asked for in lower case although stored as Tools/Notes.txt: look-up ignores case.
    ASSERT_EQ(fs.Read(u"tools/notes.txt", &data, &size), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "hello tools");
    EXPECT_EQ(fs.GetTime(u"Tools/Notes.txt"), 0x01d9000012345678ull);
    // An empty file still counts as found, so Read gives 1 and only the size is zero.
    ASSERT_EQ(fs.Read(u"empty.bin", &data, &size), 1u);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(fs.GetTime(u"empty.bin"), 42u);
}

}  // namespace
