#include "Game/Const/ConstKey.h"

#include "Engine/Input/Input.h"

#include <gtest/gtest.h>

#include <map>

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
    {71, 156} /* G */,           {72, 157} /* H */,           {73, 158} /* I */,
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

TEST(ConstKeyBindingsTest, KeysThatShareAControl) {
    const uint32_t* bindings = ConstKeyGetDefaultBindings();
    struct Case {
        uint32_t a;
        uint32_t b;
        uint32_t control;
    };
    const Case cases[] = {
        {87, KEY_UP, 201}, {83, KEY_DOWN, 199}, {81, KEY_LEFT, 173}, {69, KEY_RIGHT, 174},
        {KEY_ENTER, 105, 153}, {82, 11, 128}, {113, 115, 182},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bindings[c.a], c.control) << c.a;
        EXPECT_EQ(bindings[c.b], c.control) << c.b;
    }
}

TEST(ConstKeyBindingsTest, EveryDefaultIsAKeyOrAControl) {
    const uint32_t* bindings = ConstKeyGetDefaultBindings();
    for (uint32_t key = 0; key < KEYS; ++key) {
        const uint32_t code = bindings[key];
        EXPECT_TRUE(code < KEYS || (code >= CONST_KEY_CONTROL_FIRST && code <= CONST_KEY_CONTROL_LAST))
            << "key " << key << " code " << code;
    }
}

}  // namespace
