// The GL backend's draw calls: the checks Direct3D's runtime makes, the
// program of the shaders (or the fixed stages), the vertex input of the
// declaration on the device's vertex array, the states, then GL's draw.
// The UP draws copy their bytes into a streaming buffer of the device.

#include "Kits/D3d9/D3d9GlDevice.h"

#include <algorithm>
#include <cstring>

namespace {

// The least the streaming buffer is ever allocated, 1 MiB, so that many small UP draws share one
// allocation.
constexpr size_t s_d3d9GlStreamMinimum = size_t(1) << 20;
// The low 30 bits of a stream's frequency hold its count; the two bits above them are the
// D3DSTREAMSOURCE flags.
constexpr uint32_t s_d3d9GlFrequencyMask = 0x3FFFFFFF;

// Draw calls this after CheckDraw has bounded the type, so only triangle fans reach the default
// case.
GLenum D3d9GlPrimitiveMode(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLE_FAN;
    }
}

// The vertices (or indices) that primitives of the type take.
uint64_t D3d9GlVertexCount(D3DPRIMITIVETYPE type, uint32_t primitives) {
    // The arithmetic is 64-bit so that a huge primitive count cannot wrap before CheckDraw
    // compares the result with its limit. Four triangles take 12 vertices as a list, but 6 as a
    // strip or a fan, which share the default case.
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return uint64_t(primitives) * 2;
    case D3DPT_LINESTRIP: return uint64_t(primitives) + 1;
    case D3DPT_TRIANGLELIST: return uint64_t(primitives) * 3;
    default: return uint64_t(primitives) + 2;
    }
}

// Every format other than D3DFMT_INDEX32 counts as 16-bit, so callers must have settled the format
// before; DrawIndexedPrimitiveUP does so for user indices.
uint32_t D3d9GlIndexBytes(D3DFORMAT format) {
    return format == D3DFMT_INDEX32 ? 4 : 2;
}

// The kind of sampler a bound texture asks for.
uint8_t D3d9GlSamplerKind(IDirect3DBaseTexture9* texture) {
    // An empty sampler counts as plain 2D, so the program key has a definite value for it. The
    // shadow flag matters for 2D textures alone; cube and volume textures are told apart by their
    // target.
    const CD3d9GlTextureCore* core = D3d9GlTextureCoreOf(texture);
    if (!core || core->m_target == GL_TEXTURE_2D)
        return (core && (core->m_format->flags & D3D9GL_FORMAT_SHADOW)) ? D3D_GLSL_SAMPLER_SHADOW
                                                                        : D3D_GLSL_SAMPLER_2D;
    return core->m_target == GL_TEXTURE_CUBE_MAP ? D3D_GLSL_SAMPLER_CUBE : D3D_GLSL_SAMPLER_VOLUME;
}

// The fixed-function vertex format that a declaration describes.
uint32_t D3d9GlFvfOfElements(const std::vector<D3DVERTEXELEMENT9>& elements) {
    uint32_t fvf = 0;
    uint32_t texCount = 0;
    for (const D3DVERTEXELEMENT9& element : elements) {
        // The list ends at the marker element, known by its stream number. The other walks over
        // elements stop on the same test and must not read past it.
        if (element.Stream == D3DDECL_END.Stream)
            break;
        // Only position 0 counts as the position. Colour 0 is the diffuse colour, and any other
        // colour index is taken as specular.
        if (element.Usage == D3DDECLUSAGE_POSITIONT)
            fvf |= D3DFVF_XYZRHW;
        else if (element.Usage == D3DDECLUSAGE_POSITION && !element.UsageIndex)
            fvf |= D3DFVF_XYZ;
        else if (element.Usage == D3DDECLUSAGE_COLOR)
            fvf |= element.UsageIndex ? D3DFVF_SPECULAR : D3DFVF_DIFFUSE;
        else if (element.Usage == D3DDECLUSAGE_NORMAL)
            fvf |= D3DFVF_NORMAL;
        else if (element.Usage == D3DDECLUSAGE_TEXCOORD)
            texCount = std::max(texCount, element.UsageIndex + 1u);
    }
    // The count is the highest texture coordinate index plus one, not the number of sets: a
    // declaration with only index 2 gives 3. It is held to 8, the most a vertex format can state.
    return fvf | (std::min(texCount, 8u) << D3DFVF_TEXCOUNT_SHIFT);
}

// Whether an operation of a stage reads the stage's texture.
bool D3d9GlReadsTexture(uint32_t op, uint32_t arg1, uint32_t arg2) {
    // The mask drops modifier bits such as D3DTA_COMPLEMENT, so a complemented texture argument
    // still counts as the texture.
    const auto texture = [](uint32_t arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
    // The select operations use one argument only: SELECTARG2 with the texture in argument 1 and
    // diffuse in argument 2 reads no texture.
    return op != D3DTOP_DISABLE && ((texture(arg1) && op != D3DTOP_SELECTARG2) ||
                                    (texture(arg2) && op != D3DTOP_SELECTARG1));
}

// An operation of a stage; one that reads the texture of a stage without one
// passes the current value on, as Direct3D's does.
void D3d9GlFixedOp(const uint32_t* stage, bool textured, D3DTEXTURESTAGESTATETYPE opState,
                   D3DTEXTURESTAGESTATETYPE arg1State, D3DTEXTURESTAGESTATETYPE arg2State, uint8_t* op,
                   uint8_t* arg1, uint8_t* arg2) {
    *op = uint8_t(stage[opState]);
    *arg1 = uint8_t(stage[arg1State]);
    *arg2 = uint8_t(stage[arg2State]);
    // The check uses the values just copied out, so a stage that modulates texture with diffuse
    // but has no texture becomes SELECTARG1 of the current value. Operations that read no texture
    // stay as they were set.
    if (!textured && D3d9GlReadsTexture(*op, *arg1, *arg2)) {
        *op = D3DTOP_SELECTARG1;
        *arg1 = D3DTA_CURRENT;
    }
}

// The fixed texture stages up to the first disabled colour stage.
SD3dGlslFixedPixel D3d9GlFixedStages(const uint32_t (&stages)[D3D_TEXTURE_STAGES][D3D_STAGE_STATES],
                                     IDirect3DBaseTexture9* const* textures) {
    SD3dGlslFixedPixel fixed;
    for (uint32_t i = 0; i < D3D_TEXTURE_STAGES; ++i) {
        const uint32_t* stage = stages[i];
        // Later stages keep their default values, so whatever the application left in them cannot
        // make the program key differ.
        if (stage[D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        SD3dGlslFixedStage& out = fixed.stages[i];
        // Colour and alpha are settled apart: with no texture bound, one may fall back to the
        // current value while the other keeps its operation.
        D3d9GlFixedOp(stage, textures[i], D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, &out.colorOp,
                      &out.colorArg1, &out.colorArg2);
        D3d9GlFixedOp(stage, textures[i], D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2, &out.alphaOp,
                      &out.alphaArg1, &out.alphaArg2);
    }
    return fixed;
}

// Direct3D's matrices transform row vectors, so in the product a is applied first and b second.
// Swapping the arguments changes the result.
D3DMATRIX D3d9GlMultiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX product = {};
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            for (uint32_t k = 0; k < 4; ++k)
                product.m[row][column] += a.m[row][k] * b.m[k][column];
        }
    }
    return product;
}

// World x view x projection: what Direct3D's fixed-function vertices go through.
D3DMATRIX D3d9GlWorldViewProjection(const D3DMATRIX (&transforms)[D3D9GL_TRANSFORMS]) {
    // The slots come from D3d9GlTransformSlot, so the layout of the transform array is known in
    // one place. These three states have slots, which is why the results are not tested.
    uint32_t world = 0, view = 0, projection = 0;
    D3d9GlTransformSlot(D3DTS_WORLD, &world);
    D3d9GlTransformSlot(D3DTS_VIEW, &view);
    D3d9GlTransformSlot(D3DTS_PROJECTION, &projection);
    return D3d9GlMultiply(D3d9GlMultiply(transforms[world], transforms[view]), transforms[projection]);
}

// Matches a declaration element to a program input by usage and usage index, not by position in
// either list. Null means that the program does not read the element. The pointer leads into
// program.inputs and lasts no longer than that.
const SD3d9GlInput* D3d9GlFindInput(const SD3d9GlProgram& program, const D3DVERTEXELEMENT9& element) {
    for (const SD3d9GlInput& input : program.inputs) {
        if (input.usage == element.Usage && input.index == element.UsageIndex)
            return &input;
    }
    return nullptr;
}

// Whether every user index lies among the vertices given.
bool D3d9GlIndicesInside(const void* indices, D3DFORMAT format, uint64_t count, uint32_t first,
                         uint32_t vertices) {
    for (uint64_t i = 0; i < count; ++i) {
        const uint32_t index = format == D3DFMT_INDEX32 ? static_cast<const uint32_t*>(indices)[i]
                                                        : static_cast<const uint16_t*>(indices)[i];
        // Testing the lower bound first keeps the subtraction from wrapping, and subtracting
        // avoids the overflow that first + vertices could have. With first 100 and 4 vertices,
        // indices 100 to 103 pass and 104 fails.
        if (index < first || index - first >= vertices)
            return false;
    }
    return true;
}

// The program a shader was read into; null for none.
const SD3dShaderProgram* D3d9GlReadProgram(IDirect3DVertexShader9* shader) {
    // The cast holds only for shaders made by this backend. The pointer leads into the shader
    // object, so a key that holds it must not outlive the shader; ForgetDrawObject drops what was
    // made of one.
    return shader ? &static_cast<CD3d9GlVertexShader*>(shader)->Program() : nullptr;
}
const SD3dShaderProgram* D3d9GlReadProgram(IDirect3DPixelShader9* shader) {
    return shader ? &static_cast<CD3d9GlPixelShader*>(shader)->Program() : nullptr;
}

}  // namespace

// Lets a constant setter report its change and return its result in one step. A refused or empty
// change leaves the serial alone, so it causes no upload.
HRESULT CD3d9GlDevice::ConstantsChanged(uint32_t file, uint32_t start, uint32_t count, HRESULT result) {
    if (SUCCEEDED(result) && count)
        ConstantsChanged(file, start, count);
    return result;
}

// Records a change as one range from low up to but not including high. Changes to registers 4 to 7
// and then 20 to 21 give 4 to 22, which also covers the untouched registers between them. The new
// serial is what tells UploadUniforms that a program's copy is old.
void CD3d9GlDevice::ConstantsChanged(uint32_t file, uint32_t start, uint32_t count) {
    SConstantChanges& changes = m_constantChanges[file];
    changes.serial = ++m_serial;
    // UploadUniforms leaves 0, 0 as the empty range. Without this case the minimum would keep low
    // at 0 and every later range would start at register 0.
    const bool empty = changes.low >= changes.high;
    changes.low = empty ? start : std::min(changes.low, start);
    changes.high = empty ? start + count : std::max(changes.high, start + count);
}

// Drops everything derived from the object, then makes the next draw build its state anew. Before
// the draw objects exist there is nothing to drop. The context must be current first, as the calls
// below reach GL.
void CD3d9GlDevice::ForgetDrawObject(const void* object) {
    if (!m_programs)
        return;
    Use();
    m_programs->Forget(object);
    m_changedTextures = ~0u;
    m_changedSamplers = ~0u;
    // m_program points into the cache, which may just have dropped that program, so it is cleared
    // and the next draw looks it up again.
    m_program = nullptr;
    m_programChanged = true;
    // The key holds bare addresses. A new program or declaration at an old address would otherwise
    // match it and keep stale vertex input.
    m_inputKey = {};
    // A buffer that goes leaves GL's bindings; its name may come back.
    for (uint32_t location = 0; location < D3D9GL_ATTRIBUTES; ++location)
        SetAttribute(location, {});
    for (uint32_t binding = 0; binding < D3D9GL_STREAMS; ++binding)
        SetBinding(binding, {});
    // The mirror and GL's own binding are cleared together. Were m_elementBuffer left, a new index
    // buffer with the same name would look already bound and Draw would skip binding it.
    m_elementBuffer = 0;
    Gl().VertexArrayElementBuffer(m_vertexArray, 0);
}

// A set declaration wins over the elements of the vertex format. The reference is good only until
// the declaration or the format changes.
const std::vector<D3DVERTEXELEMENT9>& CD3d9GlDevice::DrawElements() const {
    if (m_states.declaration)
        return static_cast<const CD3dVertexDeclaration*>(m_states.declaration)->Elements();
    return m_fvfElements;
}

// Collects all the state that selects a program, and nothing that a uniform can carry. A state
// newly read here must also set m_programChanged when it changes, or ChooseProgram keeps the old
// program.
SD3d9GlProgramKey CD3d9GlDevice::ProgramKey() const {
    const uint32_t* render = m_states.render;
    SD3d9GlProgramKey key;
    key.vertexShader = m_states.vertexShader;
    key.vertexProgram = D3d9GlReadProgram(m_states.vertexShader);
    key.pixelShader = m_states.pixelShader;
    key.pixelProgram = D3d9GlReadProgram(m_states.pixelShader);
    // The vertex format matters only without a vertex shader. It is 0 while a declaration is set,
    // and then the format is worked out from the elements.
    if (!key.vertexShader)
        key.fvf = m_states.fvf ? m_states.fvf : D3d9GlFvfOfElements(DrawElements());
    if (!key.pixelShader)
        key.fixed = D3d9GlFixedStages(m_states.stage, m_states.textures);
    SD3dGlslOptions& options = key.options;
    // Lighting belongs to fixed-function vertices that are still to be transformed; XYZRHW
    // vertices arrive already in screen space.
    options.lighting = !key.vertexShader && !(key.fvf & D3DFVF_XYZRHW) && render[D3DRS_LIGHTING];
    for (uint32_t i = 0; i < D3D_GLSL_PIXEL_SAMPLERS; ++i)
        options.pixelSamplers[i] = D3d9GlSamplerKind(m_states.textures[i]);
    // The vertex samplers follow the pixel samplers in the texture array after one slot in
    // between, hence the + 1.
    for (uint32_t i = 0; i < D3D_GLSL_VERTEX_SAMPLERS; ++i)
        options.vertexSamplers[i] = D3d9GlSamplerKind(m_states.textures[D3D_PIXEL_SAMPLERS + 1 + i]);
    options.clipPlanes = uint8_t(render[D3DRS_CLIPPLANEENABLE] & 0x3F);
    // With the alpha test off the function becomes ALWAYS, so a leftover D3DRS_ALPHAFUNC does not
    // lead to another program.
    options.alphaFunc = uint8_t(render[D3DRS_ALPHATESTENABLE] ? render[D3DRS_ALPHAFUNC] : D3DCMP_ALWAYS);
    // Fog stays fixed after pixel shaders below 3.0 and the fixed stages:
    // table fog from depth, else the vertex's fog value.
    const bool fixedFog = !key.pixelProgram || key.pixelProgram->major < 3;
    if (render[D3DRS_FOGENABLE] && fixedFog && (key.pixelProgram || !key.pixelShader)) {
        // Table fog wins when both modes are set. With neither set, a vertex shader still gets
        // linear fog from its own fog output, while fixed-function vertices get none.
        const uint32_t table = render[D3DRS_FOGTABLEMODE];
        const uint32_t vertex = render[D3DRS_FOGVERTEXMODE];
        if (table != D3DFOG_NONE) {
            options.fogMode = uint8_t(table);
        } else if (vertex != D3DFOG_NONE || key.vertexShader) {
            options.fogMode = uint8_t(vertex != D3DFOG_NONE ? vertex : D3DFOG_LINEAR);
            options.vertexFog = true;
        }
    }
    return key;
}

// Looks a program up only after a state that feeds the key has changed. A program without a GL
// name could not be made: the draw gets null, and m_program stays set, so the same failure is not
// looked up again on every draw.
SD3d9GlProgram* CD3d9GlDevice::ChooseProgram() {
    if (m_programChanged || !m_program) {
        m_program = &m_programs->Find(ProgramKey());
        m_programChanged = false;
    }
    if (!m_program->name)
        return nullptr;
    if (m_usedProgram != m_program->name) {
        Gl().UseProgram(m_program->name);
        m_usedProgram = m_program->name;
    }
    return m_program;
}

// The order of values and counts is the numbering of the files: vertex floats, ints, bools, then
// the same for pixels. Both arrays and the callers' file numbers must agree. The values are
// pointers into the device's states, not copies.
SD3d9GlConstantFile CD3d9GlDevice::ConstantFile(uint32_t file) const {
    const SD3d9GlConstants& vc = m_states.vertexConstants;
    const SD3d9GlConstants& pc = m_states.pixelConstants;
    const void* const values[D3D9GL_CONSTANT_FILES] = {vc.floats.data(), vc.ints, vc.bools,
                                                       pc.floats.data(), pc.ints, pc.bools};
    const uint32_t counts[D3D9GL_CONSTANT_FILES] = {D3D9GL_VS_FLOAT_CONSTANTS, D3D9GL_INT_CONSTANTS,
                                                    D3D9GL_BOOL_CONSTANTS, D3D9GL_PS_FLOAT_CONSTANTS,
                                                    D3D9GL_INT_CONSTANTS, D3D9GL_BOOL_CONSTANTS};
    const SConstantChanges& changes = m_constantChanges[file];
    return {values[file], counts[file], changes.serial, changes.rangeSerial, changes.low, changes.high};
}

SD3d9GlDrawUniforms CD3d9GlDevice::DrawUniforms(const SD3d9GlProgram& program) const {
    const uint32_t* render = m_states.render;
    SD3d9GlDrawUniforms uniforms;
    // Clip space spans 2 units across the viewport, so half a pixel is 1 / width: 0.00125 for 800
    // pixels. Y is negative because clip space points up while Direct3D's rows run down.
    uniforms.halfPixel[0] = 1.0f / float(m_viewport.Width);
    uniforms.halfPixel[1] = -1.0f / float(m_viewport.Height);
    uniforms.flipY = m_flipped ? -1.0f : 1.0f;
    uniforms.viewport[0] = float(m_viewport.X);
    uniforms.viewport[1] = float(m_viewport.Y);
    uniforms.viewport[2] = float(m_viewport.Width);
    uniforms.viewport[3] = float(m_viewport.Height);
    memcpy(uniforms.clipPlanes, m_states.clipPlanes, sizeof(uniforms.clipPlanes));
    // Only the low byte of the reference counts, scaled to 0..1: 128 becomes about 0.502.
    uniforms.alphaRef = float(render[D3DRS_ALPHAREF] & 0xFF) / 255.0f;
    D3d9GlColourOf(render[D3DRS_FOGCOLOR], uniforms.fogColor);
    // Render states are 32-bit integers; the fog distances and density are floats stored bit for
    // bit, so they are reinterpreted, not converted.
    uniforms.fogParams[0] = D3d9GlFloatOf(render[D3DRS_FOGSTART]);
    uniforms.fogParams[1] = D3d9GlFloatOf(render[D3DRS_FOGEND]);
    uniforms.fogParams[2] = D3d9GlFloatOf(render[D3DRS_FOGDENSITY]);
    uniforms.fogParams[3] = 0.0f;
    D3d9GlColourOf(render[D3DRS_TEXTUREFACTOR], uniforms.textureFactor);
    // Two matrix products are spent only on programs that have the transform uniform; the others
    // get zeros that they do not read.
    const D3DMATRIX transform = program.transform >= 0 ? D3d9GlWorldViewProjection(m_states.transforms) : D3DMATRIX{};
    memcpy(uniforms.transform, transform.m, sizeof(uniforms.transform));
    return uniforms;
}

// Brings the program's uniforms up to date with the states. Each program remembers the serials it
// last took, so switching between programs uploads only what changed since each was last used.
void CD3d9GlDevice::UploadUniforms(SD3d9GlProgram& program) {
    for (uint32_t file = 0; file < D3D9GL_CONSTANT_FILES; ++file) {
        SConstantChanges& changes = m_constantChanges[file];
        if (program.constants[file] >= 0 && program.uploaded[file] != changes.serial)
            m_programs->UploadConstants(program, file, ConstantFile(file));
        // Programs that did not see this upload take whole files next time.
        changes = {changes.serial, changes.serial, 0, 0};
    }
    // The draw uniforms are made again only after one of their sources
    // changed since this program took them.
    if (program.uniformsSerial == m_drawUniformsSerial)
        return;
    m_programs->UploadDrawUniforms(program, DrawUniforms(program));
    program.uniformsSerial = m_drawUniformsSerial;
}

// Gives GL an attribute only when it differs from the mirror m_attributes. Anything else that
// touched the vertex array's attributes would have to update the mirror too.
void CD3d9GlDevice::SetAttribute(uint32_t location, const SD3d9GlAttribute& attribute) {
    SD3d9GlAttribute& held = m_attributes[location];
    if (!memcmp(&held, &attribute, sizeof(held)))
        return;
    const SD3d9GlApi& gl = Gl();
    if (!attribute.enabled) {
        gl.DisableVertexArrayAttrib(m_vertexArray, location);
        // Only the enabled flag is cleared, as GL keeps the format of a disabled attribute.
        // Enabling it later differs from the mirror in that flag, so the format and binding are
        // given again.
        held.enabled = 0;
        return;
    }
    gl.VertexArrayAttribFormat(m_vertexArray, location, attribute.size, attribute.type,
                               attribute.normalized, attribute.offset);
    gl.VertexArrayAttribBinding(m_vertexArray, location, attribute.binding);
    if (!held.enabled)
        gl.EnableVertexArrayAttrib(m_vertexArray, location);
    held = attribute;
}

// The buffer, offset and stride go to GL in one call and the divisor in another, so each is
// compared on its own.
void CD3d9GlDevice::SetBinding(uint32_t binding, const SD3d9GlBinding& value) {
    SD3d9GlBinding& held = m_bindings[binding];
    const SD3d9GlApi& gl = Gl();
    if (held.buffer != value.buffer || held.offset != value.offset || held.stride != value.stride)
        gl.VertexArrayVertexBuffer(m_vertexArray, binding, value.buffer, value.offset, value.stride);
    if (held.divisor != value.divisor)
        gl.VertexArrayBindingDivisor(m_vertexArray, binding, value.divisor);
    held = value;
}

// Appends the bytes behind those of earlier draws and wraps to the start when they do not fit. The
// offsets returned are bytes from the start of the buffer, and indexOffset means something only
// when there are index bytes.
bool CD3d9GlDevice::StreamBytes(const void* vertices, size_t vertexBytes, const void* indices,
                                size_t indexBytes, GLintptr* vertexOffset, GLintptr* indexOffset) {
    const SD3d9GlApi& gl = Gl();
    // Indices follow the vertices, aligned; both go in before a wrap round
    // orphans the storage that earlier draws may still read.
    const size_t indexAt = (vertexBytes + 3) & ~size_t(3);
    const size_t bytes = indexBytes ? indexAt + indexBytes : vertexBytes;
    size_t offset = (m_streamUsed + 15) & ~size_t(15);
    // No synchronization is needed here: the range lies past everything written since the storage
    // was last replaced, so no pending draw reads it.
    GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
    if (offset + bytes > m_streamSize) {
        // The buffer grows only when one draw is larger than all of it. Otherwise the invalidating
        // map gives fresh storage of the same size, and pending draws keep the old.
        if (bytes > m_streamSize) {
            m_streamSize = std::max({bytes, m_streamSize * 2, s_d3d9GlStreamMinimum});
            gl.NamedBufferData(m_streamBuffer, GLsizeiptr(m_streamSize), nullptr, GL_STREAM_DRAW);
        }
        offset = 0;
        access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    }
    auto* mapped = static_cast<uint8_t*>(
        gl.MapNamedBufferRange(m_streamBuffer, GLintptr(offset), GLsizeiptr(bytes), access));
    if (!mapped)
        return false;
    memcpy(mapped, vertices, vertexBytes);
    if (indexBytes)
        memcpy(mapped + indexAt, indices, indexBytes);
    gl.UnmapNamedBuffer(m_streamBuffer);
    m_streamUsed = offset + bytes;
    *vertexOffset = GLintptr(offset);
    *indexOffset = GLintptr(offset + indexAt);
    return true;
}

// Skips the walk over declaration and streams when the draw matches the last one. The streams are
// not in the key; SetStream forgets it when one changes.
HRESULT CD3d9GlDevice::ApplyVertexInput(const SD3d9GlProgram& program, const SD3d9GlDraw& draw,
                                        GLintptr userOffset, uint32_t* instances) {
    SD3d9GlInputKey key;
    key.program = &program;
    key.declaration = m_states.declaration;
    key.fvf = m_states.fvf;
    key.user = draw.vertices != nullptr;
    key.indexed = draw.indexed;
    // Buffer draws leave the user fields at zero, so they match each other. UP draws usually land
    // at a new offset and then set the input again.
    key.userOffset = key.user ? userOffset : 0;
    key.userStride = key.user ? draw.stride : 0;
    if (key == m_inputKey) {
        *instances = m_inputInstances;
        return D3D_OK;
    }
    const HRESULT result = SetVertexInput(program, draw, userOffset, instances);
    // A failed SetVertexInput may have changed some bindings already, so an empty key makes the
    // next draw start over.
    m_inputKey = SUCCEEDED(result) ? key : SD3d9GlInputKey{};
    m_inputInstances = *instances;
    return result;
}

HRESULT CD3d9GlDevice::SetVertexInput(const SD3d9GlProgram& program, const SD3d9GlDraw& draw,
                                      GLintptr userOffset, uint32_t* instances) {
    SD3d9GlAttribute attributes[D3D9GL_ATTRIBUTES] = {};
    uint32_t streams = 0;
    for (const D3DVERTEXELEMENT9& element : DrawElements()) {
        if (element.Stream == D3DDECL_END.Stream)
            break;
        const SD3d9GlInput* input = D3d9GlFindInput(program, element);
        // Elements that the program does not read are skipped, and when two elements match the
        // same input the first one wins.
        if (!input || input->location >= D3D9GL_ATTRIBUTES || attributes[input->location].enabled)
            continue;
        const SD3d9GlVertexType* type = D3d9GlVertexType(element.Type);
        // A GL binding has the number of its stream, so the element's stream serves directly as
        // the binding index.
        attributes[input->location] = {1, type->components, type->type, type->normalized,
                                       element.Offset, element.Stream};
        streams |= 1u << element.Stream;
    }
    // UP draws read stream 0 alone.
    if (draw.vertices && (streams & ~1u))
        return D3DERR_INVALIDCALL;
    // Stream 0 carries the instance count, and only for indexed buffer draws: INDEXEDDATA | 50
    // there draws 50 instances. A count of zero is raised to 1.
    const uint32_t geometry = m_states.streams[0].frequency;
    *instances = (geometry & D3DSTREAMSOURCE_INDEXEDDATA) && draw.indexed && !draw.vertices
                     ? std::max(geometry & s_d3d9GlFrequencyMask, 1u)
                     : 1;
    for (uint32_t stream = 0; stream < D3D9GL_STREAMS; ++stream) {
        if (!(streams & (1u << stream)))
            continue;
        const SD3d9GlStream& bound = m_states.streams[stream];
        if (draw.vertices) {
            SetBinding(stream, {m_streamBuffer, userOffset, GLsizei(draw.stride), 0});
            continue;
        }
        // A stream that the program reads must have a buffer. CheckVertexRange lets an unbound one
        // pass, since the program may not need it.
        if (!bound.buffer)
            return D3DERR_INVALIDCALL;
        const uint32_t frequency = bound.frequency;
        // A stream marked INSTANCEDATA advances once per that many instances; a divisor of 0
        // advances it per vertex.
        const GLuint divisor = (frequency & D3DSTREAMSOURCE_INSTANCEDATA)
                                   ? std::max(frequency & s_d3d9GlFrequencyMask, 1u)
                                   : 0;
        SetBinding(stream, {static_cast<CD3d9GlVertexBuffer*>(bound.buffer)->Name(),
                            GLintptr(bound.offset), GLsizei(bound.stride), divisor});
    }
    // Every location is visited, so attributes left from the last program and absent here are
    // switched off.
    for (uint32_t location = 0; location < D3D9GL_ATTRIBUTES; ++location)
        SetAttribute(location, attributes[location]);
    return D3D_OK;
}

// The terms stand in order: the type is bounded before the vertex count is taken for it. The limit
// of 2^30 keeps the count within uint32_t and GLsizei.
bool CD3d9GlDevice::CheckDraw(const SD3d9GlDraw& draw) const {
    const bool input = m_states.declaration || m_states.fvf;
    return m_inScene && input && draw.primitives && draw.type >= D3DPT_POINTLIST &&
           draw.type <= D3DPT_TRIANGLEFAN && D3d9GlVertexCount(draw.type, draw.primitives) < (1u << 30);
}

// A buffer draw stays inside its vertex buffers (non-indexed) and its index
// buffer; GL would read past them.
bool CD3d9GlDevice::CheckVertexRange(const SD3d9GlDraw& draw, uint32_t vertices) const {
    if (draw.vertices)
        return true;
    if (draw.indexed) {
        if (!m_states.indices)
            return false;
        const D3DINDEXBUFFER_DESC& desc = static_cast<CD3d9GlIndexBuffer*>(m_states.indices)->Desc();
        // For 16-bit indices, start 6 and 3 indices need 18 bytes. Only the index buffer's size is
        // checked here, not where the indices point.
        return (uint64_t(draw.startIndex) + vertices) * D3d9GlIndexBytes(desc.Format) <= desc.Size;
    }
    for (const D3DVERTEXELEMENT9& element : DrawElements()) {
        if (element.Stream == D3DDECL_END.Stream)
            break;
        const SD3d9GlStream& stream = m_states.streams[element.Stream];
        if (!stream.buffer || (stream.frequency & D3DSTREAMSOURCE_INSTANCEDATA))
            continue;
        // The last vertex needs only its element's bytes, not a full stride: 3 vertices of stride
        // 32 with a 12-byte element at offset 12 end at 2 * 32 + 24 = 88. The count is at least 1
        // after CheckDraw, so the subtraction cannot wrap.
        const uint64_t end = uint64_t(stream.offset) +
                             uint64_t(draw.startVertex + uint64_t(vertices) - 1) * stream.stride +
                             element.Offset + D3d9GlVertexType(element.Type)->bytes;
        if (end > static_cast<CD3d9GlVertexBuffer*>(stream.buffer)->Desc().Size)
            return false;
    }
    return true;
}

// Refuses before touching GL where it can. The program comes before the vertex input, which is
// matched to its inputs, and before the draw buffers, which are limited to the colours it writes.
HRESULT CD3d9GlDevice::Draw(const SD3d9GlDraw& draw) {
    if (!CheckDraw(draw))
        return D3DERR_INVALIDCALL;
    const uint32_t count = uint32_t(D3d9GlVertexCount(draw.type, draw.primitives));
    if (!CheckVertexRange(draw, count))
        return D3DERR_INVALIDCALL;
    Use();
    SD3d9GlProgram* program = ChooseProgram();
    if (!program)
        return D3DERR_INVALIDCALL;
    const SD3d9GlApi& gl = Gl();
    GLintptr userVertices = 0;
    GLintptr userIndices = 0;
    if (draw.vertices) {
        // Only the vertices from minVertex on are copied for an indexed UP draw, so the first of
        // them becomes vertex 0 of the streamed bytes.
        const uint32_t first = draw.indexed ? draw.minVertex : 0;
        const uint32_t used = draw.indexed ? draw.numVertices : count;
        const size_t indexBytes = draw.indexed ? size_t(count) * D3d9GlIndexBytes(draw.indexFormat) : 0;
        if (!StreamBytes(static_cast<const uint8_t*>(draw.vertices) + size_t(first) * draw.stride,
                         size_t(used) * draw.stride, draw.indices, indexBytes, &userVertices, &userIndices))
            return D3DERR_DRIVERINTERNALERROR;
    }
    uint32_t instances = 1;
    HRESULT result = ApplyVertexInput(*program, draw, userVertices, &instances);
    if (FAILED(result))
        return result;
    ApplyStates();
    // This must come before UploadUniforms, which passes m_flipped on as flipY; the other way
    // round, a draw could use the orientation of the last one.
    ApplyOrientation(draw.type);
    // Targets the pixel stage does not write keep their pixels.
    SetDrawBuffers(StoredTargets() & program->colorOutputs);
    UploadUniforms(*program);
    const GLenum mode = D3d9GlPrimitiveMode(draw.type);
    if (!draw.indexed) {
        gl.DrawArraysInstanced(mode, GLint(draw.startVertex), GLsizei(count), GLsizei(instances));
        return D3D_OK;
    }
    GLuint elements = m_streamBuffer;
    D3DFORMAT format = draw.indexFormat;
    GLintptr offset = userIndices;
    // Undoes the shift of the copied vertices: with minVertex 100, index 103 reads streamed vertex
    // 3.
    GLint base = -GLint(draw.minVertex);
    if (!draw.vertices) {
        const auto* indices = static_cast<CD3d9GlIndexBuffer*>(m_states.indices);
        elements = indices->Name();
        format = indices->Desc().Format;
        offset = GLintptr(draw.startIndex) * D3d9GlIndexBytes(format);
        base = draw.baseVertex;
    }
    // The index buffer is part of the vertex array but not of the input key, so it is tracked and
    // bound on its own.
    if (m_elementBuffer != elements) {
        gl.VertexArrayElementBuffer(m_vertexArray, elements);
        m_elementBuffer = elements;
    }
    gl.DrawElementsInstancedBaseVertex(mode, GLsizei(count),
                                       format == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                       reinterpret_cast<const void*>(offset), GLsizei(instances), base);
    return D3D_OK;
}

HRESULT CD3d9GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex,
                                     uint32_t primitiveCount) {
    SD3d9GlDraw draw;
    draw.type = type;
    draw.primitives = primitiveCount;
    draw.startVertex = startVertex;
    return Draw(draw);
}

HRESULT CD3d9GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex,
                                            uint32_t minVertexIndex, uint32_t numVertices,
                                            uint32_t startIndex, uint32_t primitiveCount) {
    SD3d9GlDraw draw;
    draw.type = type;
    draw.primitives = primitiveCount;
    draw.indexed = true;
    draw.baseVertex = baseVertexIndex;
    draw.minVertex = minVertexIndex;
    draw.numVertices = numVertices;
    draw.startIndex = startIndex;
    return Draw(draw);
}

HRESULT CD3d9GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount,
                                       const void* vertices, uint32_t stride) {
    if (!vertices || !stride)
        return D3DERR_INVALIDCALL;
    SD3d9GlDraw draw;
    draw.type = type;
    draw.primitives = primitiveCount;
    draw.vertices = vertices;
    draw.stride = stride;
    HRESULT result = Draw(draw);
    // Direct3D leaves stream 0 unset after an UP draw. Its frequency stays, and a failed draw
    // changes nothing here.
    if (SUCCEEDED(result))
        SetStream(0, {nullptr, 0, 0, m_states.streams[0].frequency});
    return result;
}

HRESULT CD3d9GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minVertexIndex,
                                              uint32_t numVertices, uint32_t primitiveCount,
                                              const void* indices, D3DFORMAT indexFormat,
                                              const void* vertices, uint32_t stride) {
    if (!indices || !vertices || !stride || !numVertices ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    SD3d9GlDraw draw;
    draw.type = type;
    draw.primitives = primitiveCount;
    draw.indexed = true;
    draw.minVertex = minVertexIndex;
    draw.numVertices = numVertices;
    draw.vertices = vertices;
    draw.stride = stride;
    draw.indices = indices;
    draw.indexFormat = indexFormat;
    // GL would read past the vertices copied.
    if (CheckDraw(draw) && !D3d9GlIndicesInside(indices, indexFormat, D3d9GlVertexCount(type, primitiveCount),
                                                minVertexIndex, numVertices))
        return D3DERR_INVALIDCALL;
    HRESULT result = Draw(draw);
    if (SUCCEEDED(result)) {
        SetStream(0, {nullptr, 0, 0, m_states.streams[0].frequency});
        // An indexed UP draw unsets the index buffer as well as stream 0, so a later
        // DrawIndexedPrimitive needs SetIndices again.
        m_states.indices = nullptr;
    }
    return result;
}
