// Font ranges: memory ranges, lazy loading from the data folder, refused
// and missing files, paths outside the folder, purging by the font clock.

#include "Engine/Gr/GrFontTestUtil.h"

#include "Core/Platform/Common/File.h"
#include "Services/File3/File.h"
#include "Services/File3/FileReadTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFolder.h"

#include <filesystem>
#include <memory>

namespace {

using GrFontPtr = std::unique_ptr<CIGrFont, GrFontTestDeleter>;

// GrFontSetClock takes a bare function, so the time has to live at file level. The GrFontRangeTest
// cases share it, and SetUp puts it back to 1000 through Tick.
uint32_t s_rangeTestClock = 0;
uint32_t GrFontRangeTestClock() {
    return s_rangeTestClock;
}

// A font whose data folder is a test folder holding "caps.rng": boxes for
// 'A' to 'Z'.
class GrFontRangeTest : public testing::Test {
protected:
    // Creates the font last, once the data folder and clock are in place. An ASSERT that fails
    // here leaves m_font null; googletest then skips the test body but still runs TearDown, whose
    // reset accepts null.
    void SetUp() override {
        ASSERT_TRUE(m_folder.Valid());
        ASSERT_TRUE(GrFontTestWrite(m_folder.Path("caps.rng"), GrFontTestBoxes(26, 0, 6, 16)));
        m_root = GrFontTestWide(m_folder.Path(""));
        m_root.pop_back();
        GrFontSetDataFolder(m_root.c_str());
        GrFontSetClock(GrFontRangeTestClock);
        Tick(1000);
        m_font.reset(GrFontCreate(false, 16, 16));
    }
    // The font goes first, while its clock and data folder still stand. Both settings are global,
    // so leaving them set would carry them into the next test.
    void TearDown() override {
        m_font.reset();
        GrFontSetClock(nullptr);
        GrFontSetDataFolder(nullptr);
    }
    // The time has to change before the frame ends, so that a clock read inside GrFontEndFrame
    // already gives the new value.
    static void Tick(uint32_t clock) {
        s_rangeTestClock = clock;
        GrFontEndFrame();
    }
    // Drops the range that FindGlyph reports. The local starts uninitialised, so it must not be
    // read here after a miss.
    const FntGlyph* Find(char16_t code) {
        const GrFontRange* range;
        return m_font->FindGlyph(code, &range);
    }
    uint32_t State(uint32_t index) const { return m_font->Range(index).state; }

    CTestFolder m_folder{"GrFontRangeTest"};
    std::u16string m_root;
    GrFontPtr m_font;
};

}  // namespace

TEST_F(GrFontRangeTest, CreateKeepsExtentsAndStartsWithoutRanges) {
    uint32_t width = 0, height = 0;
    GrFontGetExtents(m_font.get(), &width, &height);
    EXPECT_EQ(width, 16u);
    EXPECT_EQ(height, 16u);
    EXPECT_EQ(m_font->RangeCount(), 0u);
    EXPECT_TRUE(m_font->Dirty());
    // The count goes 1, 2, 1: GrFontCreate hands over one reference, which m_font holds. Releasing
    // null must change nothing, which the final 1 confirms.
    GrFontAddRef(m_font.get());
    EXPECT_EQ(m_font->GetRefCount(), 2u);
    GrFontRelease(m_font.get());
    GrFontRelease(nullptr);
    EXPECT_EQ(m_font->GetRefCount(), 1u);
}

TEST_F(GrFontRangeTest, MemoryRangeIndexesEveryRecordAtOnce) {
    // Three records from 'a' (0x61) cover a, b and c, so term is 'd' (0x64), one past the last
    // character: ranges are half open.
    const std::vector<uint8_t> boxes = GrFontTestBoxes(3, 0, 6, 16);
    ASSERT_TRUE(GrFontAddMemoryRange(m_font.get(), u'a', boxes.data(), uint32_t(boxes.size())));
    ASSERT_EQ(m_font->RangeCount(), 1u);
    const GrFontRange& range = m_font->Range(0);
    EXPECT_EQ(range.state, uint32_t(FONT_RANGE_MEMORY));
    EXPECT_EQ(range.first, u'a');
    EXPECT_EQ(range.term, u'd');
    EXPECT_NE(Find(u'c'), nullptr);
    EXPECT_EQ(Find(u'd'), nullptr);
    EXPECT_EQ(Find(u' '), nullptr);
}

TEST_F(GrFontRangeTest, MemoryRangeOfBrokenRecordsAddsNothing) {
    const std::vector<uint8_t> box = GrFontTestBox(0, 6, 16);
    std::vector<uint8_t> unknownType = box;
    // Keeps the low nibble and replaces only the high one; 0xA3, for example, would become 0x53.
    unknownType[1] = uint8_t((unknownType[1] & 0x0F) | 0x50);  // run type nibble 5
    const std::vector<std::vector<uint8_t>> cases = {
        std::vector<uint8_t>(box.begin(), box.end() - 1),  // runs past the data
        unknownType,
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        CLogCatcher log;
        EXPECT_FALSE(GrFontAddMemoryRange(m_font.get(), u'a', bytes.data(), uint32_t(bytes.size())));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    }
    // A refused memory range is not listed at all, whereas a file range that fails stays listed as
    // FONT_RANGE_FAILED.
    EXPECT_EQ(m_font->RangeCount(), 0u);
}

TEST_F(GrFontRangeTest, FileRangeLoadsOnFirstUse) {
    GrFontAddRange(m_font.get(), u'A', u'Z' + 1, u"caps.rng");
    EXPECT_EQ(State(0), uint32_t(FONT_RANGE_NAMED));
    EXPECT_EQ(m_font->Range(0).data.Count(), 0u);
    // 'a' (0x61) lies past the end 0x5B, so the lookup must miss without causing a load.
    EXPECT_EQ(Find(u'a'), nullptr);
    EXPECT_EQ(State(0), uint32_t(FONT_RANGE_NAMED));
    const FntGlyph* glyph = Find(u'Q');
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(State(0), uint32_t(FONT_RANGE_LOADED));
    // 'Q' comes 0x51 - 0x41 = 16 characters after 'A', and the boxes encode to equal lengths, so
    // 16 whole records precede its own.
    EXPECT_EQ(glyph->offset, 16 * GrFontTestBox(0, 6, 16).size());
    EXPECT_NE(Find(u'Z'), nullptr);
}

TEST_F(GrFontRangeTest, TheTwoLastUsedRangesAnswerInEitherOrder) {
    const std::vector<uint8_t> boxes = GrFontTestBoxes(2, 0, 6, 16);
    for (char16_t first : {u'a', u'x', u'0'})
        ASSERT_TRUE(GrFontAddMemoryRange(m_font.get(), first, boxes.data(), uint32_t(boxes.size())));
    // The ranges are a-b, x-y and 0-1. After a and x, the codes b and y switch between the two
    // latest ranges. Then 1 brings in the third, so a must be found although its range is no
    // longer among the last two.
    for (char16_t code : {u'a', u'x', u'b', u'y', u'1', u'a', u'0'}) {
        // The range is checked as well, since a glyph found together with the wrong range would
        // pass the null test.
        const GrFontRange* range = nullptr;
        ASSERT_NE(m_font->FindGlyph(code, &range), nullptr) << char(code);
        EXPECT_TRUE(range->Holds(code));
    }
}

TEST_F(GrFontRangeTest, BadRangesFailOnceAndActAsMissing) {
    // 27 records for the 26 characters of A to Z are one too many. The cut file has the right
    // number but lacks its last byte, so only its final record is broken.
    ASSERT_TRUE(GrFontTestWrite(m_folder.Path("long.rng"), GrFontTestBoxes(27, 0, 6, 16)));
    std::vector<uint8_t> cut = GrFontTestBoxes(26, 0, 6, 16);
    cut.pop_back();
    ASSERT_TRUE(GrFontTestWrite(m_folder.Path("cut.rng"), cut));
    const std::string outside = m_folder.Path("../caps.rng");
    struct Case {
        std::u16string path;
        std::u16string line;
    } cases[] = {
        {u"missing.rng", u"Failed to load font range 0x41 - 0x5b"},
        {u"long.rng", u"Font range of 26 characters refused: more glyph records than characters at byte "},
        {u"cut.rng", u"Font range of 26 characters refused: malformed glyph record at byte "},
        {u"../caps.rng", u"Font range path outside the data folder: ../caps.rng"},
        {u"sub/../../caps.rng", u"Font range path outside the data folder: sub/../../caps.rng"},
        {GrFontTestWide(m_folder.Path("caps.rng")),
         u"Font range path outside the data folder: " + GrFontTestWide(m_folder.Path("caps.rng"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        GrFontPtr font(GrFontCreate(false, 16, 16));
        GrFontAddRange(font.get(), u'A', u'Z' + 1, c.path.c_str());
        CLogCatcher log;
        const GrFontRange* range;
        EXPECT_EQ(font->FindGlyph(u'B', &range), nullptr);
        // A second lookup in the same range must not try the file again: the failed state holds,
        // and the log still has a single error.
        EXPECT_EQ(font->FindGlyph(u'C', &range), nullptr);
        EXPECT_EQ(font->Range(0).state, uint32_t(FONT_RANGE_FAILED));
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].substr(0, c.line.size()), c.line);
        float width = 0;
        // Characters of a failed range measure as spaces: 8 for two characters, so 4 each at this
        // size.
        GrFontMeasureText(font.get(), u"BC", 2, 1000, 16, 0, nullptr, &width);
        EXPECT_EQ(width, 8.0f);  // two spaces
    }
}

TEST_F(GrFontRangeTest, RelativePathsInsideTheFolderLoad) {
    // The fixture creates no sub directory, so the path has to be folded to caps.rng before the
    // open; a POSIX open of the text as given would fail on the missing directory.
    GrFontAddRange(m_font.get(), u'A', u'Z' + 1, u"sub/../caps.rng");
    EXPECT_NE(Find(u'A'), nullptr);
    EXPECT_EQ(State(0), uint32_t(FONT_RANGE_LOADED));
}

// The check follows symbolic links as opening the file does: a link inside
// the folder that leads out of it is refused like a path that leaves it by
// its text (a missing file under it too), one that stays inside loads, and
// a data folder named through a link is the folder it leads to.
TEST_F(GrFontRangeTest, SymbolicLinksCountWhereTheyLead) {
    CTestFolder outside("GrFontRangeOutside");
    ASSERT_TRUE(outside.Valid());
    ASSERT_TRUE(GrFontTestWrite(outside.Path("caps.rng"), GrFontTestBoxes(26, 0, 6, 16)));
    std::filesystem::create_directory(m_folder.Path("sub"));
    ASSERT_TRUE(GrFontTestWrite(m_folder.Path("sub/caps.rng"), GrFontTestBoxes(26, 0, 6, 16)));
    std::filesystem::create_directory_symlink(outside.Path(""), m_folder.Path("out"));
    std::filesystem::create_symlink(outside.Path("caps.rng"), m_folder.Path("link.rng"));
    // A relative target is resolved from the directory that holds the link, so alias.rng leads to
    // the caps.rng beside it, and inner below leads to sub.
    std::filesystem::create_symlink("caps.rng", m_folder.Path("alias.rng"));
    std::filesystem::create_directory_symlink("sub", m_folder.Path("inner"));
    std::filesystem::create_directory_symlink(m_folder.Path(""), outside.Path("data"));
    struct Case {
        const char* folder;  // the data folder: the test folder, or "data" outside
        std::u16string path;
        bool loads;
    };
    // In the last case the path by its text, data/out/caps.rng, starts in the outer folder and
    // also ends there. It is still refused, because the data folder counts as the test folder that
    // data leads to, and out leaves that one.
    const Case cases[] = {
        {nullptr, u"out/caps.rng", false},
        {nullptr, u"link.rng", false},
        {nullptr, u"out/missing.rng", false},
        {nullptr, u"alias.rng", true},
        {nullptr, u"inner/caps.rng", true},
        {nullptr, u"inner/../out/caps.rng", false},
        {"data", u"caps.rng", true},
        {"data", u"out/caps.rng", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        const std::u16string folder =
            c.folder ? GrFontTestWide(outside.Path(c.folder)) : m_root;
        GrFontSetDataFolder(folder.c_str());
        // A new font for each case, so range 0 belongs to this case and no earlier load or failure
        // is reused.
        GrFontPtr font(GrFontCreate(false, 16, 16));
        GrFontAddRange(font.get(), u'A', u'Z' + 1, c.path.c_str());
        CLogCatcher log;
        const GrFontRange* range;
        EXPECT_EQ(font->FindGlyph(u'B', &range) != nullptr, c.loads);
        EXPECT_EQ(font->Range(0).state,
                  uint32_t(c.loads ? FONT_RANGE_LOADED : FONT_RANGE_FAILED));
        // The whole list is compared: a range that loads must log nothing, and a refused one
        // exactly this message.
        const std::vector<std::u16string> expected =
            c.loads ? std::vector<std::u16string>{}
                    : std::vector<std::u16string>{u"Font range path outside the data folder: " +
                                                  c.path};
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), expected);
    }
}

// A plain range file is read through the confined read, each load anew: a
// file turned into a link that leads outside after a load is refused when
// the purged range loads again.
TEST_F(GrFontRangeTest, PlainRangeFilesAreReadConfinedByTheOpenedFile) {
    CTestFolder outside("GrFontRangeOutside");
    ASSERT_TRUE(outside.Valid());
    ASSERT_TRUE(GrFontTestWrite(outside.Path("caps.rng"), GrFontTestBoxes(26, 0, 6, 16)));
    GrFontAddRange(m_font.get(), u'A', u'Z' + 1, u"caps.rng");
    const uint32_t reads = FileConfinedReads();
    ASSERT_NE(Find(u'A'), nullptr);
    EXPECT_EQ(FileConfinedReads(), reads + 1);
    Tick(1000 + FONT_PURGE_AFTER_MS + 1);
    GrFontPurgeUnused();
    ASSERT_EQ(State(0), uint32_t(FONT_RANGE_PURGED));
    // create_symlink fails when the name exists, so the file has to go first. The range keeps its
    // path; only what the path leads to changes.
    std::filesystem::remove(m_folder.Path("caps.rng"));
    std::filesystem::create_symlink(outside.Path("caps.rng"), m_folder.Path("caps.rng"));
    CLogCatcher log;
    EXPECT_EQ(Find(u'A'), nullptr);
    EXPECT_EQ(State(0), uint32_t(FONT_RANGE_FAILED));
    EXPECT_EQ(FileConfinedReads(), reads + 1);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Font range path outside the data folder: caps.rng"});
}

TEST_F(GrFontRangeTest, LoadedRangesArePurgedAfterFiveMinutesAndReload) {
    const std::vector<uint8_t> boxes = GrFontTestBoxes(2, 0, 6, 16);
    GrFontAddRange(m_font.get(), u'A', u'Z' + 1, u"caps.rng");
    ASSERT_TRUE(GrFontAddMemoryRange(m_font.get(), u'a', boxes.data(), uint32_t(boxes.size())));
    // 0xFFFFFF00 is 256 below the wrap, so later times come out as small numbers. Ages must come
    // from unsigned subtraction: 0x100 - 0xFFFFFF00 gives 0x200, the true 512 ms, whereas
    // comparing the times directly would fail.
    const uint32_t starts[] = {1000, 0xFFFFFF00u};  // the second wraps around
    for (uint32_t start : starts) {
        Tick(start);
        ASSERT_NE(Find(u'A'), nullptr);
        ASSERT_NE(Find(u'a'), nullptr);
        // An age of exactly the limit still keeps the data; one millisecond more, below, purges
        // it.
        Tick(start + FONT_PURGE_AFTER_MS);
        GrFontPurgeUnused();
        EXPECT_EQ(State(0), uint32_t(FONT_RANGE_LOADED));
        Tick(start + FONT_PURGE_AFTER_MS + 1);
        GrFontPurgeUnused();
        EXPECT_EQ(State(0), uint32_t(FONT_RANGE_PURGED));
        EXPECT_EQ(m_font->Range(0).data.Count(), 0u);
        // This range was last used at the same time as range 0, yet it stays: only ranges loaded
        // from a file can be read again.
        EXPECT_EQ(State(1), uint32_t(FONT_RANGE_MEMORY));
        EXPECT_NE(Find(u'a'), nullptr);
        EXPECT_NE(Find(u'B'), nullptr);
        EXPECT_EQ(State(0), uint32_t(FONT_RANGE_LOADED));
    }
}

namespace {

// The default archive holds file 5: boxes for 'A' to 'Z'.
class GrFontArchiveRangeTest : public FileReadTestUtil::CReadFolder {
protected:
    void SetUp() override {
        CReadFolder::SetUp();
        const std::vector<uint8_t> boxes = GrFontTestBoxes(26, 0, 6, 16);
        m_archive = OpenWith({{5, boxes}});
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
    }
    // The archive stops being the default before it is drained and released, and the base class
    // cleans up last. m_archive is null here when OpenWith failed in SetUp.
    void TearDown() override {
        {
            // The inner braces end the catcher right after this one call, so it does not take in
            // assertions from the steps that follow.
            CAssertCatcher catcher;  // clearing the default is not an ordinary use
            FileArchiveSetDefault(nullptr);
        }
        if (m_archive) {
            EXPECT_TRUE(FileArchiveTestUtil::WaitIdle(m_archive));
            m_archive->Release();
        }
        CReadFolder::TearDown();
    }

    IArchive* m_archive = nullptr;
};

}  // namespace

TEST_F(GrFontArchiveRangeTest, FileIdPathsOpenInTheDefaultArchive) {
    char16_t present[ARCHIVE_FILE_ID_PATH_CHARS];
    char16_t absent[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(5, present);
    MakeArchiveFileIdPath(6, absent);
    // A local font is gone before TearDown releases the archive its range was loaded from.
    GrFontPtr font(GrFontCreate(false, 16, 16));
    GrFontAddRange(font.get(), u'A', u'Z' + 1, present);
    GrFontAddRange(font.get(), u'a', u'z' + 1, absent);
    CLogCatcher log;
    const GrFontRange* range;
    EXPECT_NE(font->FindGlyph(u'K', &range), nullptr);
    EXPECT_EQ(font->Range(0).state, uint32_t(FONT_RANGE_LOADED));
    // File 6 is not in the archive, so the second range fails while its neighbour in the same font
    // stays loaded.
    EXPECT_EQ(font->FindGlyph(u'k', &range), nullptr);
    EXPECT_EQ(font->Range(1).state, uint32_t(FONT_RANGE_FAILED));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Failed to load font range 0x61 - 0x7b"));
}
