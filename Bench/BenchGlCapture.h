/*
 * A pass is read back from the kit's device into plain memory by BenchCaptureGlPass, and
 * CBenchGlPasses::Add turns that copy into GL objects on the direct side's own context. The
 * registers array is the one member the capture does not fill, so the caller sets it before Add,
 * which stores a copy of the pass. When drawing, Use selects a pass by the order it was added, and
 * SendMatrix updates one matrix of its program. Neither draws: vertices and draw calls belong to
 * the caller. The capture needs the kit's context and CBenchGlPasses the direct side's, from
 * construction to destruction.
 */
#pragma once
// What the driver layer's GL backend holds after a draw, taken from the
// kit's device (shaders, vertex declaration, constants, states, sampler and
// texture), and the direct GL side made of it: per captured pass a program
// linked from the translator's texts of the same shaders, with the same
// constants, sampler and texture, bound with the same GL states.

#include "Bench/BenchGlDirect.h"
#include "Core/Basics/Math.h"
#include "Engine/Gr/Dx9/DxShaderGen.h"  // DX_CONST_COUNT
#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9GlDevice.h"

#include <algorithm>
#include <cstring>
#include <vector>

// A snapshot that owns copies of what it describes and keeps no reference to a device object, so
// it can be used after the kit has moved on to another draw. The plain arrays and numbers have no
// initial values and mean nothing until the capture has succeeded.
struct SBenchGlPass {
    std::vector<uint32_t> vsTokens;
    std::vector<uint32_t> psTokens;
    std::vector<D3DVERTEXELEMENT9> elements;
    float vertexConstants[D3D9GL_VS_FLOAT_CONSTANTS][4];
    float pixelConstants[D3D9GL_PS_FLOAT_CONSTANTS][4];
    uint32_t registers[DX_CONST_COUNT];  // built-in constants: first | count << 16, 0xFFFFFFFF unused
    // A D3DCMP value that already takes the enable state into account: D3DCMP_ALWAYS stands for a
    // test that is off.
    uint32_t alphaFunc;
    float alphaRef;
    // Factors in the order source RGB, destination RGB, source alpha, destination alpha, as
    // glBlendFuncSeparate takes them; equations RGB first, then alpha.
    GLint blend, blendFactors[4], blendEquations[2];
    GLint depthTest, depthFunc, depthMask, colorMask[4], cull, cullFace, frontFace;
    uint32_t address[2], filters[2];  // u, v; mag, min
    D3DFORMAT textureFormat;
    uint32_t textureSize[2];
    std::vector<uint8_t> textureBytes;  // level 0, rows packed
};

// Takes over the reference the device's getter added and releases it, so callers must not use the
// shader afterwards. A null shader or a failed size query gives an empty vector, which
// BenchCaptureGlPass treats as a missing shader.
template <class TShader>
std::vector<uint32_t> BenchGlShaderTokens(TShader* shader) {
    uint32_t bytes = 0;
    std::vector<uint32_t> tokens;
    // The first call, without a buffer, only asks for the size in bytes; tokens are 32 bits wide,
    // so 120 bytes make 30 tokens.
    if (shader && SUCCEEDED(shader->GetFunction(nullptr, &bytes))) {
        tokens.resize(bytes / 4);
        shader->GetFunction(tokens.data(), &bytes);
    }
    if (shader)
        shader->Release();
    return tokens;
}

// Level 0 of the texture of sampler 0.
inline bool BenchCaptureGlTexture(IDirect3DDevice9* device, SBenchGlPass* pass) {
    IDirect3DBaseTexture9* base = nullptr;
    if (FAILED(device->GetTexture(0, &base)) || !base)
        return false;
    // An unchecked cast: sampler 0 must hold a 2D texture, not a cube or volume one.
    auto* texture = static_cast<IDirect3DTexture9*>(base);
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    // The lock is tried only once the description is there, so read being true also means that the
    // level is locked and has to be unlocked.
    bool read = SUCCEEDED(texture->GetLevelDesc(0, &desc)) &&
                SUCCEEDED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    if (read) {
        pass->textureFormat = desc.Format;
        pass->textureSize[0] = desc.Width;
        pass->textureSize[1] = desc.Height;
        // Rows are counted in bytes rather than taken from the height, because in a
        // block-compressed format one row of memory covers several rows of texels. A level of
        // 65536 bytes with rows of 1024 gives 64 rows.
        const uint32_t rowBytes = D3dKitRowPitch(desc.Format, desc.Width);
        const uint32_t rows = D3dKitLevelBytes(desc.Format, desc.Width, desc.Height) / rowBytes;
        pass->textureBytes.resize(size_t(rowBytes) * rows);
        // The locked pitch may be wider than the row itself, so rows are copied one at a time and
        // the padding is dropped; the upload in Texture passes no stride and expects packed data.
        for (uint32_t row = 0; row < rows; ++row)
            memcpy(&pass->textureBytes[size_t(row) * rowBytes],
                   static_cast<const uint8_t*>(locked.pBits) + size_t(row) * locked.Pitch, rowBytes);
        texture->UnlockRect(0);
    }
    base->Release();
    return read;
}

// The GL states the kit's last draw left.
inline void BenchCaptureGlStates(const SD3d9GlApi& gl, SBenchGlPass* pass) {
    // These queries answer for whichever context is current on the thread, so the kit's must be
    // current here; BenchCaptureGlPass sees to that with Use.
    gl.GetIntegerv(GL_BLEND, &pass->blend);
    const GLenum factors[4] = {GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA};
    for (uint32_t i = 0; i < 4; ++i)
        gl.GetIntegerv(factors[i], &pass->blendFactors[i]);
    gl.GetIntegerv(GL_BLEND_EQUATION_RGB, &pass->blendEquations[0]);
    gl.GetIntegerv(GL_BLEND_EQUATION_ALPHA, &pass->blendEquations[1]);
    gl.GetIntegerv(GL_DEPTH_TEST, &pass->depthTest);
    gl.GetIntegerv(GL_DEPTH_FUNC, &pass->depthFunc);
    gl.GetIntegerv(GL_DEPTH_WRITEMASK, &pass->depthMask);
    gl.GetIntegerv(GL_COLOR_WRITEMASK, pass->colorMask);
    gl.GetIntegerv(GL_CULL_FACE, &pass->cull);
    gl.GetIntegerv(GL_CULL_FACE_MODE, &pass->cullFace);
    gl.GetIntegerv(GL_FRONT_FACE, &pass->frontFace);
}

// Everything but the registers, from the GL device of the kit with the
// pass's shaders, declaration and texture bound; false when a shader, the
// declaration or the texture is missing.
inline bool BenchCaptureGlPass(CD3d9GlDevice* device, SBenchGlPass* pass) {
    // Start as null so that a getter that finds nothing bound leads to empty tokens and a false
    // return.
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    device->GetVertexShader(&vs);
    device->GetPixelShader(&ps);
    pass->vsTokens = BenchGlShaderTokens(vs);
    pass->psTokens = BenchGlShaderTokens(ps);
    if (pass->vsTokens.empty() || pass->psTokens.empty() || FAILED(device->GetVertexDeclaration(&declaration)))
        return false;
    // Asked for twice like the shader code: first the count, then the elements. The count includes
    // the D3DDECL_END terminator, at which Attributes stops.
    uint32_t count = 0;
    declaration->GetDeclaration(nullptr, &count);
    pass->elements.resize(count);
    declaration->GetDeclaration(pass->elements.data(), &count);
    declaration->Release();
    // Counts are in registers of four floats, so the whole two-dimensional array is filled through
    // a pointer to its first float.
    device->GetVertexShaderConstantF(0, pass->vertexConstants[0], D3D9GL_VS_FLOAT_CONSTANTS);
    device->GetPixelShaderConstantF(0, pass->pixelConstants[0], D3D9GL_PS_FLOAT_CONSTANTS);
    uint32_t alphaTest = 0, alphaRef = 0;
    device->GetRenderState(D3DRS_ALPHATESTENABLE, &alphaTest);
    device->GetRenderState(D3DRS_ALPHAFUNC, &pass->alphaFunc);
    device->GetRenderState(D3DRS_ALPHAREF, &alphaRef);
    // Direct3D keeps the compare function while the test is disabled. Folding the two into one
    // value lets the generated shader depend on the function alone.
    pass->alphaFunc = alphaTest ? pass->alphaFunc : D3DCMP_ALWAYS;
    // The reference value is the low 8 bits of the state, scaled to the 0 to 1 range of shader
    // alpha: 128 becomes about 0.502.
    pass->alphaRef = float(alphaRef & 0xFF) / 255.0f;
    const D3DSAMPLERSTATETYPE samplerStates[4] = {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MAGFILTER,
                                                  D3DSAMP_MINFILTER};
    uint32_t* samplerValues[4] = {&pass->address[0], &pass->address[1], &pass->filters[0], &pass->filters[1]};
    for (uint32_t i = 0; i < 4; ++i)
        device->GetSamplerState(0, samplerStates[i], samplerValues[i]);
    device->Use();
    BenchCaptureGlStates(device->Gl(), pass);
    return BenchCaptureGlTexture(device, pass);
}

// Wrap takes the default branch, as does any mode not named here.
inline GLint BenchGlAddress(uint32_t address) {
    switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// Linear and the higher-quality filters such as anisotropic become GL_LINEAR. No mipmap variant is
// needed, since Texture creates a single level.
inline GLint BenchGlFilter(uint32_t filter) {
    return filter == D3DTEXF_POINT || filter == D3DTEXF_NONE ? GL_NEAREST : GL_LINEAR;
}

// Takes the 0 or 1 that glGetIntegerv returned for the capability.
inline void BenchGlSwitch(const SD3d9GlApi& gl, GLenum capability, GLint on) {
    if (on)
        gl.Enable(capability);
    else
        gl.Disable(capability);
}

// The captured passes on the direct side's current context: per pass its
// program, sampler and texture, bound on one vertex array whose binding 0
// the caller points at its vertices.
class CBenchGlPasses {
public:
    // Keeps a reference to gl, which must outlive this object, and the name of a vertex array that
    // the caller creates, binds and deletes.
    CBenchGlPasses(const SD3d9GlApi& gl, GLuint vertexArray) : m_gl(gl), m_vertexArray(vertexArray) {}
    // The names are deleted in the current context, so the owner makes the right one current
    // first, as CBenchGlPeer does before it resets its passes.
    ~CBenchGlPasses() {
        for (const SMade& made : m_made) {
            m_gl.DeleteProgram(made.program);
            m_gl.DeleteSamplers(1, &made.sampler);
            m_gl.DeleteTextures(1, &made.texture);
        }
    }
    CBenchGlPasses(const CBenchGlPasses&) = delete;
    CBenchGlPasses& operator=(const CBenchGlPasses&) = delete;

    // False when the shaders do not link or the texture is not one of the
    // built-in packs' compressed ones.
    bool Add(const SBenchGlPass& pass, GLsizei targetSize) {
        SD3dShaderProgram vs, ps;
        SD3dGlslOptions options;
        // The translator is told the kind of texture behind each sampler; here they are all
        // declared 2D, which matches the one texture a pass captures.
        std::fill(std::begin(options.pixelSamplers), std::end(options.pixelSamplers), D3D_GLSL_SAMPLER_2D);
        std::fill(std::begin(options.vertexSamplers), std::end(options.vertexSamplers), D3D_GLSL_SAMPLER_2D);
        // The compare function goes into the shader text through the options, while the reference
        // value stays a uniform that SetUniforms fills.
        options.alphaFunc = uint8_t(pass.alphaFunc);
        const SD3d9GlFormat* format = D3d9GlFindFormat(pass.textureFormat);
        SMade made;
        // Linking comes last in the chain, so a refusal by an earlier test leaves no GL object
        // behind. The block flag is required because Texture uploads only through the compressed
        // path.
        if (!format || !(format->flags & D3D9GL_FORMAT_BLOCK) ||
            D3dShaderParse(pass.vsTokens.data(), D3D_SHADER_VERTEX, &vs) != D3D_OK ||
            D3dShaderParse(pass.psTokens.data(), D3D_SHADER_PIXEL, &ps) != D3D_OK ||
            !(made.program = BenchLinkShaders(m_gl, vs, ps, options)))
            return false;
        made.constants = m_gl.GetUniformLocation(made.program, "d3d_vc");
        SetUniforms(pass, made.program, targetSize);
        made.attributes = Attributes(pass, vs);
        made.sampler = Sampler(pass);
        made.texture = Texture(pass, *format);
        // Both vectors grow together, so one index finds a pass and its GL objects. They are
        // stored before the last check, so that the destructor also frees the objects of a pass
        // whose program has no active d3d_vc and for which Add returns false.
        m_passes.push_back(pass);
        m_made.push_back(made);
        return made.constants >= 0;
    }

    // A change of pass: program, vertex input, states, sampler and texture.
    void Use(uint32_t index) {
        // The index must be that of an added pass; it is not checked.
        const SBenchGlPass& pass = m_passes[index];
        const SMade& made = m_made[index];
        const SD3d9GlApi& gl = m_gl;
        gl.UseProgram(made.program);
        // Passes with the same vertex input skip the vertex array calls. This relies on
        // m_attributes matching the array, so nothing else may change its attributes.
        if (made.attributes != m_attributes)
            SetAttributes(made.attributes);
        // The states are set in full, not as differences from the previous pass, so passes can be
        // used in any order. Factors and functions are set even when their capability is off.
        BenchGlSwitch(gl, GL_BLEND, pass.blend);
        gl.BlendFuncSeparate(pass.blendFactors[0], pass.blendFactors[1], pass.blendFactors[2], pass.blendFactors[3]);
        gl.BlendEquationSeparate(pass.blendEquations[0], pass.blendEquations[1]);
        BenchGlSwitch(gl, GL_DEPTH_TEST, pass.depthTest);
        gl.DepthFunc(pass.depthFunc);
        gl.DepthMask(GLboolean(pass.depthMask));
        gl.ColorMask(GLboolean(pass.colorMask[0]), GLboolean(pass.colorMask[1]), GLboolean(pass.colorMask[2]),
                     GLboolean(pass.colorMask[3]));
        BenchGlSwitch(gl, GL_CULL_FACE, pass.cull);
        gl.CullFace(pass.cullFace);
        gl.FrontFace(pass.frontFace);
        gl.BindSampler(0, made.sampler);
        gl.BindTextureUnit(0, made.texture);
    }

    // Built-in matrix constant of the pass, transposed into its registers
    // as the kit sends it; nothing when the vertex shader lacks it.
    void SendMatrix(uint32_t index, uint32_t constant, Matrix matrix) const {
        // A packed range: 0x00040008 means four registers starting at register 8, so the matrix's
        // four rows go to d3d_vc[8] to d3d_vc[11].
        const uint32_t range = m_passes[index].registers[constant];
        if (range == 0xFFFFFFFF)
            return;
        // The matrix was passed by value, so transposing it leaves the caller's copy alone.
        MathMatrixTranspose(&matrix);
        // Elements of a uniform array have consecutive locations, so the first register is simply
        // added to that of d3d_vc. ProgramUniform writes to the named program, whether or not Use
        // has selected it.
        m_gl.ProgramUniform4fv(m_made[index].program, m_made[index].constants + GLint(range & 0xFFFF),
                               GLsizei(range >> 16), matrix.m[0]);
    }

private:
    struct SAttribute {
        GLuint location;
        GLint components;
        GLenum type;
        GLboolean normalized;
        GLuint offset;

        // Lets Use compare whole attribute lists with one expression.
        bool operator==(const SAttribute&) const = default;
    };
    struct SMade {
        GLuint program = 0;
        GLint constants = -1;
        GLuint sampler = 0;
        GLuint texture = 0;
        std::vector<SAttribute> attributes;
    };

    // Uniforms stay with the program, so setting them once in Add is enough; only matrices sent
    // later change. A name the linked program lacks has location -1, which GL silently ignores, so
    // a shader without an alpha test or a sampler needs no special case.
    void SetUniforms(const SBenchGlPass& pass, GLuint program, GLsizei targetSize) const {
        const SD3d9GlApi& gl = m_gl;
        gl.ProgramUniform4fv(program, gl.GetUniformLocation(program, "d3d_vc"), D3D9GL_VS_FLOAT_CONSTANTS,
                             pass.vertexConstants[0]);
        gl.ProgramUniform4fv(program, gl.GetUniformLocation(program, "d3d_pc"), D3D9GL_PS_FLOAT_CONSTANTS,
                             pass.pixelConstants[0]);
        BenchGlFilledTriangles(gl, program, targetSize);
        gl.ProgramUniform1f(program, gl.GetUniformLocation(program, "d3d_alphaRef"), pass.alphaRef);
        // Texture unit 0, where Use binds the pass's sampler and texture.
        gl.ProgramUniform1i(program, gl.GetUniformLocation(program, "d3d_s0"), 0);
    }

    // The declaration's elements the vertex shader reads, at their input
    // registers.
    static std::vector<SAttribute> Attributes(const SBenchGlPass& pass, const SD3dShaderProgram& vs) {
        std::vector<SAttribute> attributes;
        for (const D3DVERTEXELEMENT9& element : pass.elements) {
            if (element.Stream == D3DDECL_END.Stream)
                break;
            for (const SD3dShaderDecl& decl : vs.decls) {
                const SD3d9GlVertexType* type = D3d9GlVertexType(element.Type);
                // Elements pair with shader inputs by usage and usage index, not by position. If
                // the shader declares texture coordinate 0 as v3 and the declaration has it at
                // byte 12, the result is location 3 with offset 12. Elements the shader does not
                // read, or whose type has no GL counterpart, are left out.
                if (decl.reg.type == D3DSPR_INPUT && decl.usage == element.Usage &&
                    decl.usageIndex == element.UsageIndex && type)
                    attributes.push_back(
                        {decl.reg.number, type->components, type->type, type->normalized, element.Offset});
            }
        }
        return attributes;
    }

    // While bound to the unit, a sampler object overrides the texture's own parameters, so Texture
    // sets none.
    GLuint Sampler(const SBenchGlPass& pass) const {
        const SD3d9GlApi& gl = m_gl;
        GLuint sampler = 0;
        gl.CreateSamplers(1, &sampler);
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, BenchGlAddress(pass.address[0]));
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, BenchGlAddress(pass.address[1]));
        gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, BenchGlFilter(pass.filters[0]));
        gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, BenchGlFilter(pass.filters[1]));
        return sampler;
    }

    GLuint Texture(const SBenchGlPass& pass, const SD3d9GlFormat& format) const {
        const SD3d9GlApi& gl = m_gl;
        GLuint texture = 0;
        gl.CreateTextures(GL_TEXTURE_2D, 1, &texture);
        // Immutable storage with exactly one level, the only one captured.
        gl.TextureStorage2D(texture, 1, format.internalFormat, GLsizei(pass.textureSize[0]),
                            GLsizei(pass.textureSize[1]));
        gl.CompressedTextureSubImage2D(texture, 0, 0, 0, GLsizei(pass.textureSize[0]), GLsizei(pass.textureSize[1]),
                                       format.internalFormat, GLsizei(pass.textureBytes.size()),
                                       pass.textureBytes.data());
        return texture;
    }

    // The vertex input of another program.
    void SetAttributes(const std::vector<SAttribute>& attributes) {
        const SD3d9GlApi& gl = m_gl;
        // The old locations are disabled first, because the next program may not use them and an
        // enabled attribute would still be fetched from the buffer.
        for (const SAttribute& attribute : m_attributes)
            gl.DisableVertexArrayAttrib(m_vertexArray, attribute.location);
        for (const SAttribute& attribute : attributes) {
            gl.VertexArrayAttribFormat(m_vertexArray, attribute.location, attribute.components, attribute.type,
                                       attribute.normalized, attribute.offset);
            // Ties the location to binding 0 without touching the buffer there, so the caller's
            // vertex buffer survives a change of pass.
            gl.VertexArrayAttribBinding(m_vertexArray, attribute.location, 0);
            gl.EnableVertexArrayAttrib(m_vertexArray, attribute.location);
        }
        m_attributes = attributes;
    }

    const SD3d9GlApi& m_gl;
    GLuint m_vertexArray;
    std::vector<SBenchGlPass> m_passes;
    std::vector<SMade> m_made;
    // Empty at first, matching a new vertex array with nothing enabled.
    std::vector<SAttribute> m_attributes;  // enabled on the vertex array
};
