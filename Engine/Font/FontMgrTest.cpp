/*
 * Runs the font manager on font files the font compiler writes in memory, on chunk images laid out
 * by hand and on files on disk. The fixture owns a fresh manager per test, fills it through
 * LoadData and asks for fonts through a helper that gives its reference straight back. Fallbacks
 * are checked by comparing font pointers, heights and values, and ranges by measured text widths.
 * The renderer's data folder is shared by the whole process, so tests that set it also set it back
 * to empty.
 */
#include "Engine/Font/FontMgrInt.h"

#include "Apps/FontCompiler/FontCompiler.h"
#include "Engine/Gr/GrFont.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Tests that render a range need this face on the machine; the others only carry its name along.
constexpr char FONT_MGR_TEST_FACE[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

SFontCompilerFont FontMgrTestFont(uint32_t set, uint32_t step, uint32_t key, uint32_t value, uint32_t height) {
    SFontCompilerFont font;
    font.languageSet = set;
    font.sizeStep = step;
    font.key[0] = key;
    // The second key word is the same for all these fonts, and the fixture's Font asks with it
    // too, so tests name keys by the first word.
    font.key[1] = 0x7E7E;
    font.value = value;
    // Width differs from height so that a mix-up shows: height 16 gives width 9.
    font.cellWidth = height / 2 + 1;
    font.cellHeight = height;
    font.face = FONT_MGR_TEST_FACE;
    return font;
}

std::vector<uint8_t> FontMgrTestFile(const std::vector<SFontCompilerFont>& fonts) {
    SFontCompilerDesc desc;
    desc.fonts = fonts;
    std::vector<uint8_t> bytes;
    // ASSERT_TRUE would not compile here, because it returns without a value.
    EXPECT_TRUE(FontCompilerWriteFontFile(desc, &bytes));
    return bytes;
}

class FontMgrTest : public testing::Test {
protected:
    // The manager's destructor asserts that a loaded manager was shut down, and this also releases
    // the cached fonts.
    void TearDown() override { m_mgr.Shutdown(); }

    void Load(const std::vector<SFontCompilerFont>& fonts) {
        // The bytes die with this call, which works because the manager keeps copies of the
        // numbers and paths.
        const std::vector<uint8_t> bytes = FontMgrTestFile(fonts);
        ASSERT_TRUE(m_mgr.LoadData(uint32_t(bytes.size()), bytes.data()));
    }
    struct Got {
        CIGrFont* font;
        float height;
        uint32_t value;
    };
    // The font of key, released again (the manager's cache keeps it).
    Got Font(uint32_t key) {
        Got got = {};
        m_mgr.GetFont(key, 0x7E7E, &got.font, &got.height, &got.value);
        // The returned pointer stays valid until the language or step is set or the manager is
        // shut down.
        GrFontRelease(got.font);
        return got;
    }

    FontMgr::CContext m_mgr;
};

TEST_F(FontMgrTest, ScaleFactorsCompareTheFirstFontOfEachStep) {
    // Set 2 gets no steps: it falls back to set 0.
    Load({FontMgrTestFont(0, 0, 1, 0, 10), FontMgrTestFont(0, 1, 1, 0, 15), FontMgrTestFont(1, 0, 1, 0, 12),
          FontMgrTestFont(3, 0, 1, 0, 20)});
    struct Case {
        uint32_t set;
        int32_t step;
        float factor;
    };
    // Each factor is a height over the base height 10: set 1 gives 12 / 10 = 1.2, and its step 4
    // is clamped to its only step. Set 9 lies past the loaded sets and uses set 0, so step 1 gives
    // 15 / 10. Step -12 is held at -9, which gives 0.1.
    const Case cases[] = {
        {0, -3, 0.7f}, {0, -12, 0.1f}, {0, 0, 1.0f}, {0, 1, 1.5f}, {0, 5, 1.5f},
        {1, 0, 1.2f},  {1, 4, 1.2f},   {2, 0, 1.0f}, {2, 1, 1.5f}, {3, 0, 2.0f}, {9, 1, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << " step " << c.step);
        m_mgr.SetLanguage(c.set);
        m_mgr.SetScale(c.step);
        EXPECT_EQ(m_mgr.GetScale(), c.step);
        EXPECT_NEAR(m_mgr.GetScaleFactor(), c.factor, 1e-6f);
    }
}

TEST_F(FontMgrTest, WithoutDataEveryKeyGetsTheBuiltInFont) {
    EXPECT_FLOAT_EQ(m_mgr.GetScaleFactor(), 1.0f);
    const Got first = Font(5);
    const Got second = Font(6);
    ASSERT_NE(first.font, nullptr);
    // Key 5 gets id 0 and key 6 id 1. With no data both resolve to slot 0, so one built-in font
    // serves both.
    EXPECT_EQ(second.font, first.font);
    EXPECT_FLOAT_EQ(first.height, 14.0f);
    EXPECT_EQ(first.value, 0u);
    uint32_t width = 0;
    uint32_t height = 0;
    GrFontGetExtents(first.font, &width, &height);
    EXPECT_EQ(width, GR_FONT_DEFAULT_WIDTH);
    EXPECT_EQ(height, GR_FONT_DEFAULT_HEIGHT);
}

TEST_F(FontMgrTest, UndefinedKeysFallBackToTheNearestLowerId) {
    // Ids in order of the keys: 10 -> 0, 11 -> 1, 12 -> 2; then 13 -> 3.
    Load({FontMgrTestFont(0, 0, 10, 100, 10), FontMgrTestFont(0, 1, 11, 101, 11), FontMgrTestFont(0, 0, 12, 102, 12)});
    // Both fonts stay cached until SetScale below, so their pointers can be compared with later
    // results.
    const Got own0 = Font(10);
    const Got own2 = Font(12);
    struct Case {
        uint32_t key;
        const Got* shares;
    };
    // Key 11 has id 1, an empty slot at step 0, and falls to id 0. Key 13 is new, gets id 3 and is
    // clamped to the last entry, id 2.
    const Case cases[] = {{11, &own0}, {13, &own2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Got got = Font(c.key);
        EXPECT_EQ(got.font, c.shares->font);
        EXPECT_EQ(got.height, c.shares->height);
        EXPECT_EQ(got.value, 0u);  // the substitute's value
    }
    EXPECT_NE(own0.font, own2.font);
    EXPECT_EQ(own0.value, 100u);
    EXPECT_FLOAT_EQ(own0.height, 10.0f);
    EXPECT_EQ(own2.value, 102u);
    // At step 1 only key 11 is defined, at id 1: id 0 has no font there.
    m_mgr.SetScale(1);
    EXPECT_EQ(Font(11).value, 101u);
    // The search goes only downwards, so id 0 does not borrow the font of id 1 and gets the
    // built-in one of height 14.
    EXPECT_FLOAT_EQ(Font(10).height, 14.0f);
}

TEST_F(FontMgrTest, AFontWithoutPathsMeasuresEveryCharacterAsASpace) {
    Load({FontMgrTestFont(0, 0, 1, 0, 16)});
    const Got got = Font(1);
    uint32_t width = 0;
    uint32_t height = 0;
    GrFontGetExtents(got.font, &width, &height);
    // The helper's width for height 16 is 16 / 2 + 1 = 9.
    EXPECT_EQ(width, 9u);
    EXPECT_EQ(height, 16u);
    EXPECT_FLOAT_EQ(got.height, 16.0f);
    float letters = 0;
    float spaces = 0;
    GrFontMeasureText(got.font, u"AW", 2, 1e9f, 16.0f, 0, nullptr, &letters);
    GrFontMeasureText(got.font, u"  ", 2, 1e9f, 16.0f, 0, nullptr, &spaces);
    EXPECT_GT(spaces, 0.0f);
    // No range covers the letters, so they advance like spaces.
    EXPECT_FLOAT_EQ(letters, spaces);
}

TEST_F(FontMgrTest, ChangingLanguageOrStepReleasesTheFonts) {
    Load({FontMgrTestFont(0, 0, 1, 0, 16)});
    using Change = void (*)(FontMgr::CContext*);
    // Both calls set the value already in force: the cache is emptied even without a real change.
    const Change changes[] = {
        [](FontMgr::CContext* mgr) { mgr->SetLanguage(0); },
        [](FontMgr::CContext* mgr) { mgr->SetScale(0); },
    };
    for (Change change : changes) {
        CIGrFont* before = nullptr;
        m_mgr.GetFont(1, 0x7E7E, &before, nullptr, nullptr);
        change(&m_mgr);
        // The caller's reference keeps the old font alive, so a rebuilt one
        // lies elsewhere.
        CIGrFont* after = nullptr;
        m_mgr.GetFont(1, 0x7E7E, &after, nullptr, nullptr);
        EXPECT_NE(after, before);
        GrFontRelease(before);
        GrFontRelease(after);
    }
}

TEST_F(FontMgrTest, KeysKeepTheOrderTheyWereMet) {
    Load({FontMgrTestFont(0, 0, 30, 0, 10), FontMgrTestFont(0, 0, 20, 0, 10)});
    Font(40);
    // Key 20 is known from the load and adds no id, so only key 40 raises the count to 3.
    Font(20);
    EXPECT_EQ(m_mgr.GetKeyCount(), 3u);
    const uint64_t high = uint64_t(0x7E7E) << 32;
    EXPECT_EQ(m_mgr.GetKey(0), high | 30);
    EXPECT_EQ(m_mgr.GetKey(1), high | 20);
    EXPECT_EQ(m_mgr.GetKey(2), high | 40);
    EXPECT_EQ(m_mgr.GetKey(3), 0u);
}

TEST_F(FontMgrTest, BadRecordsAreSkippedWithAnErrorLine) {
    CLogCatcher log;
    Load({FontMgrTestFont(0, 0, 1, 100, 10), FontMgrTestFont(0, 0, 2, 200, 0), FontMgrTestFont(0, 0, 1, 300, 12),
          FontMgrTestFont(0, 0, 3, 400, 13)});
    // Records are numbered from 0 in file order. The load itself succeeds despite both skips.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Font record 1 skipped: its cell height is 0."));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Font record 2 skipped: set 0, step 0 and its key are defined before."));
    // The first definition of key 1 stays; the later one with value 300 and height 12 is dropped.
    EXPECT_EQ(Font(1).value, 100u);
    EXPECT_FLOAT_EQ(Font(1).height, 10.0f);
    EXPECT_EQ(Font(2).value, 0u);  // falls back to key 1
    // The records after a skipped one are still taken.
    EXPECT_EQ(Font(3).value, 400u);
}

// A chunk image: count, the records' offset, the records and what follows.
std::vector<uint8_t> FontMgrTestChunk(const FontFileRecord& record, const std::vector<uint8_t>& tail) {
    std::vector<uint8_t> chunk(8 + sizeof(record));
    // One record, and a reference counted from its own field: the field at byte 4 plus 4 gives
    // byte 8, where the record starts.
    const uint32_t header[2] = {1, 4};
    std::memcpy(chunk.data(), header, sizeof(header));
    std::memcpy(chunk.data() + 8, &record, sizeof(record));
    chunk.insert(chunk.end(), tail.begin(), tail.end());
    return chunk;
}

// Writes a path reference as the distance from its own field to the target. For range 0 in an
// 84-byte chunk with the target 8 bytes before the end, the field is at 8 + 16 = 24 and the target
// at 76, so 52 is stored.
void FontMgrTestSetPath(FontFileRecord* record, uint32_t range, int32_t targetFromChunkEnd, size_t chunkBytes) {
    const size_t field = 8 + offsetof(FontFileRecord, paths) + 4 * range;
    const int32_t offset = int32_t(chunkBytes) - targetFromChunkEnd - int32_t(field);
    // A target before the field gives a negative distance, stored as its unsigned bit pattern.
    NPackFile::PackWriteU32(&record->paths[range], uint32_t(offset));
}

TEST_F(FontMgrTest, PathsOutsideTheChunkCountAsNone) {
    FontFileRecord record = {};
    record.cellWidth = 8;
    record.cellHeight = 12;
    // The tail holds "ab" terminated, then an unterminated "c".
    const std::vector<uint8_t> tail = {'a', 0, 'b', 0, 0, 0, 'c', 0};
    // 8 + 68 + 8 = 84 bytes; the record needs this total before the chunk is built, since its
    // references are measured from the chunk's end.
    const size_t bytes = 8 + sizeof(record) + tail.size();
    FontMgrTestSetPath(&record, 0, int32_t(tail.size()), bytes);  // "ab"
    FontMgrTestSetPath(&record, 1, 2, bytes);                      // "c", no terminator
    FontMgrTestSetPath(&record, 2, -64, bytes);                    // past the end
    FontMgrTestSetPath(&record, 3, int32_t(bytes) + 4, bytes);     // before the start
    CTestFolder folder("FontMgrPaths");
    ASSERT_TRUE(folder.Valid());
    std::vector<uint8_t> latin;
    std::string error;
    // The one good path has to lead to a real range file, or its letters would measure like spaces
    // and prove nothing.
    ASSERT_TRUE(FontCompilerRenderRange(FONT_MGR_TEST_FACE, 12, 0x21, 0x7F, &latin, &error));
    TestWriteFile(folder.Path("ab"), latin);
    GrFontSetDataFolder(TestWiden(folder.Path("")).c_str());
    CLogCatcher log;
    const std::vector<uint8_t> chunk = FontMgrTestChunk(record, tail);
    ASSERT_TRUE(m_mgr.AddChunk(chunk.data(), uint32_t(chunk.size())));
    // One line each for the unterminated, the late and the early path. The nine references left at
    // zero are null and stay silent.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 3u);
    // The font's one range is "ab": letters are wider than spaces.
    const Got got = Font(0);
    EXPECT_FLOAT_EQ(got.height, 12.0f);
    float letters = 0;
    float spaces = 0;
    GrFontMeasureText(got.font, u"WW", 2, 1e9f, 12.0f, 0, nullptr, &letters);
    GrFontMeasureText(got.font, u"  ", 2, 1e9f, 12.0f, 0, nullptr, &spaces);
    EXPECT_GT(letters, spaces);
    // Empties the cache, so the font is released before the data folder is reset and the test
    // folder goes.
    m_mgr.SetLanguage(0);
    GrFontSetDataFolder(u"");
}

TEST_F(FontMgrTest, RecordsOutsideTheChunkRefuseIt) {
    FontFileRecord record = {};
    record.cellHeight = 12;
    std::vector<uint8_t> chunk = FontMgrTestChunk(record, {});
    // The chunk holds 76 bytes. Two records would end at 8 + 136 = 144, and the second count needs
    // more bytes than 32 bits can express.
    const uint32_t counts[] = {2, 0x7FFFFFFF};
    for (uint32_t count : counts) {
        std::memcpy(chunk.data(), &count, sizeof(count));
        EXPECT_FALSE(m_mgr.AddChunk(chunk.data(), uint32_t(chunk.size())));
    }
    // Four bytes cannot hold the 8-byte count and reference.
    EXPECT_FALSE(m_mgr.AddChunk(chunk.data(), 4));
    // Every refusal comes before the first record is read, so no key was registered.
    EXPECT_EQ(m_mgr.GetKeyCount(), 0u);
}

TEST_F(FontMgrTest, LoadRefusesFilesThatAreNoFontFiles) {
    CTestFolder folder("FontMgrTest");
    ASSERT_TRUE(folder.Valid());
    IPackFile* other = PackFileCreateEmpty(PackFourcc('A', 'B', 'C', 'D'));
    TFArray<uint8_t> otherType;
    other->Save(&otherType);
    other->Release();
    // The right type without the font chunk passes the type check and is refused only when the
    // chunk is locked.
    IPackFile* empty = PackFileCreateEmpty(FONT_FILE_TYPE);
    TFArray<uint8_t> noChunk;
    empty->Save(&noChunk);
    empty->Release();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"not a pack file", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'a', 'c', 'k', ' ', 'f', 'i', 'l', 'e'}},
        {"another type", std::vector<uint8_t>(otherType.begin(), otherType.end())},
        {"no font chunk", std::vector<uint8_t>(noChunk.begin(), noChunk.end())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path(c.name);
        TestWriteFile(path, c.bytes);
        EXPECT_FALSE(m_mgr.Load(TestWiden(path).c_str()));
    }
    // A missing file is refused at the open, before any bytes are read.
    EXPECT_FALSE(m_mgr.Load(TestWiden(folder.Path("missing")).c_str()));
    EXPECT_EQ(m_mgr.GetKeyCount(), 0u);
    // After failed loads the manager still works and hands out the built-in font.
    EXPECT_FLOAT_EQ(Font(1).height, 14.0f);
}

TEST(FontMgrFileTest, FontsOfTheCompilerLoadAndMeasure) {
    CTestFolder folder("FontMgrFile");
    ASSERT_TRUE(folder.Valid());
    SFontCompilerDesc desc;
    SFontCompilerFont font = FontMgrTestFont(0, 0, 1, 7, 12);
    // Only the first font gets a range file, for 0x21 to 0x7E, which covers the letters of "Wide".
    // The second has the same cell size and no ranges, so a width difference comes from the glyphs
    // alone.
    font.ranges = {0};
    desc.fonts = {font, FontMgrTestFont(0, 0, 2, 8, 12)};
    std::string error;
    ASSERT_TRUE(FontCompilerBuild(desc, folder.Path(""), &error)) << error;
    GrFontSetDataFolder(TestWiden(folder.Path("")).c_str());
    // A manager of its own: loaded font data stays until the manager goes,
    // and the folder does not outlive the test.
    FontMgr::CContext context;
    FontMgr::IContext* mgr = &context;
    ASSERT_TRUE(mgr->Load(TestWiden(folder.Path(desc.fileName)).c_str()));
    CIGrFont* drawn = nullptr;
    CIGrFont* blank = nullptr;
    uint32_t value = 0;
    mgr->GetFont(1, 0x7E7E, &drawn, nullptr, &value);
    mgr->GetFont(2, 0x7E7E, &blank, nullptr, nullptr);
    EXPECT_EQ(value, 7u);
    float drawnWidth = 0;
    float blankWidth = 0;
    GrFontMeasureText(drawn, u"Wide", 4, 1e9f, 12.0f, 0, nullptr, &drawnWidth);
    GrFontMeasureText(blank, u"Wide", 4, 1e9f, 12.0f, 0, nullptr, &blankWidth);
    EXPECT_GT(drawnWidth, blankWidth);
    uint32_t fit = 0;
    // Half the measured width cannot hold all four letters, so the fit count must be lower.
    GrFontMeasureText(drawn, u"Wide", 4, drawnWidth / 2, 12.0f, 0, &fit, nullptr);
    EXPECT_LT(fit, 4u);
    GrFontRelease(drawn);
    GrFontRelease(blank);
    // This manager is not the fixture's, so it has to be shut down by hand before its destructor
    // asserts.
    mgr->Shutdown();
    GrFontSetDataFolder(u"");
}

}  // namespace
