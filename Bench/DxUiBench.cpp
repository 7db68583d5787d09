// UI quads through the immediate interface on the GL backend: a frame of
// 10,000 small quads drawn with DrawUi, each with a transform of its own,
// in runs of eight per material, three materials of the built-in packs in
// turn (blended, tinted on a second texture, opaque). Against it the same
// quads driven by hand on GL with the same programs (the translator's
// texts of the vertex shader the shader cache generated and of the pack's
// pixel shader), constants, states, textures and vertex data, as the kit
// holds them after the interface's first draw of each material. Per quad
// the direct side sends the transform's registers, streams the vertices and
// indices as the kit streams user-memory draws, and draws; at a change of
// material it changes program, states, sampler and texture. "speed" is the
// direct time over the interface's (above 1: the interface is faster).

#include "Bench/BenchGlDevice.h"
#include "Bench/BenchGlDirect.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/Dx9/DxUi.h"
#include "Engine/Gr/Dx9/DxUiTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Kits/D3d9/D3d9GlDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_UI_QUADS = 10000,
    BENCH_UI_RUN = 8,  // quads of one material in a row
    BENCH_UI_MATERIALS = 3,
    BENCH_UI_SIZE = 64,
    BENCH_UI_STREAM_BYTES = 1u << 20,
};

constexpr double BENCH_UI_MIN_SECONDS = 1.0;

struct BenchUiVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
// A quad of a few pixels at the top left; the transforms move it.
const BenchUiVertex kBenchUiQuad[4] = {{-1, 0.9f, 0.5f, 0xFF00FF00, 0, 1},
                                       {-0.9f, 0.9f, 0.5f, 0xFF00FF00, 1, 1},
                                       {-0.9f, 1, 0.5f, 0xFF00FF00, 1, 0},
                                       {-1, 1, 0.5f, 0xFF00FF00, 0, 0}};
const uint16_t kBenchUiIndices[6] = {0, 2, 1, 0, 3, 2};
constexpr uint32_t kBenchUiFormat = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x100;
// The tokens of the global constants the packs' effects read (tint, fill,
// depth push); an unset one logs an error at every draw.
constexpr uint32_t kBenchUiTint = 0x30463360;
constexpr uint32_t kBenchUiFill = 0x31F2C092;
constexpr uint32_t kBenchUiDepthPush = 0x32FBB62A;
constexpr uint32_t kBenchUiColours[2] = {0x80FF8000, 0xFF2080FF};
constexpr D3DCOLOR kBenchUiClear = 0xFF0000FF;

// The materials: the opaque pack or the one-texture pack, effect, texture.
struct BenchUiMaterial {
    bool opaque;
    uint64_t token;
    uint32_t texture;
};
const BenchUiMaterial kBenchUiMaterials[BENCH_UI_MATERIALS] = {
    {false, 0x2CC22, 0},
    {false, 0x471582, 1},
    {true, 0x2CC22, 0},
};

uint32_t BenchUiMaterialOf(uint32_t quad) {
    return quad / BENCH_UI_RUN % BENCH_UI_MATERIALS;
}

// Quad i's transform: a move within the target.
Transform BenchUiTransform(uint32_t i) {
    Transform transform;
    MathTransformIdentity(&transform);
    transform.m[0][3] = float(i % 19) * 0.1f;
    transform.m[1][3] = float(i % 17) * -0.1f;
    return transform;
}

// What the kit holds after the first draw of a material: shaders, vertex
// declaration, constants, the transform's register ranges, GL states and
// the sampler's addressing and filters.
struct BenchUiPass {
    std::vector<uint32_t> vsTokens;
    std::vector<uint32_t> psTokens;
    std::vector<D3DVERTEXELEMENT9> elements;
    float vertexConstants[D3D9GL_VS_FLOAT_CONSTANTS][4];
    float pixelConstants[D3D9GL_PS_FLOAT_CONSTANTS][4];
    uint32_t ranges[2];  // world, world-view-projection: first | count << 16
    uint32_t alphaFunc;
    float alphaRef;
    GLint blend, blendFactors[4], blendEquations[2];
    GLint depthTest, depthFunc, depthMask, colorMask[4], cull, cullFace, frontFace;
    uint32_t address[2], filters[2];  // u, v; mag, min
    D3DFORMAT textureFormat;
    uint32_t textureSize[2];
    std::vector<uint8_t> textureBytes;  // level 0, rows packed
};

template <class TShader>
std::vector<uint32_t> BenchUiTokens(TShader* shader) {
    uint32_t bytes = 0;
    std::vector<uint32_t> tokens;
    if (shader && SUCCEEDED(shader->GetFunction(nullptr, &bytes))) {
        tokens.resize(bytes / 4);
        shader->GetFunction(tokens.data(), &bytes);
    }
    if (shader)
        shader->Release();
    return tokens;
}

// The interface's side: the front end on a test driver, the driver layer
// on the surfaceless GL device, the textures and materials.
class CBenchUiKit {
public:
    CBenchUiKit() {
        m_driver.m_keep = false;
        m_front = GrDevCreate(0, 0);
        if (!m_front)
            return;
        GrDevSelectMode(GR_MODE_WINDOWED, false);
        BenchCreateGlDevice(D3DFMT_D24S8, &m_d3d, &m_context.device);
        if (!m_context.device)
            return;
        Clear();
        if (!DxUiTestBeginContext(&m_context, m_context.device))
            return;
        const float white[4] = {1, 1, 1, 1};
        const float colour[4] = {0.5f, 1, 1, 1};
        const float green[4] = {0, 1, 0, 1};
        const float zero[4] = {};
        DxSetGlobalConstant(kBenchUiTint, white);
        DxSetGlobalConstant(kBenchUiFill, green);
        DxSetGlobalConstant(kBenchUiDepthPush, zero);
        DxConstSetPixelRegister(&m_context, 0, colour);
        for (uint32_t i = 0; i < 2; ++i)
            m_textures[i] = GrBuildColorTexture(kBenchUiColours[i], 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        for (uint32_t i = 0; i < BENCH_UI_MATERIALS; ++i) {
            const BenchUiMaterial& material = kBenchUiMaterials[i];
            CIGrTexture* texture = m_textures[material.texture];
            m_materials[i] = material.opaque ? GrMaterialCreateOpaque(texture, 0, 0)
                                             : GrMaterialCreateFromTexture(texture, 0, 0, 0);
            GrMaterialDrawInfo info;
            GrMaterialGetDrawInfo(m_materials[i], &info);
            m_shaderIds[i] = info.shaderId;
            m_collages[i] = GrCollageGet(1, &texture);
        }
        m_ready = true;
    }
    ~CBenchUiKit() {
        if (s_dxContext) {
            DxDevEndScene(&m_context);
            for (CIGrMaterial* material : m_materials)
                GrMaterialRelease(material);
            for (CIGrTexture* texture : m_textures)
                GrTextureRelease(texture);
            DxUiTestEndContext(&m_context);
        }
        GrDevRelease(m_front);
        if (m_context.device)
            m_context.device->Release();
        if (m_d3d)
            m_d3d->Release();
    }
    CBenchUiKit(const CBenchUiKit&) = delete;
    CBenchUiKit& operator=(const CBenchUiKit&) = delete;

    bool Ready() const { return m_ready; }

    void Draw(uint32_t quad) {
        const uint32_t material = BenchUiMaterialOf(quad);
        DxDdiGet()->DrawUi(m_shaderIds[material], kBenchUiMaterials[material].token, m_collages[material],
                           BenchUiTransform(quad), kBenchUiFormat, 4, kBenchUiQuad, 6, kBenchUiIndices, 0);
    }

    void Frame() {
        for (uint32_t i = 0; i < BENCH_UI_QUADS; ++i)
            Draw(i);
        DxDevEndScene(&m_context);
        Gl().Finish();
    }

    // Draws with each material once and takes what the kit then holds;
    // false when a draw left no shaders bound.
    bool Capture(std::vector<BenchUiPass>* passes) {
        for (uint32_t i = 0; i < BENCH_UI_MATERIALS; ++i) {
            Draw(i * BENCH_UI_RUN);
            passes->emplace_back();
            if (!CapturePass(i, &passes->back()))
                return false;
        }
        DxDevEndScene(&m_context);
        Clear();
        return true;
    }

    std::vector<uint8_t> Pixels() { return BenchReadGlPixels(Gl(), BENCH_UI_SIZE); }

private:
    // The UI draws test depth and write none.
    void Clear() { m_context.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBenchUiClear, 1, 0); }

    const SD3d9GlApi& Gl() {
        auto* device = static_cast<CD3d9GlDevice*>(m_context.device);
        device->Use();
        return device->Gl();
    }

    bool CapturePass(uint32_t material, BenchUiPass* pass) {
        IDirect3DDevice9* device = m_context.device;
        IDirect3DVertexShader9* vs = nullptr;
        IDirect3DPixelShader9* ps = nullptr;
        IDirect3DVertexDeclaration9* declaration = nullptr;
        device->GetVertexShader(&vs);
        device->GetPixelShader(&ps);
        pass->vsTokens = BenchUiTokens(vs);
        pass->psTokens = BenchUiTokens(ps);
        if (pass->vsTokens.empty() || pass->psTokens.empty() || FAILED(device->GetVertexDeclaration(&declaration)))
            return false;
        uint32_t count = 0;
        declaration->GetDeclaration(nullptr, &count);
        pass->elements.resize(count);
        declaration->GetDeclaration(pass->elements.data(), &count);
        declaration->Release();
        device->GetVertexShaderConstantF(0, pass->vertexConstants[0], D3D9GL_VS_FLOAT_CONSTANTS);
        device->GetPixelShaderConstantF(0, pass->pixelConstants[0], D3D9GL_PS_FLOAT_CONSTANTS);
        uint32_t registers[DX_CONST_COUNT];
        if (!DxShaderSelectVertexShader(&m_context, m_shaderIds[material], kBenchUiMaterials[material].token, 0, 0,
                                        DxFvfFromGrFvf(kBenchUiFormat), 0, 0, 0, nullptr, nullptr, 0, registers, 0))
            return false;
        pass->ranges[0] = registers[DX_CONST_WORLD];
        pass->ranges[1] = registers[DX_CONST_WORLD_VIEW_PROJ];
        uint32_t alphaTest = 0, alphaRef = 0;
        device->GetRenderState(D3DRS_ALPHATESTENABLE, &alphaTest);
        device->GetRenderState(D3DRS_ALPHAFUNC, &pass->alphaFunc);
        device->GetRenderState(D3DRS_ALPHAREF, &alphaRef);
        pass->alphaFunc = alphaTest ? pass->alphaFunc : D3DCMP_ALWAYS;
        pass->alphaRef = float(alphaRef & 0xFF) / 255.0f;
        const D3DSAMPLERSTATETYPE samplerStates[4] = {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MAGFILTER,
                                                      D3DSAMP_MINFILTER};
        uint32_t* samplerValues[4] = {&pass->address[0], &pass->address[1], &pass->filters[0], &pass->filters[1]};
        for (uint32_t i = 0; i < 4; ++i)
            device->GetSamplerState(0, samplerStates[i], samplerValues[i]);
        CaptureGlStates(pass);
        return CaptureTexture(pass);
    }

    // Level 0 of the texture of sampler 0.
    bool CaptureTexture(BenchUiPass* pass) {
        IDirect3DBaseTexture9* base = nullptr;
        if (FAILED(m_context.device->GetTexture(0, &base)) || !base)
            return false;
        auto* texture = static_cast<IDirect3DTexture9*>(base);
        D3DSURFACE_DESC desc;
        D3DLOCKED_RECT locked;
        bool read = SUCCEEDED(texture->GetLevelDesc(0, &desc)) &&
                    SUCCEEDED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
        if (read) {
            pass->textureFormat = desc.Format;
            pass->textureSize[0] = desc.Width;
            pass->textureSize[1] = desc.Height;
            const uint32_t rowBytes = D3dKitRowPitch(desc.Format, desc.Width);
            const uint32_t rows = D3dKitLevelBytes(desc.Format, desc.Width, desc.Height) / rowBytes;
            pass->textureBytes.resize(size_t(rowBytes) * rows);
            for (uint32_t row = 0; row < rows; ++row)
                memcpy(&pass->textureBytes[size_t(row) * rowBytes],
                       static_cast<const uint8_t*>(locked.pBits) + size_t(row) * locked.Pitch, rowBytes);
            texture->UnlockRect(0);
        }
        base->Release();
        return read;
    }

    // The GL states the kit's draw left.
    void CaptureGlStates(BenchUiPass* pass) {
        const SD3d9GlApi& gl = Gl();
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

    CGrTestDriver m_driver;
    CIGrDevice* m_front = nullptr;
    IDirect3D9* m_d3d = nullptr;
    DxContext m_context;
    CIGrTexture* m_textures[2] = {};
    CIGrMaterial* m_materials[BENCH_UI_MATERIALS] = {};
    int32_t m_shaderIds[BENCH_UI_MATERIALS] = {};
    CIGrCollage* m_collages[BENCH_UI_MATERIALS] = {};
    bool m_ready = false;
};

GLint BenchUiAddress(uint32_t address) {
    switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

GLint BenchUiFilter(uint32_t filter) {
    return filter == D3DTEXF_POINT || filter == D3DTEXF_NONE ? GL_NEAREST : GL_LINEAR;
}

void BenchUiSwitch(const SD3d9GlApi& gl, GLenum capability, GLint on) {
    if (on)
        gl.Enable(capability);
    else
        gl.Disable(capability);
}

// One material's program on the direct side and what it binds.
struct BenchUiGlPass {
    GLuint program = 0;
    GLint constants = -1;
    GLuint sampler = 0;
    GLuint texture = 0;
    struct Attribute {
        GLuint location;
        GLint components;
        GLenum type;
        GLboolean normalized;
        GLuint offset;

        bool operator==(const Attribute&) const = default;
    };
    std::vector<Attribute> attributes;
};

// The same quads by hand on a context of its own.
class CBenchUiGl {
public:
    explicit CBenchUiGl(const std::vector<BenchUiPass>& passes)
        : m_passes(passes), m_context(D3d9GlCreateEglContext()) {
        if (!m_context || !m_context->MakeCurrent())
            return;
        const SD3d9GlApi& gl = m_context->Gl();
        m_target = BenchCreateGlTarget(gl, BENCH_UI_SIZE);
        const GLfloat clear[4] = {0, 0, 1, 1};
        gl.ClearNamedFramebufferfv(m_target.framebuffer, GL_COLOR, 0, clear);
        gl.CreateBuffers(1, &m_stream);
        gl.NamedBufferData(m_stream, BENCH_UI_STREAM_BYTES, nullptr, GL_STREAM_DRAW);
        gl.CreateVertexArrays(1, &m_vertexArray);
        gl.VertexArrayElementBuffer(m_vertexArray, m_stream);
        gl.BindVertexArray(m_vertexArray);
        m_ready = true;
        for (const BenchUiPass& pass : m_passes)
            m_ready = MakePass(pass) && m_ready;
    }
    ~CBenchUiGl() {
        if (!m_context || !m_context->MakeCurrent())
            return;
        const SD3d9GlApi& gl = m_context->Gl();
        for (const BenchUiGlPass& pass : m_glPasses) {
            gl.DeleteProgram(pass.program);
            gl.DeleteSamplers(1, &pass.sampler);
            gl.DeleteTextures(1, &pass.texture);
        }
        gl.DeleteVertexArrays(1, &m_vertexArray);
        gl.DeleteBuffers(1, &m_stream);
        BenchDeleteGlTarget(gl, &m_target);
    }
    CBenchUiGl(const CBenchUiGl&) = delete;
    CBenchUiGl& operator=(const CBenchUiGl&) = delete;

    bool Ready() const { return m_ready; }

    void Frame() {
        m_context->MakeCurrent();
        const SD3d9GlApi& gl = m_context->Gl();
        uint32_t current = ~0u;
        for (uint32_t i = 0; i < BENCH_UI_QUADS; ++i) {
            const uint32_t material = BenchUiMaterialOf(i);
            if (material != current)
                Use(gl, material);
            current = material;
            SendTransform(gl, material, BenchUiTransform(i));
            GLintptr indices = 0;
            StreamQuad(gl, &indices);
            gl.DrawElementsInstancedBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT,
                                               reinterpret_cast<const void*>(indices), 1, 0);
        }
        gl.Finish();
    }

    std::vector<uint8_t> Pixels() {
        m_context->MakeCurrent();
        return BenchReadGlPixels(m_context->Gl(), BENCH_UI_SIZE);
    }

private:
    bool MakePass(const BenchUiPass& pass) {
        const SD3d9GlApi& gl = m_context->Gl();
        SD3dShaderProgram vs, ps;
        SD3dGlslOptions options;
        std::fill(std::begin(options.pixelSamplers), std::end(options.pixelSamplers), D3D_GLSL_SAMPLER_2D);
        std::fill(std::begin(options.vertexSamplers), std::end(options.vertexSamplers), D3D_GLSL_SAMPLER_2D);
        options.alphaFunc = uint8_t(pass.alphaFunc);
        // The built-in packs' textures are compressed.
        const SD3d9GlFormat* format = D3d9GlFindFormat(pass.textureFormat);
        BenchUiGlPass made;
        if (!format || !(format->flags & D3D9GL_FORMAT_BLOCK) ||
            D3dShaderParse(pass.vsTokens.data(), D3D_SHADER_VERTEX, &vs) != D3D_OK ||
            D3dShaderParse(pass.psTokens.data(), D3D_SHADER_PIXEL, &ps) != D3D_OK ||
            !(made.program = BenchLinkShaders(gl, vs, ps, options)))
            return false;
        made.constants = gl.GetUniformLocation(made.program, "d3d_vc");
        gl.ProgramUniform4fv(made.program, made.constants, D3D9GL_VS_FLOAT_CONSTANTS, pass.vertexConstants[0]);
        gl.ProgramUniform4fv(made.program, gl.GetUniformLocation(made.program, "d3d_pc"), D3D9GL_PS_FLOAT_CONSTANTS,
                             pass.pixelConstants[0]);
        gl.ProgramUniform2f(made.program, gl.GetUniformLocation(made.program, "d3d_halfPixel"),
                            1.0f / float(BENCH_UI_SIZE), -1.0f / float(BENCH_UI_SIZE));
        gl.ProgramUniform1f(made.program, gl.GetUniformLocation(made.program, "d3d_alphaRef"), pass.alphaRef);
        gl.ProgramUniform1i(made.program, gl.GetUniformLocation(made.program, "d3d_s0"), 0);
        for (const D3DVERTEXELEMENT9& element : pass.elements) {
            if (element.Stream == D3DDECL_END.Stream)
                break;
            for (const SD3dShaderDecl& decl : vs.decls) {
                const SD3d9GlVertexType* type = D3d9GlVertexType(element.Type);
                if (decl.reg.type == D3DSPR_INPUT && decl.usage == element.Usage &&
                    decl.usageIndex == element.UsageIndex && type)
                    made.attributes.push_back(
                        {decl.reg.number, type->components, type->type, type->normalized, element.Offset});
            }
        }
        gl.CreateSamplers(1, &made.sampler);
        gl.SamplerParameteri(made.sampler, GL_TEXTURE_WRAP_S, BenchUiAddress(pass.address[0]));
        gl.SamplerParameteri(made.sampler, GL_TEXTURE_WRAP_T, BenchUiAddress(pass.address[1]));
        gl.SamplerParameteri(made.sampler, GL_TEXTURE_MAG_FILTER, BenchUiFilter(pass.filters[0]));
        gl.SamplerParameteri(made.sampler, GL_TEXTURE_MIN_FILTER, BenchUiFilter(pass.filters[1]));
        gl.CreateTextures(GL_TEXTURE_2D, 1, &made.texture);
        gl.TextureStorage2D(made.texture, 1, format->internalFormat, GLsizei(pass.textureSize[0]),
                            GLsizei(pass.textureSize[1]));
        gl.CompressedTextureSubImage2D(made.texture, 0, 0, 0, GLsizei(pass.textureSize[0]),
                                       GLsizei(pass.textureSize[1]), format->internalFormat,
                                       GLsizei(pass.textureBytes.size()), pass.textureBytes.data());
        m_glPasses.push_back(made);
        return made.constants >= 0;
    }

    // A change of material: program, vertex input, states, sampler and
    // texture.
    void Use(const SD3d9GlApi& gl, uint32_t material) {
        const BenchUiPass& pass = m_passes[material];
        const BenchUiGlPass& made = m_glPasses[material];
        gl.UseProgram(made.program);
        if (made.attributes != m_attributes)
            SetAttributes(gl, made.attributes);
        BenchUiSwitch(gl, GL_BLEND, pass.blend);
        gl.BlendFuncSeparate(pass.blendFactors[0], pass.blendFactors[1], pass.blendFactors[2], pass.blendFactors[3]);
        gl.BlendEquationSeparate(pass.blendEquations[0], pass.blendEquations[1]);
        BenchUiSwitch(gl, GL_DEPTH_TEST, pass.depthTest);
        gl.DepthFunc(pass.depthFunc);
        gl.DepthMask(GLboolean(pass.depthMask));
        gl.ColorMask(GLboolean(pass.colorMask[0]), GLboolean(pass.colorMask[1]), GLboolean(pass.colorMask[2]),
                     GLboolean(pass.colorMask[3]));
        BenchUiSwitch(gl, GL_CULL_FACE, pass.cull);
        gl.CullFace(pass.cullFace);
        gl.FrontFace(pass.frontFace);
        gl.BindSampler(0, made.sampler);
        gl.BindTextureUnit(0, made.texture);
    }

    // The vertex input of another program.
    void SetAttributes(const SD3d9GlApi& gl, const std::vector<BenchUiGlPass::Attribute>& attributes) {
        for (const BenchUiGlPass::Attribute& attribute : m_attributes)
            gl.DisableVertexArrayAttrib(m_vertexArray, attribute.location);
        for (const BenchUiGlPass::Attribute& attribute : attributes) {
            gl.VertexArrayAttribFormat(m_vertexArray, attribute.location, attribute.components, attribute.type,
                                       attribute.normalized, attribute.offset);
            gl.VertexArrayAttribBinding(m_vertexArray, attribute.location, 0);
            gl.EnableVertexArrayAttrib(m_vertexArray, attribute.location);
        }
        m_attributes = attributes;
    }

    // The world and world-view-projection rows of the quad's transform.
    void SendTransform(const SD3d9GlApi& gl, uint32_t material, const Transform& transform) {
        Matrix rows[2];
        MathMatrixFrom3x4(&rows[0], transform);
        MathMatrixMultiply(&rows[1], rows[0], DxUiGetViewProjection());
        const BenchUiGlPass& made = m_glPasses[material];
        for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t range = m_passes[material].ranges[i];
            if (range == 0xFFFFFFFF)
                continue;
            MathMatrixTranspose(&rows[i]);
            gl.ProgramUniform4fv(made.program, made.constants + GLint(range & 0xFFFF), GLsizei(range >> 16),
                                 rows[i].m[0]);
        }
    }

    // The vertices and indices into the stream buffer after the last
    // quad's, unsynchronised; at the end the storage is orphaned and
    // written from the start.
    void StreamQuad(const SD3d9GlApi& gl, GLintptr* indices) {
        const size_t indexAt = (sizeof(kBenchUiQuad) + 3) & ~size_t(3);
        const size_t bytes = indexAt + sizeof(kBenchUiIndices);
        size_t offset = (m_streamUsed + 15) & ~size_t(15);
        GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
        if (offset + bytes > BENCH_UI_STREAM_BYTES) {
            offset = 0;
            access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
        }
        auto* mapped =
            static_cast<uint8_t*>(gl.MapNamedBufferRange(m_stream, GLintptr(offset), GLsizeiptr(bytes), access));
        memcpy(mapped, kBenchUiQuad, sizeof(kBenchUiQuad));
        memcpy(mapped + indexAt, kBenchUiIndices, sizeof(kBenchUiIndices));
        gl.UnmapNamedBuffer(m_stream);
        m_streamUsed = offset + bytes;
        gl.VertexArrayVertexBuffer(m_vertexArray, 0, m_stream, GLintptr(offset), sizeof(BenchUiVertex));
        *indices = GLintptr(offset + indexAt);
    }

    std::vector<BenchUiPass> m_passes;
    std::vector<BenchUiGlPass> m_glPasses;
    std::vector<BenchUiGlPass::Attribute> m_attributes;  // enabled on the vertex array
    std::unique_ptr<ID3d9GlContext> m_context;
    SBenchGlTarget m_target;
    GLuint m_stream = 0;
    size_t m_streamUsed = 0;
    GLuint m_vertexArray = 0;
    bool m_ready = false;
};

// The direct side made of what the interface's device holds after a draw
// of each material, which match once both have drawn a frame; null with
// the run skipped when either fails.
std::unique_ptr<CBenchUiGl> BenchUiDirect(benchmark::State& state, CBenchUiKit& kit) {
    std::vector<BenchUiPass> passes;
    if (!kit.Ready() || !kit.Capture(&passes)) {
        state.SkipWithError("no surfaceless OpenGL 4.5 device, or a material drew nothing");
        return nullptr;
    }
    auto direct = std::make_unique<CBenchUiGl>(passes);
    if (!direct->Ready()) {
        state.SkipWithError("the captured shaders did not link");
        return nullptr;
    }
    kit.Frame();
    direct->Frame();
    if (kit.Pixels() != direct->Pixels()) {
        state.SkipWithError("the two sides drew different pictures");
        return nullptr;
    }
    return direct;
}

// One side alone: the interface, or direct GL.
void BM_DxUiOneSide(benchmark::State& state) {
    CBenchUiKit kit;
    const std::unique_ptr<CBenchUiGl> direct = BenchUiDirect(state, kit);
    if (!direct)
        return;
    const bool ours = state.range(0) != 0;
    for (auto _ : state) {
        if (ours)
            kit.Frame();
        else
            direct->Frame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * BENCH_UI_QUADS);
}

// Both in the same loop, alternating.
void BM_DxUiRatio(benchmark::State& state) {
    CBenchUiKit kit;
    const std::unique_ptr<CBenchUiGl> direct = BenchUiDirect(state, kit);
    if (direct)
        BenchRatioLoop(state, [&] { kit.Frame(); }, [&] { direct->Frame(); });
}

BENCHMARK(BM_DxUiOneSide)->ArgName("ui")->Arg(1)->Arg(0)->MinTime(BENCH_UI_MIN_SECONDS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxUiRatio)->MinTime(BENCH_UI_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "UI quads through DrawUi against direct GL calls (GL time / the interface's time):");
}
