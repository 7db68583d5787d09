// The GL backend's program cache: texts written for a key, compiled and
// linked once; uniform locations looked up at the link; constants and draw
// uniforms uploaded when they changed.

#include "Kits/D3d9/D3d9GlProgram.h"

#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Turns a key into a linked GL program and keeps its uniforms current. Find packs the key into
// words; on a miss Make has the current writer produce both texts, links them and records the
// inputs and uniform locations. A failure is stored as well, as a program with name 0. GL keeps
// uniform values inside each program object, so the memory of what was last uploaded is held per
// program, and the upload methods compare against it. This pointer is shared by the whole process;
// null stands for the kit's writers.
const SD3d9GlGlslWriter* s_d3d9GlWriter = nullptr;

// Indexed by ED3d9GlConstantFile, so the order has to follow that enum: floats, ints and bools of
// the vertex stage, then of the pixel stage.
const char* const s_d3d9GlConstantNames[D3D9GL_CONSTANT_FILES] = {
    "d3d_vc", "d3d_vi", "d3d_vb", "d3d_pc", "d3d_pi", "d3d_pb",
};

// Low half first, in two words whatever the pointer size: 0x112345678 gives 0x12345678 and 1, and
// a 32-bit pointer leaves the second word 0.
void D3d9GlPutPointer(const void* pointer, uint32_t* words) {
    uint64_t value = uint64_t(reinterpret_cast<uintptr_t>(pointer));
    words[0] = uint32_t(value);
    words[1] = uint32_t(value >> 32);
}

// The first byte lands lowest: 1, 2, 0, 0 gives 0x0201.
uint32_t D3d9GlPackBytes(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// Writes the driver's log of a shader or program out.
void D3d9GlWriteLog(void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*), GLuint object, const char* what) {
    // Zeroed so that it prints as an empty string if the driver writes nothing; a longer log is
    // cut to fit.
    char log[2048] = {};
    getLog(object, sizeof(log), nullptr, log);
    LogMsg(LOG_SEVERITY_ERROR, "OpenGL refused %s: %s", what, log);
}

// Compiles one stage; 0 with the log written out when the driver refuses.
GLuint D3d9GlCompile(const SD3d9GlApi& gl, GLenum type, const std::string& text) {
    GLuint shader = gl.CreateShader(type);
    const GLchar* source = text.c_str();
    // Null lengths tell GL that the text ends at its zero byte. GL copies the text during the
    // call, so the string may go afterwards.
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return shader;
    D3d9GlWriteLog(gl.GetShaderInfoLog, shader,
                   type == GL_VERTEX_SHADER ? "a vertex shader" : "a fragment shader");
    gl.DeleteShader(shader);
    return 0;
}

// Links the two stages; 0 with the log written out when the driver refuses.
GLuint D3d9GlLink(const SD3d9GlApi& gl, const SD3dGlslStage& vertex, const SD3dGlslStage& pixel) {
    GLuint stages[2] = {D3d9GlCompile(gl, GL_VERTEX_SHADER, vertex.text), 0};
    if (stages[0])
        stages[1] = D3d9GlCompile(gl, GL_FRAGMENT_SHADER, pixel.text);
    // The pixel stage is compiled only after the vertex stage succeeded, so a zero here covers
    // both failures; a vertex shader that did compile is still deleted.
    if (!stages[1]) {
        if (stages[0])
            gl.DeleteShader(stages[0]);
        return 0;
    }
    GLuint program = gl.CreateProgram();
    for (GLuint stage : stages)
        gl.AttachShader(program, stage);
    gl.LinkProgram(program);
    // A linked program keeps its own executable, so the shaders can go whatever the link gave.
    // Detaching matters because GL puts off deleting a shader that is still attached.
    for (GLuint stage : stages) {
        gl.DetachShader(program, stage);
        gl.DeleteShader(stage);
    }
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked)
        return program;
    D3d9GlWriteLog(gl.GetProgramInfoLog, program, "to link a program");
    gl.DeleteProgram(program);
    return 0;
}

// The texts of a key; false when a writer cannot express a stage.
bool D3d9GlWriteTexts(const SD3d9GlProgramKey& key, SD3dGlslStage* vertex, SD3dGlslStage* pixel) {
    // A shader without its parsed program would pass for the fixed-function stage below and draw
    // with the wrong text, so it is refused.
    if ((key.vertexShader && !key.vertexProgram) || (key.pixelShader && !key.pixelProgram))
        return false;
    // A null function in the writer counts as a stage it cannot write, not as an error of its own.
    const SD3d9GlGlslWriter& writer = D3d9GlGlslWriter();
    bool written = key.vertexProgram
                       ? writer.writeVertex && writer.writeVertex(*key.vertexProgram, key.options, vertex)
                       : writer.writeFixedVertex && writer.writeFixedVertex(key.fvf, key.options, vertex);
    if (!written)
        return false;
    // Comes after the vertex stage because the pixel writer needs the varyings which that stage
    // filled in.
    return key.pixelProgram ? writer.writePixel &&
                                  writer.writePixel(*key.pixelProgram, key.options, vertex->varyings, pixel)
                            : writer.writeFixedPixel &&
                                  writer.writeFixedPixel(key.fixed, key.options, vertex->varyings, pixel);
}

// Vertex inputs by usage and index: the vertex shader's dcls, or the fixed
// locations of pre-transformed vertices.
std::vector<SD3d9GlInput> D3d9GlInputsOf(const SD3d9GlProgramKey& key) {
    // Both kinds of position read location 0, so either vertex format fits; colour 0 goes to
    // location 1 and texture set 0 to location 2.
    if (!key.vertexProgram) {
        return {{D3DDECLUSAGE_POSITIONT, 0, 0}, {D3DDECLUSAGE_POSITION, 0, 0},
                {D3DDECLUSAGE_COLOR, 0, 1}, {D3DDECLUSAGE_TEXCOORD, 0, 2}};
    }
    std::vector<SD3d9GlInput> inputs;
    // Only input registers are attributes; a shader may also declare samplers and outputs. A dcl
    // of texcoord1 on v3 becomes usage TEXCOORD, index 1, location 3.
    for (const SD3dShaderDecl& decl : key.vertexProgram->decls) {
        if (decl.reg.type == D3DSPR_INPUT)
            inputs.push_back({decl.usage, decl.usageIndex, uint8_t(decl.reg.number)});
    }
    return inputs;
}

// The active size of a uniform array.
uint32_t D3d9GlArraySize(const SD3d9GlApi& gl, GLuint program, const char* array) {
    // GL lists an active array under the name of its first element, such as d3d_pc[0].
    char element[32];
    snprintf(element, sizeof(element), "%s[0]", array);
    GLuint index = gl.GetProgramResourceIndex(program, GL_UNIFORM, element);
    if (index == GL_INVALID_INDEX)
        return 0;
    const GLenum property = GL_ARRAY_SIZE;
    // This can be less than the declared size: a driver may trim an array to the highest element
    // used plus one, so a text reading only d3d_pc[3] may report 4.
    GLint size = 0;
    gl.GetProgramResourceiv(program, GL_UNIFORM, index, 1, &property, 1, nullptr, &size);
    return size > 0 ? uint32_t(size) : 0;
}

void D3d9GlFindLocations(const SD3d9GlApi& gl, SD3d9GlProgram* program) {
    const GLuint name = program->name;
    for (uint32_t file = 0; file < D3D9GL_CONSTANT_FILES; ++file) {
        program->constants[file] = gl.GetUniformLocation(name, s_d3d9GlConstantNames[file]);
        // A file the program does not read has location -1 and keeps count 0, which later makes
        // its upload range empty.
        if (program->constants[file] >= 0)
            program->constantCounts[file] = D3d9GlArraySize(gl, name, s_d3d9GlConstantNames[file]);
    }
    program->halfPixel = gl.GetUniformLocation(name, "d3d_halfPixel");
    program->flipY = gl.GetUniformLocation(name, "d3d_flipY");
    program->viewport = gl.GetUniformLocation(name, "d3d_viewport");
    program->clipPlanes = gl.GetUniformLocation(name, "d3d_clipPlane");
    program->alphaRef = gl.GetUniformLocation(name, "d3d_alphaRef");
    program->fogColor = gl.GetUniformLocation(name, "d3d_fogColor");
    program->fogParams = gl.GetUniformLocation(name, "d3d_fogParams");
    program->textureFactor = gl.GetUniformLocation(name, "d3d_textureFactor");
    program->transform = gl.GetUniformLocation(name, "d3d_transform");
    // Samplers sit at fixed units.
    char sampler[16];
    // The units are set once here, since a sampler uniform's value stays with the program.
    // ProgramUniform calls name the program, so it need not be in use.
    for (uint32_t i = 0; i < D3D_GLSL_PIXEL_SAMPLERS; ++i) {
        snprintf(sampler, sizeof(sampler), "d3d_s%u", i);
        GLint location = gl.GetUniformLocation(name, sampler);
        if (location >= 0)
            gl.ProgramUniform1i(name, location, GLint(i));
    }
    // Vertex samplers get a range of units of their own, starting at D3D_GLSL_VERTEX_SAMPLER_UNIT,
    // so d3d_vs1 reads the unit one above that.
    for (uint32_t i = 0; i < D3D_GLSL_VERTEX_SAMPLERS; ++i) {
        snprintf(sampler, sizeof(sampler), "d3d_vs%u", i);
        GLint location = gl.GetUniformLocation(name, sampler);
        if (location >= 0)
            gl.ProgramUniform1i(name, location, GLint(D3D_GLSL_VERTEX_SAMPLER_UNIT + i));
    }
}

// Registers first .. first + count - 1 of a file; array elements have
// consecutive locations.
void D3d9GlUploadFile(const SD3d9GlApi& gl, GLuint program, GLint location, uint32_t file,
                      const SD3d9GlConstantFile& constants, uint32_t first, uint32_t count) {
    // Locations count registers while the values pointer counts components: register 3 of a float
    // or int file starts at value 12, but at value 3 of a bool file, which holds one int per
    // register.
    const GLint at = location + GLint(first);
    if (file == D3D9GL_VS_FLOATS || file == D3D9GL_PS_FLOATS)
        gl.ProgramUniform4fv(program, at, GLsizei(count), static_cast<const GLfloat*>(constants.values) + first * 4);
    else if (file == D3D9GL_VS_INTS || file == D3D9GL_PS_INTS)
        gl.ProgramUniform4iv(program, at, GLsizei(count), static_cast<const GLint*>(constants.values) + first * 4);
    else
        gl.ProgramUniform1iv(program, at, GLsizei(count), static_cast<const GLint*>(constants.values) + first);
}

// Whether a draw uniform differs from what the program holds; takes the new
// value when it does.
template <class T>
bool D3d9GlUniformChanged(bool set, T& held, const T& value) {
    // Compares bytes, not numbers: 0.0 and -0.0 count as different, which costs one spare upload,
    // and a NaN equals itself, so it is not sent again and again.
    if (set && !memcmp(&held, &value, sizeof(T)))
        return false;
    memcpy(&held, &value, sizeof(T));
    return true;
}

}  // namespace

// Keeps the pointer without a copy, so the writer must live as long as it is set. Programs already
// cached keep the texts they were made from.
void D3d9GlSetGlslWriter(const SD3d9GlGlslWriter* writer) {
    s_d3d9GlWriter = writer;
}

const SD3d9GlGlslWriter& D3d9GlGlslWriter() {
    return s_d3d9GlWriter ? *s_d3d9GlWriter : D3d9GlKitGlslWriter();
}

CD3d9GlProgramCache::~CD3d9GlProgramCache() {
    // Failed programs have no GL object to delete. No context is made current here, so the caller
    // must see to that.
    for (auto& [words, entry] : m_programs) {
        if (entry.program->name)
            m_gl.DeleteProgram(entry.program->name);
    }
}

size_t CD3d9GlProgramCache::SHash::operator()(const TKeyWords& words) const {
    // FNV-1a over the words.
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t word : words) {
        hash ^= word;
        hash *= 1099511628211ull;
    }
    return size_t(hash);
}

// Whatever can change a text has to be packed here, or two different keys would share one program.
// Shaders count by address, which is why Forget must run before an address can be used again. With
// eight stages and sixteen pixel samplers the words come to 5 + 16 + 4 + 1 + 1 = 27, the size of
// TKeyWords.
CD3d9GlProgramCache::TKeyWords CD3d9GlProgramCache::Words(const SD3d9GlProgramKey& key) {
    TKeyWords words = {};
    uint32_t* at = words.data();
    D3d9GlPutPointer(key.vertexShader, at);
    at[2] = key.fvf;
    D3d9GlPutPointer(key.pixelShader, at + 3);
    at += 5;
    // Each field has eight bits, so a value above 255 would run into its neighbour. Ops 4 and 2
    // with colour arguments 2 and 0 give 0x02000204 in the first word.
    for (const SD3dGlslFixedStage& stage : key.fixed.stages) {
        *at++ = uint32_t(stage.colorOp) | uint32_t(stage.colorArg1) << 8 |
                uint32_t(stage.colorArg2) << 16 | uint32_t(stage.alphaOp) << 24;
        *at++ = uint32_t(stage.alphaArg1) | uint32_t(stage.alphaArg2) << 8;
    }
    for (uint32_t i = 0; i < D3D_GLSL_PIXEL_SAMPLERS; i += 4)
        *at++ = D3d9GlPackBytes(key.options.pixelSamplers + i);
    *at++ = D3d9GlPackBytes(key.options.vertexSamplers);
    *at++ = uint32_t(key.options.clipPlanes) | uint32_t(key.options.alphaFunc) << 8 |
            uint32_t(key.options.fogMode) << 16 | uint32_t(key.options.vertexFog) << 24 |
            uint32_t(key.options.lighting) << 25;
    return words;
}

// The reference outlives later insertions, since the map holds the program by pointer; it ends
// with Forget of one of its shaders or with the cache.
SD3d9GlProgram& CD3d9GlProgramCache::Find(const SD3d9GlProgramKey& key) {
    TKeyWords words = Words(key);
    auto found = m_programs.find(words);
    if (found == m_programs.end()) {
        SEntry entry = {key.vertexShader, key.pixelShader, Make(key)};
        found = m_programs.emplace(words, std::move(entry)).first;
    }
    return *found->second.program;
}

// Never returns null. On failure it hands back a program with name 0, which Find caches like any
// other, so the same key is not compiled again at each draw.
std::unique_ptr<SD3d9GlProgram> CD3d9GlProgramCache::Make(const SD3d9GlProgramKey& key) {
    auto program = std::make_unique<SD3d9GlProgram>();
    SD3dGlslStage vertex;
    SD3dGlslStage pixel;
    if (!D3d9GlWriteTexts(key, &vertex, &pixel)) {
        LogMsg(LOG_SEVERITY_ERROR, "The GL backend cannot write GLSL for a %s shader and a %s shader",
               key.vertexProgram ? "vertex" : "fixed vertex", key.pixelProgram ? "pixel" : "fixed pixel");
        return program;
    }
    program->name = D3d9GlLink(m_gl, vertex, pixel);
    if (!program->name)
        return program;
    program->inputs = D3d9GlInputsOf(key);
    program->colorOutputs = pixel.colorOutputs;
    D3d9GlFindLocations(m_gl, program.get());
    return program;
}

// A shader can be part of many programs, so the whole map is walked. Null would match each program
// with a fixed-function stage, because those entries hold a null shader.
void CD3d9GlProgramCache::Forget(const void* shader) {
    for (auto it = m_programs.begin(); it != m_programs.end();) {
        if (it->second.vertexShader == shader || it->second.pixelShader == shader) {
            if (it->second.program->name)
                m_gl.DeleteProgram(it->second.program->name);
            it = m_programs.erase(it);
        } else {
            ++it;
        }
    }
}

// The sum is 60 floats. Padding between fields would hold undefined bytes and spoil the memcmp, so
// a new field must be a float and be added here too.
static_assert(sizeof(SD3d9GlDrawUniforms) == sizeof(float) * (2 + 1 + 4 + 6 * 4 + 1 + 4 + 4 + 4 + 16),
              "the draw uniforms hold floats alone, compared as bytes");

void CD3d9GlProgramCache::UploadConstants(SD3d9GlProgram& program, uint32_t file,
                                          const SD3d9GlConstantFile& constants) {
    // A program that saw every change up to the range needs the range only.
    const bool ranged = program.uploaded[file] >= constants.rangeSerial;
    // With rangeSerial 9, low 3 and high 5, a program last uploaded at serial 10 gets registers 3
    // and 4. One last uploaded at 7 missed earlier changes and gets the file from register 0.
    const uint32_t low = ranged ? constants.low : 0;
    // The upper end is exclusive, and cut to the active size so that registers the program does
    // not have are left out.
    const uint32_t high = std::min(ranged ? constants.high : constants.count, program.constantCounts[file]);
    if (low < high)
        D3d9GlUploadFile(m_gl, program.name, program.constants[file], file, constants, low, high - low);
    // Noted even when nothing was sent: the changes then lay outside the registers this program
    // reads.
    program.uploaded[file] = constants.serial;
}

void CD3d9GlProgramCache::UploadDrawUniforms(SD3d9GlProgram& program, const SD3d9GlDrawUniforms& uniforms) {
    const GLuint name = program.name;
    const bool set = program.uniformsSet;
    SD3d9GlDrawUniforms& held = program.uniforms;
    // Every field is a float: equal bytes are the common case of a run of
    // draws, answered in one comparison.
    if (set && !memcmp(&held, &uniforms, sizeof(held)))
        return;
    // The copy in set still has the old value, so on the first call each field below counts as
    // changed.
    program.uniformsSet = true;
    // The comparison stands before the location test so that the held value is updated even when
    // the program lacks the uniform. Otherwise the whole-struct comparison above would keep
    // failing for such a program.
    if (D3d9GlUniformChanged(set, held.halfPixel, uniforms.halfPixel) && program.halfPixel >= 0)
        m_gl.ProgramUniform2f(name, program.halfPixel, held.halfPixel[0], held.halfPixel[1]);
    if (D3d9GlUniformChanged(set, held.flipY, uniforms.flipY) && program.flipY >= 0)
        m_gl.ProgramUniform1f(name, program.flipY, held.flipY);
    if (D3d9GlUniformChanged(set, held.viewport, uniforms.viewport) && program.viewport >= 0)
        m_gl.ProgramUniform4fv(name, program.viewport, 1, held.viewport);
    // Six vec4 in one call: the planes lie back to back, so the first row points at all 24 floats.
    if (D3d9GlUniformChanged(set, held.clipPlanes, uniforms.clipPlanes) && program.clipPlanes >= 0)
        m_gl.ProgramUniform4fv(name, program.clipPlanes, 6, held.clipPlanes[0]);
    if (D3d9GlUniformChanged(set, held.alphaRef, uniforms.alphaRef) && program.alphaRef >= 0)
        m_gl.ProgramUniform1f(name, program.alphaRef, held.alphaRef);
    if (D3d9GlUniformChanged(set, held.fogColor, uniforms.fogColor) && program.fogColor >= 0)
        m_gl.ProgramUniform4fv(name, program.fogColor, 1, held.fogColor);
    if (D3d9GlUniformChanged(set, held.fogParams, uniforms.fogParams) && program.fogParams >= 0)
        m_gl.ProgramUniform4fv(name, program.fogParams, 1, held.fogParams);
    if (D3d9GlUniformChanged(set, held.textureFactor, uniforms.textureFactor) &&
        program.textureFactor >= 0)
        m_gl.ProgramUniform4fv(name, program.textureFactor, 1, held.textureFactor);
    // Not transposed: GL takes each row as a column, so matrix times vector in GLSL gives what
    // vector times matrix gives in Direct3D.
    if (D3d9GlUniformChanged(set, held.transform, uniforms.transform) && program.transform >= 0)
        m_gl.ProgramUniformMatrix4fv(name, program.transform, 1, GL_FALSE, held.transform);
}
