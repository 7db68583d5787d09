// The states a draw gives GL: blend, write masks, depth and stencil, cull
// and fill modes, depth bias, point size, sampler objects and textures.
// Only groups that changed since the last draw reach GL.

#include "Kits/D3d9/D3d9GlDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Direct3D's clockwise triangles are GL's front faces: the upper-left origin
// keeps the winding GL sees in clip space, where y points up the picture.
constexpr GLenum s_d3d9GlFrontFace = GL_CW;

// The BOTH factors yield only their source half here; D3d9GlBlendPair fills in the destination
// half. Values without a case, D3DBLEND_ONE among them, become GL_ONE.
GLenum D3d9GlBlendFactor(uint32_t blend) {
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: case D3DBLEND_BOTHSRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: case D3DBLEND_BOTHINVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

// Source and destination factors; the BOTH factors set both.
void D3d9GlBlendPair(uint32_t source, uint32_t dest, GLenum* factors) {
    factors[0] = D3d9GlBlendFactor(source);
    factors[1] = D3d9GlBlendFactor(dest);
    // Only the source decides this, whatever the destination says: BOTHSRCALPHA with a destination
    // of ONE first gives GL_SRC_ALPHA and GL_ONE, then the second becomes GL_ONE_MINUS_SRC_ALPHA.
    if (source == D3DBLEND_BOTHSRCALPHA)
        factors[1] = GL_ONE_MINUS_SRC_ALPHA;
    else if (source == D3DBLEND_BOTHINVSRCALPHA)
        factors[1] = GL_SRC_ALPHA;
}

GLenum D3d9GlBlendEquation(uint32_t op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// Both APIs number the eight comparisons in the same order, so an offset is enough:
// D3DCMP_LESSEQUAL is 4, and GL_NEVER + 4 - 1 is GL_LEQUAL. The range check keeps a value such as
// 0 from turning into an unrelated GL enum; it compares as GL_ALWAYS.
GLenum D3d9GlCompare(uint32_t func) {
    return func >= D3DCMP_NEVER && func <= D3DCMP_ALWAYS ? GLenum(GL_NEVER + func - D3DCMP_NEVER)
                                                         : GL_ALWAYS;
}

// The names cross over: GL's plain GL_INCR and GL_DECR clamp, so they take the SAT operations,
// while Direct3D's plain INCR and DECR wrap and need the _WRAP forms.
GLenum D3d9GlStencilOp(uint32_t op) {
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// D3DTADDRESS_WRAP has no case of its own and reaches GL_REPEAT through the default, as does a
// value outside the enumeration.
GLenum D3d9GlAddress(uint32_t address) {
    switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// GL packs the minifying and the mip filter into one enum. Anything but POINT and NONE counts as
// linear, so ANISOTROPIC lands on a linear filter and ApplySampler adds the anisotropy separately.
// With no mip filter the result is a filter that ignores the mip chain.
GLenum D3d9GlMinFilter(uint32_t min, uint32_t mip) {
    const bool linear = min != D3DTEXF_POINT && min != D3DTEXF_NONE;
    if (mip == D3DTEXF_NONE)
        return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT)
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// The state slot of a sampler unit: pixel samplers, then past the
// displacement sampler the vertex samplers.
uint32_t D3d9GlSlotOfUnit(uint32_t unit) {
    // Units are numbered without a gap but slots are not: the first unit past the pixel samplers
    // maps to slot D3D_PIXEL_SAMPLERS + 1, the next one to + 2. State and texture lookups must
    // both go through this, or vertex samplers read the wrong slot.
    return unit < D3D_GLSL_PIXEL_SAMPLERS ? unit : D3D_PIXEL_SAMPLERS + 1 + unit - D3D_GLSL_PIXEL_SAMPLERS;
}

// The four states that differ between faces come in as indexes into render, so one body serves
// both. Reference and read mask are read from the plain states for either face, as Direct3D 9 has
// no CCW versions of them.
void D3d9GlSetFace(const SD3d9GlApi& gl, GLenum face, const uint32_t* render, D3DRENDERSTATETYPE func,
                   D3DRENDERSTATETYPE fail, D3DRENDERSTATETYPE zfail, D3DRENDERSTATETYPE pass) {
    // GL clamps the reference to the stencil range, so the mask is applied first: 0x100 becomes 0
    // here, where GL alone would make it 255 on an 8-bit buffer.
    gl.StencilFuncSeparate(face, D3d9GlCompare(render[func]), GLint(render[D3DRS_STENCILREF] & 0xFF),
                           render[D3DRS_STENCILMASK]);
    gl.StencilOpSeparate(face, D3d9GlStencilOp(render[fail]), D3d9GlStencilOp(render[zfail]),
                         D3d9GlStencilOp(render[pass]));
}

void D3d9GlSwitch(const SD3d9GlApi& gl, GLenum capability, bool on) {
    if (on)
        gl.Enable(capability);
    else
        gl.Disable(capability);
}

}  // namespace

// Direct3D passes float states as the raw bits of a DWORD, so 0x3F800000 means 1.0. A numeric cast
// would give about 1.07e9 instead; memcpy reinterprets the bits without breaking aliasing rules.
float D3d9GlFloatOf(uint32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

// An ARGB colour as (R, G, B, A) in 0..1.
void D3d9GlColourOf(D3DCOLOR colour, float* rgba) {
    // For example 0x80FF0000 gives (1, 0, 0, 0.502), the last being 128 / 255.
    rgba[0] = float((colour >> 16) & 0xFF) / 255.0f;
    rgba[1] = float((colour >> 8) & 0xFF) / 255.0f;
    rgba[2] = float(colour & 0xFF) / 255.0f;
    rgba[3] = float(colour >> 24) / 255.0f;
}

// Each group here has to match the code that reads the state: a state used by ApplyBlend but
// listed under another group would leave stale GL state after a change. States that fall to the
// default return 0 and mark nothing.
uint32_t D3d9GlRenderStateGroups(D3DRENDERSTATETYPE state) {
    switch (state) {
    case D3DRS_ALPHABLENDENABLE: case D3DRS_SRCBLEND: case D3DRS_DESTBLEND: case D3DRS_BLENDOP:
    case D3DRS_SEPARATEALPHABLENDENABLE: case D3DRS_SRCBLENDALPHA: case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA: case D3DRS_BLENDFACTOR:
        return D3D9GL_GROUP_BLEND;
    case D3DRS_COLORWRITEENABLE: case D3DRS_COLORWRITEENABLE1: case D3DRS_COLORWRITEENABLE2:
    case D3DRS_COLORWRITEENABLE3: case D3DRS_ZWRITEENABLE: case D3DRS_STENCILWRITEMASK:
        return D3D9GL_GROUP_MASKS;
    case D3DRS_ZENABLE: case D3DRS_ZFUNC: case D3DRS_STENCILENABLE: case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL: case D3DRS_STENCILPASS: case D3DRS_STENCILFUNC: case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK: case D3DRS_TWOSIDEDSTENCILMODE: case D3DRS_CCW_STENCILFAIL:
    case D3DRS_CCW_STENCILZFAIL: case D3DRS_CCW_STENCILPASS: case D3DRS_CCW_STENCILFUNC:
        return D3D9GL_GROUP_DEPTH_STENCIL;
    case D3DRS_CULLMODE: case D3DRS_FILLMODE: case D3DRS_DEPTHBIAS: case D3DRS_SLOPESCALEDEPTHBIAS:
    case D3DRS_POINTSIZE:
        return D3D9GL_GROUP_RASTER;
    case D3DRS_ALPHATESTENABLE: case D3DRS_ALPHAFUNC: case D3DRS_FOGENABLE: case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE: case D3DRS_CLIPPLANEENABLE: case D3DRS_LIGHTING:
        return D3D9GL_GROUP_PROGRAM;
    case D3DRS_ALPHAREF: case D3DRS_FOGCOLOR: case D3DRS_FOGSTART: case D3DRS_FOGEND: case D3DRS_FOGDENSITY:
    case D3DRS_TEXTUREFACTOR:
        return D3D9GL_GROUP_UNIFORMS;
    default:
        return 0;
    }
}

// The result is borrowed from the texture and must not outlive it. The casts go first to the exact
// interface, then to the class, and hold only for textures made by this implementation, since
// GetType tells the kind but not who created the object.
const CD3d9GlTextureCore* D3d9GlTextureCoreOf(IDirect3DBaseTexture9* texture) {
    if (!texture)
        return nullptr;
    switch (texture->GetType()) {
    case D3DRTYPE_TEXTURE:
        return &static_cast<CD3d9GlTexture*>(static_cast<IDirect3DTexture9*>(texture))->Core();
    case D3DRTYPE_CUBETEXTURE:
        return &static_cast<CD3d9GlCubeTexture*>(static_cast<IDirect3DCubeTexture9*>(texture))->Core();
    case D3DRTYPE_VOLUMETEXTURE:
        return &static_cast<CD3d9GlVolumeTexture*>(static_cast<IDirect3DVolumeTexture9*>(texture))->Core();
    default:
        return nullptr;
    }
}

// Needs a current GL context. The vertex array and samplers are bound here once and stay bound,
// which is why ApplySampler only edits parameters and does not bind.
void CD3d9GlDevice::CreateDrawObjects() {
    const SD3d9GlApi& gl = Gl();
    m_programs = std::make_unique<CD3d9GlProgramCache>(gl);
    gl.CreateVertexArrays(1, &m_vertexArray);
    gl.BindVertexArray(m_vertexArray);
    gl.CreateBuffers(1, &m_streamBuffer);
    gl.CreateSamplers(D3D9GL_SAMPLER_UNITS, m_samplers);
    for (uint32_t unit = 0; unit < D3D9GL_SAMPLER_UNITS; ++unit)
        gl.BindSampler(unit, m_samplers[unit]);
    // This is the winding for unflipped drawing; ApplyOrientation changes it only when the flip
    // changes.
    gl.FrontFace(s_d3d9GlFrontFace);
}

// Deleting bound objects also drops their bindings in the current context, so CreateDrawObjects
// has to run again before another draw.
void CD3d9GlDevice::DeleteDrawObjects() {
    const SD3d9GlApi& gl = Gl();
    m_programs.reset();
    gl.DeleteVertexArrays(1, &m_vertexArray);
    gl.DeleteBuffers(1, &m_streamBuffer);
    gl.DeleteSamplers(D3D9GL_SAMPLER_UNITS, m_samplers);
}

// Makes the next draw send everything again, for when GL's state can no longer be assumed to match
// the cached one. Bits past the last sampler unit do no harm, as the loops in ApplyStates stop at
// D3D9GL_SAMPLER_UNITS.
void CD3d9GlDevice::MarkAllStates() {
    m_changedGroups = ~0u;
    m_changedSamplers = ~0u;
    m_changedTextures = ~0u;
    m_programChanged = true;
    m_inputKey = {};
    DrawUniformsChanged();
    // Every program takes the whole files.
    for (uint32_t file = 0; file < D3D9GL_CONSTANT_FILES; ++file) {
        // Each file takes a fresh number from the shared counter, and its range serial is set
        // equal to it: from 40, the first file gets 41 for both, the second 42.
        m_constantChanges[file].serial = ++m_serial;
        m_constantChanges[file].rangeSerial = m_serial;
    }
}

// GL clears obey the write masks, so a masked channel would keep its old contents. Marking the
// group makes the next ApplyStates put the application's masks back.
void CD3d9GlDevice::OpenWriteMasks() {
    const SD3d9GlApi& gl = Gl();
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.StencilMask(0xFF);
    m_changedGroups |= D3D9GL_GROUP_MASKS;
}

void CD3d9GlDevice::ApplyStates() {
    const uint32_t groups = m_changedGroups;
    // Clears all bits, also those of the program and uniform groups, which have no branch here;
    // code that needs them must look at m_changedGroups before this call. Because the copy is
    // taken first, a group marked during the calls below survives to the next draw.
    m_changedGroups = 0;
    if (groups & D3D9GL_GROUP_BLEND)
        ApplyBlend();
    if (groups & D3D9GL_GROUP_MASKS)
        ApplyWriteMasks();
    if (groups & D3D9GL_GROUP_DEPTH_STENCIL)
        ApplyDepthStencil();
    if (groups & D3D9GL_GROUP_RASTER)
        ApplyRaster();
    // The mask in the loop condition skips the walk when nothing changed. One bit stands for one
    // unit, so a 32-bit mask limits the units to 32.
    for (uint32_t unit = 0; m_changedSamplers && unit < D3D9GL_SAMPLER_UNITS; ++unit) {
        if (m_changedSamplers & (1u << unit))
            ApplySampler(unit);
    }
    m_changedSamplers = 0;
    for (uint32_t unit = 0; m_changedTextures && unit < D3D9GL_SAMPLER_UNITS; ++unit) {
        if (m_changedTextures & (1u << unit))
            ApplyTexture(unit);
    }
    m_changedTextures = 0;
}

// Factors, equations and constant are sent even while blending is off, so enabling it later finds
// them current.
void CD3d9GlDevice::ApplyBlend() {
    const SD3d9GlApi& gl = Gl();
    const uint32_t* render = m_states.render;
    D3d9GlSwitch(gl, GL_BLEND, render[D3DRS_ALPHABLENDENABLE] != 0);
    GLenum colour[2];
    GLenum alpha[2];
    D3d9GlBlendPair(render[D3DRS_SRCBLEND], render[D3DRS_DESTBLEND], colour);
    GLenum colourOp = D3d9GlBlendEquation(render[D3DRS_BLENDOP]);
    GLenum alphaOp = colourOp;
    // Without separate alpha blending the alpha channel follows the colour factors and operation,
    // and the alpha states are ignored even if set.
    if (render[D3DRS_SEPARATEALPHABLENDENABLE]) {
        D3d9GlBlendPair(render[D3DRS_SRCBLENDALPHA], render[D3DRS_DESTBLENDALPHA], alpha);
        alphaOp = D3d9GlBlendEquation(render[D3DRS_BLENDOPALPHA]);
    } else {
        alpha[0] = colour[0];
        alpha[1] = colour[1];
    }
    gl.BlendFuncSeparate(colour[0], colour[1], alpha[0], alpha[1]);
    gl.BlendEquationSeparate(colourOp, alphaOp);
    float factor[4];
    D3d9GlColourOf(render[D3DRS_BLENDFACTOR], factor);
    gl.BlendColor(factor[0], factor[1], factor[2], factor[3]);
}

void CD3d9GlDevice::ApplyWriteMasks() {
    const SD3d9GlApi& gl = Gl();
    const uint32_t* render = m_states.render;
    const D3DRENDERSTATETYPE masks[D3D9GL_TARGETS] = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1,
                                                      D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};
    for (uint32_t i = 0; i < D3D9GL_TARGETS; ++i) {
        // Each target has its own mask: a value of 7 writes red, green and blue and leaves that
        // target's alpha untouched.
        uint32_t mask = render[masks[i]];
        gl.ColorMaski(i, (mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                      (mask & D3DCOLORWRITEENABLE_BLUE) != 0, (mask & D3DCOLORWRITEENABLE_ALPHA) != 0);
    }
    gl.DepthMask(render[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    gl.StencilMaskSeparate(GL_FRONT_AND_BACK, render[D3DRS_STENCILWRITEMASK]);
}

void CD3d9GlDevice::ApplyDepthStencil() {
    const SD3d9GlApi& gl = Gl();
    const uint32_t* render = m_states.render;
    // Both D3DZB_TRUE and D3DZB_USEW turn the test on. GL writes no depth while the test is off,
    // whatever ApplyWriteMasks set.
    D3d9GlSwitch(gl, GL_DEPTH_TEST, render[D3DRS_ZENABLE] != D3DZB_FALSE);
    gl.DepthFunc(D3d9GlCompare(render[D3DRS_ZFUNC]));
    D3d9GlSwitch(gl, GL_STENCIL_TEST, render[D3DRS_STENCILENABLE] != 0);
    // Clockwise faces (GL's front) take the plain stencil states;
    // counter-clockwise ones the CCW states in two-sided mode.
    D3d9GlSetFace(gl, GL_FRONT, render, D3DRS_STENCILFUNC, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL,
                  D3DRS_STENCILPASS);
    // GL keeps separate state for back faces, so they are set in both cases; otherwise the CCW
    // states would linger after two-sided mode is switched off.
    if (render[D3DRS_TWOSIDEDSTENCILMODE])
        D3d9GlSetFace(gl, GL_BACK, render, D3DRS_CCW_STENCILFUNC, D3DRS_CCW_STENCILFAIL,
                      D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS);
    else
        D3d9GlSetFace(gl, GL_BACK, render, D3DRS_STENCILFUNC, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL,
                      D3DRS_STENCILPASS);
}

// GL_FRONT stands for Direct3D's clockwise faces whether or not y is flipped, because
// ApplyOrientation turns the front face along with y. With D3DCULL_NONE the face chosen has no
// effect.
void CD3d9GlDevice::ApplyCull() {
    const SD3d9GlApi& gl = Gl();
    const uint32_t cull = m_states.render[D3DRS_CULLMODE];
    D3d9GlSwitch(gl, GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    gl.CullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
}

// GL breaks the tie of a level edge through pixel centres towards the
// bottom of normalised device coordinates, Direct3D towards the top of the
// picture. Filled triangles are drawn with y turned over there (lower-left
// origin, the position's y negated), so that ties go Direct3D's way with
// the same pixels and the same interpolation. Lines and points keep the
// upper-left origin, where GL draws a line's first pixel and leaves its
// last as Direct3D does.
void CD3d9GlDevice::ApplyOrientation(D3DPRIMITIVETYPE type) {
    // The triangle types are numbered after points and lines, so this takes in lists, strips and
    // fans. The result depends on the primitive type, which is no render state, so it has to be
    // worked out per draw and not in a change group.
    const bool flipped = type >= D3DPT_TRIANGLELIST && m_states.render[D3DRS_FILLMODE] == D3DFILL_SOLID;
    if (flipped == m_flipped)
        return;
    m_flipped = flipped;
    // The negation of the position's y must change together with the clip origin, or the picture
    // comes out upside down; the uniforms are therefore marked for sending again.
    DrawUniformsChanged();
    const SD3d9GlApi& gl = Gl();
    gl.ClipControl(flipped ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Turning y over turns the winding GL sees.
    gl.FrontFace(flipped ? GL_CCW : s_d3d9GlFrontFace);
}

void CD3d9GlDevice::ApplyRaster() {
    const SD3d9GlApi& gl = Gl();
    const uint32_t* render = m_states.render;
    ApplyCull();
    const uint32_t fill = render[D3DRS_FILLMODE];
    gl.PolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT
                                      : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                  : GL_FILL);
    // Direct3D's bias is in depth units; GL's in steps of the depth format.
    const bool d16 = m_depth && m_depth->Desc().Format == D3DFMT_D16;
    // A bias of 0.0001 becomes about 6.6 units on D16 and about 1678 on other formats, which count
    // as 24-bit. The scale comes from the bound depth surface, so changing that surface must mark
    // the raster group too.
    const float units = D3d9GlFloatOf(render[D3DRS_DEPTHBIAS]) * (d16 ? 65536.0f : 16777216.0f);
    const float slope = D3d9GlFloatOf(render[D3DRS_SLOPESCALEDEPTHBIAS]);
    const bool biased = m_depth && (units != 0.0f || slope != 0.0f);
    // GL has one offset switch per polygon mode, so all three are set and the bias holds whatever
    // the fill mode.
    for (GLenum mode : {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT})
        D3d9GlSwitch(gl, mode, biased);
    if (biased)
        gl.PolygonOffset(slope, units);
    const float size = D3d9GlFloatOf(render[D3DRS_POINTSIZE]);
    // GL rejects a size of zero or less. Written this way round, the test also turns a NaN into 1,
    // since comparing it yields false.
    gl.PointSize(size >= 1.0f ? size : 1.0f);
}

// Writes the whole sampler object, so a change to one state resends all of them.
void CD3d9GlDevice::ApplySampler(uint32_t unit) {
    const SD3d9GlApi& gl = Gl();
    const uint32_t slot = D3d9GlSlotOfUnit(unit);
    const uint32_t* states = m_states.sampler[slot];
    const GLuint sampler = m_samplers[unit];
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(D3d9GlAddress(states[D3DSAMP_ADDRESSU])));
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(D3d9GlAddress(states[D3DSAMP_ADDRESSV])));
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(D3d9GlAddress(states[D3DSAMP_ADDRESSW])));
    float border[4];
    D3d9GlColourOf(states[D3DSAMP_BORDERCOLOR], border);
    gl.SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    const uint32_t mag = states[D3DSAMP_MAGFILTER];
    const uint32_t min = states[D3DSAMP_MINFILTER];
    gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                         mag == D3DTEXF_POINT || mag == D3DTEXF_NONE ? GL_NEAREST : GL_LINEAR);
    gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                         GLint(D3d9GlMinFilter(min, states[D3DSAMP_MIPFILTER])));
    // Either filter being anisotropic is enough to turn it on.
    const bool anisotropic = min == D3DTEXF_ANISOTROPIC || mag == D3DTEXF_ANISOTROPIC;
    // GL refuses an anisotropy below 1, so a state of 0 becomes 1; 32 becomes 16.
    const uint32_t anisotropy = std::clamp(states[D3DSAMP_MAXANISOTROPY], 1u, 16u);
    gl.SamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, anisotropic ? float(anisotropy) : 1.0f);
    // The bias is float bits in a DWORD, whereas D3DSAMP_MAXMIPLEVEL below is a plain integer and
    // is converted by value.
    gl.SamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, D3d9GlFloatOf(states[D3DSAMP_MIPMAPLODBIAS]));
    // The most detailed level sampled.
    gl.SamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(states[D3DSAMP_MAXMIPLEVEL]));
    // Sampler objects override the texture's comparison: shadow maps compare.
    const CD3d9GlTextureCore* core = D3d9GlTextureCoreOf(m_states.textures[slot]);
    // The comparison depends on the bound texture, not only on sampler states. Swapping a shadow
    // format for a colour one must therefore mark the sampler as changed as well as the texture,
    // since ApplyTexture leaves the compare mode alone.
    const bool shadow = core && (core->m_format->flags & D3D9GL_FORMAT_SHADOW);
    gl.SamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, shadow ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
    gl.SamplerParameteri(sampler, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

void CD3d9GlDevice::ApplyTexture(uint32_t unit) {
    // Shaders read (0, 0, 0, 1) without a texture; the fixed stages read none
    // (a stage without one passes the current value on).
    const CD3d9GlTextureCore* core = D3d9GlTextureCoreOf(m_states.textures[D3d9GlSlotOfUnit(unit)]);
    // GL takes the target from the texture itself, so 2D, cube and volume textures need no
    // separate paths. Binding 0 clears every target of the unit, so no texture from an earlier
    // draw stays behind.
    Gl().BindTextureUnit(unit, core ? core->Texture() : 0);
}
