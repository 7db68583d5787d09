#pragma once
// The vertex shader generator: one request (feature key, vertex code,
// texture-coordinate generation list, shader model) becomes a vs_2_0 or
// vs_3_0 program in the Direct3D 9 token format, written token by token,
// with the list of constants it binds.
//
// Driver thread only.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"
#include "Kits/D3d9/D3d9Shader.h"

#include <cstdint>

// One texture-coordinate generation entry: kind, space and flag bits.
using TexGenEntry = uint32_t;

// Feature key bits.
enum : uint32_t {
    VSKEY_WIND_COUNT = 0x7,
    VSKEY_WIND_COUNT_SHIFT = 0,
    VSKEY_POINT_LIGHT_COUNT = 0xF8,
    VSKEY_POINT_LIGHT_COUNT_SHIFT = 3,
    VSKEY_TEX_TRANSFORM_COUNT = 0xF00,
    VSKEY_TEX_TRANSFORM_COUNT_SHIFT = 8,
    VSKEY_HAZE_MODE = 0x3000,
    VSKEY_HAZE_MODE_SHIFT = 12,
    VSKEY_FIXED_W = 1u << 14,
    VSKEY_NO_TEXCOORD_PACKING = 1u << 15,
    VSKEY_GROUND_COVER = 1u << 21,
    VSKEY_VEGETATION = 1u << 22,
    VSKEY_SYNTH_TANGENTS = 1u << 23,
    VSKEY_GROUND_COVER_TEXTURE = 1u << 24,
    VSKEY_BILLBOARD = 1u << 25,
    VSKEY_BILLBOARD_UPRIGHT = 1u << 26,
    VSKEY_INSTANCE_FADE = 1u << 27,
    VSKEY_WAVE_FORM = 1u << 28,
};

// Built-in constant ids; the draw code supplies their values.
enum : uint32_t {
    DX_CONST_VIEW = 1,
    DX_CONST_VIEW_PROJ = 2,
    DX_CONST_WORLD = 3,
    DX_CONST_WORLD_VIEW = 4,
    DX_CONST_WORLD_VIEW_PROJ = 5,
    DX_CONST_LIGHT_POINT_COLOR = 7,  // + light, 8 lights
    DX_CONST_LIGHT_POINT_POS = 15,   // + light, 8 lights
    DX_CONST_LIGHT_DIR = 27,
    DX_CONST_TEX_TRANSFORM = 29,  // + 2 x transform (row 0), + 1 (row 1); 4 transforms
    DX_CONST_EYE_POS = 37,
    DX_CONST_INSTANCE_FADE = 38,
    DX_CONST_MATERIAL_COLOR = 39,
    DX_CONST_SCENE_VECTOR = 40,
    DX_CONST_TIME = 43,
    DX_CONST_ANIM_PARAMS = 44,
    DX_CONST_WIND_BASE = 45,
    DX_CONST_WIND_VARIATION = 46,
    DX_CONST_WIND_POS = 47,     // + wind, 4 winds
    DX_CONST_WIND_PARAMS = 51,  // + wind, 4 winds
    DX_CONST_GLOBAL = 55,       // 6 vectors
    DX_CONST_BONES = 61,
    DX_CONST_COUNT = 62,
};

// Limits of the generated programs.
enum : uint32_t {
    DX_MAX_LIGHT_COUNT_POINT = 8,
    DX_MAX_LOCAL_WIND_COUNT = 4,
    DX_MAX_TEXGEN_COUNT = 14,
    DX_SHADER_GEN_TOKENS = 2048,       // reserved; the program takes at most one token less
    CONST_FLOAT_OFFSET = 512,          // pseudo register of scalar literal 0
    CONST_FLOAT_PAIR_OFFSET = 1024,    // pseudo register of pair literal float 0
    SHADER_MAX_VS_CONST = 61,          // first bone register
    D3DVSDE_TEXCOORD_MAX = 9,          // texture coordinate inputs, instance rows included
    DX_SHADER_GEN_TEMP_COUNT = 32,
};

// Named-constant token of the fixed-w rescale.
constexpr uint32_t DX_SHADER_TOKEN_FIXED_W = 0x04000000;

// The generator's assertions name this source.
constexpr const char* DX_SHADER_GEN_FILE = "Engine/Gr/Dx9/Dx9ShaderGen";
#define DX_SHADER_GEN_ASSERT(expr) \
    ((expr) ? (void)0 : ErrorAssert(#expr, DX_SHADER_GEN_FILE, __LINE__))
#define DX_SHADER_GEN_ASSERT_SWITCH_DEFAULT(var) \
    ErrorAssert("No valid case for switch variable '" #var "'", DX_SHADER_GEN_FILE, __LINE__)

// Writes one vertex shader into output (count set to its tokens, capacity
// trimmed) and appends its (id, register | count << 16) pairs to bindings.
// False for a failed generation: the program would not fit its 2047 tokens,
// its registers would pass c61, or a limit assertion was reported; output
// is then empty and bindings as it was, and the caller reduces the key.
bool DxGenVS(TFArray<uint32_t>* output, TFArray<uint32_t>* bindings, uint32_t key,
             uint32_t vertexFormat, uint32_t texGenCount, const TexGenEntry* texGen,
             uint32_t bonePaletteSize, uint32_t fileId, uint32_t shaderModel);

// The arguments of DxGenVS.
struct SDxShaderGenRequest {
    TFArray<uint32_t>* output = nullptr;
    TFArray<uint32_t>* bindings = nullptr;
    uint32_t key = 0;
    uint32_t vertexFormat = 0;
    uint32_t texGenCount = 0;
    const TexGenEntry* texGen = nullptr;
    uint32_t bonePaletteSize = 0;
    uint32_t fileId = 0;
    uint32_t shaderModel = 0;  // 0x300: vs_3_0, else vs_2_0
};

// A source operand: register token with swizzle and modifier, and for a
// relative source the address token that follows it (else 0).
struct SDxSrc {
    uint32_t token = 0;
    uint32_t address = 0;
};
// A destination operand: register token with write mask and modifier.
struct SDxDst {
    uint32_t token = 0;
};

// Swizzles and write masks used by the generator.
constexpr uint32_t DX_SWZ_XYZW = D3DSP_NOSWIZZLE;
constexpr uint32_t DX_SWZ_X = D3DSP_REPLICATERED;
constexpr uint32_t DX_SWZ_Y = D3DSP_REPLICATEGREEN;
constexpr uint32_t DX_SWZ_Z = D3DSP_REPLICATEBLUE;
constexpr uint32_t DX_SWZ_W = D3DSP_REPLICATEALPHA;
constexpr uint32_t DxSwizzle(uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
    return D3dShaderSwizzle(x, y, z, w);
}
constexpr uint32_t DX_MASK_X = D3DSP_WRITEMASK_0;
constexpr uint32_t DX_MASK_Y = D3DSP_WRITEMASK_1;
constexpr uint32_t DX_MASK_Z = D3DSP_WRITEMASK_2;
constexpr uint32_t DX_MASK_W = D3DSP_WRITEMASK_3;
constexpr uint32_t DX_MASK_XY = D3DSP_WRITEMASK_0 | D3DSP_WRITEMASK_1;
constexpr uint32_t DX_MASK_ZW = D3DSP_WRITEMASK_2 | D3DSP_WRITEMASK_3;
constexpr uint32_t DX_MASK_XYZ = D3DSP_WRITEMASK_0 | D3DSP_WRITEMASK_1 | D3DSP_WRITEMASK_2;
constexpr uint32_t DX_MASK_XYZW = D3DSP_WRITEMASK_ALL;

// Unset value slot.
constexpr uint32_t DX_TEMP_UNSET = 0xFFFFFFFFu;

// Values computed once per shader: register tokens, DX_TEMP_UNSET until set.
struct SDxShaderGenTemps {
    uint32_t instanceWorldMatrix[3] = {DX_TEMP_UNSET, DX_TEMP_UNSET, DX_TEMP_UNSET};
    uint32_t instanceColor = DX_TEMP_UNSET;
    uint32_t combinedWorldMatrix[3] = {DX_TEMP_UNSET, DX_TEMP_UNSET, DX_TEMP_UNSET};
    uint32_t localPos = DX_TEMP_UNSET;
    uint32_t worldPos = DX_TEMP_UNSET;
    uint32_t viewPos = DX_TEMP_UNSET;
    uint32_t oPos = DX_TEMP_UNSET;
    uint32_t normal = DX_TEMP_UNSET;
    uint32_t tangent = DX_TEMP_UNSET;
    uint32_t binormal = DX_TEMP_UNSET;
    uint32_t eyeDirWorld = DX_TEMP_UNSET;
    uint32_t halfAngleWorld = DX_TEMP_UNSET;
    uint32_t lightDir = DX_TEMP_UNSET;
    uint32_t eyeDistance = DX_TEMP_UNSET;
    uint32_t lighting = DX_TEMP_UNSET;
    uint32_t shLighting[3] = {DX_TEMP_UNSET, DX_TEMP_UNSET, DX_TEMP_UNSET};
    // Vectors by space.
    uint32_t eyeDirTangent = DX_TEMP_UNSET;
    uint32_t eyeDirView = DX_TEMP_UNSET;
    uint32_t halfAngleTangent = DX_TEMP_UNSET;
    uint32_t halfAngleView = DX_TEMP_UNSET;
    uint32_t lightDirObject = DX_TEMP_UNSET;
    uint32_t lightDirTangent = DX_TEMP_UNSET;
    uint32_t normalTangent = DX_TEMP_UNSET;
    uint32_t normalView = DX_TEMP_UNSET;
    uint32_t normalWorld = DX_TEMP_UNSET;
    uint32_t tangentWorld = DX_TEMP_UNSET;
    uint32_t binormalWorld = DX_TEMP_UNSET;
    uint32_t downTangent = DX_TEMP_UNSET;
    uint32_t positionObject = DX_TEMP_UNSET;
};

// One generation; built on the stack of DxGenVS.
class CDxShaderGen {
public:
    explicit CDxShaderGen(const SDxShaderGenRequest& request);
    CDxShaderGen(const CDxShaderGen&) = delete;
    CDxShaderGen& operator=(const CDxShaderGen&) = delete;

    // Writes the whole program; false for a failed generation (output empty).
    bool Generate();
    // Reserves the output and writes the version token.
    void BeginProgram();
    // Writes the end token and runs the final pass; false for a failed
    // generation.
    bool EndProgram();
    // Lays out the literals, inserts their def instructions after the
    // version token and renumbers the temporaries.
    void Finalize();

    // Allocators.
    unsigned AllocTemp();
    void FreeTemp(unsigned reg);
    // Frees the temporary of a register token; other register types are kept.
    void FreeTempToken(uint32_t token);
    uint32_t GetBuiltinConst(uint32_t id, uint32_t count = 1);
    uint32_t AllocConstRegs(uint32_t count);
    // Appends one (id, register | count << 16) pair to the binding list.
    void AddBinding(uint32_t id, uint32_t reg, uint32_t count);
    uint32_t GetFloatConst(float value);
    void GetFloatPairConst(float x, float y, uint32_t* tokenX, uint32_t* tokenY);

    // Register tokens.
    static uint32_t TempReg(unsigned number) { return D3dShaderRegister(D3DSPR_TEMP, number); }
    static uint32_t InputReg(unsigned number) { return D3dShaderRegister(D3DSPR_INPUT, number); }
    static uint32_t ConstReg(unsigned number) { return D3dShaderRegister(D3DSPR_CONST, number); }
    static uint32_t SamplerReg(unsigned number) { return D3dShaderRegister(D3DSPR_SAMPLER, number); }
    // A new temporary as a register token.
    uint32_t NewTemp() { return TempReg(AllocTemp()); }

    // Operands.
    static SDxSrc Src(uint32_t reg, uint32_t swizzle = DX_SWZ_XYZW,
                      uint32_t modifier = D3DSPSM_NONE);
    static SDxSrc Neg(uint32_t reg, uint32_t swizzle = DX_SWZ_XYZW) {
        return Src(reg, swizzle, D3DSPSM_NEG);
    }
    static SDxSrc Abs(uint32_t reg, uint32_t swizzle = DX_SWZ_XYZW) {
        return Src(reg, swizzle, D3DSPSM_ABS);
    }
    // c[a0.component + reg].
    static SDxSrc SrcRelative(uint32_t reg, unsigned component, uint32_t swizzle = DX_SWZ_XYZW);
    static SDxDst Dst(uint32_t reg, uint32_t mask = DX_MASK_XYZW);
    static SDxDst Sat(uint32_t reg, uint32_t mask = DX_MASK_XYZW);

    // Emission; a token past the program's room is dropped and fails the
    // generation.
    void EmitToken(uint32_t token);
    void Emit(uint32_t opcode, SDxDst dst, SDxSrc a);
    void Emit(uint32_t opcode, SDxDst dst, SDxSrc a, SDxSrc b);
    void Emit(uint32_t opcode, SDxDst dst, SDxSrc a, SDxSrc b, SDxSrc c);
    // dcl of an input or output (usage token from D3dShaderDclUsage) or a
    // sampler (texture type token); counts as header.
    void EmitDcl(uint32_t usageToken, SDxDst reg);
    void EmitInstruction(uint32_t opcode, SDxDst dst, const SDxSrc* sources, unsigned count);
    // X.w = dp3(X, X), X.w = rsq(X.w), X.xyz = X * X.w.
    void EmitNormalize(uint32_t reg);
    // The operand with another swizzle (modifier and address kept).
    static SDxSrc Swizzled(SDxSrc src, uint32_t swizzle);
    // Final pass steps.
    void ResolveLiterals(uint32_t base, uint32_t pairCount);
    void RenumberTemps();
    void InsertLiteralDefs(uint32_t base, uint32_t pairCount);

    // Geometry: inputs, skinning, instancing, tangent frame, deformers,
    // positions and transforms.
    void DeclareInputs(uint32_t fileId);
    void DeclareSamplers();
    void SetupSkinIndex();
    void SetupSkinWeights();
    void SetupInstancing();
    void SetupTangentFrame();
    void SynthTangentFrame();
    void ZeroMissingFrameInputs();
    void ApplyGroundCover();
    void ApplyVegetation();
    void ApplyWaveForm();
    void EmitPosition(bool keep);
    void ApplyBillboard(uint32_t position);
    void ApplyLocalWinds(unsigned count, uint32_t position, uint32_t weight);
    void TransformDirToWorld(uint32_t source, uint32_t destination);
    void TransformDirToObject(uint32_t source, uint32_t destination);
    void TranslateToWorld(SDxSrc source, uint32_t destination);
    // Row k of the current object-to-world rows.
    SDxSrc WorldRow(unsigned k);
    // destination.xyz = (row 0.w, row 1.w, row 2.w) by three moves.
    void GatherTranslation(uint32_t destination);
    // Register k of a built-in constant of count registers.
    uint32_t BuiltinRow(uint32_t id, uint32_t count, unsigned k);
    // The vertex-colour checks of DeclareInputs.
    void CheckVertexColor(uint32_t fileId);
    // The billboard's turn of a vector by the view axes r (three registers).
    void TurnVector(uint32_t* slot, const uint32_t* axes);
    // curve = 3 - 2e, then destination = e * e * curve, on the components
    // of mask.
    void EmitSmoothCurve(uint32_t destination, uint32_t e, uint32_t curve, uint32_t mask);
    // phase.x = frac(0.01 * (O.x + O.y + O.z)) * 100 of the origin O.
    void EmitObjectPhase(uint32_t phase, uint32_t origin, uint32_t one);
    // A temporary holding 0.0 in the components of mask.
    uint32_t NewZeroTemp(uint32_t mask);
    // The local position, made a temporary copy of v0 on first use.
    uint32_t GetLocalPos();
    // The local position when set, else v0.
    uint32_t GetPosition() const;
    // The normal, tangent and binormal registers; their inputs when unset.
    uint32_t GetNormal() const;
    uint32_t GetTangent() const;
    uint32_t GetBinormal() const;
    // The three rows of the blended bone matrix (four-weight skinning).
    const uint32_t* GetCombinedWorldMatrix() const { return m_temp.combinedWorldMatrix; }
    uint32_t GetWorldPos();
    uint32_t GetViewPos();
    // The view position, or a temporary with z = view depth that the
    // caller frees (FreeTempToken leaves the view position alone when it
    // is memoised: compare with m_temp.viewPos).
    uint32_t GetViewDepth();
    // The clip position kept in a temporary; DX_TEMP_UNSET when not kept.
    uint32_t GetClipPos() const { return m_temp.oPos; }
    // Whether the list keeps the clip position in a temporary.
    bool NeedsClipPos() const;

    // Request and switches.
    TFArray<uint32_t>* m_output;
    TFArray<uint32_t>* m_bindings;
    uint32_t m_key;
    uint32_t m_fvf;  // the vertex code; instance bits cleared when skinned
    uint32_t m_texGenCount;
    const TexGenEntry* m_texGen;
    uint32_t m_bonePaletteSize;
    uint32_t m_fileId;
    uint32_t m_shaderModel;
    bool m_vs3;
    unsigned m_numTexCoords;  // NTC
    bool m_groundCover;
    bool m_groundCoverTexture;
    bool m_vegetation;
    bool m_waveForm;
    bool m_synthTangents;
    bool m_billboard;
    bool m_instanceFade;
    bool m_fixedW;
    bool m_skinned;
    bool m_blendWeights;
    bool m_instancing;

    // Program state.
    uint32_t* m_curr = nullptr;
    uint32_t* m_limit = nullptr;  // one past the last token the program may take
    unsigned m_headerCount = 0;
    uint32_t m_tempRegisters = 0;
    uint32_t m_constRegIndex = 0;
    uint32_t m_builtinConsts[DX_CONST_COUNT];
    TFArray<float> m_floatConsts;
    TFArray<float> m_floatPairConsts;
    bool m_overflow = false;  // a token was dropped
    bool m_failed = false;    // a limit was passed
    SDxShaderGenTemps m_temp;

    // ---- Texture-coordinate outputs, lighting and haze ----
    // vs_3_0: output number of the first colour entry (-1: none) and the
    // number of texture outputs declared; the position follows them.
    int m_colorOutputBase = -1;
    unsigned m_texOutputCount = 0;
    // vs_3_0: the output declared for each entry (-1: none); vs_3_0 writes
    // every unpacked entry there, so outputs never meet whatever the list.
    bool m_outputsDeclared = false;
    int m_outputNumbers[DX_MAX_TEXGEN_COUNT] = {};
    // The packed sets' registers (bits 30-31 must name one of them).
    unsigned m_packedRegisters = 0;

    // A value of an entry: its register, component count and whether it is
    // the entry's own temporary.
    struct SDxValue {
        uint32_t reg = DX_TEMP_UNSET;
        unsigned components = 0;
        bool owned = false;
    };
    void DeclareOutputs(uint32_t count, const TexGenEntry* entries);
    void EmitTexGen(uint32_t count, const TexGenEntry* entries);
    SDxValue GetVector(uint32_t kind, uint32_t space);
    SDxValue GetComputed(uint32_t kind);
    void EmitReflect(uint32_t destination, SDxSrc vector, SDxSrc normal);
    uint32_t EmitHaze();
    uint32_t EmitLighting(bool wrap);
    void AddPointLights(unsigned count, bool wrap, uint32_t accumulator);
    uint32_t GetShLighting(unsigned component);
    uint32_t EmitDistanceBands();
    uint32_t GetEyeDistance();
    uint32_t GetEyeDirWorld();
    uint32_t GetHalfAngleWorld();
    uint32_t GetNormalWorld();

    // Entry fields.
    enum : uint32_t {
        TEXGEN_KIND_MASK = 0x1F,  // coordIndex
        TEXGEN_SPACE_SHIFT = 5,   // space
        TEXGEN_SPACE_MASK = 0x7,
        TEXGEN_FOUR = 0x100,
        TEXGEN_THREE = 0x200,
        TEXGEN_SCREEN = 0x400,
        TEXGEN_REFLECT = 0x2000,
        TEXGEN_COLOR = 0x20000,
        TEXGEN_EYE_W = 0x80000,
        TEXGEN_DISTANCE_W = 0x100000,
        TEXGEN_PACK_HIGH = 0x20000000,
        TEXGEN_PACK_REG_SHIFT = 30,
        TEXGEN_PLACEHOLDER = 0xFFFFFFFF,
    };
    // Kinds: 0-7 texture coordinate sets, then vectors and computed values.
    enum : uint32_t {
        TEXGEN_EYE_DIR = 8,
        TEXGEN_HALF_ANGLE = 9,
        TEXGEN_LIGHT_DIR = 10,
        TEXGEN_NORMAL = 11,
        TEXGEN_POSITION = 12,
        TEXGEN_TANGENT = 13,
        TEXGEN_BINORMAL = 14,
        TEXGEN_DOWN = 15,
        TEXGEN_INSTANCE_COLOR = 16,
        TEXGEN_EYE_DISTANCE = 17,
        TEXGEN_NOTHING = 18,
        TEXGEN_SH_BLUE = 19,
        TEXGEN_SH_GREEN = 20,
        TEXGEN_SH_RED = 21,
        TEXGEN_CLIP_Z = 22,
        TEXGEN_SKIP = 23,
        TEXGEN_DISTANCE_BANDS = 24,
        TEXGEN_VERTEX_COLOR = 25,
        TEXGEN_HAZE = 26,
        TEXGEN_LIGHTING_WRAP = 27,
        TEXGEN_LIGHTING = 28,
        TEXGEN_LIGHTING_2 = 29,
        TEXGEN_SHADOW = 30,
        TEXGEN_CLIP_DEPTH = 31,
    };
    // Spaces.
    enum : uint32_t {
        TEXGEN_SPACE_OBJECT = 0,
        TEXGEN_SPACE_TANGENT = 1,
        TEXGEN_SPACE_VIEW = 2,
        TEXGEN_SPACE_WORLD = 3,
        TEXGEN_SPACE_CLIP = 4,
    };
    // Named-constant tokens of the shadow projection and the distance bands.
    static const uint32_t s_shadowTokens[4];
    static const uint32_t s_distanceBandTokens[6];

    static uint32_t TexGenKind(TexGenEntry entry) { return entry & TEXGEN_KIND_MASK; }
    static uint32_t TexGenSpace(TexGenEntry entry) {
        return (entry >> TEXGEN_SPACE_SHIFT) & TEXGEN_SPACE_MASK;
    }
    static unsigned TexGenComponents(TexGenEntry entry);
    // With packing, the entries of kind below 8 that lead the list: these
    // share (n + 1) / 2 registers; later sets take outputs of their own.
    unsigned TexGenPackedSets(uint32_t count, const TexGenEntry* entries) const;
    bool TexGenValid(TexGenEntry entry) const;
    // The value of one entry after its w packing, reflection, screen
    // mapping and texture transform.
    SDxValue GetEntryValue(TexGenEntry entry);
    SDxValue GetTexCoord(uint32_t kind);
    SDxValue ApplyVectorW(TexGenEntry entry, SDxValue value);
    SDxValue ApplyReflect(uint32_t space, SDxValue value);
    SDxValue ApplyScreenMapping(SDxValue value);
    SDxValue ApplyTexTransform(uint32_t kind, SDxValue value);
    // A new value replaces value: its temporary is freed when it owns one.
    SDxValue ReplaceValue(SDxValue value, uint32_t reg, unsigned components);
    void WriteOutput(uint32_t index, TexGenEntry entry, bool packed, SDxValue value,
                     unsigned* output, unsigned* colors);
    // The next texture output: vs_3_0 the one declared for the entry, else
    // the running number; the running number counts up.
    unsigned NextOutput(uint32_t index, unsigned* output) const;
    uint32_t TexOutputReg(unsigned number) const;
    SDxValue Zero(unsigned components) { return {GetFloatConst(0.0f), components, false}; }
    // A new temporary with all four components 0.0; a memoised zero (the
    // literal 0.0).
    uint32_t NewZero();
    uint32_t SetZero(uint32_t* slot);
    bool HasTangentFrame() const;
    // The world direction in the tangent frame, normalized, memoised in slot.
    uint32_t ToTangentSpace(uint32_t worldDir, uint32_t* slot);
    uint32_t GetEyeDirTangent();
    uint32_t GetEyeDirView();
    uint32_t GetHalfAngleTangent();
    uint32_t GetHalfAngleView();
    uint32_t GetLightDirWorld();
    uint32_t GetLightDirObject();
    uint32_t GetLightDirTangent();
    uint32_t GetNormalTangent();
    uint32_t GetNormalView();
    // The frame vector in world space, normalized, w = 1.0; zero without it.
    uint32_t GetFrameWorld(uint32_t* slot, uint32_t vector, uint32_t formatBits);
    uint32_t GetDownTangent();
    uint32_t GetDownWorld();
    // dest = (dp3(a, rows), dp3(a, rows + 1), dp3(a, rows + 2)).
    void EmitDp3Rows(uint32_t destination, SDxSrc a, uint32_t rows);
    // max 0.0, then min 1.0.
    void EmitClamp01(uint32_t reg, uint32_t mask, uint32_t swizzle = DX_SWZ_XYZW);
    // d = normalize(light - world) with the inverse distance in d.w.
    void EmitLightDirection(uint32_t d, uint32_t light, uint32_t world);
    // d.w = the light's range falloff, 0..1, from the inverse distance.
    void EmitLightRange(uint32_t d, uint32_t light, uint32_t color);
    void EmitShLighting();
    void EmitHazeDistanceHeight(uint32_t result);
    void EmitHazeSun(uint32_t result);
    // b.xyz = the haze colour with the sun term, from the view ray in a.
    void EmitHazeSunColor(uint32_t a, uint32_t b);
    // a = the bands' weights, b.xy those of bands 4 and 5, b.z the
    // horizontal eye distance.
    void EmitBandWeights(uint32_t a, uint32_t b, const uint32_t* band, uint32_t world);
    // a.xy = expp(-(a.x * K(59).x + K(59).y, a.y * K(59).z + K(59).w)), clamped to 0..1.
    void EmitHazeFalloff(uint32_t a);
    uint32_t EmitShadowCoords();
    uint32_t EmitClipValue(uint32_t kind);
    // Reserves count registers one by one for named constants and binds
    // them; when they would reach the bones the generation fails.
    void ReserveNamedConsts(const uint32_t* tokens, unsigned count, uint32_t* regs);
};
