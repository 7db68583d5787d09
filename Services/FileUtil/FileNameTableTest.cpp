/*
 * Builds small table files in memory, loads them from a temporary share or straight from bytes,
 * and checks lookups, path resolution and refused loads. The fixture points the art root and the
 * table folder at a fresh temporary folder before each test and undoes both afterwards, because
 * the table, the folder and the cached root are process-wide state. Two tests patch the bytes of a
 * valid image by hand to make names overlap other data, which the image builder itself does not
 * produce.
 */
#include "Services/FileUtil/FileNameTable.h"

#include "Services/File3/File.h"
#include "Services/FileUtil/FileUtil.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct FileNameTableTestEntry {
    uint32_t id;
    std::u16string name;
};

// What stands for the art root in a stored name.
const std::u16string kFileNameTablePlaceholder(FILE_NAME_TABLE_ROOT_CHARS, u'X');

// Ids ascend, as the binary search requires. The third name has 14 characters, fewer than the
// placeholder's 32, so the load drops it. The first uses "/" and the last starts with a separator,
// to exercise the joining with the root.
const std::vector<FileNameTableTestEntry> kFileNameTableEntries = {
    {0x10, kFileNameTablePlaceholder + u"Maps/Tree.dds"},
    {0x20, kFileNameTablePlaceholder + u"Sounds/Wind.ogg"},
    {0x30, u"Short/Name.dds"},
    {0x40, kFileNameTablePlaceholder + u"\\Models\\Last.mdl"},
};

// A pack file of fileType; with the chunk "FNTC" of the entries when
// withChunk.
std::vector<uint8_t> FileNameTableTestImage(const std::vector<FileNameTableTestEntry>& entries,
                                            uint32_t fileType = FILE_NAME_TABLE_FILE_TYPE,
                                            bool withChunk = true) {
    // Root, entries and names all come from this heap, so it has to live until WriteChunk has read
    // them.
    NPackFile::CRecordHeap heap(1u << 20);
    auto* root = static_cast<FileIdTableData*>(heap.Alloc(sizeof(FileIdTableData)));
    auto* records = static_cast<FileIdEntry*>(heap.Alloc(unsigned(entries.size() * sizeof(FileIdEntry))));
    for (size_t i = 0; i < entries.size(); ++i) {
        records[i].id = entries[i].id;
        records[i].fileName.Set(heap.StrDup(entries[i].name.c_str()));
    }
    root->fileIdEntry.Set(records, uint32_t(entries.size()));
    IPackFile* packFile = PackFileCreateEmpty(fileType);
    if (withChunk) {
        EXPECT_TRUE(packFile->WriteChunk(FILE_NAME_TABLE_CHUNK, FILE_NAME_TABLE_CHUNK_VERSION,
                                         FileIdTableDataDef, root));
    }
    TFArray<uint8_t> bytes;
    packFile->Save(&bytes);
    packFile->Release();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Constructing a string from null is undefined, so a null name becomes a visible text that
// comparisons can expect.
std::u16string FileNameTableTestText(const char16_t* text) {
    return text ? std::u16string(text) : u"(null)";
}

// An art root and a share folder in a temporary folder; the table file is
// in the share, and the art root holds Maps/Tree.dds.
class FileNameTable : public ::testing::Test {
public:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array. The path
        // is kept short: 19 characters, plus "/art" and the trailing separator, make a root of 24,
        // within the limit of 32.
        char pattern[] = "/tmp/FileNameXXXXXX";
        m_temp = mkdtemp(pattern);
        std::filesystem::create_directories(m_temp / "art" / "Maps");
        std::filesystem::create_directories(m_temp / "share");
        std::ofstream(m_temp / "art" / "Maps" / "Tree.dds") << "tree";
        WriteTable(FileNameTableTestImage(kFileNameTableEntries));
        UseArtRoot((m_temp / "art").string());
        FileUtilSetNameTableFolder(TestWiden((m_temp / "share").string() + "/").c_str());
    }
    // Also called directly, between the cases of NothingIsLoadedWithoutATable, so it has to leave
    // everything ready for another SetUp.
    void TearDown() override {
        FileUtilUnloadNameTable();
        FileUtilSetNameTableFolder(nullptr);
        ArtRootReset();
        std::filesystem::remove_all(m_temp);
    }

    void WriteTable(const std::vector<uint8_t>& image) {
        std::ofstream(m_temp / "share" / "FileDb102_data.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    }
    void UseArtRoot(const std::string& folder) {
        setenv("ArtRoot2", folder.c_str(), 1);
        // ArtRootGet caches the root it read, so without this reset the new variable would go
        // unnoticed.
        ArtRootReset();
    }
    std::u16string Root() const { return ArtRootGet(); }

    std::filesystem::path m_temp;
    CTestEnvVar m_artRoot{"ArtRoot2"};
};

}  // namespace

TEST_F(FileNameTable, NamesComeFromTheShareWithTheArtRoot) {
    FileUtilLoadNameTable();
    ASSERT_TRUE(FileUtilHasNameTable());
    ASSERT_LE(Root().size(), size_t(FILE_NAME_TABLE_ROOT_CHARS));
    struct Case {
        uint32_t id;
        std::u16string name;
    };
    // The ids cover both ends of the binary search, the gaps between entries and the dropped name.
    // Expected names have "\" throughout, also where the stored one has "/", and a single
    // separator after the root.
    const Case cases[] = {
        {0x10, Root() + u"Maps\\Tree.dds"},  // the first
        {0x40, Root() + u"Models\\Last.mdl"},  // the last
        {0x20, Root() + u"Sounds\\Wind.ogg"},
        {0x30, u"(null)"},  // shorter than its placeholder
        {0x05, u"(null)"},  // below the first
        {0x15, u"(null)"},  // between two
        {0x41, u"(null)"},  // above the last
        {0, u"(null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.name, FileNameTableTestText(FileUtilFindName(c.id)));
    }
}

TEST_F(FileNameTable, ArchivePathsResolveToLocalFilesThatExist) {
    FileUtilLoadNameTable();
    char16_t named[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(0x10, named);
    // Resolves to the local name because SetUp created this one file; the file named for 0x20 is
    // not on disk.
    EXPECT_EQ(Root() + u"Maps\\Tree.dds", FileUtilResolvePath(named));

    char16_t missing[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(0x20, missing);
    char16_t unnamed[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(0x99, unnamed);
    const std::pair<const char*, const char16_t*> unchanged[] = {
        {"named file missing", missing}, {"unnamed id", unnamed},
        {"ordinary path", u"Maps/Tree.dds"}, {"empty", u""}, {"null", nullptr}};
    for (const auto& [what, path] : unchanged) {
        SCOPED_TRACE(what);
        // Both sides are pointers, so this checks that the caller's own pointer comes back, not
        // merely equal text.
        EXPECT_EQ(path, FileUtilResolvePath(path));
    }
}

TEST_F(FileNameTable, NothingIsLoadedWithoutATable) {
    struct Case {
        const char* what;
        void (*prepare)(FileNameTable* test);
    };
    // Each case spoils one thing in an otherwise working set-up. For the first, "/" and 31 letters
    // make 32 characters, and the trailing separator that the root gains makes 33, one more than
    // the placeholder.
    const Case cases[] = {
        {"an art root of 33 characters",
         [](FileNameTable* t) { t->UseArtRoot("/" + std::string(31, 'a')); }},
        {"no share", [](FileNameTable*) { FileUtilSetNameTableFolder(nullptr); }},
        {"another file type",
         [](FileNameTable* t) {
             t->WriteTable(FileNameTableTestImage(kFileNameTableEntries, PackFourcc('F', 'N', 'T', 'A')));
         }},
        {"no chunk",
         [](FileNameTable* t) {
             t->WriteTable(FileNameTableTestImage(kFileNameTableEntries, FILE_NAME_TABLE_FILE_TYPE, false));
         }},
        {"a table cut short",
         [](FileNameTable* t) {
             std::vector<uint8_t> image = FileNameTableTestImage(kFileNameTableEntries);
             image.resize(image.size() - 3);
             t->WriteTable(image);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(this);
        FileUtilLoadNameTable();
        EXPECT_FALSE(FileUtilHasNameTable());
        EXPECT_EQ(nullptr, FileUtilFindName(0x10));
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdPath(0x10, path);
        EXPECT_EQ(path, FileUtilResolvePath(path));
        // Gives the next case a fresh folder, table file and root. The SetUp after the last case
        // is matched by the TearDown that the test framework runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(FileNameTable, ALoadedTableStaysUntilUnloaded) {
    FileUtilLoadNameTable();
    ASSERT_TRUE(FileUtilHasNameTable());
    // Kept as a pointer: finding the same address after the second load shows that the table was
    // not rebuilt. It dangles after the unload and is not used from there on.
    const char16_t* name = FileUtilFindName(0x10);
    // Another table is not read while one is loaded.
    WriteTable(FileNameTableTestImage({{0x10, kFileNameTablePlaceholder + u"Other.dds"}}));
    FileUtilLoadNameTable();
    EXPECT_EQ(name, FileUtilFindName(0x10));

    FileUtilUnloadNameTable();
    EXPECT_FALSE(FileUtilHasNameTable());
    EXPECT_EQ(nullptr, FileUtilFindName(0x10));
    // A second unload with nothing loaded must do nothing.
    FileUtilUnloadNameTable();

    // Only now is the replaced table file read, since the unload cleared the state that made the
    // earlier load return at once.
    FileUtilLoadNameTable();
    EXPECT_EQ(Root() + u"Other.dds", FileNameTableTestText(FileUtilFindName(0x10)));
}

TEST_F(FileNameTable, ANameRunningIntoTheEntriesLeavesTheTableUnloaded) {
    // The entry's id reads as "WW" and its name pointer, aimed at the id, as
    // two more characters: the name runs from the entry into the stored
    // name, long enough to be rewritten over the entry.
    constexpr uint32_t kId = 0x00570057;
    std::vector<uint8_t> image =
        FileNameTableTestImage({{kId, kFileNameTablePlaceholder + u"A.dds"}});
    const uint8_t idBytes[] = {0x57, 0, 0x57, 0};
    // Finds the entry by its id bytes; the name pointer is the 4 bytes after them.
    const auto entry = std::search(image.begin(), image.end(), std::begin(idBytes), std::end(idBytes));
    ASSERT_NE(image.end(), entry);
    // Little-endian -4. The offset counts from the pointer field itself, at entry + 4, so it lands
    // on the id at entry + 0. The pointer then reads as the characters 0xFFFC and 0xFFFF, neither
    // of them a terminator.
    const uint8_t backToTheId[] = {0xFC, 0xFF, 0xFF, 0xFF};
    std::copy(std::begin(backToTheId), std::end(backToTheId), entry + 4);

    FileUtilLoadNameTableData(uint32_t(image.size()), image.data());
    // The image passes the type check; the load is refused because the name starts inside the
    // entries.
    EXPECT_FALSE(FileUtilHasNameTable());
    EXPECT_EQ(nullptr, FileUtilFindName(kId));
}

TEST_F(FileNameTable, TwoEntriesSharingANameLeaveTheTableUnloaded) {
    // The second entry's name pointer is aimed at the first entry's name:
    // rewriting one in place would change the other.
    std::vector<uint8_t> image = FileNameTableTestImage(
        {{0x10, kFileNameTablePlaceholder + u"A.dds"}, {0x11, kFileNameTablePlaceholder + u"B.dds"}});
    const uint8_t firstId[] = {0x10, 0, 0, 0};
    const uint8_t secondId[] = {0x11, 0, 0, 0};
    // The ids are stored little-endian, so 0x10 is searched as 10 00 00 00, and likewise for the
    // second entry.
    const auto first = std::search(image.begin(), image.end(), std::begin(firstId), std::end(firstId));
    const auto second = std::search(image.begin(), image.end(), std::begin(secondId), std::end(secondId));
    ASSERT_NE(image.end(), first);
    ASSERT_NE(image.end(), second);
    int32_t offset = 0;
    std::memcpy(&offset, &*(first + 4), 4);
    // Offsets count from their own field, and the second field lies 8 bytes further on, so
    // reaching the same name takes 8 less: if the first offset is 12, the second becomes 4.
    offset -= int32_t(second - first);
    std::memcpy(&*(second + 4), &offset, 4);

    FileUtilLoadNameTableData(uint32_t(image.size()), image.data());
    // Both names now start at the same byte, so the check of sorted neighbours refuses the table
    // before either is rewritten.
    EXPECT_FALSE(FileUtilHasNameTable());
    EXPECT_EQ(nullptr, FileUtilFindName(0x11));
}

TEST_F(FileNameTable, AnEmptyTableNamesNothing) {
    const std::vector<uint8_t> image = FileNameTableTestImage({});
    FileUtilLoadNameTableData(uint32_t(image.size()), image.data());
    // Loaded but empty differs from not loaded: the chunk is valid, so the table counts as present
    // and would block another load, while each lookup finds nothing.
    EXPECT_TRUE(FileUtilHasNameTable());
    EXPECT_EQ(nullptr, FileUtilFindName(0x10));
}
