// The generator's texture-coordinate outputs: one output per texgen entry,
// from texture coordinate sets, vectors by space and computed values
// (lighting, spherical-harmonic lighting, haze, shadow-map coordinates,
// distance bands, depths and colours), and the vs_3_0 output declarations.

#include "Engine/Gr/Dx9/DxShaderGen.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <bit>

// The order is fixed by use: EmitShadowCoords dots the world position with the registers of the
// first three tokens, while the fourth is reserved and bound after them and marks the end of the
// block.
const uint32_t CDxShaderGen::s_shadowTokens[4] = {0x35A12FD5, 0x3E740906, 0x4746E237,
                                                  0x5019BB68};
// Index i names band i. EmitDistanceBands reads the band's colour from xyz and its distance from
// w, and lays the bands over each other from index 5 down to index 0, so reordering the tokens
// changes which band wins.
const uint32_t CDxShaderGen::s_distanceBandTokens[6] = {0x362EF762, 0x3F01D093, 0x47D4A9C4,
                                                        0x50A782F5, 0x597A5C26, 0x624D3557};

namespace {

// Texture transforms that have constants (DX_CONST_TEX_TRANSFORM).
constexpr uint32_t kDxShOutTexTransforms = 4;
// Spherical-harmonic basis factors of the linear and constant bands.
constexpr uint32_t kDxShOutShLinear = 0x3EFA2A2C;
constexpr uint32_t kDxShOutShConstant = 0x3E906EC1;
// Slope of the distance bands.
constexpr uint32_t kDxShOutBandSlope = 0xBCE38E39;

// A value's source: literals are written with swizzle .x until the final pass.
SDxSrc DxShOutValueSrc(uint32_t reg, uint32_t swizzle = DX_SWZ_XYZW, uint32_t modifier = 0) {
    // SetZero hands out literals as memoised vectors, so a value that normally sits in a temporary
    // can also be a constant here. For such a literal the caller's swizzle is dropped, but the
    // modifier is kept.
    const bool literal = D3dShaderRegisterType(reg) == D3DSPR_CONST &&
                         D3dShaderRegisterNumber(reg) >= CONST_FLOAT_OFFSET;
    return CDxShaderGen::Src(reg, literal ? DX_SWZ_X : swizzle, modifier);
}

// Counts below 3, including 0 and 1, still write x and y, so an output has at least two
// components.
uint32_t DxShOutMask(unsigned components) {
    return components >= 4 ? DX_MASK_XYZW : components == 3 ? DX_MASK_XYZ : DX_MASK_XY;
}

}  // namespace

// TEXGEN_FOUR wins when both size flags are set; an entry with neither has two components.
unsigned CDxShaderGen::TexGenComponents(TexGenEntry entry) {
    if (entry & TEXGEN_FOUR)
        return 4;
    return (entry & TEXGEN_THREE) ? 3 : 2;
}

// Counts only the leading run of texture coordinate sets, the kinds below 8. With the kinds 0, 1,
// TEXGEN_NORMAL, 2 the result is 2, and the last set gets an output of its own. DeclareOutputs and
// EmitTexGen both split the list with this count, so they have to be given the same entries.
unsigned CDxShaderGen::TexGenPackedSets(uint32_t count, const TexGenEntry* entries) const {
    if (m_key & VSKEY_NO_TEXCOORD_PACKING)
        return 0;
    unsigned n = 0;
    while (n < count && TexGenKind(entries[n]) < 8)
        ++n;
    return n;
}

// In Direct3D 9 D3DSPR_OUTPUT has the same value as D3DSPR_TEXCRDOUT, so one token names oT#
// before vs_3_0 and o# in vs_3_0.
uint32_t CDxShaderGen::TexOutputReg(unsigned number) const {
    return D3dShaderRegister(D3DSPR_OUTPUT, number);
}

// Numbers the outputs from 0 without gaps and puts the position right behind them. A packed low
// half, its high half and a normal give o0 for the pair, o1 for the normal and o2 for the
// position. EmitTexGen finds the numbers again through m_outputNumbers, so this has to run first,
// with the same list.
void CDxShaderGen::DeclareOutputs(uint32_t count, const TexGenEntry* entries) {
    const unsigned packed = TexGenPackedSets(count, entries);
    unsigned b = 0;
    m_colorOutputBase = -1;
    m_outputsDeclared = true;
    // An entry that keeps -1 has no output declared for it, and NextOutput then falls back to the
    // running count.
    for (int& number : m_outputNumbers)
        number = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const TexGenEntry entry = entries[i];
        const uint32_t kind = TexGenKind(entry);
        // These entries take no register, so the ones behind them move up.
        if (kind == TEXGEN_SKIP || kind == TEXGEN_NOTHING)
            continue;
        // The upper half of a packed pair travels in zw of a register that a low half has already
        // declared, so it must not take a number.
        if (i < packed && (entry & TEXGEN_PACK_HIGH))
            continue;
        // The placeholder carries every bit but is a texture output.
        if (entry != TEXGEN_PLACEHOLDER && (entry & TEXGEN_COLOR) && m_colorOutputBase < 0)
            m_colorOutputBase = static_cast<int>(b);
        // Entries past DX_MAX_TEXGEN_COUNT still get a declaration and a register; only the record
        // of their number is left out, to stay inside the array.
        if (i < DX_MAX_TEXGEN_COUNT)
            m_outputNumbers[i] = static_cast<int>(b);
        // The semantic index equals the register number: o3 is TEXCOORD3.
        EmitDcl(D3dShaderDclUsage(D3DDECLUSAGE_TEXCOORD, b), Dst(TexOutputReg(b)));
        ++b;
    }
    // After the loop b is both the number of texture outputs and the first free register, which
    // the position takes.
    m_texOutputCount = b;
    EmitDcl(D3dShaderDclUsage(D3DDECLUSAGE_POSITION, 0), Dst(TexOutputReg(b)));
}

// Walks the entries in order: fetch the value, write it to its output, release it. Registers that
// hold memoised vectors stay allocated, so a later entry asking for the same vector emits no
// second computation.
void CDxShaderGen::EmitTexGen(uint32_t count, const TexGenEntry* entries) {
    const unsigned packed = TexGenPackedSets(count, entries);
    // Two packed sets share a register, rounded up, so the unpacked outputs start behind them: 3
    // packed sets fill registers 0 and 1, and the next output is 2.
    unsigned output = (packed + 1) / 2;
    unsigned colors = 0;
    // The registers the packed sets may name: vs_3_0 those declared for them.
    m_packedRegisters = output;
    // DeclareOutputs gives each low half its own register whether or not a high half follows.
    // Three low halves in a row therefore allow registers 0 to 2, where the rounded half would
    // allow only 0 and 1.
    if (m_vs3) {
        m_packedRegisters = 0;
        for (uint32_t i = 0; i < packed; ++i)
            m_packedRegisters += (entries[i] & TEXGEN_PACK_HIGH) ? 0 : 1;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const TexGenEntry entry = entries[i];
        // This has to come before the flag tests: the placeholder has every bit set, so it would
        // otherwise pass as a colour, a packed upper half and a reflection at once.
        if (entry == TEXGEN_PLACEHOLDER) {
            // The output declared for it, not the one of its list position.
            Emit(D3DSIO_MOV, Dst(TexOutputReg(NextOutput(i, &output)), DX_MASK_XY),
                 Src(GetFloatConst(0.0f), DX_SWZ_X));
            continue;
        }
        const uint32_t kind = TexGenKind(entry);
        if (kind == TEXGEN_SKIP)
            continue;
        const SDxValue value = GetEntryValue(entry);
        if (kind != TEXGEN_NOTHING)
            WriteOutput(i, entry, i < packed, value, &output, &colors);
        // Only a value marked as owned is a private temporary. Freeing a memoised one would let
        // NewTemp hand out a register that its slot in m_temp still names.
        if (value.owned)
            FreeTempToken(value.reg);
    }
}

// Tangent and binormal exist in object and world space only. For the kinds 8 to 15 in world space,
// TEXGEN_EYE_W is limited to normal, tangent and binormal, because ApplyVectorW picks the eye
// component by these three kinds.
bool CDxShaderGen::TexGenValid(TexGenEntry entry) const {
    const uint32_t kind = TexGenKind(entry);
    const uint32_t space = TexGenSpace(entry);
    if ((kind == TEXGEN_TANGENT || kind == TEXGEN_BINORMAL) && space != TEXGEN_SPACE_OBJECT &&
        space != TEXGEN_SPACE_WORLD)
        return false;
    if (kind >= 8 && kind < 16 && space == TEXGEN_SPACE_WORLD && (entry & TEXGEN_EYE_W))
        return kind == TEXGEN_NORMAL || kind == TEXGEN_TANGENT || kind == TEXGEN_BINORMAL;
    return true;
}

// Builds a value in fixed steps: source, w for world vectors, reflection, screen mapping, texture
// transform. Each step takes the previous result and may replace its register, with ReplaceValue
// releasing the old one if it was owned.
CDxShaderGen::SDxValue CDxShaderGen::GetEntryValue(TexGenEntry entry) {
    const uint32_t kind = TexGenKind(entry);
    const uint32_t space = TexGenSpace(entry);
    // The entry still yields a zero of its normal size, so the output declared for it gets
    // written.
    if (!TexGenValid(entry)) {
        LogMsg(LOG_SEVERITY_ERROR, "Invalid texgen entry 0x%08x.", entry);
        return Zero(TexGenComponents(entry));
    }
    SDxValue value;
    // The kind selects the source: below 8 a texture coordinate set, 8 to 15 a vector in some
    // space, from 16 on a computed value.
    if (kind < 8) {
        value = GetTexCoord(kind);
        value.components = TexGenComponents(entry);
    } else if (kind < 16) {
        value = GetVector(kind, space);
        if (entry & TEXGEN_FOUR)
            value.components = 4;
        if (space == TEXGEN_SPACE_WORLD)
            value = ApplyVectorW(entry, value);
    } else {
        // A component count of 0 from GetComputed means that the value has no size of its own and
        // the entry's flags decide.
        value = GetComputed(kind);
        if (!value.components)
            value.components = TexGenComponents(entry);
    }
    // A kind that computes nothing leaves the register unset; the steps below would emit reads of
    // it.
    if (value.reg == DX_TEMP_UNSET)
        return value;
    // Reflection needs all of xyz, so it comes before the screen mapping, which keeps only x and
    // y.
    if (entry & TEXGEN_REFLECT)
        value = ApplyReflect(space, value);
    if (entry & TEXGEN_SCREEN)
        value = ApplyScreenMapping(value);
    // Three limits apply: the key's count, the four transforms that have constants, and the sets
    // the vertex really has. With a count of 6 and two sets, only sets 0 and 1 are transformed;
    // set 2, which GetTexCoord replaces by set 0, is passed on as it is.
    const uint32_t transforms =
        (m_key & VSKEY_TEX_TRANSFORM_COUNT) >> VSKEY_TEX_TRANSFORM_COUNT_SHIFT;
    if (kind < m_numTexCoords && kind < std::min(transforms, kDxShOutTexTransforms))
        value = ApplyTexTransform(kind, value);
    return value;
}

// Call this only after the last instruction that reads the old value has been emitted, since its
// temporary can be handed out again at once. The new register is always owned by the result.
CDxShaderGen::SDxValue CDxShaderGen::ReplaceValue(SDxValue value, uint32_t reg,
                                                  unsigned components) {
    if (value.owned)
        FreeTempToken(value.reg);
    return {reg, components, true};
}

// A set the vertex lacks falls back to the first one, and without any set to a zero. Input
// registers are not owned, so nothing frees or overwrites them.
CDxShaderGen::SDxValue CDxShaderGen::GetTexCoord(uint32_t kind) {
    if (kind < m_numTexCoords)
        return {InputReg(7 + kind), 2, false};
    if (m_numTexCoords)
        return {InputReg(7), 2, false};
    return {NewZero(), 2, true};
}

// TEXGEN_EYE_W wins over TEXGEN_DISTANCE_W; with neither flag the value comes back unchanged.
CDxShaderGen::SDxValue CDxShaderGen::ApplyVectorW(TexGenEntry entry, SDxValue value) {
    SDxSrc w;
    if (entry & TEXGEN_EYE_W) {
        const uint32_t kind = TexGenKind(entry);
        // Tangent, binormal and normal carry x, y and z of the world eye direction in turn, so
        // three such outputs together pass the whole direction without an output of its own.
        const uint32_t swizzle =
            kind == TEXGEN_NORMAL ? DX_SWZ_Z : kind == TEXGEN_TANGENT ? DX_SWZ_X : DX_SWZ_Y;
        w = Src(GetEyeDirWorld(), swizzle);
    } else if (entry & TEXGEN_DISTANCE_W) {
        w = Src(GetEyeDistance(), DX_SWZ_X);
    } else {
        return value;
    }
    // A memoised vector keeps its own w (the world position's is read as 1.0).
    if (!value.owned) {
        // Writing w into a shared register would change it for every later reader, and a literal
        // zero cannot be written at all, so the value moves to a private temporary first.
        const uint32_t copy = NewTemp();
        Emit(D3DSIO_MOV, Dst(copy), DxShOutValueSrc(value.reg));
        value = {copy, value.components, true};
    }
    Emit(D3DSIO_MOV, Dst(value.reg, DX_MASK_W), w);
    // WriteOutput derives its write mask from this count; with 3 the new w would not reach the
    // output.
    value.components = 4;
    return value;
}

// The normal is taken in the entry's own space, as both vectors must share one. Any other space,
// clip space included, leaves the value as it is.
CDxShaderGen::SDxValue CDxShaderGen::ApplyReflect(uint32_t space, SDxValue value) {
    uint32_t normal = DX_TEMP_UNSET;
    switch (space) {
    case TEXGEN_SPACE_OBJECT: normal = GetNormal(); break;
    case TEXGEN_SPACE_TANGENT: normal = GetNormalTangent(); break;
    case TEXGEN_SPACE_VIEW: normal = GetNormalView(); break;
    case TEXGEN_SPACE_WORLD: normal = GetNormalWorld(); break;
    default: return value;
    }
    const uint32_t reflected = NewTemp();
    // The value is negated because EmitReflect expects a vector that runs towards the surface,
    // while an eye direction points away from it. For the value (1, 0, 1) and the normal (0, 0, 1)
    // the result is (-1, 0, 1).
    EmitReflect(reflected, DxShOutValueSrc(value.reg, DX_SWZ_XYZW, D3DSPSM_NEG), Src(normal));
    return ReplaceValue(value, reflected, value.components);
}

// Computes vector - 2 * dot(vector, normal) * normal, doubling the dot product by adding it to
// itself. The first instruction overwrites the destination, so it must not be the register of
// either source.
void CDxShaderGen::EmitReflect(uint32_t destination, SDxSrc vector, SDxSrc normal) {
    Emit(D3DSIO_DP3, Dst(destination), vector, normal);
    Emit(D3DSIO_ADD, Dst(destination), Src(destination), Src(destination));
    Emit(D3DSIO_MAD, Dst(destination, DX_MASK_XYZ), Neg(destination), normal, vector);
}

// Maps -1..1 to 0..1 with y flipped, as texture rows run downwards: (-1, 1) becomes (0, 0) and (1,
// -1) becomes (1, 1). Only x and y are written, hence the component count of 2.
CDxShaderGen::SDxValue CDxShaderGen::ApplyScreenMapping(SDxValue value) {
    const uint32_t half = GetFloatConst(0.5f);
    const uint32_t screen = NewTemp();
    Emit(D3DSIO_MAD, Dst(screen, DX_MASK_X), DxShOutValueSrc(value.reg, DX_SWZ_X),
         Src(half, DX_SWZ_X), Src(half, DX_SWZ_X));
    Emit(D3DSIO_MAD, Dst(screen, DX_MASK_Y), DxShOutValueSrc(value.reg, DX_SWZ_Y, D3DSPSM_NEG),
         Src(half, DX_SWZ_X), Src(half, DX_SWZ_X));
    return ReplaceValue(value, screen, 2);
}

// Extends the coordinate to (x, y, 1, 1) and dots it with two constant rows, so an offset in z or
// w of a row is added in full. Each set has two rows: set 1 uses DX_CONST_TEX_TRANSFORM + 2 and +
// 3.
CDxShaderGen::SDxValue CDxShaderGen::ApplyTexTransform(uint32_t kind, SDxValue value) {
    const uint32_t coord = NewTemp();
    Emit(D3DSIO_MOV, Dst(coord, DX_MASK_XY), DxShOutValueSrc(value.reg));
    Emit(D3DSIO_MOV, Dst(coord, DX_MASK_ZW), Src(GetFloatConst(1.0f), DX_SWZ_X));
    const uint32_t result = NewTemp();
    Emit(D3DSIO_DP4, Dst(result, DX_MASK_X), Src(coord),
         Src(GetBuiltinConst(DX_CONST_TEX_TRANSFORM + 2 * kind)));
    Emit(D3DSIO_DP4, Dst(result, DX_MASK_Y), Src(coord),
         Src(GetBuiltinConst(DX_CONST_TEX_TRANSFORM + 2 * kind + 1)));
    FreeTempToken(coord);
    return ReplaceValue(value, result, 2);
}

// The running count moves on even when the declared number is returned, so entries without a
// recorded number continue from the right place.
unsigned CDxShaderGen::NextOutput(uint32_t index, unsigned* output) const {
    const unsigned running = (*output)++;
    if (m_vs3 && m_outputsDeclared && index < DX_MAX_TEXGEN_COUNT &&
        m_outputNumbers[index] >= 0)
        return static_cast<unsigned>(m_outputNumbers[index]);
    return running;
}

// Three routes: a colour, a packed half that names its register itself, or an output of the
// entry's own. Only the first and the last advance a counter.
void CDxShaderGen::WriteOutput(uint32_t index, TexGenEntry entry, bool packed, SDxValue value,
                               unsigned* output, unsigned* colors) {
    if (entry & TEXGEN_COLOR) {
        if (!m_vs3) {
            // Before vs_3_0 colours have registers of their own, oD#, numbered in the order the
            // colour entries appear; they use up no texture output.
            Emit(D3DSIO_MOV, Dst(D3dShaderRegister(D3DSPR_ATTROUT, (*colors)++)),
                 DxShOutValueSrc(value.reg));
            return;
        }
        if (packed && (entry & TEXGEN_PACK_HIGH)) {
            // A packed upper half has no output declared for it.
            LogMsg(LOG_SEVERITY_ERROR, "Invalid texgen entry 0x%08x.", entry);
            return;
        }
        // The output declared for it: o(first colour + count) while the
        // colour entries follow each other, and never another entry's.
        Emit(D3DSIO_MOV, Dst(TexOutputReg(NextOutput(index, output))), DxShOutValueSrc(value.reg));
        ++*colors;
        return;
    }
    if (packed) {
        // The top bits of a packed entry hold its register number, so the two halves of a pair
        // find each other by data and not by list position.
        const uint32_t reg = entry >> TEXGEN_PACK_REG_SHIFT;
        if (reg >= m_packedRegisters) {
            // Pack data naming another entry's output (or the position).
            LogMsg(LOG_SEVERITY_ERROR, "Invalid texgen entry 0x%08x.", entry);
            return;
        }
        // The repeated xy swizzle serves both halves: under the zw mask z receives the source's x
        // and w its y.
        const uint32_t mask = (entry & TEXGEN_PACK_HIGH) ? DX_MASK_ZW : DX_MASK_XY;
        Emit(D3DSIO_MOV, Dst(TexOutputReg(reg), mask),
             DxShOutValueSrc(value.reg, DxSwizzle(0, 1, 0, 1)));
        return;
    }
    Emit(D3DSIO_MOV, Dst(TexOutputReg(NextOutput(index, output)), DxShOutMask(value.components)),
         DxShOutValueSrc(value.reg));
}

// ---- Vectors by space ----

uint32_t CDxShaderGen::NewZero() {
    // The caller owns this register and may write to it, unlike the shared literal that SetZero
    // stores.
    const uint32_t reg = NewTemp();
    Emit(D3DSIO_MOV, Dst(reg), Src(GetFloatConst(0.0f), DX_SWZ_X));
    return reg;
}

uint32_t CDxShaderGen::SetZero(uint32_t* slot) {
    // The literal itself: a memoised zero takes no temporary.
    *slot = GetFloatConst(0.0f);
    return *slot;
}

// Synthesised tangents count as a frame even when the vertex format has none. The tangent-space
// getters return zero when this is false.
bool CDxShaderGen::HasTangentFrame() const {
    return (m_fvf & (DX_FVF_TANGENT | DX_FVF_TANGENT_FRAME)) || m_synthTangents;
}

// The rows are three consecutive registers. The destination must not be the register of a, because
// x is already written when a is read for y and z.
void CDxShaderGen::EmitDp3Rows(uint32_t destination, SDxSrc a, uint32_t rows) {
    Emit(D3DSIO_DP3, Dst(destination, DX_MASK_X), a, Src(rows));
    Emit(D3DSIO_DP3, Dst(destination, DX_MASK_Y), a, Src(rows + 1));
    Emit(D3DSIO_DP3, Dst(destination, DX_MASK_Z), a, Src(rows + 2));
}

// Rotates the world direction into object space and dots it with tangent, binormal and normal,
// which are object-space vectors. The caller checks HasTangentFrame first and keeps ownership of
// worldDir; the result belongs to the slot. Normalising at the end removes any length change from
// the world matrix or the frame.
uint32_t CDxShaderGen::ToTangentSpace(uint32_t worldDir, uint32_t* slot) {
    const uint32_t object = NewTemp();
    TransformDirToObject(worldDir, object);
    const uint32_t value = NewTemp();
    Emit(D3DSIO_DP3, Dst(value, DX_MASK_X), Src(GetTangent()), Src(object));
    Emit(D3DSIO_DP3, Dst(value, DX_MASK_Y), Src(GetBinormal()), Src(object));
    Emit(D3DSIO_DP3, Dst(value, DX_MASK_Z), Src(GetNormal()), Src(object));
    EmitNormalize(value);
    FreeTempToken(object);
    *slot = value;
    return value;
}

// Shows the pattern of the memoised getters: a filled slot in m_temp is returned at once,
// otherwise the instructions are emitted and the slot filled. The register stays allocated after
// that, so callers must neither free nor overwrite it. The direction runs from the vertex to the
// eye.
uint32_t CDxShaderGen::GetEyeDirWorld() {
    if (m_temp.eyeDirWorld != DX_TEMP_UNSET)
        return m_temp.eyeDirWorld;
    const uint32_t world = GetWorldPos();
    const uint32_t eye = NewTemp();
    Emit(D3DSIO_ADD, Dst(eye, DX_MASK_XYZ), Src(GetBuiltinConst(DX_CONST_EYE_POS)), Neg(world));
    EmitNormalize(eye);
    m_temp.eyeDirWorld = eye;
    return eye;
}

uint32_t CDxShaderGen::GetEyeDirTangent() {
    if (m_temp.eyeDirTangent != DX_TEMP_UNSET)
        return m_temp.eyeDirTangent;
    if (!HasTangentFrame())
        return SetZero(&m_temp.eyeDirTangent);
    return ToTangentSpace(GetEyeDirWorld(), &m_temp.eyeDirTangent);
}

// The eye is the origin of view space, so the direction is the negated position, scaled by the
// reciprocal length that is held in w.
uint32_t CDxShaderGen::GetEyeDirView() {
    if (m_temp.eyeDirView != DX_TEMP_UNSET)
        return m_temp.eyeDirView;
    const uint32_t view = GetViewPos();
    const uint32_t eye = NewTemp();
    Emit(D3DSIO_DP3, Dst(eye, DX_MASK_W), Src(view), Src(view));
    Emit(D3DSIO_RSQ, Dst(eye, DX_MASK_W), Src(eye, DX_SWZ_W));
    Emit(D3DSIO_MUL, Dst(eye, DX_MASK_XYZ), Neg(view), Src(eye, DX_SWZ_W));
    m_temp.eyeDirView = eye;
    return eye;
}

// Adds the eye direction and the light constant and normalises the sum. This is the true half
// vector only while the constant has unit length and points towards the light.
uint32_t CDxShaderGen::GetHalfAngleWorld() {
    if (m_temp.halfAngleWorld != DX_TEMP_UNSET)
        return m_temp.halfAngleWorld;
    const uint32_t eye = GetEyeDirWorld();
    const uint32_t half = NewTemp();
    Emit(D3DSIO_ADD, Dst(half, DX_MASK_XYZ), Src(eye), Src(GetBuiltinConst(DX_CONST_LIGHT_DIR)));
    EmitNormalize(half);
    m_temp.halfAngleWorld = half;
    return half;
}

uint32_t CDxShaderGen::GetHalfAngleTangent() {
    if (m_temp.halfAngleTangent != DX_TEMP_UNSET)
        return m_temp.halfAngleTangent;
    if (!HasTangentFrame())
        return SetZero(&m_temp.halfAngleTangent);
    return ToTangentSpace(GetHalfAngleWorld(), &m_temp.halfAngleTangent);
}

// Rotates the world half angle with the first three view rows. It is not normalised again, so its
// length stays 1 only as long as these rows carry no scale.
uint32_t CDxShaderGen::GetHalfAngleView() {
    if (m_temp.halfAngleView != DX_TEMP_UNSET)
        return m_temp.halfAngleView;
    const uint32_t half = GetHalfAngleWorld();
    const uint32_t view = NewTemp();
    EmitDp3Rows(view, Src(half), GetBuiltinConst(DX_CONST_VIEW, 3));
    m_temp.halfAngleView = view;
    return view;
}

uint32_t CDxShaderGen::GetLightDirWorld() {
    if (m_temp.lightDir != DX_TEMP_UNSET)
        return m_temp.lightDir;
    m_temp.lightDir = NewTemp();
    Emit(D3DSIO_MOV, Dst(m_temp.lightDir), Src(GetBuiltinConst(DX_CONST_LIGHT_DIR)));
    return m_temp.lightDir;
}

uint32_t CDxShaderGen::GetLightDirObject() {
    if (m_temp.lightDirObject != DX_TEMP_UNSET)
        return m_temp.lightDirObject;
    const uint32_t copy = NewTemp();
    Emit(D3DSIO_MOV, Dst(copy), Src(GetBuiltinConst(DX_CONST_LIGHT_DIR)));
    const uint32_t object = NewTemp();
    TransformDirToObject(copy, object);
    FreeTempToken(copy);
    m_temp.lightDirObject = object;
    return object;
}

uint32_t CDxShaderGen::GetLightDirTangent() {
    if (m_temp.lightDirTangent != DX_TEMP_UNSET)
        return m_temp.lightDirTangent;
    if (!HasTangentFrame())
        return SetZero(&m_temp.lightDirTangent);
    const uint32_t copy = NewTemp();
    Emit(D3DSIO_MOV, Dst(copy), Src(GetBuiltinConst(DX_CONST_LIGHT_DIR)));
    const uint32_t tangent = ToTangentSpace(copy, &m_temp.lightDirTangent);
    FreeTempToken(copy);
    return tangent;
}

// In tangent space the normal is the z axis by definition, so constants (0, 0, 1) with w = 1 are
// enough and no vertex data is read.
uint32_t CDxShaderGen::GetNormalTangent() {
    if (m_temp.normalTangent != DX_TEMP_UNSET)
        return m_temp.normalTangent;
    if (!HasTangentFrame())
        return SetZero(&m_temp.normalTangent);
    const uint32_t normal = NewTemp();
    Emit(D3DSIO_MOV, Dst(normal, DX_MASK_XY), Src(GetFloatConst(0.0f), DX_SWZ_X));
    Emit(D3DSIO_MOV, Dst(normal, DX_MASK_ZW), Src(GetFloatConst(1.0f), DX_SWZ_X));
    m_temp.normalTangent = normal;
    return normal;
}

// The world matrix can change the length of the normal, so it is normalised before the lighting
// and reflection code uses it.
uint32_t CDxShaderGen::GetNormalWorld() {
    if (m_temp.normalWorld != DX_TEMP_UNSET)
        return m_temp.normalWorld;
    const uint32_t normal = GetNormal();
    const uint32_t world = NewTemp();
    TransformDirToWorld(normal, world);
    EmitNormalize(world);
    m_temp.normalWorld = world;
    return world;
}

// Without skinning or instancing one combined world-view matrix does the whole rotation. Otherwise
// the world transform is not a single constant matrix, so the path goes through GetNormalWorld and
// then the view rows.
uint32_t CDxShaderGen::GetNormalView() {
    if (m_temp.normalView != DX_TEMP_UNSET)
        return m_temp.normalView;
    uint32_t view;
    if (!m_skinned && !m_instancing) {
        const uint32_t normal = GetNormal();
        view = NewTemp();
        EmitDp3Rows(view, Src(normal), GetBuiltinConst(DX_CONST_WORLD_VIEW, 3));
    } else {
        const uint32_t world = GetNormalWorld();
        view = NewTemp();
        EmitDp3Rows(view, Src(world), GetBuiltinConst(DX_CONST_VIEW, 3));
    }
    EmitNormalize(view);
    m_temp.normalView = view;
    return view;
}

// Shared by tangent and binormal, which differ in the slot, the object-space vector and the format
// bits that supply it. Without those bits and without synthesised tangents the slot gets a zero.
// Otherwise w is set to 1.0, so a four-component output has a defined value.
uint32_t CDxShaderGen::GetFrameWorld(uint32_t* slot, uint32_t vector, uint32_t formatBits) {
    if (*slot != DX_TEMP_UNSET)
        return *slot;
    if (!(m_fvf & formatBits) && !m_synthTangents)
        return SetZero(slot);
    const uint32_t world = NewTemp();
    TransformDirToWorld(vector, world);
    EmitNormalize(world);
    Emit(D3DSIO_MOV, Dst(world, DX_MASK_W), Src(GetFloatConst(1.0f), DX_SWZ_X));
    *slot = world;
    return world;
}

// Down is (0, 0, -1) in world space. Taking it back through the transposed world rotation leaves
// just the negated third world row, which is then dotted with the tangent frame. This saves the
// full transform that ToTangentSpace emits.
uint32_t CDxShaderGen::GetDownTangent() {
    if (m_temp.downTangent != DX_TEMP_UNSET)
        return m_temp.downTangent;
    if (!HasTangentFrame())
        return SetZero(&m_temp.downTangent);
    const uint32_t row = NewTemp();
    Emit(D3DSIO_MOV, Dst(row), WorldRow(2));
    const uint32_t down = NewTemp();
    Emit(D3DSIO_DP3, Dst(down, DX_MASK_X), Src(GetTangent()), Neg(row));
    Emit(D3DSIO_DP3, Dst(down, DX_MASK_Y), Src(GetBinormal()), Neg(row));
    Emit(D3DSIO_DP3, Dst(down, DX_MASK_Z), Src(GetNormal()), Neg(row));
    FreeTempToken(row);
    m_temp.downTangent = down;
    return down;
}

// Not memoised: each call gives a new temporary that the caller owns, so ApplyVectorW can write
// its w in place. Only xyz are written here.
uint32_t CDxShaderGen::GetDownWorld() {
    const uint32_t down = NewTemp();
    Emit(D3DSIO_MOV, Dst(down, DX_MASK_XY), Src(GetFloatConst(0.0f), DX_SWZ_X));
    Emit(D3DSIO_MOV, Dst(down, DX_MASK_Z), Neg(GetFloatConst(1.0f), DX_SWZ_X));
    return down;
}

// Combinations without a return leave the switch and end in the error log and a zero. The last
// member of each result says who owns the register: false for memoised vectors, true for the world
// down vector.
CDxShaderGen::SDxValue CDxShaderGen::GetVector(uint32_t kind, uint32_t space) {
    const bool object = space == TEXGEN_SPACE_OBJECT, tangent = space == TEXGEN_SPACE_TANGENT;
    const bool view = space == TEXGEN_SPACE_VIEW, world = space == TEXGEN_SPACE_WORLD;
    switch (kind) {
    case TEXGEN_EYE_DIR:
        if (tangent) return {GetEyeDirTangent(), 3, false};
        if (view) return {GetEyeDirView(), 3, false};
        if (world) return {GetEyeDirWorld(), 3, false};
        break;
    case TEXGEN_HALF_ANGLE:
        if (tangent) return {GetHalfAngleTangent(), 3, false};
        if (view) return {GetHalfAngleView(), 3, false};
        if (world) return {GetHalfAngleWorld(), 3, false};
        break;
    case TEXGEN_LIGHT_DIR:
        if (object) return {GetLightDirObject(), 3, false};
        if (tangent) return {GetLightDirTangent(), 3, false};
        if (world) return {GetLightDirWorld(), 3, false};
        break;
    case TEXGEN_NORMAL:
        if (object) return {GetNormal(), 3, false};
        if (tangent) return {GetNormalTangent(), 3, false};
        if (view) return {GetNormalView(), 3, false};
        if (world) return {GetNormalWorld(), 3, false};
        break;
    case TEXGEN_POSITION:
        // A tangent-space position is the plain object-space one; no frame is applied.
        if (object || tangent) return {GetPosition(), 3, false};
        if (view) return {GetViewPos(), 3, false};
        if (world) return {GetWorldPos(), 3, false};
        // Reads the register that holds the clip position, so the position has to be emitted
        // before the texgen entries; if it is still unset, the result is zero.
        if (space == TEXGEN_SPACE_CLIP) {
            DX_SHADER_GEN_ASSERT(m_temp.oPos != (unsigned)-1);
            if (m_temp.oPos != DX_TEMP_UNSET)
                return {m_temp.oPos, 3, false};
            return Zero(3);
        }
        break;
    case TEXGEN_TANGENT:
        if (object) return {GetTangent(), 3, false};
        // Any space other than object is treated as world here. TexGenValid has already turned the
        // others away.
        return {GetFrameWorld(&m_temp.tangentWorld, GetTangent(),
                              DX_FVF_TANGENT | DX_FVF_TANGENT_FRAME), 3, false};
    case TEXGEN_BINORMAL:
        if (object) return {GetBinormal(), 3, false};
        return {GetFrameWorld(&m_temp.binormalWorld, GetBinormal(),
                              DX_FVF_BITANGENT | DX_FVF_TANGENT_FRAME), 3, false};
    case TEXGEN_DOWN:
        if (tangent) return {GetDownTangent(), 3, false};
        if (world) return {GetDownWorld(), 3, true};
        break;
    default: break;
    }
    LogMsg(LOG_SEVERITY_ERROR, "Unhandled vector / space combination %u, %u.", kind, space);
    return Zero(3);
}

// ---- Computed values ----

CDxShaderGen::SDxValue CDxShaderGen::GetComputed(uint32_t kind) {
    // The second member is the component count: 0 leaves it to the entry's flags, while the
    // lighting coefficients and the shadow coordinates need all four. Shared registers are
    // returned as not owned, freshly emitted ones as owned.
    switch (kind) {
    case TEXGEN_INSTANCE_COLOR:
        // Without a colour per instance the material colour constant takes its place.
        if (m_temp.instanceColor != DX_TEMP_UNSET)
            return {m_temp.instanceColor, 0, false};
        return {GetBuiltinConst(DX_CONST_MATERIAL_COLOR), 0, false};
    case TEXGEN_EYE_DISTANCE: return {GetEyeDistance(), 0, false};
    case TEXGEN_SH_BLUE: return {GetShLighting(2), 4, false};
    case TEXGEN_SH_GREEN: return {GetShLighting(1), 4, false};
    case TEXGEN_SH_RED: return {GetShLighting(0), 4, false};
    case TEXGEN_CLIP_Z:
    case TEXGEN_CLIP_DEPTH: return {EmitClipValue(kind), 0, true};
    case TEXGEN_DISTANCE_BANDS: return {EmitDistanceBands(), 0, true};
    case TEXGEN_VERTEX_COLOR:
        if (m_fvf & DX_FVF_DIFFUSE)
            return {InputReg(6), 0, false};
        return {NewZero(), 0, true};
    case TEXGEN_HAZE: return {EmitHaze(), 0, true};
    case TEXGEN_LIGHTING_WRAP: return {EmitLighting(true), 0, true};
    case TEXGEN_LIGHTING:
    case TEXGEN_LIGHTING_2: return {EmitLighting(false), 0, true};
    case TEXGEN_SHADOW: return {EmitShadowCoords(), 4, true};
    default: return {};  // nothing
    }
}

// TEXGEN_CLIP_Z gives z in all lanes, the other kind z / w in x and 1 / w in the rest. For z = 5
// and w = 10 the second form yields (0.5, 0.1, 0.1, 0.1). Without a clip position the value is
// zero.
uint32_t CDxShaderGen::EmitClipValue(uint32_t kind) {
    DX_SHADER_GEN_ASSERT(m_temp.oPos != (unsigned)-1);
    const uint32_t value = NewTemp();
    if (m_temp.oPos == DX_TEMP_UNSET) {
        Emit(D3DSIO_MOV, Dst(value), Src(GetFloatConst(0.0f), DX_SWZ_X));
    } else if (kind == TEXGEN_CLIP_Z) {
        // Every lane (and 1 / w in y, z and w below): an output of more
        // than x reads no unwritten component.
        Emit(D3DSIO_MOV, Dst(value), Src(m_temp.oPos, DX_SWZ_Z));
    } else {
        // The reciprocal goes to y first because the next instruction multiplies z by it to get x.
        Emit(D3DSIO_RCP, Dst(value, DX_MASK_Y | DX_MASK_ZW), Src(m_temp.oPos, DX_SWZ_W));
        Emit(D3DSIO_MUL, Dst(value, DX_MASK_X), Src(m_temp.oPos, DX_SWZ_Z), Src(value, DX_SWZ_Y));
    }
    return value;
}

// Vertex shader assembly has no square root, so the length is the reciprocal of the reciprocal
// square root of the squared distance.
uint32_t CDxShaderGen::GetEyeDistance() {
    if (m_temp.eyeDistance != DX_TEMP_UNSET)
        return m_temp.eyeDistance;
    const uint32_t world = GetWorldPos();
    const uint32_t d = NewTemp();
    Emit(D3DSIO_ADD, Dst(d, DX_MASK_XYZ), Src(GetBuiltinConst(DX_CONST_EYE_POS)), Neg(world));
    Emit(D3DSIO_DP3, Dst(d, DX_MASK_X), Src(d), Src(d));
    Emit(D3DSIO_RSQ, Dst(d, DX_MASK_X), Src(d, DX_SWZ_X));
    // In every lane: an output of more than x reads no unwritten w.
    Emit(D3DSIO_RCP, Dst(d), Src(d, DX_SWZ_X));
    m_temp.eyeDistance = d;
    return d;
}

// The register is both source and destination, so the swizzle has to select the lanes of the mask:
// clamping w needs DX_SWZ_W, or another lane would be copied into it.
void CDxShaderGen::EmitClamp01(uint32_t reg, uint32_t mask, uint32_t swizzle) {
    Emit(D3DSIO_MAX, Dst(reg, mask), Src(reg, swizzle), Src(GetFloatConst(0.0f), DX_SWZ_X));
    Emit(D3DSIO_MIN, Dst(reg, mask), Src(reg, swizzle), Src(GetFloatConst(1.0f), DX_SWZ_X));
}

// Without a normal no light can be evaluated, so the vertex colour stands in, or white if there is
// none. With a normal the sum starts at zero, which is also the result for no lights.
uint32_t CDxShaderGen::EmitLighting(bool wrap) {
    const uint32_t result = NewTemp();
    if (!(m_fvf & (DX_FVF_NORMAL | DX_FVF_TANGENT_FRAME))) {
        if (m_fvf & DX_FVF_DIFFUSE)
            Emit(D3DSIO_MOV, Dst(result), Src(InputReg(6)));
        else
            Emit(D3DSIO_MOV, Dst(result), Src(GetFloatConst(1.0f), DX_SWZ_X));
        return result;
    }
    Emit(D3DSIO_MOV, Dst(result), Src(GetFloatConst(0.0f), DX_SWZ_X));
    const unsigned lights = std::min<unsigned>(
        (m_key & VSKEY_POINT_LIGHT_COUNT) >> VSKEY_POINT_LIGHT_COUNT_SHIFT,
        DX_MAX_LIGHT_COUNT_POINT);
    if (lights)
        AddPointLights(lights, wrap, result);
    // The lights are added in all four lanes, and w of a light colour is a falloff factor, so w is
    // overwritten once the sum is complete.
    Emit(D3DSIO_MOV, Dst(result, DX_MASK_W), Src(GetFloatConst(1.0f), DX_SWZ_X));
    return result;
}

// Leaves the unit direction to the light in xyz and 1 / distance in w. EmitLightRange depends on
// that w and has to follow before anything else writes it.
void CDxShaderGen::EmitLightDirection(uint32_t d, uint32_t light, uint32_t world) {
    Emit(D3DSIO_ADD, Dst(d), Src(light), Neg(world));
    Emit(D3DSIO_DP3, Dst(d, DX_MASK_W), Src(d), Src(d));
    Emit(D3DSIO_RSQ, Dst(d, DX_MASK_W), Src(d, DX_SWZ_W));
    Emit(D3DSIO_MUL, Dst(d, DX_MASK_XYZ), Src(d), Src(d, DX_SWZ_W));
}

// Replaces 1 / distance in w by (light.w - distance) * color.w, clamped to 0..1; xyz are not
// touched. With light.w = 100, color.w = 0.02 and a distance of 75 the factor is 0.5, and from 100
// on it is 0.
void CDxShaderGen::EmitLightRange(uint32_t d, uint32_t light, uint32_t color) {
    Emit(D3DSIO_RCP, Dst(d, DX_MASK_W), Src(d, DX_SWZ_W));
    Emit(D3DSIO_ADD, Dst(d, DX_MASK_W), Src(light, DX_SWZ_W), Neg(d, DX_SWZ_W));
    Emit(D3DSIO_MUL, Dst(d, DX_MASK_W), Src(d, DX_SWZ_W), Src(color, DX_SWZ_W));
    EmitClamp01(d, DX_MASK_W, DX_SWZ_W);
}

void CDxShaderGen::AddPointLights(unsigned count, bool wrap, uint32_t accumulator) {
    const uint32_t world = GetWorldPos();
    const uint32_t normal = GetNormalWorld();
    const uint32_t zero = GetFloatConst(0.0f), one = GetFloatConst(1.0f);
    // One pair of temporaries serves all lights; both are fully rewritten in each round.
    const uint32_t d = NewTemp(), f = NewTemp();
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t light = GetBuiltinConst(DX_CONST_LIGHT_POINT_POS + i);
        EmitLightDirection(d, light, world);
        Emit(D3DSIO_DP3, Dst(f), Src(normal), Src(d));
        // Wrapped lighting maps the dot product to f = dot * 0.5 + 0.5 and then to 1 - (1 - f) *
        // (1 - f). A surface edge-on to the light (dot 0) gets 0.75, one facing away gets 0.
        if (wrap) {
            const uint32_t half = GetFloatConst(0.5f);
            Emit(D3DSIO_MAD, Dst(f), Src(f), Src(half, DX_SWZ_X), Src(half, DX_SWZ_X));
            Emit(D3DSIO_ADD, Dst(f), Src(one, DX_SWZ_X), Neg(f));
            Emit(D3DSIO_MAD, Dst(f), Neg(f), Src(f), Src(one, DX_SWZ_X));
        }
        // Without wrapping, a surface turned away has a negative dot product, which would subtract
        // light from the sum.
        Emit(D3DSIO_MAX, Dst(f), Src(f), Src(zero, DX_SWZ_X));
        const uint32_t color = GetBuiltinConst(DX_CONST_LIGHT_POINT_COLOR + i);
        EmitLightRange(d, light, color);
        Emit(D3DSIO_MUL, Dst(f), Src(f), Src(d, DX_SWZ_W));
        Emit(D3DSIO_MAD, Dst(accumulator), Src(f), Src(color), Src(accumulator));
    }
    FreeTempToken(f);
    FreeTempToken(d);
}

// The first request for any channel emits all three, since they share the work per light; the
// other two then come from their slots.
uint32_t CDxShaderGen::GetShLighting(unsigned channel) {
    if (m_temp.shLighting[channel] == DX_TEMP_UNSET)
        EmitShLighting();
    return m_temp.shLighting[channel];
}

void CDxShaderGen::EmitShLighting() {
    const unsigned lights = std::min<unsigned>(
        (m_key & VSKEY_POINT_LIGHT_COUNT) >> VSKEY_POINT_LIGHT_COUNT_SHIFT,
        DX_MAX_LIGHT_COUNT_POINT);
    // No lights means no temporaries: the three slots share the literal zero.
    if (!lights) {
        for (uint32_t& channel : m_temp.shLighting)
            SetZero(&channel);
        return;
    }
    const uint32_t world = GetWorldPos();
    const uint32_t normal = GetNormalWorld();
    for (uint32_t& channel : m_temp.shLighting)
        channel = NewTemp();
    const uint32_t s = NewTemp(), d = NewTemp();
    const uint32_t linear = GetFloatConst(std::bit_cast<float>(kDxShOutShLinear));
    const uint32_t constant = GetFloatConst(std::bit_cast<float>(kDxShOutShConstant));
    const uint32_t half = GetFloatConst(0.5f);
    static const uint32_t kColorSwizzles[3] = {DX_SWZ_X, DX_SWZ_Y, DX_SWZ_Z};
    for (unsigned i = 0; i < lights; ++i) {
        const uint32_t light = GetBuiltinConst(DX_CONST_LIGHT_POINT_POS + i);
        EmitLightDirection(d, light, world);
        const uint32_t color = GetBuiltinConst(DX_CONST_LIGHT_POINT_COLOR + i);
        EmitLightRange(d, light, color);
        // Each light gives four coefficients: its direction times the linear factor in xyz and the
        // constant factor in w, all scaled by the range factor in d.w.
        Emit(D3DSIO_MUL, Dst(s, DX_MASK_XYZ), Src(d), Src(linear, DX_SWZ_X));
        Emit(D3DSIO_MOV, Dst(s, DX_MASK_W), Src(constant, DX_SWZ_X));
        Emit(D3DSIO_MUL, Dst(s), Src(s), Src(d, DX_SWZ_W));
        // The range factor is already multiplied into s, so d.w is free for the next weight, dot *
        // 0.5 + 0.5: 1 for a light straight ahead of the normal, 0.5 at a right angle, 0 behind.
        Emit(D3DSIO_DP3, Dst(d, DX_MASK_W), Src(normal), Src(d));
        Emit(D3DSIO_MAD, Dst(d, DX_MASK_W), Src(d, DX_SWZ_W), Src(half, DX_SWZ_X),
             Src(half, DX_SWZ_X));
        Emit(D3DSIO_MUL, Dst(s), Src(s), Src(d, DX_SWZ_W));
        for (unsigned c = 0; c < 3; ++c) {
            const uint32_t channel = m_temp.shLighting[c];
            // The first light writes the channel registers instead of adding to them, as nothing
            // has initialised them; this also saves clearing them.
            if (i == 0)
                Emit(D3DSIO_MUL, Dst(channel), Src(s), Src(color, kColorSwizzles[c]));
            else
                Emit(D3DSIO_MAD, Dst(channel), Src(s), Src(color, kColorSwizzles[c]),
                     Src(channel));
        }
    }
    FreeTempToken(d);
    FreeTempToken(s);
}

// ---- Haze ----

uint32_t CDxShaderGen::EmitHaze() {
    // Modes 1 and 3 use the world position, mode 0 means no haze, and any other value takes the
    // linear haze by view depth below. Each path returns a temporary that the caller owns.
    const uint32_t mode = (m_key & VSKEY_HAZE_MODE) >> VSKEY_HAZE_MODE_SHIFT;
    if (mode == 1 || mode == 3) {
        GetWorldPos();
        const uint32_t result = NewTemp();
        if (mode == 1)
            EmitHazeDistanceHeight(result);
        else
            EmitHazeSun(result);
        return result;
    }
    if (mode == 0)
        return NewZero();
    const uint32_t depth = GetViewDepth();
    const uint32_t result = NewTemp();
    const uint32_t params = GetBuiltinConst(DX_CONST_GLOBAL + 4);
    // The haze amount is depth * params.x + params.y, clamped to 0..1. With 0.01 and -0.5, depth
    // 100 gives 0.5. It stays in w, and the colour is multiplied by it.
    Emit(D3DSIO_MAD, Dst(result, DX_MASK_W), Src(depth, DX_SWZ_Z), Src(params, DX_SWZ_X),
         Src(params, DX_SWZ_Y));
    Emit(D3DSIO_MIN, Dst(result, DX_MASK_W), Src(result, DX_SWZ_W),
         Src(GetFloatConst(1.0f), DX_SWZ_X));
    Emit(D3DSIO_MAX, Dst(result, DX_MASK_W), Src(result, DX_SWZ_W),
         Src(GetFloatConst(0.0f), DX_SWZ_X));
    Emit(D3DSIO_MUL, Dst(result, DX_MASK_XYZ), Src(GetBuiltinConst(DX_CONST_GLOBAL)),
         Src(result, DX_SWZ_W));
    // GetViewDepth may return the memoised view position itself, which later entries still need;
    // only a private register is released.
    if (depth != m_temp.viewPos)
        FreeTempToken(depth);
    return result;
}

// Turns x (distance) and y (height) into haze amounts 1 - 2^-(value * scale + offset), using
// params.xy for x and params.zw for y. For 100 with scale 0.01 and offset 0 this is 0.5. The clamp
// turns a negative exponent argument into no haze. Lane z is left alone, as the callers keep a
// distance factor there.
void CDxShaderGen::EmitHazeFalloff(uint32_t a) {
    const uint32_t params = GetBuiltinConst(DX_CONST_GLOBAL + 4);
    Emit(D3DSIO_MAD, Dst(a, DX_MASK_XY), Src(a), Src(params, DxSwizzle(0, 2, 2, 2)),
         Src(params, DxSwizzle(1, 3, 3, 3)));
    Emit(D3DSIO_EXPP, Dst(a, DX_MASK_X), Neg(a, DX_SWZ_X));
    Emit(D3DSIO_EXPP, Dst(a, DX_MASK_Y), Neg(a, DX_SWZ_Y));
    EmitClamp01(a, DX_MASK_XY);
    Emit(D3DSIO_ADD, Dst(a, DX_MASK_XY), Src(GetFloatConst(1.0f), DX_SWZ_X), Neg(a));
}

// Combines two layers, distance haze in c and height haze in e, each with its colour multiplied by
// its amount. The distance layer lies in front: result = e * (1 - distance amount) + c. Amounts of
// 0.25 and 0.5 without limits give w = 0.5 * 0.75 + 0.25 = 0.625.
void CDxShaderGen::EmitHazeDistanceHeight(uint32_t result) {
    const uint32_t world = GetWorldPos();
    const uint32_t one = GetFloatConst(1.0f);
    const uint32_t a = NewTemp(), b = NewTemp(), c = NewTemp(), e = NewTemp();
    Emit(D3DSIO_ADD, Dst(a, DX_MASK_XYZ), Src(world), Neg(GetBuiltinConst(DX_CONST_EYE_POS)));
    Emit(D3DSIO_DP3, Dst(a, DX_MASK_W), Src(a), Src(a));
    Emit(D3DSIO_RSQ, Dst(a, DX_MASK_W), Src(a, DX_SWZ_W));
    // The difference vector is no longer needed once its length is known, so its lanes are reused:
    // x for the distance, y for the world height, z for a factor that grows with distance up to 1.
    Emit(D3DSIO_RCP, Dst(a, DX_MASK_X), Src(a, DX_SWZ_W));
    Emit(D3DSIO_MOV, Dst(a, DX_MASK_Y), Src(world, DX_SWZ_Z));
    Emit(D3DSIO_MUL, Dst(a, DX_MASK_Z), Src(a, DX_SWZ_X),
         Src(GetBuiltinConst(DX_CONST_GLOBAL + 3), DX_SWZ_X));
    Emit(D3DSIO_MIN, Dst(a, DX_MASK_Z), Src(a, DX_SWZ_Z), Src(one, DX_SWZ_X));
    EmitHazeFalloff(a);
    // The height haze fades in with distance, so nearby points get little of it even at a height
    // where it is dense.
    Emit(D3DSIO_MUL, Dst(a, DX_MASK_Y), Src(a, DX_SWZ_Y), Src(a, DX_SWZ_Z));
    Emit(D3DSIO_ADD, Dst(a, DX_MASK_Z), Src(one, DX_SWZ_X), Neg(a, DX_SWZ_X));
    const uint32_t nearColor = GetBuiltinConst(DX_CONST_GLOBAL);
    const uint32_t nearBias = GetBuiltinConst(DX_CONST_GLOBAL + 1);
    // The distance colour runs from nearColor + nearBias at no haze to nearBias at full haze.
    Emit(D3DSIO_MAD, Dst(b), Src(a, DX_SWZ_Z), Src(nearColor), Src(nearBias));
    // The w of each colour caps the amount of its layer: b.w here and far.w for the height layer.
    Emit(D3DSIO_MIN, Dst(c, DX_MASK_W), Src(a, DX_SWZ_X), Src(b, DX_SWZ_W));
    Emit(D3DSIO_MUL, Dst(c, DX_MASK_XYZ), Src(b), Src(c, DX_SWZ_W));
    const uint32_t far = GetBuiltinConst(DX_CONST_GLOBAL + 2);
    Emit(D3DSIO_MIN, Dst(e, DX_MASK_W), Src(a, DX_SWZ_Y), Src(far, DX_SWZ_W));
    Emit(D3DSIO_MUL, Dst(e, DX_MASK_XYZ), Src(far), Src(e, DX_SWZ_W));
    Emit(D3DSIO_ADD, Dst(a, DX_MASK_X), Src(one, DX_SWZ_X), Neg(a, DX_SWZ_X));
    Emit(D3DSIO_MAD, Dst(result), Src(e), Src(a, DX_SWZ_X), Src(c));
    FreeTempToken(e);
    FreeTempToken(c);
    FreeTempToken(b);
    FreeTempToken(a);
}

// Expects the unit direction from eye to vertex in a and only reads it. Leaves in b.xyz a haze
// colour that depends on how far this direction turns towards the light, measured in the
// horizontal plane.
void CDxShaderGen::EmitHazeSunColor(uint32_t a, uint32_t b) {
    const uint32_t one = GetFloatConst(1.0f);
    const uint32_t light = GetBuiltinConst(DX_CONST_LIGHT_DIR);
    // For a unit light direction 1 - z * z is the squared length of its horizontal part, and RSQ
    // makes the scale that brings this part to length 1. For (0.6, 0, 0.8) that is 1 / 0.6, so
    // looking along (1, 0, 0) gives 0.6 / 0.6 = 1.
    Emit(D3DSIO_MAD, Dst(b, DX_MASK_X), Neg(light, DX_SWZ_Z), Src(light, DX_SWZ_Z),
         Src(one, DX_SWZ_X));
    Emit(D3DSIO_RSQ, Dst(b, DX_MASK_W), Src(b, DX_SWZ_X));
    // The swizzles put the x product into y and the y product into z; their sum is a two-component
    // dot product.
    Emit(D3DSIO_MUL, Dst(b, DX_MASK_Y | DX_MASK_Z), Src(light, DxSwizzle(0, 0, 1, 1)),
         Src(a, DxSwizzle(0, 0, 1, 1)));
    Emit(D3DSIO_ADD, Dst(b, DX_MASK_X), Src(b, DX_SWZ_Y), Src(b, DX_SWZ_Z));
    Emit(D3DSIO_MUL, Dst(b, DX_MASK_X), Src(b, DX_SWZ_X), Src(b, DX_SWZ_W));
    const uint32_t sun = GetBuiltinConst(DX_CONST_GLOBAL + 5);
    Emit(D3DSIO_MAD, Dst(b, DX_MASK_W), Src(b, DX_SWZ_X), Src(sun, DX_SWZ_X),
         Src(sun, DX_SWZ_Y));
    EmitClamp01(b, DX_MASK_W, DX_SWZ_W);
    const uint32_t nearColor = GetBuiltinConst(DX_CONST_GLOBAL);
    const uint32_t nearBias = GetBuiltinConst(DX_CONST_GLOBAL + 1);
    Emit(D3DSIO_MAD, Dst(b, DX_MASK_XYZ), Src(b, DX_SWZ_W), Src(nearColor), Src(nearBias));
}

void CDxShaderGen::EmitHazeSun(uint32_t result) {
    const uint32_t world = GetWorldPos();
    const uint32_t one = GetFloatConst(1.0f);
    const uint32_t a = NewTemp(), b = NewTemp(), e = NewTemp();
    Emit(D3DSIO_ADD, Dst(a, DX_MASK_XYZ), Src(world), Neg(GetBuiltinConst(DX_CONST_EYE_POS)));
    // The reciprocal length that this leaves in a.w is used after the sun colour, where RCP turns
    // it back into the distance.
    EmitNormalize(a);
    // Must run while a.xyz still holds the direction, because the falloff code below reuses these
    // lanes.
    EmitHazeSunColor(a, b);
    // Distance and height falloff.
    Emit(D3DSIO_RCP, Dst(a, DX_MASK_X), Src(a, DX_SWZ_W));
    Emit(D3DSIO_MOV, Dst(a, DX_MASK_Y), Src(world, DX_SWZ_Z));
    Emit(D3DSIO_MUL, Dst(a, DX_MASK_Z), Src(a, DX_SWZ_X),
         Src(GetBuiltinConst(DX_CONST_GLOBAL + 3), DX_SWZ_X));
    EmitHazeFalloff(a);
    Emit(D3DSIO_MUL, Dst(a, DX_MASK_Y), Src(a, DX_SWZ_Y), Src(a, DX_SWZ_Z));
    // The distance factor in z is not limited here as it is in EmitHazeDistanceHeight, so the
    // product can exceed 1 and is clamped instead.
    EmitClamp01(a, DX_MASK_Y, DX_SWZ_Y);
    // From here b holds the distance layer and e the height layer, with the amount in w and the
    // colour multiplied by it, and they are combined with the distance layer in front.
    Emit(D3DSIO_MOV, Dst(b, DX_MASK_W), Src(a, DX_SWZ_X));
    Emit(D3DSIO_MUL, Dst(b, DX_MASK_XYZ), Src(b), Src(a, DX_SWZ_X));
    const uint32_t far = GetBuiltinConst(DX_CONST_GLOBAL + 2);
    Emit(D3DSIO_MOV, Dst(e, DX_MASK_W), Src(a, DX_SWZ_Y));
    Emit(D3DSIO_MUL, Dst(e, DX_MASK_XYZ), Src(far), Src(a, DX_SWZ_Y));
    Emit(D3DSIO_ADD, Dst(a, DX_MASK_X), Src(one, DX_SWZ_X), Neg(a, DX_SWZ_X));
    Emit(D3DSIO_MAD, Dst(result), Src(e), Src(a, DX_SWZ_X), Src(b));
    FreeTempToken(e);
    FreeTempToken(b);
    FreeTempToken(a);
}

// ---- Shadow-map coordinates and distance bands ----

void CDxShaderGen::ReserveNamedConsts(const uint32_t* tokens, unsigned count, uint32_t* regs) {
    for (unsigned i = 0; i < count; ++i) {
        regs[i] = AllocConstRegs(1);
        AddBinding(tokens[i], regs[i], 1);
    }
    // Tests the end of the last register, so count must be at least 1. A block that does not fit
    // only sets m_failed; the instructions are still emitted.
    if (regs[count - 1] + 1 > SHADER_MAX_VS_CONST)
        m_failed = true;
}

// Gives x, y and z as the world position dotted with the first three named constants, and the view
// depth in w. The depth register is released only if it is not the memoised view position.
uint32_t CDxShaderGen::EmitShadowCoords() {
    const uint32_t world = GetWorldPos();
    const uint32_t depth = GetViewDepth();
    uint32_t regs[4];
    ReserveNamedConsts(s_shadowTokens, 4, regs);
    // The block ends below the bones.
    const uint32_t lmvpd = regs[3] + 1;
    DX_SHADER_GEN_ASSERT(lmvpd <= SHADER_MAX_VS_CONST);
    const uint32_t result = NewTemp();
    static const uint32_t kMasks[3] = {DX_MASK_X, DX_MASK_Y, DX_MASK_Z};
    for (unsigned k = 0; k < 3; ++k)
        Emit(D3DSIO_DP4, Dst(result, kMasks[k]), Src(world), Src(ConstReg(regs[k])));
    Emit(D3DSIO_MOV, Dst(result, DX_MASK_W), Src(depth, DX_SWZ_Z));
    if (depth != m_temp.viewPos)
        FreeTempToken(depth);
    return result;
}

// Writes the weights of bands 0 to 3 to a and those of bands 4 and 5 to b.xy. A weight is 0 up to
// the band's distance and rises to 1 beyond it. The horizontal eye distance stays in b.z, where
// EmitDistanceBands reads it for the output's w.
void CDxShaderGen::EmitBandWeights(uint32_t a, uint32_t b, const uint32_t* band,
                                   uint32_t world) {
    uint32_t slope, one;
    GetFloatPairConst(std::bit_cast<float>(kDxShOutBandSlope), 1.0f, &slope, &one);
    static const uint32_t kMasks[4] = {DX_MASK_X, DX_MASK_Y, DX_MASK_Z, DX_MASK_W};
    for (unsigned i = 0; i < 4; ++i)
        Emit(D3DSIO_MOV, Dst(a, kMasks[i]), Src(band[i], DX_SWZ_W));
    Emit(D3DSIO_MOV, Dst(b, DX_MASK_X), Src(band[4], DX_SWZ_W));
    Emit(D3DSIO_MOV, Dst(b, DX_MASK_Y), Src(band[5], DX_SWZ_W));
    // Horizontal eye distance h in b.z.
    const uint32_t xyxy = DxSwizzle(0, 1, 0, 1);
    // Under the zw mask the swizzle puts the x difference into z and the y difference into w;
    // height plays no part in the distance.
    Emit(D3DSIO_ADD, Dst(b, DX_MASK_ZW), Src(GetBuiltinConst(DX_CONST_EYE_POS), xyxy),
         Neg(world, xyxy));
    Emit(D3DSIO_MUL, Dst(b, DX_MASK_ZW), Src(b), Src(b));
    Emit(D3DSIO_ADD, Dst(b, DX_MASK_Z), Src(b, DX_SWZ_Z), Src(b, DX_SWZ_W));
    Emit(D3DSIO_RSQ, Dst(b, DX_MASK_Z), Src(b, DX_SWZ_Z));
    Emit(D3DSIO_RCP, Dst(b, DX_MASK_Z), Src(b, DX_SWZ_Z));
    // Band weights.
    Emit(D3DSIO_ADD, Dst(a), Src(b, DX_SWZ_Z), Neg(a));
    Emit(D3DSIO_ADD, Dst(b, DX_MASK_XY), Src(b, DX_SWZ_Z), Neg(b));
    // The slope is negative, about -1 / 36, so this falls from 1 at the band's distance to 0 some
    // 36 units further. For a band at 100 and h = 118 it is 0.5.
    Emit(D3DSIO_MAD, Dst(a), Src(a), Src(slope, DX_SWZ_X), Src(one, DX_SWZ_X));
    Emit(D3DSIO_MAD, Dst(b, DX_MASK_XY), Src(b), Src(slope, DX_SWZ_X), Src(one, DX_SWZ_X));
    // Clamped to 0..1 with the pair's 1.0: the bands take no scalar 1.0.
    const uint32_t zero = GetFloatConst(0.0f);
    Emit(D3DSIO_MAX, Dst(a), Src(a), Src(zero, DX_SWZ_X));
    Emit(D3DSIO_MIN, Dst(a), Src(a), Src(one, DX_SWZ_X));
    Emit(D3DSIO_MAX, Dst(b, DX_MASK_XY), Src(b), Src(zero, DX_SWZ_X));
    Emit(D3DSIO_MIN, Dst(b, DX_MASK_XY), Src(b), Src(one, DX_SWZ_X));
    // Inverted, because LRP keeps the colour so far where the weight is 1 and takes the band's
    // colour where it is 0.
    Emit(D3DSIO_ADD, Dst(a), Src(one, DX_SWZ_X), Neg(a));
    Emit(D3DSIO_ADD, Dst(b, DX_MASK_XY), Src(one, DX_SWZ_X), Neg(b));
}

uint32_t CDxShaderGen::EmitDistanceBands() {
    const uint32_t world = GetWorldPos();
    uint32_t regs[6];
    ReserveNamedConsts(s_distanceBandTokens, 6, regs);
    uint32_t band[6];
    for (unsigned i = 0; i < 6; ++i)
        band[i] = ConstReg(regs[i]);
    uint32_t slope, one;
    GetFloatPairConst(std::bit_cast<float>(kDxShOutBandSlope), 1.0f, &slope, &one);
    const uint32_t zero = GetFloatConst(0.0f);
    const uint32_t half = GetFloatConst(0.5f);
    const uint32_t result = NewTemp(), a = NewTemp(), b = NewTemp();
    EmitBandWeights(a, b, band, world);
    // Blend the band colours from the farthest in.
    Emit(D3DSIO_MOV, Dst(result, DX_MASK_XYZ), Src(half, DX_SWZ_X));
    // Listed from band 5 down to band 0, to match band[5 - i] in the loop below.
    const SDxSrc weights[6] = {Src(b, DX_SWZ_Y), Src(b, DX_SWZ_X), Src(a, DX_SWZ_W),
                               Src(a, DX_SWZ_Z), Src(a, DX_SWZ_Y), Src(a, DX_SWZ_X)};
    // Band 0 is blended last and so covers the others wherever its weight is 0. Where all six
    // weights are 1, the grey of 0.5 set above remains.
    for (unsigned i = 0; i < 6; ++i)
        Emit(D3DSIO_LRP, Dst(result, DX_MASK_XYZ), weights[i], Src(result), Src(band[5 - i]));
    // Here w is a linear function of the horizontal distance, which b.z still holds; the two
    // instructions below clamp it together with the colour.
    Emit(D3DSIO_MAD, Dst(result, DX_MASK_W), Src(b, DX_SWZ_Z), Src(band[5], DX_SWZ_X),
         Src(band[5], DX_SWZ_Y));
    Emit(D3DSIO_MIN, Dst(result), Src(result), Src(one, DX_SWZ_X));
    Emit(D3DSIO_MAX, Dst(result), Src(result), Src(zero, DX_SWZ_X));
    FreeTempToken(b);
    FreeTempToken(a);
    return result;
}
