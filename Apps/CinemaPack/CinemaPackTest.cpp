/*
 * Description texts are parsed and written to scene bytes, and the bytes are then read back by the
 * engine's own scene reader and compared record by record. CinemaPackTestRead carries that path
 * for the scene tests, and each of them keeps its CSceneFile in scope while it uses the records
 * reached from Root(). One rich description serves two tests: one for the sequences and lights,
 * one for the resources that are looked up by name. The other tests cover parse errors, encoded
 * pictures decoded again, the tool run as a separate process, and the login scene description kept
 * in the source tree.
 */
#include "Apps/CinemaPack/CinemaPack.h"
#include "Apps/SoundPack/SoundPack.h"
#include "Apps/ToolFiles.h"

#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinTrack.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Game/Const/ConstProduct.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Cinema;

namespace {

// The result ends at the first zero in the buffer, which has room for 256 units. The field goes to
// the reader without a null check, so the tests look at Get() themselves where they expect no
// text.
std::u16string CinemaPackTestText(const NPackFile::TPackPtr<char16_t>& field) {
    char16_t text[256];
    NPackFile::PackReadString(field, text, 256);
    return text;
}

// The description's scene file read back, or a failed test.
void CinemaPackTestRead(const std::string& text, CSceneFile* file) {
    // A failed ASSERT only leaves this function and not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on to use the root of a file that
    // was never read. The ASSERT macros also need a void function, which is why the file comes
    // back through a pointer.
    SCinemaPackScene scene;
    std::string error;
    ASSERT_TRUE(CinemaPackParse(text, &scene, &error)) << error;
    const std::vector<uint8_t> bytes = CinemaPackWriteScene(scene);
    ASSERT_EQ(file->Read(bytes.data(), uint32_t(bytes.size())), ESceneFileError::NONE);
    // The tests look at the root as V33 records, so the stored version has to be the one the
    // writer passes on saving.
    ASSERT_EQ(file->StoredVersion(), SCENE_CHUNK_VERSION);
}

// Each line belongs to the nearest sequence, group or track above it, so moving a line changes
// what the tests find. The scripts, file names and texts stand in pairs whose order is the reverse
// of their tokens' order, which the sorting test depends on. The literal is raw, so the \n in the
// last entry reaches the parser as a backslash and a letter.
const char* const s_sceneText = R"(# every record kind
scene Test.cinp 110895
start outro
crc 0x1234
sequence intro 12.5
playscript play00
updatescript tick00
environment file:110900
map Lowlands
clientmap Map 15
flags 7
group grp00 image 0x11
prop 32 path file:110897
prop 58 float 100
prop 26 int -2
prop 59 token back00
curve 24 slide
key 0 -0.5 0.25 1.5
key 2.5 0.5
step 0
key 0 1
key 4 0
trigger 40 lines
key 1 1 2 3 4 hello - 0.5 1.5 2.5 3.5
key 1 7
group grp01 script
skip 3
skip 8.25
sequence outro 3
script alpha {
  end
}
script zeta {
  push number 1
  pop
}
filename music00 file:110896
ambientlight dusk00 0.5 0x102030 1 0x405060 0.25 0x708090 2 0xA0B0C0
filename art00 Textures/Läden.dds  # a comment ends a name
text hello 47656 9
entry 0 Welcome back
entry 2 おかえりなさい
text bye 0
entry 0 Fare\nwell #1
)";

TEST(CinemaPack, SceneRecordsRoundTrip) {
    CSceneFile file;
    ASSERT_NO_FATAL_FAILURE(CinemaPackTestRead(s_sceneText, &file));
    const SceneDataV33& root = *file.Root();
    // The unary plus hands over a plain number computed from the field. The comparison macros take
    // their arguments by reference, and this way they do not refer to the field inside the record.
    EXPECT_EQ(+root.startingSequence, Token64FromStr("outro"));
    EXPECT_EQ(root.resources.crc, 0x1234u);
    // Sequences keep the order of the description, so index 0 is intro although the starting
    // sequence is outro.
    ASSERT_EQ(root.sequence.Count(), 2u);

    const SequenceDataV33& intro = root.sequence.Data()[0];
    EXPECT_EQ(+intro.name, Token64FromStr("intro"));
    EXPECT_EQ(+intro.playScript, Token64FromStr("play00"));
    EXPECT_EQ(+intro.updateScript, Token64FromStr("tick00"));
    char16_t archivePath[ARCHIVE_FILE_ID_PATH_CHARS];
    // The description says file:110900, and the record must hold the path made from that number.
    // The expected text comes from the same helper, so the test does not depend on how such a path
    // looks.
    MakeArchiveFileIdPath(110900, archivePath);
    EXPECT_EQ(CinemaPackTestText(intro.environmentMap), archivePath);
    EXPECT_EQ(CinemaPackTestText(intro.map), u"Lowlands");
    EXPECT_EQ(CinemaPackTestText(intro.clientMap), u"Map 15");
    // 12.5 has an exact binary form, as have the other fractions in the description, so plain
    // equality is enough here and below.
    EXPECT_EQ(intro.length, 12.5f);
    EXPECT_EQ(intro.flags, 7u);
    ASSERT_EQ(intro.trackGroup.Count(), 2u);

    const TrackGroupDataV33& image = intro.trackGroup.Data()[0];
    EXPECT_EQ(+image.name, Token64FromStr("grp00"));
    EXPECT_EQ(image.type, CONTENT_IMAGE);
    EXPECT_EQ(image.flags, 0x11u);
    MakeArchiveFileIdPath(110897, archivePath);
    EXPECT_EQ(CinemaPackTestText(TrackGroupFindProperty(image, 32)->pathVal), archivePath);
    float weight = 0.0f;
    // A property value is 64 bits wide whatever its kind. A float is kept as its bit pattern in
    // the first four bytes, so it is copied out; converting the integer to float would give a
    // wholly different number.
    const uint64_t weightBits = TrackGroupPropertyValue(image, 58);
    std::memcpy(&weight, &weightBits, sizeof(weight));
    EXPECT_EQ(weight, 100.0f);
    // The upper half must be zero: -2 widened with its sign would be 0xFFFFFFFFFFFFFFFE and fail
    // here.
    EXPECT_EQ(TrackGroupPropertyValue(image, 26), 0xFFFFFFFEu);  // an integer in the low 32 bits
    EXPECT_EQ(TrackGroupPropertyValue(image, 59), Token64FromStr("back00"));
    // Property 58 was given as a float, so it has no path, and the writer leaves the pointer of an
    // empty path null.
    EXPECT_EQ(TrackGroupFindProperty(image, 58)->pathVal.Get(), nullptr);

    // One track each from the curve, step and trigger lines, in that order. Each kind of line
    // fills its own key array, and the curve track's flag array is checked to be empty.
    ASSERT_EQ(image.track.Count(), 3u);
    const TrackDataV33& slide = image.track.Data()[0];
    EXPECT_EQ(+slide.name, Token64FromStr("slide"));
    EXPECT_EQ(slide.type, TRACK_POSITION_X);
    ASSERT_EQ(slide.curveKey.Count(), 2u);
    EXPECT_EQ(slide.flagKey.Count(), 0u);
    const CurveKeyDataV33 first = slide.curveKey.Data()[0];
    EXPECT_EQ(first.time, 0.0f);
    EXPECT_EQ(+first.value, -0.5f);
    EXPECT_EQ(first.inTangent, 0.25f);
    EXPECT_EQ(first.outTangent, 1.5f);
    // The line "key 2.5 0.5" leaves out both tangents, and they read back as zero. Giving just one
    // of them is an error, as the table of bad descriptions shows.
    const CurveKeyDataV33 second = slide.curveKey.Data()[1];
    EXPECT_EQ(second.inTangent, 0.0f);
    EXPECT_EQ(second.outTangent, 0.0f);
    // The track evaluates as written: both tangents from the first key.
    const STrackProperty& position = *TrackPropertyGet(TRACK_POSITION_X);
    // 2.5 is the time of the last key, so the expected result is that key's own value, 0.5.
    EXPECT_EQ(TrackEvaluateCurve(position, slide.curveKey, 2.5f), 0.5f);

    const TrackDataV33& visible = image.track.Data()[1];
    EXPECT_EQ(visible.type, TRACK_VISIBLE);
    ASSERT_EQ(visible.flagKey.Count(), 2u);
    // Time 5 lies past the last key, which sets 0 at time 4, so the track must hold that 0 and not
    // return to the 1 of its first key.
    EXPECT_EQ(TrackEvaluateStep(*TrackPropertyGet(TRACK_VISIBLE), visible.flagKey, 5.0f), 0.0f);

    const TrackDataV33& lines = image.track.Data()[2];
    EXPECT_EQ(lines.type, TRACK_TEXT_LINES);
    ASSERT_EQ(lines.triggerKey.Count(), 2u);
    // The first key line gives every part in order: the time 1, the flags 1 2 3 4, two tokens and
    // four values. A lone "-" stands for no token and is stored as 0.
    const TriggerKeyDataV33 full = lines.triggerKey.Data()[0];
    EXPECT_EQ(full.time, 1.0f);
    // Collected as unsigned numbers, the four flags are compared in one step and a failure prints
    // them as numbers. A flag of 256 does not parse, as the table of bad descriptions shows.
    EXPECT_EQ((std::vector<unsigned>{full.flags1, full.flags2, full.flags3, full.flags4}),
              (std::vector<unsigned>{1, 2, 3, 4}));
    EXPECT_EQ(+full.token1, Token64FromStr("hello"));
    EXPECT_EQ(+full.token2, 0u);
    EXPECT_EQ((std::vector<float>{full.value1, full.value2, full.value3, full.value4}),
              (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f}));
    // The second key line stops after its first flag, 7. The parts checked here, a later flag, a
    // token and a value, must then be zero and not carry over from the key before.
    const TriggerKeyDataV33 shortKey = lines.triggerKey.Data()[1];
    EXPECT_EQ(shortKey.flags1, 7u);
    EXPECT_EQ(shortKey.flags2, 0u);
    EXPECT_EQ(+shortKey.token1, 0u);
    EXPECT_EQ(shortKey.value1, 0.0f);

    // Skip points: script-event keys with the first flag byte 3.
    const TrackGroupDataV33& script = intro.trackGroup.Data()[1];
    EXPECT_EQ(script.type, CONTENT_SCRIPT);
    // No trigger line stands in this group. The first skip makes the script-event track and the
    // second one joins it, so there is one track with two keys.
    ASSERT_EQ(script.track.Count(), 1u);
    const TrackDataV33& events = script.track.Data()[0];
    EXPECT_EQ(events.type, TRACK_SCRIPT_EVENTS);
    ASSERT_EQ(events.triggerKey.Count(), 2u);
    for (unsigned i = 0; i < 2; ++i) {
        const TriggerKeyDataV33 key = events.triggerKey.Data()[i];
        EXPECT_EQ(key.flags1, 3u);
        EXPECT_EQ(key.time, i ? 8.25f : 3.0f);
    }

    // The ambient light resources, colours blue first.
    ASSERT_EQ(root.resources.ambientLightResource.Count(), 1u);
    const AmbientLightDataV33 dusk = root.resources.ambientLightResource.Data()[0];
    EXPECT_EQ(+dusk.name, Token64FromStr("dusk00"));
    // The colours are listed in the order in which the description gives its pairs of intensity
    // and colour, so index i matches both the i-th pair and intensities[i].
    const ColorDefDataV33 colors[] = {dusk.ambientGroundColor, dusk.ambientSkyColor, dusk.fillColor,
                                      dusk.hemisphericalColor};
    const float intensities[] = {0.5f, 1.0f, 0.25f, 2.0f};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(+colors[i].intensity, intensities[i]) << i;
        // The description's colours grow by 0x30 in every channel from one to the next. For i = 0,
        // 0x102030 gives the bytes 0x30, 0x20, 0x10; for i = 3, 0xA0B0C0 gives 0xC0, 0xB0, 0xA0.
        EXPECT_EQ(colors[i].color[0], 0x30 + 0x30 * i) << i;  // blue
        EXPECT_EQ(colors[i].color[1], 0x20 + 0x30 * i) << i;  // green
        EXPECT_EQ(colors[i].color[2], 0x10 + 0x30 * i) << i;  // red
    }

    const SequenceDataV33& outro = root.sequence.Data()[1];
    // Only a name and a length were given for outro. Its texts must be null pointers, not pointers
    // to empty strings, and nothing may leak in from intro.
    EXPECT_EQ(outro.trackGroup.Count(), 0u);
    EXPECT_EQ(outro.environmentMap.Get(), nullptr);
    EXPECT_EQ(outro.clientMap.Get(), nullptr);
}

TEST(CinemaPack, ResourcesAreSortedAndFoundByName) {
    CSceneFile file;
    ASSERT_NO_FATAL_FAILURE(CinemaPackTestRead(s_sceneText, &file));
    const SceneDataV33& root = *file.Root();
    // The arrays are in the names' unsigned order; the description has each
    // pair the other way round.
    for (const auto& [first, second] : {std::pair{"alpha", "zeta"}, {"music00", "art00"}, {"hello", "bye"}})
        ASSERT_GT(Token64FromStr(first), Token64FromStr(second)) << first;
    // Since each pair is written in descending order, a writer that kept the description's order
    // would fail the strict comparisons below. They also rule out two equal names.
    const ResourceDataV33& resources = root.resources;
    ASSERT_EQ(resources.script.Count(), 2u);
    EXPECT_LT(+resources.script.Data()[0].name, +resources.script.Data()[1].name);
    ASSERT_EQ(resources.fileNameRef.Count(), 2u);
    EXPECT_LT(+resources.fileNameRef.Data()[0].name, +resources.fileNameRef.Data()[1].name);
    ASSERT_EQ(resources.textResource.Count(), 2u);
    EXPECT_LT(+resources.textResource.Data()[0].name, +resources.textResource.Data()[1].name);

    // Scripts hold the sound pack writer's byte code of their lines.
    std::vector<uint8_t> expected;
    std::string error;
    // The lines are given here without the indentation they have in the script block, so the
    // parser has to assemble them to the same bytes regardless of leading spaces.
    ASSERT_TRUE(SoundPackAssemble({"push number 1", "pop"}, &expected, &error)) << error;
    const ScriptDataV33* zeta = SceneFindScript(root, Token64FromStr("zeta"));
    ASSERT_NE(zeta, nullptr);
    // Comparing whole vectors checks the length as well, so padding or a lost last byte would
    // show.
    EXPECT_EQ(std::vector<uint8_t>(zeta->byteCode.Data(), zeta->byteCode.Data() + zeta->byteCode.Count()),
              expected);
    ASSERT_NE(SceneFindScript(root, Token64FromStr("alpha")), nullptr);
    // A name that is not in the scene gives null and not the nearest entry.
    EXPECT_EQ(SceneFindScript(root, Token64FromStr("beta")), nullptr);

    char16_t archivePath[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(110896, archivePath);
    const FileNameRefDataV33* music = SceneFindFileName(root, Token64FromStr("music00"));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(CinemaPackTestText(music->fileName), archivePath);
    const FileNameRefDataV33* art = SceneFindFileName(root, Token64FromStr("art00"));
    ASSERT_NE(art, nullptr);
    // The spaces and the comment after the name are gone, and the two UTF-8 bytes of the letter ä
    // have become one UTF-16 unit.
    EXPECT_EQ(CinemaPackTestText(art->fileName), u"Textures/Läden.dds");

    // Texts in two languages, the default one first as written.
    const TextResourceDataV33* hello = SceneFindText(root, Token64FromStr("hello"));
    ASSERT_NE(hello, nullptr);
    // The two numbers after a text's name are its index and its voice id. The voice id may be left
    // out, as in the text bye.
    EXPECT_EQ(+hello->index, 47656u);
    EXPECT_EQ(hello->voiceId, 9u);
    ASSERT_EQ(hello->textEntry.Count(), 2u);
    EXPECT_EQ(hello->textEntry.Data()[0].language, 0u);
    EXPECT_EQ(CinemaPackTestText(hello->textEntry.Data()[0].text), u"Welcome back");
    EXPECT_EQ(hello->textEntry.Data()[1].language, 2u);
    EXPECT_EQ(CinemaPackTestText(hello->textEntry.Data()[1].text), u"おかえりなさい");
    const TextResourceDataV33* bye = SceneFindText(root, Token64FromStr("bye"));
    ASSERT_NE(bye, nullptr);
    EXPECT_EQ(+bye->index, 0u);
    ASSERT_EQ(bye->textEntry.Count(), 1u);
    // The two characters \n have become a real line break. The # stays, because an entry's text
    // runs to the end of its line, unlike a file name, which a comment can end.
    EXPECT_EQ(CinemaPackTestText(bye->textEntry.Data()[0].text), u"Fare\nwell #1");
}

TEST(CinemaPack, EveryContentTypeByWordAndNumber) {
    // A word's position in this array is its content type's number, so the order matters.
    static const char* const words[CONTENT_TYPES] = {
        "ambientlight", "audio", "camera", "cameraselector", "cameratarget", "colorfilter", "directionallight",
        "framing", "image", "model", "screeneffects", "script", "text", "uimarker", "volume"};
    std::string text = "scene All.cinp\nsequence all 1\n";
    for (unsigned type = 0; type < CONTENT_TYPES; ++type) {
        // The padded number is used only in the group names, which must differ within a sequence.
        // The type itself is written without padding, so type 7 gives the names word07 and num07
        // and the content type 7.
        const std::string number = (type < 10 ? "0" : "") + std::to_string(type);
        text += "group word" + number + " " + words[type] + "\n";
        text += "group num" + number + " " + std::to_string(type) + "\n";
    }
    CSceneFile file;
    ASSERT_NO_FATAL_FAILURE(CinemaPackTestRead(text, &file));
    const SequenceDataV33& sequence = file.Root()->sequence.Data()[0];
    // Groups 2n and 2n + 1 both have type n, the first from its word and the second from its
    // number. For example, model is type 9 and makes groups 18 and 19.
    ASSERT_EQ(sequence.trackGroup.Count(), 2u * CONTENT_TYPES);
    for (unsigned i = 0; i < 2 * CONTENT_TYPES; ++i)
        EXPECT_EQ(sequence.trackGroup.Data()[i].type, i / 2) << i;
}

TEST(CinemaPack, BadDescriptionsNameTheirLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"scene A.cinp\nfrobnicate 3\n", "line 2: cannot read \"frobnicate\""},
        {"scene A.cinp\ngroup g image\n", "line 2: group outside a sequence"},
        {"scene A.cinp\nsequence s 1\ngroup g puppet\n", "line 3: no content type \"puppet\""},
        {"scene A.cinp\nsequence s 1\ngroup g 15\n", "line 3: no content type \"15\""},
        {"scene A.cinp\nsequence s 1\ngroup g image\ngroup g text\n", "line 4: the sequence has a group"},
        {"scene A.cinp\nsequence s 1\ngroup g image\ncurve 51\n", "line 4: no track property 51"},
        {"scene A.cinp\nsequence s 1\ngroup g image\ncurve 0\n", "line 4: track property 0 takes no curve keys"},
        {"scene A.cinp\nsequence s 1\ngroup g image\nstep 34\n", "line 4: track property 34 takes no step keys"},
        {"scene A.cinp\nsequence s 1\ngroup g image\ncurve 24\nkey 2 0\nkey 1 0\n",
         "line 6: keys must come in time order"},
        {"scene A.cinp\nsequence s 1\ngroup g image\ncurve 24\nkey 0 nan\n", "line 5: key <time> <value>"},
        {"scene A.cinp\nsequence s 1\ngroup g image\ncurve 24\nkey 0 1 2\n", "line 5: key <time> <value>"},
        {"scene A.cinp\nsequence s 1\ngroup g image\ntrigger 6\nkey 0 256\n", "line 5: key <time>"},
        {"scene A.cinp\nsequence s 1\ngroup g image\nkey 0 1\n", "line 4: key outside a track"},
        {"scene A.cinp\nsequence s 1\ngroup g image\nskip 2\n", "line 4: skip outside a script group"},
        {"scene A.cinp\nsequence s 1\ngroup g script\nskip 2\nskip 1\n", "line 5: keys must come in time order"},
        {"scene A.cinp\nsequence s 1\ngroup g image\nprop 3 colour 1\n", "line 4: prop <id>"},
        {"scene A.cinp\nsequence s 1\ngroup g image\nprop 3 int 1\nprop 3 float 2\n",
         "line 5: the group has property 3"},
        {"scene A.cinp\nsequence s -1\n", "line 2: sequence <name> <length"},
        {"scene A.cinp\nsequence s 1\nsequence s 2\n", "line 3: a second sequence of that name"},
        {"scene A.cinp\nfilename f a.dds\nfilename f b.dds\n", "line 3: a second filename"},
        {"scene A.cinp\ntext t 1\ntext t 2\n", "line 3: a second text"},
        {"scene A.cinp\nambientlight a 1 0x1000000 1 0 1 0 1 0\n", "line 2: ambientlight <name>"},
        {"scene A.cinp\nentry 0 hello\n", "line 2: entry outside a text"},
        {"scene A.cinp\ntext t 1\nentry 1 a\nentry 1 b\n", "line 4: the text has language 1"},
        {"scene A.cinp\nscript s {\n  end\n", "line 2: the script block is not closed"},
        {"scene A.cinp\n\nscript s {\n  end\n  jump nowhere\n}\n", "line 3: script s: byte code line 2"},
        {"scene A.cinp\nscript s {\n}\nscript s {\n}\n", "line 4: a second script"},
        {"scene A.cinp\nimage 1 Back.xyz 4 4 0 0 0 0\n", "line 2: no image writer for Back.xyz"},
        {"scene A.cinp\nimage 1 Back.png 0 4 0 0 0 0\n", "line 2: image <archive file id>"},
        {"scene A.cinp\nscene B.cinp\n", "line 2: scene given twice"},
        {"sequence s 1\n", "line 1: no scene statement"},
        {"scene A.cinp\nflags 3\n", "line 2: flags outside a sequence"},
    };
    for (const auto& c : cases) {
        SCinemaPackScene scene;
        std::string error;
        EXPECT_FALSE(CinemaPackParse(c.text, &scene, &error)) << c.text;
        // The search may match only at position 0, so the expected text is the beginning of the
        // message, and the rest of the wording can change without touching the table.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "\n" << error;
    }
}

// Pixel (x, y) of a decoded 32-bit picture, as ARGB.
uint32_t CinemaPackTestPixel(uint8_t** bits, ImgDims dims, uint32_t x, uint32_t y) {
    // bits[0] is the largest level. Its rows follow each other without padding at four bytes a
    // pixel, so in a picture 5 wide, pixel (2, 1) starts at byte 4 * (1 * 5 + 2) = 28.
    const uint8_t* pixel = bits[0] + 4 * (size_t(y) * dims.x + x);
    // The bytes lie in memory as blue, green, red, alpha. The bytes 00 00 FF FF therefore give
    // 0xFFFF0000, opaque red.
    return uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16 | uint32_t(pixel[3]) << 24;
}

TEST(CinemaPack, PicturesBlendTheirCornersInEveryWriter) {
    for (const char* name : {"Back.dds", "Back.tga", "Back.png"}) {
        SCinemaPackImage image;
        image.name = name;
        // With odd sizes there is a pixel exactly in the middle: (2, 1) lies halfway along both
        // axes, so its colour is the plain mean of the corners.
        image.width = 5;
        image.height = 3;
        // The corners go top left, top right, bottom left, bottom right. All four differ, so a
        // picture that is flipped or has two channels swapped fails at one of the pixels below.
        // The last one is half transparent to show that each writer keeps alpha.
        image.corners[0] = 0xFF000000;
        image.corners[1] = 0xFFFF0000;
        image.corners[2] = 0xFF0000FF;
        image.corners[3] = 0x80FFFFFF;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(CinemaPackWriteImage(image, &bytes, &error)) << error;
        uint8_t** bits = nullptr;
        unsigned format = 0;
        ImgDims dims = {};
        unsigned levels = 0;
        // The decoder allocates the levels and hands them over through bits, and GrImageFree
        // releases them at the end of each round.
        ASSERT_TRUE(GrImageDecodeDefault(uint32_t(bytes.size()), bytes.data(), &bits, &format, &dims, &levels))
            << name;
        ASSERT_EQ(format, unsigned(GR_FORMAT_ARGB_8888)) << name;
        ASSERT_EQ(dims.x, 5u);
        ASSERT_EQ(dims.y, 3u);
        // The whole mip chain where the writer keeps levels.
        if (std::string(name).ends_with(".dds")) {
            // The picture was encoded with every level, so the decoder must report the same count
            // the writer computed from the size. The other two formats are not held to a count.
            EXPECT_EQ(levels, ImgCalcLevelCount(GR_FORMAT_ARGB_8888, dims));
        }
        EXPECT_EQ(CinemaPackTestPixel(bits, dims, 0, 0), 0xFF000000u) << name;
        EXPECT_EQ(CinemaPackTestPixel(bits, dims, 4, 0), 0xFFFF0000u) << name;
        EXPECT_EQ(CinemaPackTestPixel(bits, dims, 0, 2), 0xFF0000FFu) << name;
        EXPECT_EQ(CinemaPackTestPixel(bits, dims, 4, 2), 0x80FFFFFFu) << name;
        // The middle: the mean of the four corners (alpha 223.25).
        EXPECT_EQ(CinemaPackTestPixel(bits, dims, 2, 1), 0xDF804080u) << name;
        GrImageFree(bits);
    }
}

TEST(CinemaPack, ToolWritesTheSceneAndItsPictures) {
    CTestFolder folder("kx-cinema-pack");
    ASSERT_TRUE(folder.Valid());
    const std::string text = "scene Login.cinp 110895\nimage 110898 Back.dds 8 4 0xFF000000 0xFF000000 0xFFFFFFFF "
                             "0xFFFFFFFF\nsequence main 2\ngroup cam00 camera\n";
    TestWriteFile(folder.Path("Login.scene"), std::vector<uint8_t>(text.begin(), text.end()));
    // The out folder is not made beforehand, so the run also shows that the tool creates it.
    const std::string command = std::string(KX_CINEMA_PACK) + " " + folder.Path("Login.scene") + " " +
                                folder.Path("out");
    // The tool returns zero only when every file was written, so the files can be read without
    // looking for them first.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<uint8_t> scene = TestReadFile(folder.Path("out/Login.cinp"));
    CSceneFile file;
    ASSERT_EQ(file.Read(scene.data(), uint32_t(scene.size())), ESceneFileError::NONE);
    EXPECT_EQ(file.Root()->sequence.Data()[0].trackGroup.Data()[0].type, CONTENT_CAMERA);
    const std::vector<uint8_t> picture = TestReadFile(folder.Path("out/Back.dds"));
    ImgDims dims = {};
    // Only the size is wanted, so the other results are passed as null and there are no levels to
    // free.
    ASSERT_TRUE(GrImageDecodeDefault(uint32_t(picture.size()), picture.data(), nullptr, nullptr, &dims, nullptr));
    EXPECT_EQ(dims.x, 8u);

    // A bad description fails with its line, and a name leaving the folder is refused.
    for (const char* bad : {"scene A.cinp\nsequence s x\n", "scene ../A.cinp\n", "scene sub/A.cinp\n"}) {
        // The range ends before the terminating zero, so the file holds just the text.
        TestWriteFile(folder.Path("Bad.scene"), std::vector<uint8_t>(bad, bad + std::strlen(bad)));
        // The messages are expected, so they are sent away and do not clutter the test's output.
        const std::string run = std::string(KX_CINEMA_PACK) + " " + folder.Path("Bad.scene") + " " +
                                folder.Path("bad") + " 2>/dev/null";
        EXPECT_NE(std::system(run.c_str()), 0) << bad;
    }
    // The output folder is "bad" inside the test folder, so a file written as ../A.cinp would
    // appear here, one level up.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("A.cinp")));
}

// A sequence's groups by content type (the last of each type).
std::vector<const TrackGroupDataV33*> CinemaPackTestGroupsByType(const SequenceDataV33& sequence) {
    // A type that no group has stays null, which callers use to tell that it is absent. The stored
    // type serves as an index without a range check, so the sequence must come from a description
    // that parsed. The pointers refer to the file's records and are good only while the file
    // lives.
    std::vector<const TrackGroupDataV33*> byType(CONTENT_TYPES, nullptr);
    for (uint32_t i = 0; i < sequence.trackGroup.Count(); ++i)
        byType[sequence.trackGroup.Data()[i].type] = &sequence.trackGroup.Data()[i];
    return byType;
}

// The login screen's background: an intro with a camera that a cut makes
// current, a full-screen picture the scene's own file holds, a fade from
// black, mode-1 framing and a two-line subtitle in two languages, which
// before its end starts the held sequence as current, under itself; that
// one shows the same picture and framing with no subtitle and nothing that
// changes, so that the login screen's replays of it show no change.
TEST(CinemaPack, TheLoginSceneIsAnIntroEndingOnAHeldPicture) {
    std::string text, error;
    ASSERT_TRUE(ToolReadText((std::string(KX_SOURCE_DIR) + "/Apps/CinemaPack/Scenes/Login.scene").c_str(), &text,
                             &error))
        << error;
    // The text is parsed here as well as in CinemaPackTestRead, because the scene's file id and
    // its list of pictures are not written into the scene's records.
    SCinemaPackScene scene;
    ASSERT_TRUE(CinemaPackParse(text, &scene, &error)) << error;
    EXPECT_EQ(scene.fileId, 110895u);
    ASSERT_EQ(scene.images.size(), 1u);
    CSceneFile file;
    ASSERT_NO_FATAL_FAILURE(CinemaPackTestRead(text, &file));
    const SceneDataV33& root = *file.Root();
    ASSERT_EQ(root.sequence.Count(), 2u);
    const SequenceDataV33& intro = root.sequence.Data()[0];
    const SequenceDataV33& hold = root.sequence.Data()[1];
    EXPECT_EQ(uint64_t(intro.name), uint64_t(root.startingSequence));
    char16_t picture[ARCHIVE_FILE_ID_PATH_CHARS];
    // The expected path is made from the picture's own file id, so changing that id in the
    // description without changing the property that shows the picture fails below.
    MakeArchiveFileIdPath(scene.images[0].fileId, picture);
    for (const SequenceDataV33* sequence : {&intro, &hold}) {
        const std::vector<const TrackGroupDataV33*> byType = CinemaPackTestGroupsByType(*sequence);
        ASSERT_NE(byType[CONTENT_CAMERA], nullptr);
        ASSERT_NE(byType[CONTENT_CAMERA_SELECTOR], nullptr);
        // The selector's first key must name the camera group of the same sequence; a renamed
        // camera would no longer be the one the cut selects.
        EXPECT_EQ(+byType[CONTENT_CAMERA_SELECTOR]->track.Data()[0].triggerKey.Data()[0].token1,
                  +byType[CONTENT_CAMERA]->name);
        ASSERT_NE(byType[CONTENT_IMAGE], nullptr);
        EXPECT_EQ(CinemaPackTestText(TrackGroupFindProperty(*byType[CONTENT_IMAGE], 61)->pathVal), picture);
        ASSERT_NE(byType[CONTENT_FRAMING], nullptr);
        EXPECT_EQ(TrackGroupPropertyValue(*byType[CONTENT_FRAMING], 20), 1u);
    }
    const std::vector<const TrackGroupDataV33*> introGroups = CinemaPackTestGroupsByType(intro);
    const std::vector<const TrackGroupDataV33*> holdGroups = CinemaPackTestGroupsByType(hold);
    for (uint32_t i = 0; i < hold.trackGroup.Count(); ++i) {
        const TrackGroupDataV33& group = hold.trackGroup.Data()[i];
        for (uint32_t t = 0; t < group.track.Count(); ++t) {
            const TrackDataV33& track = group.track.Data()[t];
            // A track needs at least two keys to change over time, so one key at most, counted
            // over the three kinds together, means a constant value.
            EXPECT_LE(track.curveKey.Count() + track.flagKey.Count() + track.triggerKey.Count(), 1u)
                << "the held picture does not change: group " << i << ", track " << t;
        }
    }
    ASSERT_NE(introGroups[CONTENT_COLOR_FILTER], nullptr) << "the fade from black";
    EXPECT_EQ(holdGroups[CONTENT_TEXT], nullptr);
    EXPECT_EQ(holdGroups[CONTENT_SCRIPT], nullptr);

    ASSERT_NE(introGroups[CONTENT_TEXT], nullptr);
    const CTrackSet tracks(introGroups[CONTENT_TEXT]);
    ASSERT_NE(tracks.Track(TRACK_TEXT_LINES), nullptr);
    // The key's first token names the text resource, which is looked up below, and the second must
    // be NORMAL_LARGE.
    const TriggerKeyDataV33 line = tracks.Track(TRACK_TEXT_LINES)->triggerKey.Data()[0];
    EXPECT_EQ(+line.token2, Token64FromStr("NORMAL_LARGE"));
    const TextResourceDataV33* words = SceneFindText(root, line.token1);
    ASSERT_NE(words, nullptr);
    ASSERT_EQ(words->textEntry.Count(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const std::u16string wording = CinemaPackTestText(words->textEntry.Data()[i].text);
        // One line break means two lines. Both languages are checked, so a translation cannot lose
        // or gain a line unnoticed.
        EXPECT_EQ(std::count(wording.begin(), wording.end(), u'\n'), 1) << i;
    }
    EXPECT_EQ(words->textEntry.Data()[0].language, 0u);
    // Any language other than 0 will do for the second entry; the test does not fix which.
    EXPECT_NE(words->textEntry.Data()[1].language, 0u);

    ASSERT_NE(introGroups[CONTENT_SCRIPT], nullptr);
    // This is the first key of the script group's first track, so the start of the held sequence
    // has to stay the first event there.
    const TriggerKeyDataV33 next = introGroups[CONTENT_SCRIPT]->track.Data()[0].triggerKey.Data()[0];
    EXPECT_EQ(next.flags1, 2u);  // start a sequence
    EXPECT_EQ(+next.token1, +hold.name);
    EXPECT_EQ(next.flags2, uint32_t(Cinema::CIN_PLACE_BEFORE_CURRENT));  // drawn under the intro
    EXPECT_EQ(next.flags3, 1u);  // made current
    // The comparison is strict: started at the intro's very end or later, the held sequence would
    // not yet be there beneath it when it finishes.
    EXPECT_LT(next.time, intro.length);
}

}  // namespace
