/*
 * Answers questions about incidental speech from fixed data: how likely a chatter type is to be
 * spoken, and whether a line type belongs to the chat or to chatter. The chances come from a
 * constant table of type ranges searched row by row, while the two line type tests compare against
 * the enum's order and values. Nothing here keeps state between calls.
 */
#include "Game/Scene/SceneConst.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

namespace {

// One row of the chance table: the types first..last share their chances.
struct SceneChanceRow {
    // Both ends are included, so a row for a single type has first equal to last.
    uint16_t first;
    uint16_t last;
    SceneChatterChance chance;
};

// The rows ascend without gaps or overlaps from 0 to 170, so each type matches exactly one row. A
// new type needs a row here, or its lookup fails.
constexpr SceneChanceRow s_sceneChanceRows[] = {
    {0, 0, {0.2f, 0.2f}},        {1, 1, {0.25f, 0.25f}},      {2, 5, {0.2f, 0.2f}},
    {6, 6, {0.3f, 0.3f}},        {7, 25, {1.0f, 1.0f}},       {26, 26, {1.0f, 0.05f}},
    {27, 27, {0.05f, 0.05f}},    {28, 28, {0.03f, 0.03f}},    {29, 31, {0.05f, 0.05f}},
    {32, 33, {0.25f, 0.25f}},    {34, 34, {0.1f, 0.1f}},      {35, 35, {0.02f, 0.02f}},
    {36, 36, {0.1f, 0.02f}},     {37, 37, {0.05f, 0.01f}},    {38, 38, {0.25f, 0.05f}},
    {39, 40, {0.1f, 0.05f}},     {41, 41, {0.15f, 0.03f}},    {42, 42, {0.25f, 0.05f}},
    {43, 43, {1.0f, 0.05f}},     {44, 44, {0.0f, 0.0f}},      {45, 45, {1.0f, 0.1f}},
    {46, 46, {0.02f, 0.02f}},    {47, 47, {0.1f, 0.05f}},     {48, 48, {0.05f, 0.02f}},
    {49, 49, {0.03f, 0.01f}},    {50, 50, {0.1f, 0.02f}},     {51, 51, {0.25f, 0.05f}},
    {52, 52, {0.02f, 0.01f}},    {53, 54, {0.02f, 0.02f}},    {55, 55, {0.02f, 0.01f}},
    {56, 56, {1.0f, 0.05f}},     {57, 57, {0.02f, 0.02f}},    {58, 58, {0.05f, 0.05f}},
    {59, 61, {0.05f, 0.01f}},    {62, 62, {0.03f, 0.03f}},    {63, 66, {0.02f, 0.01f}},
    {67, 67, {0.05f, 0.05f}},    {68, 68, {0.05f, 0.02f}},    {69, 74, {0.1f, 0.0f}},
    {75, 75, {0.05f, 0.05f}},    {76, 76, {0.25f, 0.25f}},    {77, 77, {0.1f, 0.1f}},
    {78, 79, {0.25f, 0.25f}},    {80, 80, {0.0f, 0.0f}},      {81, 81, {0.5f, 0.25f}},
    {82, 84, {0.1f, 0.1f}},      {85, 91, {0.25f, 0.25f}},    {92, 92, {0.5f, 0.1f}},
    {93, 103, {1.0f, 1.0f}},     {104, 107, {0.5f, 0.25f}},   {108, 109, {0.0f, 0.0f}},
    {110, 110, {1.0f, 0.25f}},   {111, 111, {0.05f, 0.05f}},  {112, 112, {0.0f, 0.0f}},
    {113, 113, {0.01f, 0.01f}},  {114, 116, {0.05f, 0.02f}},  {117, 119, {0.05f, 0.0f}},
    {120, 121, {0.05f, 0.02f}},  {122, 123, {1.0f, 1.0f}},    {124, 125, {0.0f, 0.0f}},
    {126, 133, {0.05f, 0.0f}},   {134, 134, {0.1f, 0.0f}},    {135, 147, {1.0f, 0.0f}},
    {148, 148, {0.25f, 0.0f}},   {149, 150, {0.01f, 0.0f}},   {151, 151, {1.0f, 0.0f}},
    {152, 154, {0.01f, 0.0f}},   {155, 160, {1.0f, 0.0f}},    {161, 161, {0.01f, 0.0f}},
    {162, 170, {1.0f, 1.0f}},
};

}  // namespace

// Writes *chance on both paths, so the pointer must not be null. Type 40 falls in the row 39 to 40
// and gets 0.1 for the player and 0.05 for others.
bool SceneConstGetChatterChance(uint32_t chatterType, SceneChatterChance* chance) {
    for (const SceneChanceRow& row : s_sceneChanceRows) {
        if (chatterType >= row.first && chatterType <= row.last) {
            *chance = row.chance;
            // A row of zero chances, such as type 44, still answers true; only a type without a
            // row answers false.
            return true;
        }
    }
    LogMsg(LOG_SEVERITY_ERROR, "Missing case for LineType: %u", chatterType);
    *chance = {0.0f, 0.0f};
    return false;
}

bool SceneConstIsChatLine(uint32_t lineType) {
    if (lineType >= SCENE_LINE_TYPES) {
        ASSERT_SWITCH_DEFAULT(lineType);
        return false;
    }
    // Relies on the chat types being numbered below SCENE_LINE_TYPE_CHATTER: 3 answers true, 4 and
    // 5 answer false without a report.
    return lineType < SCENE_LINE_TYPE_CHATTER;
}

bool SceneConstIsChatter(uint32_t lineType) {
    return lineType == SCENE_LINE_TYPE_CHATTER || lineType == SCENE_LINE_TYPE_CHATTER_5;
}
