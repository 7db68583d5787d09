#include "Game/Const/ConstKey.h"

#include "Engine/Input/Input.h"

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
    {66, 162},  {68, 184},  {69, 174},  {70, 148},  {71, 156},  {72, 157},  {73, 158},
    {77, 164},  {78, 161},  {79, 154},  {81, 173},  {82, 128},  {83, 199},  {84, 179},
    {87, 201},  {89, 155},  {95, 138},  {96, 137},  {97, 136},  {98, 139},  {105, 153},
    {113, 182}, {115, 182},
};

// Keys that do nothing by default: the codes without a key behind them,
// Kana/Hangul and right Alt.
constexpr uint32_t s_constKeyUnbound[] = {44, 45, 46, 47, 58, 59, 60, 61, 62, 63, 64, 107, 108, 109, 112, 114};

// Every other key produces its own code.
constexpr std::array<uint32_t, KEYS> ConstKeyBuildDefaultBindings() {
    std::array<uint32_t, KEYS> bindings{};
    for (uint32_t key = 0; key < KEYS; ++key)
        bindings[key] = key;
    for (uint32_t key : s_constKeyUnbound)
        bindings[key] = KEY_NONE;
    for (const ConstKeyBinding& binding : s_constKeyDefaultControls)
        bindings[binding.key] = binding.code;
    return bindings;
}

constexpr std::array<uint32_t, KEYS> s_constKeyDefaultBindings = ConstKeyBuildDefaultBindings();

}  // namespace

const uint32_t* ConstKeyGetDefaultBindings() {
    return s_constKeyDefaultBindings.data();
}
