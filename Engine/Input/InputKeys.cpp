// The keyboard map: virtual keys (VK_EXTENDED for keys whose message has the
// extended-key bit) to engine keys, by key position on a US keyboard; and
// back to virtual keys for the keys whose codes differ.

#include "Engine/Input/Input.h"

#include "Core/Common/Assert.h"

#include <algorithm>
#include <array>

namespace {

// One row of a lookup table. The search goes by `from` alone, so the same struct serves the
// keyboard map, the way back to virtual keys and the map by engine key.
struct InputKeyPair {
    uint32_t from;
    uint32_t to;
};

template <size_t N>
constexpr bool InputIsSorted(const InputKeyPair (&table)[N]) {
    return std::is_sorted(std::begin(table), std::end(table),
                          [](const InputKeyPair& a, const InputKeyPair& b) { return a.from < b.from; });
}

// The bit puts a key behind the plain codes in sort order, which is why the extended rows close
// the table. VK_HOME is 102 without it, the keypad key, and 24 with it.
constexpr uint32_t INPUT_EXT = VK_EXTENDED;

// Sorted by OS key.
constexpr InputKeyPair s_inputKeyMap[] = {
    {VK_BACK, 18},      {VK_TAB, 22},         {VK_CLEAR, 100},      {VK_RETURN, 20},
    {VK_SHIFT, 2},      {VK_CONTROL, 1},      {VK_MENU, 0},         {VK_CAPITAL, 5},
    {VK_KANA, 112},     {VK_KANJI, 113},      {VK_ESCAPE, 9},       {VK_SPACE, 21},
    {VK_PRIOR, 104},    {VK_NEXT, 98},        {VK_END, 96},         {VK_HOME, 102},
    {VK_LEFT, 99},      {VK_UP, 103},         {VK_RIGHT, 101},      {VK_DOWN, 97},
    {VK_INSERT, 95},    {VK_DELETE, 92},      {'0', 48},            {'1', 49},
    {'2', 50},          {'3', 51},            {'4', 52},            {'5', 53},
    {'6', 54},          {'7', 55},            {'8', 56},            {'9', 57},
    {'A', 65},          {'B', 66},            {'C', 67},            {'D', 68},
    {'E', 69},          {'F', 70},            {'G', 71},            {'H', 72},
    {'I', 73},          {'J', 74},            {'K', 75},            {'L', 76},
    {'M', 77},          {'N', 78},            {'O', 79},            {'P', 80},
    {'Q', 81},          {'R', 82},            {'S', 83},            {'T', 84},
    {'U', 85},          {'V', 86},            {'W', 87},            {'X', 88},
    {'Y', 89},          {'Z', 90},            {VK_NUMPAD0, 95},     {VK_NUMPAD0 + 1, 96},
    {VK_NUMPAD0 + 2, 97}, {VK_NUMPAD0 + 3, 98}, {VK_NUMPAD0 + 4, 99}, {VK_NUMPAD0 + 5, 100},
    {VK_NUMPAD0 + 6, 101}, {VK_NUMPAD0 + 7, 102}, {VK_NUMPAD0 + 8, 103}, {VK_NUMPAD9, 104},
    {VK_MULTIPLY, 94},  {VK_ADD, 91},         {VK_SUBTRACT, 106},   {VK_DECIMAL, 92},
    {VK_DIVIDE, 93},    {VK_F1, 32},          {VK_F1 + 1, 33},      {VK_F1 + 2, 34},
    {VK_F4, 35},        {VK_F1 + 4, 36},      {VK_F1 + 5, 37},      {VK_F1 + 6, 38},
    {VK_F1 + 7, 39},    {VK_F1 + 8, 40},      {VK_F10, 41},         {VK_F1 + 10, 42},
    {VK_F12, 43},       {VK_OEM_1, 14},       {VK_OEM_PLUS, 8},     {VK_OEM_COMMA, 6},
    {VK_OEM_MINUS, 7},  {VK_OEM_PERIOD, 12},  {VK_OEM_2, 15},       {VK_OEM_3, 17},
    {VK_OEM_4, 10},     {VK_OEM_5, 4},        {VK_OEM_6, 13},       {VK_OEM_7, 3},
    {INPUT_EXT | VK_RETURN, 105},  {INPUT_EXT | VK_CONTROL, 115}, {INPUT_EXT | VK_MENU, 114},
    {INPUT_EXT | VK_PRIOR, 27},    {INPUT_EXT | VK_NEXT, 26},     {INPUT_EXT | VK_END, 23},
    {INPUT_EXT | VK_HOME, 24},     {INPUT_EXT | VK_LEFT, 29},     {INPUT_EXT | VK_UP, 31},
    {INPUT_EXT | VK_RIGHT, 30},    {INPUT_EXT | VK_DOWN, 28},     {INPUT_EXT | VK_INSERT, 25},
    {INPUT_EXT | VK_DELETE, 19},   {INPUT_EXT | VK_NUMLOCK, 11},
};
// Pins the number of rows, so adding or dropping one has to be repeated here. A row out of order
// fails the next check instead of being missed by the binary search at run time.
static_assert(std::size(s_inputKeyMap) == 110);
static_assert(InputIsSorted(s_inputKeyMap));

// Engine keys whose virtual key is not their own number. Sorted.
constexpr InputKeyPair s_inputVirtualKeys[] = {
    {KEY_CAPS_LOCK, VK_CAPITAL}, {18, VK_BACK},  {19, VK_DELETE}, {20, VK_RETURN},
    {21, VK_SPACE},              {22, VK_TAB},   {23, VK_END},    {24, VK_HOME},
    {25, VK_INSERT},             {26, VK_NEXT},  {27, VK_PRIOR},  {28, VK_DOWN},
    {29, VK_LEFT},               {30, VK_RIGHT}, {31, VK_UP},
};

// The pair of a table sorted by `from` that maps this key, or null.
template <typename TTable>
const InputKeyPair* InputFindKey(const TTable& table, uint32_t from) {
    const InputKeyPair* found = std::lower_bound(std::begin(table), std::end(table), from,
                                                 [](const InputKeyPair& pair, uint32_t value) {
                                                     return pair.from < value;
                                                 });
    // The end test comes first, since the end must not be dereferenced. By engine key, 44 lands on
    // the row of 48 and gives null.
    return found != std::end(table) && found->from == from ? found : nullptr;
}

static_assert(InputIsSorted(s_inputVirtualKeys));

// The keyboard map by engine key; keys with two OS keys list the smaller
// first.
constexpr auto s_inputKeysByEngineKey = [] {
    std::array<InputKeyPair, std::size(s_inputKeyMap)> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = {s_inputKeyMap[i].to, s_inputKeyMap[i].from};
    // Insertion sort: stable, and usable in a constant expression.
    for (size_t i = 1; i < table.size(); ++i) {
        // Strictly greater, so rows with equal engine keys keep their OS key order: for 95,
        // VK_INSERT stays before VK_NUMPAD0 and is the one the search finds.
        for (size_t j = i; j > 0 && table[j - 1].from > table[j].from; --j)
            std::swap(table[j - 1], table[j]);
    }
    return table;
}();

}  // namespace

uint32_t InputKeyToVirtualKey(uint32_t key) {
    const InputKeyPair* found = InputFindKey(s_inputVirtualKeys, key);
    return found ? found->to : key;
}

uint32_t InputKeyFromMessage(uint64_t wParam, int64_t lParam) {
    // Has to come before the scan code lookup: the map has no row for Print Screen, and its
    // message would end as KEY_NONE.
    if (wParam == VK_SNAPSHOT)
        return KEY_PRINT_SCREEN;
    // Bits 16 to 23 hold the scan code. Using it and not wParam makes the key positional: the
    // German Z arrives as 'Z' with scan code 0x15 and becomes 89, the US Y.
    uint32_t vKey = WinMapScanCodeUs(uint32_t(lParam >> 16) & 0xFF);
    ASSERT(!(vKey & VK_EXTENDED));
    // Tells apart keys that share a scan code: 0x47 is keypad 7 (102) without the bit and Home
    // (24) with it, and 0x45 is Num Lock (11) only with it.
    const uint32_t osKey = (lParam & WIN_KEY_EXTENDED) ? vKey | VK_EXTENDED : vKey;
    const InputKeyPair* found = InputFindKey(s_inputKeyMap, osKey);
    return found ? found->to : KEY_NONE;
}

char16_t InputKeyToChar(uint32_t key) {
    const InputKeyPair* found = InputFindKey(s_inputKeysByEngineKey, key);
    if (!found)
        return 0;
    // Goes from a virtual key to its US scan code and from there to a character of the current
    // layout, so key 14 reads ';' on a US layout and Ö on a German one.
    return WinMapScanCodeToChar(WinMapVirtualKeyUs(found->to & ~uint32_t(VK_EXTENDED)));
}
