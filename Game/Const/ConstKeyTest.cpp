// GoogleTest before Xlib, whose macros clash with its names.
#include "Kits/Win32/Win32TestDisplay.h"

#include "Game/Const/ConstKey.h"

#include "Engine/Input/Input.h"
#include "Engine/Text/Text.h"
#include "Game/Const/ConstTextIds.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <map>
#include <string>
#include <vector>

namespace {

// The keys that do not produce their own code by default.
const std::map<uint32_t, uint32_t> s_constKeyTestDefaults = {
    {0, 171} /* Alt */,          {1, 170} /* Ctrl */,         {9, 152} /* Esc */,
    {11, 128} /* Num Lock */,    {15, 132} /* slash */,       {16, 168},
    {17, 145} /* grave */,       {18, 165} /* Backspace */,   {20, 153} /* Enter */,
    {21, 151} /* Space */,       {22, 177} /* Tab */,         {26, 131} /* Page Down */,
    {27, 130} /* Page Up */,     {28, 199} /* Down */,        {29, 173} /* Left */,
    {30, 174} /* Right */,       {31, 201} /* Up */,          {32, 192} /* F1 */,
    {33, 193} /* F2 */,          {34, 194} /* F3 */,          {35, 195} /* F4 */,
    {38, 143} /* F7 */,          {42, 159} /* F11 */,         {43, 149} /* F12 */,
    {48, 185} /* 0 */,           {49, 187} /* 1 */,           {50, 188} /* 2 */,
    {51, 189} /* 3 */,           {52, 190} /* 4 */,           {53, 191} /* 5 */,
    {54, 186} /* 6 */,           {55, 196} /* 7 */,           {56, 197} /* 8 */,
    {57, 198} /* 9 */,           {65, 183} /* A */,           {66, 162} /* B */,
    {68, 184} /* D */,           {69, 174} /* E */,           {70, 148} /* F */,
    {71, 156} /* G */,           {72, 157} /* H */,           {73, 158} /* I */,           {75, 180} /* K */,
    {77, 164} /* M */,           {78, 161} /* N */,           {79, 154} /* O */,
    {81, 173} /* Q */,           {82, 128} /* R */,           {83, 199} /* S */,
    {84, 179} /* T */,           {87, 201} /* W */,           {89, 155} /* Y */,
    {95, 138} /* numpad 0 */,    {96, 137} /* numpad 1 */,    {97, 136} /* numpad 2 */,
    {98, 139} /* numpad 3 */,    {105, 153} /* numpad Enter */, {113, 182} /* Kanji */,
    {115, 182} /* right Ctrl */,
    // Keys that do nothing.
    {44, 116}, {45, 116}, {46, 116}, {47, 116}, {58, 116}, {59, 116}, {60, 116}, {61, 116},
    {62, 116}, {63, 116}, {64, 116}, {107, 116}, {108, 116}, {109, 116},
    {112, 116} /* Kana */,       {114, 116} /* right Alt */,
};

// Compares the whole table with the map above. A key missing from the map is expected to keep its
// own code, so a new default binding needs an entry there too.
TEST(ConstKeyBindingsTest, EveryKeyHasItsDefault) {
    const uint32_t* bindings = ConstKeyGetDefaultBindings();
    ASSERT_NE(bindings, nullptr);
    for (uint32_t key = 0; key < KEYS; ++key) {
        const auto found = s_constKeyTestDefaults.find(key);
        const uint32_t expected = found != s_constKeyTestDefaults.end() ? found->second : key;
        EXPECT_EQ(bindings[key], expected) << "key " << key;
    }
    // Keys that keep their own code, among them the empty key.
    for (uint32_t key : {2u, 3u, 5u, 10u, 19u, 23u, 36u, 37u, 39u, 40u, 41u, 67u, 90u, 91u, 99u, 104u, 106u,
                         110u, 111u, 116u})
        EXPECT_EQ(bindings[key], key) << "key " << key;
}

// Two keys may produce one control, so the table can't be turned round to find the one key of a
// control.
TEST(ConstKeyBindingsTest, KeysThatShareAControl) {
    const uint32_t* bindings = ConstKeyGetDefaultBindings();
    struct Case {
        uint32_t a;
        uint32_t b;
        uint32_t control;
    };
    // The KEY_ names stand beside plain numbers on purpose: KEY_UP must still be the key bound to
    // 201, so renumbering the input layer's keys without moving the bindings fails here.
    const Case cases[] = {
        {87, KEY_UP, 201}, {83, KEY_DOWN, 199}, {81, KEY_LEFT, 173}, {69, KEY_RIGHT, 174},
        {KEY_ENTER, 105, 153}, {82, 11, 128}, {113, 115, 182},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bindings[c.a], c.control) << c.a;
        EXPECT_EQ(bindings[c.b], c.control) << c.b;
    }
}

// Codes 117 to 127 and those above 201 belong to neither range; a default among them would make
// ConstKeyGetName assert and answer null.
TEST(ConstKeyBindingsTest, EveryDefaultIsAKeyOrAControl) {
    const uint32_t* bindings = ConstKeyGetDefaultBindings();
    for (uint32_t key = 0; key < KEYS; ++key) {
        const uint32_t code = bindings[key];
        EXPECT_TRUE(code < KEYS || (code >= CONST_KEY_CONTROL_FIRST && code <= CONST_KEY_CONTROL_LAST))
            << "key " << key << " code " << code;
    }
}

// Used by the tests that fetch texts, which come from the calling thread's pool. The bindings and
// control tests read constant tables only and do without it.
class ConstKeyTextTest : public CTestPropContext {};

// A coded text's words.
std::u16string ConstKeyTestWords(const char16_t* coded) {
    // A string can't be built from a null pointer, so null turns into a visible word and a missing
    // text shows up as an ordinary mismatch.
    return coded ? std::u16string(coded) : std::u16string(u"(null)");
}

// Keys that type no visible character on any layout show their name, with
// their number where their group shares one name.
TEST_F(ConstKeyTextTest, KeysWithoutACharacterShowTheirName) {
    struct Case {
        uint32_t key;
        uint32_t textId;
        // Zero can't stand for "none", as numpad 0 shows the number 0.
        int32_t number;  // -1: none
    };
    // Both ends of each numbered group are here, since the number is firstNumber + key - first:
    // key 36 gives 1 + 36 - 32 = 5, and key 104 gives 0 + 104 - 95 = 9. Key 105 lies just past the
    // numpad digits and must keep its own text. Keys 107, 111 and 112 show that a name doesn't
    // depend on the default binding: 107 and 112 do nothing by default, yet have one.
    const Case cases[] = {
        {0, CONST_TEXT_KEY_FIRST + 0, -1},     {9, CONST_TEXT_KEY_FIRST + 9, -1},
        {KEY_SPACE, CONST_TEXT_KEY_FIRST + 21, -1},
        {KEY_ENTER, CONST_TEXT_KEY_FIRST + 20, -1},
        {KEY_UP, CONST_TEXT_KEY_FIRST + 31, -1},
        {32, CONST_TEXT_KEY_FUNCTION, 1},      {36, CONST_TEXT_KEY_FUNCTION, 5},
        {43, CONST_TEXT_KEY_FUNCTION, 12},     {95, CONST_TEXT_KEY_NUMPAD_DIGIT, 0},
        {104, CONST_TEXT_KEY_NUMPAD_DIGIT, 9}, {105, CONST_TEXT_KEY_FIRST + 105, -1},
        {107, CONST_TEXT_KEY_NUMBERED, 1},     {111, CONST_TEXT_KEY_NUMBERED, 5},
        {44, CONST_TEXT_KEY_NONE, -1},         {64, CONST_TEXT_KEY_NONE, -1},
        {KEY_NONE, CONST_TEXT_KEY_NONE, -1},   {112, CONST_TEXT_KEY_FIRST + 112, -1},
        {115, CONST_TEXT_KEY_FIRST + 115, -1},
    };
    for (const Case& c : cases) {
        // The expected text is built through the same text calls, so the test pins the text id and
        // the number and not the wording, which may change freely.
        const char16_t* expected = c.number < 0 ? TextGetCoded(c.textId)
                                                : TextFormat(c.textId, TEXT_PARAM_NUMERIC1, uint32_t(c.number),
                                                             TEXT_PARAM_END);
        EXPECT_EQ(ConstKeyTestWords(ConstKeyGetName(c.key)), ConstKeyTestWords(expected)) << "key " << c.key;
    }
}

// A visible character wins over the key's own name: key 65 has the name text CONST_TEXT_KEY_FIRST
// + 65, but shows A because the typed character is tried first. The result depends on the keyboard
// layout, hence the virtual display.
TEST_F(ConstKeyTextTest, AKeyThatTypesACharacterShowsIt) {
    TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
    // The virtual display has the US layout.
    struct Case {
        uint32_t key;
        const char16_t* shown;
    };
    // Letters are expected in upper case. Keys 14 and 6 cover punctuation, which takes the same
    // path as letters and digits.
    const Case cases[] = {{65, u"A"}, {90, u"Z"}, {48, u"0"}, {14, u";"}, {6, u","}};
    for (const Case& c : cases) {
        EXPECT_EQ(ConstKeyTestWords(ConstKeyGetName(c.key)),
                  ConstKeyTestWords(TextFormat(CONST_TEXT_KEY_CHAR, TEXT_PARAM_LITERAL1, c.shown, TEXT_PARAM_END)))
            << "key " << c.key;
    }
}

TEST_F(ConstKeyTextTest, ControlsShowTheirNameAndDescription) {
    for (uint32_t control = CONST_KEY_CONTROL_FIRST; control <= CONST_KEY_CONTROL_LAST; ++control) {
        // Names and descriptions are two runs of text ids in control order, so one offset serves
        // both: control 128 is 0 and control 201 is 73.
        const uint32_t index = control - CONST_KEY_CONTROL_FIRST;
        EXPECT_EQ(ConstKeyTestWords(ConstKeyGetName(control)),
                  ConstKeyTestWords(TextGetCoded(CONST_TEXT_CONTROL_NAME_FIRST + index)))
            << control;
        EXPECT_EQ(ConstKeyTestWords(ConstKeyGetDescription(control)),
                  ConstKeyTestWords(TextGetCoded(CONST_TEXT_CONTROL_DESCRIPTION_FIRST + index)))
            << control;
    }
    // The descriptions must end exactly at the last text id. Adding a control without its texts,
    // or a text after them, breaks this equality.
    EXPECT_EQ(uint32_t(CONST_TEXT_CONTROL_DESCRIPTION_FIRST) + CONST_KEY_CONTROLS - 1, uint32_t(CONST_TEXT_LAST));
}

TEST_F(ConstKeyTextTest, CodesOutOfRangeAssertAndAnswerNull) {
    struct Case {
        uint32_t key;
        bool description;
        const char* assertion;
    };
    // 117 and 127 are the ends of the gap between keys and controls, and 202 is the first code
    // past the controls. KEY_NONE counts as a key, so asking for its description gives the system
    // key message and not the range one.
    const Case cases[] = {
        {117, false, "Key is out of range."},
        {120, false, "Key is out of range."},
        {127, false, "Key is out of range."},
        {202, false, "Key is out of range."},
        {0xFFFFFFFF, false, "Key is out of range."},
        {5, true, "System keys do not have descriptions."},
        {0, true, "System keys do not have descriptions."},
        {KEY_NONE, true, "System keys do not have descriptions."},
        {117, true, "Key is out of range."},
        {202, true, "Key is out of range."},
    };
    for (const Case& c : cases) {
        // A fresh catcher for each case keeps the texts apart, so the comparison below also proves
        // that the call asserted exactly once.
        CAssertCatcher asserts;
        EXPECT_EQ(c.description ? ConstKeyGetDescription(c.key) : ConstKeyGetName(c.key), nullptr) << c.key;
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.assertion}) << c.key;
    }
}

TEST(ConstKeyControlTest, PlainControls) {
    // Both ends of the run 133 to 144 with one code inside it, then the two single controls.
    for (uint32_t key : {133u, 137u, 144u, 179u, 180u})
        EXPECT_FALSE(ConstKeyIsPlainControl(key)) << key;
    // The direct neighbours of the flagged codes, then codes that are no control at all. Those
    // must be answered before the control table is indexed, because control - 128 would wrap or
    // run past its end.
    for (uint32_t key : {128u, 132u, 145u, 178u, 181u, 200u, 201u, 117u, 127u, 202u, 0xFFFFFFFFu})
        EXPECT_TRUE(ConstKeyIsPlainControl(key)) << key;
    for (uint32_t key = 0; key < KEYS; ++key)
        EXPECT_TRUE(ConstKeyIsPlainControl(key)) << key;
    // Counting catches a flag on a control that the samples above don't name: 133 to 144 are 12
    // controls, and 179 and 180 make 14.
    unsigned notPlain = 0;
    for (uint32_t key = CONST_KEY_CONTROL_FIRST; key <= CONST_KEY_CONTROL_LAST; ++key)
        notPlain += !ConstKeyIsPlainControl(key);
    EXPECT_EQ(notPlain, 14u);
}

TEST(ConstKeyControlTest, ListedControls) {
    // The position matters, because callers ask by index. 161 stands at both 18 and 57, so a code
    // doesn't lead back to a single index. A number left out at the end would read as 0 and fail
    // the comparison.
    const uint32_t expected[CONST_KEY_LISTED_CONTROLS] = {
        128, 129, 130, 131, 132, 145, 147, 148, 149, 150, 151, 152, 153, 154, 157, 158, 159, 160, 161, 162,
        163, 164, 165, 166, 168, 170, 171, 172, 173, 174, 175, 176, 177, 178, 117, 181, 182, 183, 184, 146,
        187, 188, 189, 190, 191, 186, 196, 197, 198, 185, 192, 193, 194, 195, 199, 200, 201, 161,
    };
    for (uint32_t index = 0; index < CONST_KEY_LISTED_CONTROLS; ++index)
        EXPECT_EQ(ConstKeyGetControlByIndex(index), expected[index]) << index;
    // Created after the loop, so it collects only the texts of the two calls below. The first
    // index is 58, one past the last entry.
    CAssertCatcher asserts;
    EXPECT_EQ(ConstKeyGetControlByIndex(CONST_KEY_LISTED_CONTROLS), KEY_NONE);
    EXPECT_EQ(ConstKeyGetControlByIndex(0xFFFFFFFF), KEY_NONE);
    // Two copies of the same text, one for each call out of range.
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>(2, "index < arrsize(s_keyControlByIndex)"));
}

}  // namespace
