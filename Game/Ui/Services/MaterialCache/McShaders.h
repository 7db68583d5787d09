#pragma once
// The UI's 40 material packs (its "shaders"): what each is called, the
// archive base id its pack file has in the game data, how many textures a
// material of it takes and the flag that some widgets read. The material
// cache reads the packs from these files; the content set writes them
// (docs/ui-materials.md says what each pack is given and reads).

#include <cstdint>

namespace Ui {

inline constexpr uint32_t MATERIAL_SHADERS = 40;
inline constexpr uint32_t TEXTURE_COUNT_MAX = 4;
// The base id of shader 0's pack; shader n's is this plus n.
inline constexpr uint32_t MATERIAL_SHADER_FIRST_FILE_ID = 0x2000;
// The shader of state icons: its one texture turned towards grey by the
// quad colour's red byte and darkened by its green byte (its alpha by the
// colour's alpha), where the other one-texture shaders multiply by the
// colour.
inline constexpr uint32_t MATERIAL_SHADER_DARKEN = 6;

struct MaterialShaderDesc {
    const char* name;  // of the pack's description and in log lines
    uint32_t fileId;
    uint32_t textureCount;
    uint32_t flag;
};

inline constexpr MaterialShaderDesc MATERIAL_SHADER_TABLE[MATERIAL_SHADERS] = {
    {"UiShader00", MATERIAL_SHADER_FIRST_FILE_ID + 0, 1, 0},
    {"UiShader01", MATERIAL_SHADER_FIRST_FILE_ID + 1, 1, 0},
    {"UiShader02", MATERIAL_SHADER_FIRST_FILE_ID + 2, 1, 0},
    {"UiShader03", MATERIAL_SHADER_FIRST_FILE_ID + 3, 1, 0},
    {"UiShader04", MATERIAL_SHADER_FIRST_FILE_ID + 4, 1, 0},
    {"UiShader05", MATERIAL_SHADER_FIRST_FILE_ID + 5, 1, 0},
    {"UiShader06", MATERIAL_SHADER_FIRST_FILE_ID + 6, 1, 0},
    {"UiShader07", MATERIAL_SHADER_FIRST_FILE_ID + 7, 1, 0},
    {"UiShader08", MATERIAL_SHADER_FIRST_FILE_ID + 8, 1, 0},
    {"UiShader09", MATERIAL_SHADER_FIRST_FILE_ID + 9, 2, 0},
    {"UiShader10", MATERIAL_SHADER_FIRST_FILE_ID + 10, 2, 0},
    {"UiShader11", MATERIAL_SHADER_FIRST_FILE_ID + 11, 1, 0},
    {"UiShader12", MATERIAL_SHADER_FIRST_FILE_ID + 12, 1, 0},
    {"UiShader13", MATERIAL_SHADER_FIRST_FILE_ID + 13, 1, 0},
    {"UiShader14", MATERIAL_SHADER_FIRST_FILE_ID + 14, 4, 0},
    {"UiShader15", MATERIAL_SHADER_FIRST_FILE_ID + 15, 4, 0},
    {"UiShader16", MATERIAL_SHADER_FIRST_FILE_ID + 16, 2, 0},
    {"UiShader17", MATERIAL_SHADER_FIRST_FILE_ID + 17, 2, 0},
    {"UiShader18", MATERIAL_SHADER_FIRST_FILE_ID + 18, 1, 0},
    {"UiShader19", MATERIAL_SHADER_FIRST_FILE_ID + 19, 2, 0},
    {"UiShader20", MATERIAL_SHADER_FIRST_FILE_ID + 20, 2, 0},
    {"UiShader21", MATERIAL_SHADER_FIRST_FILE_ID + 21, 2, 0},
    {"UiShader22", MATERIAL_SHADER_FIRST_FILE_ID + 22, 1, 0},
    {"UiShader23", MATERIAL_SHADER_FIRST_FILE_ID + 23, 3, 0},
    {"UiShader24", MATERIAL_SHADER_FIRST_FILE_ID + 24, 2, 0},
    {"UiShader25", MATERIAL_SHADER_FIRST_FILE_ID + 25, 2, 0},
    {"UiShader26", MATERIAL_SHADER_FIRST_FILE_ID + 26, 2, 0},
    {"UiShader27", MATERIAL_SHADER_FIRST_FILE_ID + 27, 3, 0},
    {"UiShader28", MATERIAL_SHADER_FIRST_FILE_ID + 28, 3, 0},
    {"UiShader29", MATERIAL_SHADER_FIRST_FILE_ID + 29, 2, 0},
    {"UiShader30", MATERIAL_SHADER_FIRST_FILE_ID + 30, 3, 0},
    {"UiShader31", MATERIAL_SHADER_FIRST_FILE_ID + 31, 3, 0},
    {"UiShader32", MATERIAL_SHADER_FIRST_FILE_ID + 32, 3, 0},
    {"UiShader33", MATERIAL_SHADER_FIRST_FILE_ID + 33, 3, 1},
    {"UiShader34", MATERIAL_SHADER_FIRST_FILE_ID + 34, 3, 1},
    {"UiShader35", MATERIAL_SHADER_FIRST_FILE_ID + 35, 1, 0},
    {"UiShader36", MATERIAL_SHADER_FIRST_FILE_ID + 36, 2, 0},
    {"UiShader37", MATERIAL_SHADER_FIRST_FILE_ID + 37, 1, 0},
    {"UiShader38", MATERIAL_SHADER_FIRST_FILE_ID + 38, 1, 0},
    {"UiShader39", MATERIAL_SHADER_FIRST_FILE_ID + 39, 2, 0},
};

}  // namespace Ui
