#include "Game/Const/ConstKey.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Engine/Input/Input.h"
#include "Engine/Text/Text.h"
#include "Game/Const/ConstTextIds.h"

#include <array>

namespace {

struct ConstKeyBinding {
    uint32_t key;
    uint32_t code;
};

// Keys that work a control by default.
constexpr ConstKeyBinding s_constKeyDefaultControls[] = {
    {0, 171},   {1, 170},   {9, 152},   {11, 128},  {15, 132},  {16, 168},  {17, 145},
    {18, 165},  {20, 153},  {21, 151},  {22, 177},  {26, 131},  {27, 130},  {28, 199},
    {29, 173},  {30, 174},  {31, 201},  {32, 192},  {33, 193},  {34, 194},  {35, 195},
    {38, 143},  {42, 159},  {43, 149},  {48, 185},  {49, 187},  {50, 188},  {51, 189},
    {52, 190},  {53, 191},  {54, 186},  {55, 196},  {56, 197},  {57, 198},  {65, 183},
    {66, 162},  {68, 184},  {69, 174},  {70, 148},  {71, 156},  {72, 157},  {73, 158},  {75, 180},
    {77, 164},  {78, 161},  {79, 154},  {81, 173},  {82, 128},  {83, 199},  {84, 179},
    {87, 201},  {89, 155},  {95, 138},  {96, 137},  {97, 136},  {98, 139},  {105, 153},
    {113, 182}, {115, 182},
};

// The codes without a key behind them.
constexpr uint32_t s_constKeyWithoutKey[] = {44, 45, 46, 47, 58, 59, 60, 61, 62, 63, 64};

// Keys that do nothing by default beside the codes without a key: three of
// the numbered keys, Kana/Hangul and right Alt.
constexpr uint32_t s_constKeyUnbound[] = {107, 108, 109, 112, 114};

// Every other key produces its own code.
constexpr std::array<uint32_t, KEYS> ConstKeyBuildDefaultBindings() {
    std::array<uint32_t, KEYS> bindings{};
    for (uint32_t key = 0; key < KEYS; ++key)
        bindings[key] = key;
    for (uint32_t key : s_constKeyWithoutKey)
        bindings[key] = KEY_NONE;
    for (uint32_t key : s_constKeyUnbound)
        bindings[key] = KEY_NONE;
    for (const ConstKeyBinding& binding : s_constKeyDefaultControls)
        bindings[binding.key] = binding.code;
    return bindings;
}

constexpr std::array<uint32_t, KEYS> s_constKeyDefaultBindings = ConstKeyBuildDefaultBindings();

// The keys whose shared name takes a number: the code of the first key and
// the number it shows.
struct ConstKeyNumbered {
    uint32_t first;
    uint32_t last;
    uint32_t firstNumber;
};
constexpr ConstKeyNumbered s_constKeyNumbered[] = {
    {32, 43, 1},    // F1 to F12
    {95, 104, 0},   // numpad 0 to 9
    {107, 111, 1},  // the numbered keys 1 to 5
};

// The name text of each key: its own, or the one its group shares.
constexpr std::array<uint32_t, KEYS> ConstKeyBuildTexts() {
    std::array<uint32_t, KEYS> texts{};
    for (uint32_t key = 0; key < KEYS; ++key)
        texts[key] = CONST_TEXT_KEY_FIRST + key;
    for (const ConstKeyNumbered& group : s_constKeyNumbered) {
        for (uint32_t key = group.first; key <= group.last; ++key)
            texts[key] = CONST_TEXT_KEY_FIRST + group.first;
    }
    for (uint32_t key : s_constKeyWithoutKey)
        texts[key] = CONST_TEXT_KEY_NONE;
    texts[KEY_NONE] = CONST_TEXT_KEY_NONE;
    return texts;
}

constexpr std::array<uint32_t, KEYS> s_keyText = ConstKeyBuildTexts();
static_assert(s_keyText[32] == CONST_TEXT_KEY_FUNCTION && s_keyText[104] == CONST_TEXT_KEY_NUMPAD_DIGIT &&
              s_keyText[111] == CONST_TEXT_KEY_NUMBERED);

// Flag bits of the controls; a control with either is not plain.
enum : uint32_t {
    CONST_KEY_CONTROL_FLAG_0 = 1u << 0,
    CONST_KEY_CONTROL_FLAG_1 = 1u << 1,
};

struct ConstKeyControl {
    uint32_t nameTextId;
    uint32_t descriptionTextId;
    uint32_t flags;
};

constexpr uint32_t ConstKeyControlFlags(uint32_t control) {
    if ((control >= 133 && control <= 144) || control == 179)
        return CONST_KEY_CONTROL_FLAG_0;
    if (control == 180)
        return CONST_KEY_CONTROL_FLAG_1;
    return 0;
}

constexpr std::array<ConstKeyControl, CONST_KEY_CONTROLS> ConstKeyBuildControls() {
    std::array<ConstKeyControl, CONST_KEY_CONTROLS> controls{};
    for (uint32_t i = 0; i < CONST_KEY_CONTROLS; ++i) {
        controls[i] = {CONST_TEXT_CONTROL_NAME_FIRST + i, CONST_TEXT_CONTROL_DESCRIPTION_FIRST + i,
                       ConstKeyControlFlags(CONST_KEY_CONTROL_FIRST + i)};
    }
    return controls;
}

constexpr std::array<ConstKeyControl, CONST_KEY_CONTROLS> s_keyControl = ConstKeyBuildControls();

// The listed controls by number. Entry 34 holds 117, which is neither a key
// nor a control; entries 18 and 57 both hold 161.
constexpr uint32_t s_keyControlByIndex[] = {
    128, 129, 130, 131, 132, 145, 147, 148, 149, 150, 151, 152, 153, 154, 157, 158, 159, 160, 161, 162,
    163, 164, 165, 166, 168, 170, 171, 172, 173, 174, 175, 176, 177, 178, 117, 181, 182, 183, 184, 146,
    187, 188, 189, 190, 191, 186, 196, 197, 198, 185, 192, 193, 194, 195, 199, 200, 201, 161,
};
static_assert(arrsize(s_keyControlByIndex) == CONST_KEY_LISTED_CONTROLS);

bool ConstKeyIsControl(uint32_t key) {
    return key >= CONST_KEY_CONTROL_FIRST && key <= CONST_KEY_CONTROL_LAST;
}

const ConstKeyControl& ConstKeyControlOf(uint32_t control) {
    return s_keyControl[control - CONST_KEY_CONTROL_FIRST];
}

// A character the key name can show: not a control character, not space.
bool ConstKeyIsVisibleChar(char16_t ch) {
    return ch > u' ' && ch != 127;
}

const char16_t* ConstKeyGetKeyName(uint32_t key) {
    const char16_t typed[2] = {InputKeyToChar(key), 0};
    if (ConstKeyIsVisibleChar(typed[0]))
        return TextFormat(CONST_TEXT_KEY_CHAR, TEXT_PARAM_LITERAL1, typed, TEXT_PARAM_END);
    for (const ConstKeyNumbered& group : s_constKeyNumbered) {
        if (key >= group.first && key <= group.last)
            return TextFormat(s_keyText[key], TEXT_PARAM_NUMERIC1, group.firstNumber + key - group.first,
                              TEXT_PARAM_END);
    }
    return TextGetCoded(s_keyText[key]);
}

}  // namespace

const uint32_t* ConstKeyGetDefaultBindings() {
    return s_constKeyDefaultBindings.data();
}

const char16_t* ConstKeyGetName(uint32_t key) {
    if (key < KEYS)
        return ConstKeyGetKeyName(key);
    if (ConstKeyIsControl(key))
        return TextGetCoded(ConstKeyControlOf(key).nameTextId);
    ASSERT_ALWAYS("Key is out of range.");
    return nullptr;
}

const char16_t* ConstKeyGetDescription(uint32_t key) {
    if (key < KEYS) {
        ASSERT_ALWAYS("System keys do not have descriptions.");
        return nullptr;
    }
    if (ConstKeyIsControl(key))
        return TextGetCoded(ConstKeyControlOf(key).descriptionTextId);
    ASSERT_ALWAYS("Key is out of range.");
    return nullptr;
}

bool ConstKeyIsPlainControl(uint32_t key) {
    if (!ConstKeyIsControl(key))
        return true;
    return !(ConstKeyControlOf(key).flags & (CONST_KEY_CONTROL_FLAG_0 | CONST_KEY_CONTROL_FLAG_1));
}

uint32_t ConstKeyGetControlByIndex(uint32_t index) {
    ASSERT(index < arrsize(s_keyControlByIndex));
    return index < arrsize(s_keyControlByIndex) ? s_keyControlByIndex[index] : uint32_t(KEY_NONE);
}
