// What every GLSL stage of the GL backend shares: names, uniforms, samplers,
// varyings, the half-pixel move, clip distances, alpha test and fog.

#include "Kits/D3d9/D3d9GlslInt.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Indexed by D3DDECLUSAGE value, so the order must follow that enum: 5 is texcoord, 10 is color.
const char* const s_d3dGlslUsageNames[] = {
    "position", "blendweight", "blendindices", "normal", "psize",  "texcoord", "tangent",
    "binormal", "tessfactor",  "positiont",    "color",  "fog",    "depth",    "sample",
};

// The condition under which a pixel is kept; D3dGlslWritePixelTail negates it and declares the
// d3d_alpha it reads. Null means that no test is written.
const char* D3dGlslCompareText(uint8_t func) {
    switch (func) {
    case D3DCMP_NEVER: return "false";
    case D3DCMP_LESS: return "d3d_alpha < d3d_alphaRef";
    case D3DCMP_EQUAL: return "d3d_alpha == d3d_alphaRef";
    case D3DCMP_LESSEQUAL: return "d3d_alpha <= d3d_alphaRef";
    case D3DCMP_GREATER: return "d3d_alpha > d3d_alphaRef";
    case D3DCMP_NOTEQUAL: return "d3d_alpha != d3d_alphaRef";
    case D3DCMP_GREATEREQUAL: return "d3d_alpha >= d3d_alphaRef";
    default: return nullptr;  // D3DCMP_ALWAYS: no test
    }
}

// The fog factor of the mode for the distance d3d_fogDepth, 1 without fog.
const char* D3dGlslFogFactorText(uint8_t mode) {
    // Null stands for no fog, and callers also use it as the test for whether fog is on. The
    // formulas are not clamped here; the pixel tail does that.
    switch (mode) {
    case D3DFOG_EXP: return "exp(-d3d_fogParams.z * d3d_fogDepth)";
    case D3DFOG_EXP2: return "exp(-(d3d_fogParams.z * d3d_fogDepth) * (d3d_fogParams.z * d3d_fogDepth))";
    case D3DFOG_LINEAR:
        // With start 0.2 and end 0.8, depth 0.5 gives 0.3 / 0.6 = 0.5. Equal start and end would
        // divide by zero, so the fog then becomes a step at the end distance.
        return "d3d_fogParams.y != d3d_fogParams.x ? (d3d_fogParams.y - d3d_fogDepth) / "
               "(d3d_fogParams.y - d3d_fogParams.x) : (d3d_fogDepth < d3d_fogParams.y ? 1.0 : 0.0)";
    default: return nullptr;
    }
}

}  // namespace

// Formats into a stack buffer first and, if the result is too long, a second time straight into
// the string. Arguments must not point into *text, which may move as it grows.
void D3dGlslAppend(std::string* text, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so the second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // The length leaves out the terminator: 255 characters still fit the buffer, 256 take the
    // other branch. A negative length, an error, appends nothing.
    if (length > 0 && size_t(length) < sizeof(buffer)) {
        text->append(buffer, size_t(length));
    } else if (length > 0) {
        const size_t at = text->size();
        // One character more than the text, for the terminator vsnprintf writes; the resize after
        // it cuts that off again.
        text->resize(at + size_t(length) + 1);
        vsnprintf(&(*text)[at], size_t(length) + 1, format, again);
        text->resize(at + size_t(length));
    }
    va_end(again);
}

// Takes the bit pattern of a float, not a number to convert: 0x3F800000 gives 1.0.
std::string D3dGlslFloatBits(uint32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof(value));
    return D3dGlslFloat(value);
}

std::string D3dGlslFloat(float value) {
    char buffer[48];
    if (std::isfinite(value)) {
        // Nine significant digits bring any finite float back exactly; the comparison by bits also
        // tells -0 from 0.
        snprintf(buffer, sizeof(buffer), "%.9g", double(value));
        float back = strtof(buffer, nullptr);
        if (memcmp(&back, &value, sizeof(back)) == 0) {
            std::string text = buffer;
            // A bare 1 would be an integer in GLSL, so it becomes 1.0; 1e+10 is a float already.
            if (text.find_first_of(".e") == std::string::npos)
                text += ".0";
            // The parentheses keep a minus sign before the literal from joining with its own into
            // a decrement.
            return std::signbit(value) ? "(" + text + ")" : text;
        }
    }
    // Infinities and NaNs have no decimal literal, so their bits are written: infinity becomes
    // uintBitsToFloat(0x7F800000u).
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    snprintf(buffer, sizeof(buffer), "uintBitsToFloat(0x%08Xu)", bits);
    return buffer;
}

// Both stages must take their names from here, as GL matches them by name. 0x52 is usage 5, index
// 2: d3d_texcoord2. A usage beyond the table gives a name such as d3d_usage14_0.
std::string D3dGlslVaryingName(uint16_t varying) {
    uint32_t usage = varying >> 4;
    std::string name = "d3d_";
    if (usage < sizeof(s_d3dGlslUsageNames) / sizeof(s_d3dGlslUsageNames[0]))
        name += s_d3dGlslUsageNames[usage];
    else
        D3dGlslAppend(&name, "usage%u_", usage);
    D3dGlslAppend(&name, "%u", uint32_t(varying & 0xF));
    return name;
}

// Must come first in a text, because GLSL allows only comments and white space before #version.
void D3dGlslWriteHeader(std::string* text) {
    *text += "#version 450 core\n"
             "uniform vec2 d3d_halfPixel;\n"
             "uniform float d3d_flipY;\n"
             "uniform vec4 d3d_viewport;\n"
             "uniform vec4 d3d_clipPlane[6];\n"
             "uniform float d3d_alphaRef;\n"
             "uniform vec4 d3d_fogColor;\n"
             "uniform vec4 d3d_fogParams;\n"
             "uniform vec4 d3d_textureFactor;\n";
}

const char* D3dGlslSamplerType(uint8_t kind) {
    switch (kind) {
    case D3D_GLSL_SAMPLER_CUBE: return "samplerCube";
    case D3D_GLSL_SAMPLER_VOLUME: return "sampler3D";
    case D3D_GLSL_SAMPLER_SHADOW: return "sampler2DShadow";
    default: return "sampler2D";
    }
}

// A shadow lookup takes a third coordinate, the value to compare with. Unknown kinds count as 2D,
// in step with D3dGlslSamplerType.
uint32_t D3dGlslSamplerCoords(uint8_t kind) {
    return kind == D3D_GLSL_SAMPLER_2D || kind > D3D_GLSL_SAMPLER_SHADOW ? 2 : 3;
}

// A shadow lookup returns one float, spread here over a vec4 so that every kind yields four
// components. The parentheses make the swizzle apply to the whole of coord.
std::string D3dGlslSample(uint8_t kind, const std::string& sampler, const std::string& coord) {
    if (kind == D3D_GLSL_SAMPLER_SHADOW)
        return "vec4(texture(" + sampler + ", (" + coord + ").xyz))";
    const char* swizzle = D3dGlslSamplerCoords(kind) == 2 ? ".xy" : ".xyz";
    return "texture(" + sampler + ", (" + coord + ")" + swizzle + ")";
}

// Bit 0 is x: 0x5 gives xz. An empty mask counts as all four components.
std::string D3dGlslMask(uint8_t mask) {
    std::string components;
    for (uint32_t i = 0; i < 4; ++i) {
        if (mask & (1u << i))
            components += "xyzw"[i];
    }
    return components.empty() ? std::string("xyzw") : components;
}

bool D3dGlslHasVarying(const std::vector<uint16_t>& varyings, uint16_t varying) {
    for (uint16_t written : varyings) {
        if (written == varying)
            return true;
    }
    return false;
}

void D3dGlslWriteVertexOutputs(const std::vector<uint16_t>& varyings, std::string* text) {
    for (uint16_t varying : varyings)
        *text += "out vec4 " + D3dGlslVaryingName(varying) + ";\n";
}

// An input the vertex stage does not write becomes a constant of the same name, so the shader body
// reads it unchanged. The pixel text therefore depends on the vertex stage it is paired with.
void D3dGlslWritePixelInput(const std::vector<uint16_t>& vertexVaryings, uint16_t varying,
                            std::string* text, bool centroid) {
    if (D3dGlslHasVarying(vertexVaryings, varying))
        *text += std::string(centroid ? "centroid in vec4 " : "in vec4 ") + D3dGlslVaryingName(varying) + ";\n";
    else
        *text += "const vec4 " + D3dGlslVaryingName(varying) + " = vec4(0.0);\n";
}

void D3dGlslWriteVertexTail(const SD3dGlslOptions& options, const char* clipPosition,
                            std::string* text) {
    // Holds the position before the half-pixel move and the flip, so the clip distances below are
    // measured in Direct3D's clip space.
    D3dGlslAppend(text, "    vec4 d3d_clip = %s;\n", clipPosition);
    for (uint32_t i = 0; i < 6; ++i) {
        // Planes keep their own index: a mask of 0x5 writes distances 0 and 2 and leaves out 1.
        if (options.clipPlanes & (1u << i))
            D3dGlslAppend(text, "    gl_ClipDistance[%u] = dot(d3d_clipPlane[%u], d3d_clip);\n", i, i);
    }
    *text += "    gl_Position = vec4((d3d_clip.xy + d3d_halfPixel * d3d_clip.w) * vec2(1.0, d3d_flipY), "
             "d3d_clip.zw);\n";
}

void D3dGlslWritePixelDecls(const SD3dGlslOptions& options, uint32_t colors, bool fog,
                            const std::vector<uint16_t>& vertexVaryings, std::string* text) {
    for (uint32_t i = 0; i < colors; ++i)
        D3dGlslAppend(text, "layout(location = %u) out vec4 d3d_oC%u;\n", i, i);
    // The same conditions as in D3dGlslWritePixelTail, which reads this input; both need the same
    // options and fog argument.
    if (fog && D3dGlslFogFactorText(options.fogMode) && options.vertexFog)
        D3dGlslWritePixelInput(vertexVaryings, D3dGlslVarying(D3DDECLUSAGE_FOG, 0), text);
}

// color must name a variable that can be assigned, since fog changes it in place before it goes to
// target 0.
void D3dGlslWritePixelTail(const SD3dGlslOptions& options, const char* color, bool fog,
                           std::string* text) {
    if (const char* compare = D3dGlslCompareText(options.alphaFunc)) {
        D3dGlslAppend(text, "    float d3d_alpha = clamp(%s.a, 0.0, 1.0);\n", color);
        // With D3DCMP_GREATER and a reference of 0.5, an alpha of exactly 0.5 is discarded.
        D3dGlslAppend(text, "    if (!(%s))\n        discard;\n", compare);
    }
    // With vertex fog the formula itself goes unused; it only shows that the mode is not off.
    const char* factor = fog ? D3dGlslFogFactorText(options.fogMode) : nullptr;
    if (factor && options.vertexFog) {
        // The vertex stage gives the factor itself.
        D3dGlslAppend(text, "    float d3d_fog = clamp(%s.x, 0.0, 1.0);\n",
                      D3dGlslVaryingName(D3dGlslVarying(D3DDECLUSAGE_FOG, 0)).c_str());
    } else if (factor) {
        *text += "    float d3d_fogDepth = gl_FragCoord.z;\n";
        *text += std::string("    float d3d_fog = clamp(") + factor + ", 0.0, 1.0);\n";
    }
    // A factor of 1 keeps the colour and 0 gives pure fog; 0.25 is three quarters fog. Alpha stays
    // as it was.
    if (factor)
        D3dGlslAppend(text, "    %s.rgb = mix(d3d_fogColor.rgb, %s.rgb, d3d_fog);\n", color, color);
    D3dGlslAppend(text, "    d3d_oC0 = %s;\n", color);
}
