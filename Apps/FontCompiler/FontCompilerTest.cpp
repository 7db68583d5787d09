/*
 * Checks the font compiler from its text description down to the bytes it writes. The first tests
 * parse descriptions held in strings and open no face. Later ones render glyphs or build the font
 * file and read the result back with the engine's own readers: the glyph record scan and the pack
 * file chunk. Writer and readers must therefore agree on one layout. The last two write into a
 * test folder and check the files found there. The tests share the face path but no state.
 */
#include "Apps/FontCompiler/FontCompiler.h"

#include "Engine/Font/FontFile.h"
#include "Engine/Gr/GrGlyph.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Token/Token.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests that render read this file from the system and fail where it is not installed. They
// also count on its glyph set: it must draw 0x41 to 0x7A and lack 0x3000 to 0x301F and 0x4E00 to
// 0x4E03.
constexpr char FONT_COMPILER_TEST_FACE[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Nine words on a font line mean two separate key words. The comment line and the trailing "#
// Hangul" must leave no trace in the description.
TEST(FontCompilerTest, DescriptionsReadIntoFonts) {
    const std::string text =
        "# fonts\n"
        "file Ui.afnt\n"
        "fallback 9 /f/Nanum.ttf   # Hangul\n"
        "font 1 2 Body 0x10 Dflt 9x14 /f/Sans.ttf 0-2,12\n"
        "font 0 0 7 8 9 18x21 /f/Mono.ttf all\n";
    SFontCompilerDesc desc;
    std::string error;
    ASSERT_TRUE(FontCompilerParse(text, &desc, &error)) << error;
    EXPECT_EQ(desc.fileName, "Ui.afnt");
    ASSERT_EQ(desc.fallbacks.size(), 1u);
    EXPECT_EQ(desc.fallbacks[0].ranges, std::vector<uint32_t>{9});
    EXPECT_EQ(desc.fallbacks[0].face, "/f/Nanum.ttf");
    ASSERT_EQ(desc.fonts.size(), 2u);
    const SFontCompilerFont& body = desc.fonts[0];
    EXPECT_EQ(body.languageSet, 1u);
    EXPECT_EQ(body.sizeStep, 2u);
    // A word that starts with a letter is taken as character codes, 'B' in the low byte. A word
    // that starts with a digit is read as a number, so 0x10 becomes 16 and not four characters.
    EXPECT_EQ(body.key[0], PackFourcc('B', 'o', 'd', 'y'));
    EXPECT_EQ(body.key[1], 0x10u);
    EXPECT_EQ(body.value, PackFourcc('D', 'f', 'l', 't'));
    EXPECT_EQ(body.cellWidth, 9u);
    EXPECT_EQ(body.cellHeight, 14u);
    // Both ends of a span count: 0-2 gives 0, 1 and 2, and 12 follows in the order written.
    EXPECT_EQ(body.ranges, (std::vector<uint32_t>{0, 1, 2, 12}));
    EXPECT_EQ(desc.fonts[1].ranges.size(), FONT_RANGE_COUNT);
    // The font lists neither 9 nor 8, so the answer rests on the fallback list alone: 9 is in it,
    // and 8 falls back to the font's own face.
    EXPECT_EQ(FontCompilerRangeFace(desc, body, 9), "/f/Nanum.ttf");
    EXPECT_EQ(FontCompilerRangeFace(desc, body, 8), "/f/Sans.ttf");
}

TEST(FontCompilerTest, AFontNameIsTheKeyOfItsToken) {
    SFontCompilerDesc desc;
    std::string error;
    // These lines have eight words, one fewer than the form with two key words. That count alone
    // makes the parser read the fourth word as a font name and the fifth as the value.
    ASSERT_TRUE(FontCompilerParse("font 0 1 HEADING_A_EM 7 14x26 /f/Serif.ttf 0-4\n"
                                  "font 0 0 hw 0 9x16 /f/Serif.ttf 0\n"
                                  "font 0 0 WORLD_MAP_LABEL 0 9x16 /f/Serif.ttf 0\n",
                                  &desc, &error))
        << error;
    ASSERT_EQ(desc.fonts.size(), 3u);
    const Token64 heading = Token64FromStr("HEADING_A_EM");
    // The 64-bit token is split with its low half in key[0]. HEADING_A_EM has exactly 12
    // characters, the most a token holds, so nothing of it is lost.
    EXPECT_EQ(desc.fonts[0].key[0], uint32_t(heading));
    EXPECT_EQ(desc.fonts[0].key[1], uint32_t(heading >> 32));
    EXPECT_NE(desc.fonts[0].key[1], 0u);  // the name's letters past the sixth
    EXPECT_EQ(desc.fonts[0].sizeStep, 1u);
    EXPECT_EQ(desc.fonts[0].value, 7u);
    EXPECT_EQ(desc.fonts[0].cellHeight, 26u);
    EXPECT_EQ(desc.fonts[0].face, "/f/Serif.ttf");
    EXPECT_EQ(desc.fonts[0].ranges.size(), 5u);
    // Letter case does not matter, as in tokens.
    EXPECT_EQ(desc.fonts[1].key[0], uint32_t(Token64FromStr("HW")));
    EXPECT_EQ(desc.fonts[1].key[1], 0u);
    // A longer name keys by what its token holds, as the interface's does.
    const Token64 label = Token64FromStr("WORLD_MAP_LABEL");
    // Of these 15 characters the token keeps WORLD_MAP_LA, so two names that differ only after the
    // twelfth character get the same key.
    EXPECT_EQ(desc.fonts[2].key[0], uint32_t(label));
    EXPECT_EQ(desc.fonts[2].key[1], uint32_t(label >> 32));
}

TEST(FontCompilerTest, FaultyLinesAreNamed) {
    // The first entry has eight words and so is read as the font name form: "a" is the name, "b"
    // the value, and "0" fails as a cell size. A fault may thus be found in another field than the
    // one left out.
    const char* const lines[] = {
        "font 0 0 a b 0 9x14 /f.ttf",          // no ranges
        "font 0 0 a b 0 9x0 /f.ttf 0",         // cell height 0
        "font 0 0 a b 0 9-14 /f.ttf 0",        // no cell size
        "font 256 0 a b 0 9x14 /f.ttf 0",      // set beyond a byte
        "font 0 0 abcde b 0 9x14 /f.ttf 0",    // key of five characters
        "font 0 0 NORMAL2 0 9x14 /f.ttf 0",    // a digit in a name
        "font 0 0 NORMAL 0 9x14 /f.ttf",       // a name and no ranges
        "font 0 0 a b 0 9x14 /f.ttf 13",       // no such range
        "font 0 0 a b 0 9x14 /f.ttf 4-2",      // backwards
        "fallback 1",                           // no face
        "size 12",                              // no such statement
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        SFontCompilerDesc desc;
        std::string error;
        // A good first line comes before the faulty one, so the error must carry the real line
        // number and not just 1.
        EXPECT_FALSE(FontCompilerParse(std::string("file a\n") + line + "\n", &desc, &error));
        // Searching backwards from position 0 can only match at the start, so this tests the
        // prefix of the message.
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

TEST(FontCompilerTest, RangesHoldOneRecordPerCharacterInsideTheCell) {
    struct Case {
        uint32_t cellHeight;
        uint32_t first, terminating;
    };
    // 'A' to 'z', then CJK characters DejaVu lacks.
    const Case cases[] = {{8, 0x41, 0x7B}, {21, 0x41, 0x7B}, {12, 0x4E00, 0x4E04}};
    // The end code is not part of the range: 0x41 up to 0x7B is 58 characters, and 0x4E00 up to
    // 0x4E04 is 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cellHeight);
        SCOPED_TRACE(c.first);
        std::vector<uint8_t> data;
        std::string error;
        ASSERT_TRUE(FontCompilerRenderRange(FONT_COMPILER_TEST_FACE, c.cellHeight, c.first, c.terminating, &data, &error));
        const FntRangeData range = {data.data(), uint32_t(data.size())};
        TFArray<uint32_t> offsets;
        ASSERT_TRUE(FntRangeScan(range, c.terminating - c.first, &offsets));
        ASSERT_EQ(offsets.Count(), c.terminating - c.first);
        uint32_t inked = 0;
        for (uint32_t offset : offsets) {
            FntRle rle;
            ASSERT_TRUE(rle.Init(data.data() + offset, data.data() + data.size()));
            // Top and height together must stay in the cell, or a glyph would reach into the next
            // line of text.
            EXPECT_LE(rle.Top() + rle.Height(), c.cellHeight);
            // A box of at most one pixel counts as empty. All 58 Latin records must be larger than
            // that and none of the 4 CJK ones, which shows that lacking characters still get their
            // records.
            inked += rle.Width() * rle.Height() > 1;
        }
        EXPECT_EQ(inked, c.first < 0x100 ? offsets.Count() : 0u);
    }
}

// The renderer reports a face it cannot open by returning false and putting the path into the
// message, so the user learns which face is at fault.
TEST(FontCompilerTest, AMissingFaceFails) {
    std::vector<uint8_t> data;
    std::string error;
    EXPECT_FALSE(FontCompilerRenderRange("/nonexistent/face.ttf", 12, 0x41, 0x42, &data, &error));
    EXPECT_NE(error.find("/nonexistent/face.ttf"), std::string::npos);
}

TEST(FontCompilerTest, TheFontFileListsEachFontWithItsRangeFiles) {
    SFontCompilerDesc desc;
    SFontCompilerFont font;
    font.languageSet = 3;
    font.sizeStep = 1;
    font.key[0] = 0x11223344;
    font.key[1] = 0x55667788;
    font.value = 42;
    font.cellWidth = 9;
    font.cellHeight = 13;
    font.face = "/fonts/Sans.ttf";
    font.ranges = {0, 9};
    // Range 9 is drawn by another face than range 0, so the two file names below must differ in
    // their face part while both keep the font's 9x13 cell.
    desc.fallbacks.push_back({{9}, "/other/Nanum.ttf"});
    desc.fonts = {font};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FontCompilerWriteFontFile(desc, &bytes));
    ASSERT_EQ(PackFileGetType(uint32_t(bytes.size()), bytes.data()), FONT_FILE_TYPE);
    IPackFile* packFile = PackFileCreateDefault(0, uint32_t(bytes.size()), bytes.data());
    ASSERT_NE(packFile, nullptr);
    const auto* root = static_cast<const FontFileData*>(
        PackFileLockChunkChecked(packFile, FONT_FILE_CHUNK, FONT_FILE_CHUNK_VERSION, FontFileDataDef));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->records.Count(), 1u);
    const FontFileRecord& record = root->records.Data()[0];
    EXPECT_EQ(record.languageSet, 3);
    EXPECT_EQ(record.sizeStep, 1);
    // Packed fields are copied out: a reference to them would be unaligned.
    EXPECT_EQ(uint32_t{record.key[0]}, 0x11223344u);
    EXPECT_EQ(uint32_t{record.key[1]}, 0x55667788u);
    EXPECT_EQ(uint32_t{record.value}, 42u);
    EXPECT_EQ(record.cellWidth, 9);
    EXPECT_EQ(record.cellHeight, 13);
    for (uint32_t r = 0; r < FONT_RANGE_COUNT; ++r) {
        SCOPED_TRACE(r);
        // The name takes the face's file name without folder and extension: /other/Nanum.ttf gives
        // Nanum-9x13-9.fnr. For ranges the font does not list, the expected text stays empty,
        // which a null path also satisfies.
        std::u16string expected;
        if (r == 0)
            expected = u"Sans-9x13-0.fnr";
        else if (r == 9)
            expected = u"Nanum-9x13-9.fnr";
        const char16_t* path = record.paths[r].Get();
        EXPECT_EQ(path ? std::u16string(path) : std::u16string(), expected);
    }
    // The chunk is unlocked and the file released only after the last read through root and
    // record.
    packFile->UnlockChunk(FONT_FILE_CHUNK);
    packFile->Release();
}

// For an archive the font file names its range files by file-id paths,
// each range file once however many fonts share it.
TEST(FontCompilerTest, ArchiveFilesNameTheirRangesByFileId) {
    SFontCompilerDesc desc;
    std::string error;
    const std::string face = FONT_COMPILER_TEST_FACE;
    ASSERT_TRUE(FontCompilerParse("font 0 0 NORMAL 0 8x15 " + face + " 0,4\n"
                                  "font 0 0 NORMAL_EM 0 8x15 " + face + " 0\n"
                                  "font 0 0 NORMAL_SMALL 0 7x12 " + face + " 0\n",
                                  &desc, &error))
        << error;
    std::vector<SFontCompilerFile> files;
    ASSERT_TRUE(FontCompilerBuildFiles(desc, 0x6000, &files, &error)) << error;
    ASSERT_EQ(files.size(), 4u);  // the font file and three range files
    // The font file takes the given id itself and the range files follow without gaps, 0x6000 to
    // 0x6003.
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i].fileId, 0x6000u + i);
    EXPECT_EQ(files[1].name, "DejaVuSans-8x15-0.fnr");
    EXPECT_EQ(files[2].name, "DejaVuSans-8x15-4.fnr");
    EXPECT_EQ(files[3].name, "DejaVuSans-7x12-0.fnr");
    const std::vector<uint8_t>& bytes = files[0].bytes;
    IPackFile* packFile = PackFileCreateDefault(0, uint32_t(bytes.size()), bytes.data());
    ASSERT_NE(packFile, nullptr);
    const auto* root = static_cast<const FontFileData*>(
        PackFileLockChunkChecked(packFile, FONT_FILE_CHUNK, FONT_FILE_CHUNK_VERSION, FontFileDataDef));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->records.Count(), 3u);
    // The first font adds 8x15 ranges 0 and 4 as 0x6001 and 0x6002. The second has the same face
    // and cell, so its range 0 is 0x6001 again despite its other key. The third has a 7x12 cell
    // and needs a new file, 0x6003. A 0 stands for a range without a path.
    const uint32_t expected[3][2] = {{0x6001, 0x6002}, {0x6001, 0}, {0x6003, 0}};  // ranges 0 and 4
    for (uint32_t i = 0; i < 3; ++i) {
        const FontFileRecord& record = root->records.Data()[i];
        for (uint32_t slot = 0; slot < 2; ++slot) {
            const char16_t* path = record.paths[slot ? 4 : 0].Get();
            EXPECT_EQ(path ? ExtractArchiveFileId(path, nullptr) : 0u, expected[i][slot]) << i << " " << slot;
        }
    }
    packFile->UnlockChunk(FONT_FILE_CHUNK);
    packFile->Release();
    TFArray<uint32_t> offsets;
    // Range 0 holds the 94 characters from 0x21 to 0x7E.
    EXPECT_TRUE(FntRangeScan({files[3].bytes.data(), uint32_t(files[3].bytes.size())}, 0x7F - 0x21, &offsets));
}

TEST(FontCompilerTest, TheToolWritesRangeFilesAndTheFontFile) {
    CTestFolder folder("FontCompilerTest");
    ASSERT_TRUE(folder.Valid());
    const std::string text = std::string("file Test.afnt\nfont 0 0 a b 0 6x9 ") + FONT_COMPILER_TEST_FACE + " 0,5\n";
    TestWriteFile(folder.Path("fonts.txt"), std::vector<uint8_t>(text.begin(), text.end()));
    std::string out = folder.Path("");
    std::string in = folder.Path("fonts.txt");
    char tool[] = "FontCompiler";
    // The tool takes mutable char pointers, so the arguments point into a char array and into
    // strings that outlive the call.
    char* argv[] = {tool, in.data(), out.data()};
    ASSERT_EQ(FontCompilerToolRun(3, argv), 0);
    const std::vector<uint8_t> fontFile = TestReadFile(folder.Path("Test.afnt"));
    EXPECT_EQ(PackFileGetType(uint32_t(fontFile.size()), fontFile.data()), FONT_FILE_TYPE);
    const std::vector<uint8_t> latin = TestReadFile(folder.Path("DejaVuSans-6x9-0.fnr"));
    TFArray<uint32_t> offsets;
    EXPECT_TRUE(FntRangeScan({latin.data(), uint32_t(latin.size())}, 0x7F - 0x21, &offsets));
    // CJK symbols DejaVu lacks: all empty records of three bytes.
    EXPECT_EQ(TestReadFile(folder.Path("DejaVuSans-6x9-5.fnr")).size(), 3u * (0x3020 - 0x3000));
    // A description without an output folder must be refused with exit code 1.
    char* bad[] = {tool, in.data()};
    EXPECT_EQ(FontCompilerToolRun(2, bad), 1);
}

TEST(FontCompilerTest, TheBuiltInFontIsWhatTheToolWrites) {
    CTestFolder folder("FontCompilerBuiltin");
    ASSERT_TRUE(folder.Valid());
    std::string error;
    ASSERT_TRUE(FontCompilerWriteBuiltin(FONT_COMPILER_TEST_FACE, folder.Path("Builtin.h"), &error)) << error;
    // The comparison is byte for byte with the header in the source tree. A change to the drawing,
    // the record encoding or the header's text fails here until that header is written again with
    // --builtin. A different DejaVu Sans or FreeType on the machine can have the same effect.
    EXPECT_EQ(TestReadFile(folder.Path("Builtin.h")),
              TestReadFile(std::string(KX_SOURCE_DIR) + "/Engine/Gr/GrFontDefaultData.h"));
}

}  // namespace
