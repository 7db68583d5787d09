// Type and version tables of the older material pack chunks.

#include "Engine/Gr/Amat/AmatVersions.h"

using namespace NPackFile;

// --- GRMT ---------------------------------------------------------------------------

const PackTypeDef AmatGrV0Def[] = {
    {PACK_TYPE_BYTE, "texArrayRange", nullptr, 0},
    {PACK_TYPE_BYTE, "texCount", nullptr, 0},
    {PACK_TYPE_BYTE, "texTransformRange", nullptr, 0},
    {PACK_TYPE_BYTE, "sortOrder", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_DWORD4 | PACK_HINT_HEX, "textureMasks", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "AmatGrV0", nullptr, sizeof(AmatGrV0)},
};
// texType goes in between flags and textureMasks. With the rows laid end to end, the masks start
// at byte 12 here and at byte 8 in version 0, so the two tables can't stand in for each other.
const PackTypeDef AmatGrV1Def[] = {
    {PACK_TYPE_BYTE, "texArrayRange", nullptr, 0},
    {PACK_TYPE_BYTE, "texCount", nullptr, 0},
    {PACK_TYPE_BYTE, "texTransformRange", nullptr, 0},
    {PACK_TYPE_BYTE, "sortOrder", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_DWORD, "texType", nullptr, 0},
    {PACK_TYPE_DWORD4 | PACK_HINT_HEX, "textureMasks", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "AmatGrV1", nullptr, sizeof(AmatGrV1)},
};
// sortTri is a fifth single byte ahead of flags. Rows laid end to end would put flags at byte 5,
// so padding in AmatGrV2 matters to the size in the terminator.
const PackTypeDef AmatGrV2Def[] = {
    {PACK_TYPE_BYTE, "texArrayRange", nullptr, 0},
    {PACK_TYPE_BYTE, "texCount", nullptr, 0},
    {PACK_TYPE_BYTE, "texTransformRange", nullptr, 0},
    {PACK_TYPE_BYTE, "sortOrder", nullptr, 0},
    {PACK_TYPE_BYTE, "sortTri", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_DWORD, "texType", nullptr, 0},
    {PACK_TYPE_DWORD4 | PACK_HINT_HEX, "textureMasks", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "AmatGrV2", nullptr, sizeof(AmatGrV2)},
};
// debugFlags comes before flags and has the same type and hint. Swapping the two rows would still
// compile, but each value would then be read under the other's name.
const PackTypeDef AmatGrV3Def[] = {
    {PACK_TYPE_BYTE, "texArrayRange", nullptr, 0},
    {PACK_TYPE_BYTE, "texCount", nullptr, 0},
    {PACK_TYPE_BYTE, "texTransformRange", nullptr, 0},
    {PACK_TYPE_BYTE, "sortOrder", nullptr, 0},
    {PACK_TYPE_BYTE, "sortTri", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "debugFlags", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_DWORD, "texType", nullptr, 0},
    {PACK_TYPE_DWORD4 | PACK_HINT_HEX, "textureMasks", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "AmatGrV3", nullptr, sizeof(AmatGrV3)},
};

// Versions 1 and 4 are converted across (the reader's skip word).
const PackFilterVersion AmatGrVersions[AMAT_GR_VERSION_COUNT] = {
    {AmatGrV0Def, nullptr, 0}, {AmatGrV1Def, nullptr, 1}, {AmatGrV2Def, nullptr, 0},
    {AmatGrV3Def, nullptr, 0}, {AmatGrDef, nullptr, 1},
};

// --- DX9S ---------------------------------------------------------------------------

namespace {

// Every material table from version 0 to 9 uses these rows for its shaders, so an edit here
// reaches all ten. The DX9S steps walk passes only and leave shaders alone.
const PackTypeDef kAmatDx9ShaderV0Def[] = {
    {PACK_TYPE_ARRAY, "shader", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "constRegisters", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "constTokens", PackDefDword, 0},
    {PACK_TYPE_TERMINATOR, "AmatDx9ShaderV0", nullptr, sizeof(AmatDx9ShaderV0)},
};

// One render state list, one pixel shader and one passFlags word serve the whole pass.
// AmatDx9Step1 spreads them over the slots of version 1, copying the render states once and
// pointing every slot at that copy.
const PackTypeDef kAmatDx9PassV0Def[] = {
    {PACK_TYPE_ARRAY, "renderState", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "samplerIndex", PackDefDword, 0},
    {PACK_TYPE_DWORD, "pixelShader", nullptr, 0},
    {PACK_TYPE_DWORD, "vertexShader", nullptr, 0},
    {PACK_TYPE_ARRAY, "texGen", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "texTransform", PackDefDword, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "vsGenFlags", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "passFlags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "AmatDx9PassV0", nullptr, sizeof(AmatDx9PassV0)},
};

// Wrapping the array in a record lets a pointer array refer to it, so several slots can share one
// list of states.
const PackTypeDef kAmatDx9RenderStatesV1Def[] = {
    {PACK_TYPE_ARRAY, "renderStates", PackDefDword, 0},
    {PACK_TYPE_TERMINATOR, "AmatDx9RenderStatesV1", nullptr, sizeof(AmatDx9RenderStatesV1)},
};

// Pixel shader and pass flags are stored per slot, while vertexShader, vsGenFlags and the other
// arrays belong to the pass. The pointer array has its own count and may be shorter than the slot
// count or hold nulls. With two entries, slot 3 gets no render states in AmatDx9Step2 but still
// takes pixelShader[3] and passFlags[3].
const PackTypeDef kAmatDx9PassV1Def[] = {
    {PACK_TYPE_POINTER_ARRAY, "effectRenderStates", kAmatDx9RenderStatesV1Def, 0},
    {PACK_TYPE_ARRAY, "samplerIndex", PackDefDword, 0},
    {PACK_TYPE_FIXED_ARRAY, "pixelShader", PackDefDword, AMAT_DX9_V1_SLOTS},
    {PACK_TYPE_DWORD, "vertexShader", nullptr, 0},
    {PACK_TYPE_ARRAY, "texGen", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "texTransform", PackDefDword, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "vsGenFlags", nullptr, 0},
    {PACK_TYPE_FIXED_ARRAY, "passFlags", PackDefDword, AMAT_DX9_V1_SLOTS},
    {PACK_TYPE_TERMINATOR, "AmatDx9PassV1", nullptr, sizeof(AmatDx9PassV1)},
};

// The rows match those of the version 0 pass, but one record now describes a single effect. Pass
// versions 2, 6 and 8 all use this table and differ only in how they hold the effects, so a change
// here affects all three.
const PackTypeDef kAmatDx9EffectV2Def[] = {
    {PACK_TYPE_ARRAY, "renderStates", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "samplerIndex", PackDefDword, 0},
    {PACK_TYPE_DWORD, "pixelShader", nullptr, 0},
    {PACK_TYPE_DWORD, "vertexShader", nullptr, 0},
    {PACK_TYPE_ARRAY, "texGen", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "texTransform", PackDefDword, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "vsGenFlags", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "passFlags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "AmatDx9EffectV2", nullptr, sizeof(AmatDx9EffectV2)},
};

// Effects are stored inline, so each pass has the full number of them and none can be absent.
const PackTypeDef kAmatDx9PassV2Def[] = {
    {PACK_TYPE_FIXED_ARRAY, "effects", kAmatDx9EffectV2Def, AMAT_DX9_V2_EFFECTS},
    {PACK_TYPE_TERMINATOR, "AmatDx9PassV2", nullptr, sizeof(AmatDx9PassV2)},
};
// The fixed array grows at its end, so effects 0 to 6 keep their places. AmatDx9Step6 writes
// nothing into the added one.
const PackTypeDef kAmatDx9PassV6Def[] = {
    {PACK_TYPE_FIXED_ARRAY, "effects", kAmatDx9EffectV2Def, AMAT_DX9_V6_EFFECTS},
    {PACK_TYPE_TERMINATOR, "AmatDx9PassV6", nullptr, sizeof(AmatDx9PassV6)},
};
// With pointers, a slot can be null or repeat an earlier effect, and AmatDx9Step9 drops such
// slots. If slot 1 of four is null, the last entry fills the hole and the order becomes 0, 3, 2.
// Tokens are assigned before that move, so the moved effect keeps the token of slot 3.
const PackTypeDef kAmatDx9PassV8Def[] = {
    {PACK_TYPE_POINTER_ARRAY, "effects", kAmatDx9EffectV2Def, 0},
    {PACK_TYPE_TERMINATOR, "AmatDx9PassV8", nullptr, sizeof(AmatDx9PassV8)},
};

// The size of AmatDx9TechniqueV0 serves each pass version, because passes is held as a reference
// with a count and the size of a pass does not enter into it. sortTri sits between name and
// passes, so these tables need a different struct from the later ones.
#define AMAT_TECHNIQUE_SORT_TRI_DEF(defName, passDef, typeName)                    \
    const PackTypeDef defName[] = {                                                \
        {PACK_TYPE_STRING, "name", nullptr, 0},                                    \
        {PACK_TYPE_DWORD, "sortTri", nullptr, 0},                                  \
        {PACK_TYPE_ARRAY, "passes", passDef, 0},                                   \
        {PACK_TYPE_WORD | PACK_HINT_HEX, "maxPsVersion", nullptr, 0},              \
        {PACK_TYPE_WORD | PACK_HINT_HEX, "maxVsVersion", nullptr, 0},              \
        {PACK_TYPE_TERMINATOR, typeName, nullptr, sizeof(AmatDx9TechniqueV0)},     \
    }
// Without sortTri, passes follows name directly. AmatDx9Step6 saves the first technique's value in
// the material header, or 0 if there are no techniques; values of further techniques are not
// carried over.
#define AMAT_TECHNIQUE_DEF(defName, passDef, typeName)                             \
    const PackTypeDef defName[] = {                                                \
        {PACK_TYPE_STRING, "name", nullptr, 0},                                    \
        {PACK_TYPE_ARRAY, "passes", passDef, 0},                                   \
        {PACK_TYPE_WORD | PACK_HINT_HEX, "maxPsVersion", nullptr, 0},              \
        {PACK_TYPE_WORD | PACK_HINT_HEX, "maxVsVersion", nullptr, 0},              \
        {PACK_TYPE_TERMINATOR, typeName, nullptr, sizeof(AmatDx9TechniqueV6)},     \
    }

AMAT_TECHNIQUE_SORT_TRI_DEF(kAmatDx9TechniqueV0Def, kAmatDx9PassV0Def, "AmatDx9TechniqueV0");
AMAT_TECHNIQUE_SORT_TRI_DEF(kAmatDx9TechniqueV1Def, kAmatDx9PassV1Def, "AmatDx9TechniqueV1");
// Material versions 2 to 5 share this table.
AMAT_TECHNIQUE_SORT_TRI_DEF(kAmatDx9TechniqueV2Def, kAmatDx9PassV2Def, "AmatDx9TechniqueV2");
// Material versions 6 and 7 share this table.
AMAT_TECHNIQUE_DEF(kAmatDx9TechniqueV6Def, kAmatDx9PassV6Def, "AmatDx9TechniqueV6");
AMAT_TECHNIQUE_DEF(kAmatDx9TechniqueV8Def, kAmatDx9PassV8Def, "AmatDx9TechniqueV8");

}  // namespace

// Only the technique table and the type name vary between the uses below. The samplers of all ten
// versions go through AmatDx9SamplerDef, so changing that table also changes how old chunks are
// described.
#define AMAT_MATERIAL_DEF(defName, techniqueDef, shaderDef, typeName)              \
    const PackTypeDef defName[] = {                                                \
        {PACK_TYPE_ARRAY, "samplers", AmatDx9SamplerDef, 0},                       \
        {PACK_TYPE_ARRAY, "shaders", shaderDef, 0},                                \
        {PACK_TYPE_ARRAY, "techniques", techniqueDef, 0},                          \
        {PACK_TYPE_TERMINATOR, typeName, nullptr, sizeof(AmatDx9MaterialV0)},      \
    }

AMAT_MATERIAL_DEF(AmatDx9MaterialV0Def, kAmatDx9TechniqueV0Def, kAmatDx9ShaderV0Def,
                  "AmatDx9MaterialV0");
AMAT_MATERIAL_DEF(AmatDx9MaterialV1Def, kAmatDx9TechniqueV1Def, kAmatDx9ShaderV0Def,
                  "AmatDx9MaterialV1");
AMAT_MATERIAL_DEF(AmatDx9MaterialV2Def, kAmatDx9TechniqueV2Def, kAmatDx9ShaderV0Def,
                  "AmatDx9MaterialV2");
// Versions 3, 4 and 5 repeat the rows of version 2 under their own type names, which is why
// AmatDx9Step5 can treat both its old and new data as AmatDx9MaterialV2.
AMAT_MATERIAL_DEF(AmatDx9MaterialV3Def, kAmatDx9TechniqueV2Def, kAmatDx9ShaderV0Def,
                  "AmatDx9MaterialV3");
AMAT_MATERIAL_DEF(AmatDx9MaterialV4Def, kAmatDx9TechniqueV2Def, kAmatDx9ShaderV0Def,
                  "AmatDx9MaterialV4");
AMAT_MATERIAL_DEF(AmatDx9MaterialV5Def, kAmatDx9TechniqueV2Def, kAmatDx9ShaderV0Def,
                  "AmatDx9MaterialV5");
AMAT_MATERIAL_DEF(AmatDx9MaterialV6Def, kAmatDx9TechniqueV6Def, kAmatDx9ShaderV0Def,
                  "AmatDx9MaterialV6");
// The layout equals version 6 and only the content differs: AmatDx9Step7 sets bit 0x2 in
// vsGenFlags, so 0x1 becomes 0x3. The version number alone tells the two apart.
AMAT_MATERIAL_DEF(AmatDx9MaterialV7Def, kAmatDx9TechniqueV6Def, kAmatDx9ShaderV0Def,
                  "AmatDx9MaterialV7");
AMAT_MATERIAL_DEF(AmatDx9MaterialV8Def, kAmatDx9TechniqueV8Def, kAmatDx9ShaderV0Def,
                  "AmatDx9MaterialV8");
// Passes here already use AmatDx9TechniqueDef, whose effects carry the slot token, while the
// shaders keep the old rows.
AMAT_MATERIAL_DEF(AmatDx9MaterialV9Def, AmatDx9TechniqueDef, kAmatDx9ShaderV0Def,
                  "AmatDx9MaterialV9");

#undef AMAT_TECHNIQUE_SORT_TRI_DEF
#undef AMAT_TECHNIQUE_DEF
#undef AMAT_MATERIAL_DEF

// The position in the list is the version, and the function in an entry converts from the version
// before it, so entry 0 has none. Entries must stay in order: too many fail to compile, while too
// few leave null tables at the end. AmatDx9Step6 also writes to the GR chunk, and does so only if
// that chunk is at AMAT_GR_VERSION.
const PackFilterVersion AmatDx9Versions[AMAT_DX9_VERSION_COUNT] = {
    {AmatDx9MaterialV0Def, nullptr, 0},      {AmatDx9MaterialV1Def, AmatDx9Step1, 0},
    {AmatDx9MaterialV2Def, AmatDx9Step2, 0}, {AmatDx9MaterialV3Def, nullptr, 0},
    {AmatDx9MaterialV4Def, nullptr, 0},      {AmatDx9MaterialV5Def, AmatDx9Step5, 0},
    {AmatDx9MaterialV6Def, AmatDx9Step6, 0}, {AmatDx9MaterialV7Def, AmatDx9Step7, 0},
    {AmatDx9MaterialV8Def, AmatDx9Step8, 0}, {AmatDx9MaterialV9Def, AmatDx9Step9, 0},
    {AmatDx9MaterialDef, nullptr, 0},
};

// --- TOOL ---------------------------------------------------------------------------

namespace {

const PackTypeDef kAmatToolTextureV0Def[] = {
    {PACK_TYPE_WSTRING, "texName", nullptr, 0},
    {PACK_TYPE_WSTRING, "texDefaultFile", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "texGen", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "texTransform", PackDefDword, 0},
    {PACK_TYPE_TERMINATOR, "AmatToolTextureV0", nullptr, sizeof(AmatToolTextureV0)},
};
// Rows and struct are those of version 0, and only the type name differs. A field added to
// AmatToolTextureV0 has to be added to both tables.
const PackTypeDef kAmatToolTextureV1Def[] = {
    {PACK_TYPE_WSTRING, "texName", nullptr, 0},
    {PACK_TYPE_WSTRING, "texDefaultFile", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "texGen", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "texTransform", PackDefDword, 0},
    {PACK_TYPE_TERMINATOR, "AmatToolTextureV1", nullptr, sizeof(AmatToolTextureV0)},
};

}  // namespace

// AmatToolParamsV0 gives the size for both versions, as the texture records lie behind a counted
// array and not inside the struct.
#define AMAT_TOOL_PARAMS_DEF(defName, textureDef, typeName)                        \
    const PackTypeDef defName[] = {                                                \
        {PACK_TYPE_WSTRING, "description", nullptr, 0},                            \
        {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},                    \
        {PACK_TYPE_STRING, "text", nullptr, 0},                                    \
        {PACK_TYPE_BYTE, "texCoordCount", nullptr, 0},                             \
        {PACK_TYPE_BYTE, "texTransformCount", nullptr, 0},                         \
        {PACK_TYPE_ARRAY, "constants", AmatToolConstantDef, 0},                    \
        {PACK_TYPE_ARRAY, "textures", textureDef, 0},                              \
        {PACK_TYPE_TERMINATOR, typeName, nullptr, sizeof(AmatToolParamsV0)},       \
    }

AMAT_TOOL_PARAMS_DEF(AmatToolParamsV0Def, kAmatToolTextureV0Def, "AmatToolParamsV0");
// Two entries of AmatToolVersions point here, so a changed row alters how both of those versions
// are described.
AMAT_TOOL_PARAMS_DEF(AmatToolParamsV1Def, kAmatToolTextureV1Def, "AmatToolParamsV1");

#undef AMAT_TOOL_PARAMS_DEF

// Version 2 keeps the layout of version 1.
const PackFilterVersion AmatToolVersions[AMAT_TOOL_VERSION_COUNT] = {
    {AmatToolParamsV0Def, nullptr, 0},
    {AmatToolParamsV1Def, AmatToolStep1, 0},
    {AmatToolParamsV1Def, AmatToolStep2, 0},
    {AmatToolParamsDef, AmatToolStep3, 0},
};
