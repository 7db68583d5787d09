#pragma once
// GLSL 4.50 texts of the GL backend: shader byte code translated stage by
// stage, and the fixed-function stages the renderer uses. The draw code
// links a vertex and a pixel text into one program and feeds it by the
// names below.
//
// Names shared by every text:
// - vertex inputs: input register vN is attribute location N (fixed
//   function: position 0, colour 1, texture coordinates 2); an attribute the
//   declaration lacks reads GL's current value, (0, 0, 0, 1);
// - constants: uniform arrays d3d_vc (vec4, 256), d3d_vi (ivec4, 16),
//   d3d_vb (bool, 16) for the vertex stage and d3d_pc (vec4, 224), d3d_pi,
//   d3d_pb for the pixel stage; def values stand over them;
// - samplers: d3d_s<i> for pixel sampler i at texture unit i, d3d_vs<i> for
//   vertex sampler i (D3DVERTEXTEXTURESAMPLER0 + i) at unit 16 + i;
// - d3d_halfPixel (vec2): (1 / viewport width, -1 / viewport height), times
//   w added to clip positions: half a pixel right and down, so that Direct3D
//   9's pixel centres (at whole coordinates) fall on GL's;
// - d3d_flipY (float): 1, or -1 where the draw turns y over in normalised
//   device coordinates (see the draw code's orientation);
// - d3d_viewport (vec4): x, y, width and height, for pre-transformed
//   vertices (D3DFVF_XYZRHW), which are in pixels with the same centres;
// - d3d_transform (mat4, fixed-function D3DFVF_XYZ vertices only): world x
//   view x projection as Direct3D's rows, uploaded without transposing;
// - d3d_clipPlane (vec4, 6): clip-space planes; gl_ClipDistance[i] is plane
//   i · position for every plane the options enable;
// - d3d_alphaRef (float, 0..1), d3d_fogColor (vec4), d3d_fogParams (vec4:
//   start, end, density, 0), d3d_textureFactor (vec4);
// - varyings between the stages are named by usage and index
//   (D3dGlslVaryingName): vs_3_0 outputs and ps_3_0 inputs by their dcl,
//   2.0's oTn / tn as texture coordinate n and oDn / vn as colour n, oFog
//   as fog 0. A pixel input no vertex text writes reads (0, 0, 0, 0).

#include "Kits/D3d9/D3d9ShaderProgram.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t D3D_GLSL_PIXEL_SAMPLERS = 16;
constexpr uint32_t D3D_GLSL_VERTEX_SAMPLERS = 4;
constexpr uint32_t D3D_GLSL_VERTEX_SAMPLER_UNIT = 16;

enum ED3dGlslSamplerKind : uint8_t {
    D3D_GLSL_SAMPLER_2D,
    D3D_GLSL_SAMPLER_CUBE,
    D3D_GLSL_SAMPLER_VOLUME,
    D3D_GLSL_SAMPLER_SHADOW,  // a D24X8 texture: compared when sampled
};

// What a program depends on beyond its shaders; part of the program cache's
// key.
struct SD3dGlslOptions {
    uint8_t pixelSamplers[D3D_GLSL_PIXEL_SAMPLERS] = {};
    uint8_t vertexSamplers[D3D_GLSL_VERTEX_SAMPLERS] = {};
    uint8_t clipPlanes = 0;             // D3DRS_CLIPPLANEENABLE bits 0..5
    uint8_t alphaFunc = D3DCMP_ALWAYS;  // D3DCMP_ALWAYS when the alpha test is off
    uint8_t fogMode = D3DFOG_NONE;      // table fog; pixel shaders below 3.0 and fixed function
    bool vertexFog = false;             // fog from the vertex fog value instead of depth
    bool lighting = false;              // D3DRS_LIGHTING for untransformed fixed-function vertices
};

// A varying's key: usage << 4 | index.
constexpr uint16_t D3dGlslVarying(uint32_t usage, uint32_t index) {
    return uint16_t((usage << 4) | index);
}
std::string D3dGlslVaryingName(uint16_t varying);

// One stage's text; for vertex texts the varyings it writes, for pixel
// texts the colour outputs (bit n: d3d_oCn; the draw leaves the other
// targets as they are).
struct SD3dGlslStage {
    std::string text;
    std::vector<uint16_t> varyings;
    uint8_t colorOutputs = 0x1;
};

// The fixed-function subset the renderer uses: pre-transformed vertices
// (D3DFVF_XYZRHW with D3DFVF_DIFFUSE and up to one texture coordinate set:
// attribute locations 0, 1, 2) or the same with D3DFVF_XYZ through
// d3d_transform without lighting, and texture stages with D3DTOP_DISABLE,
// _SELECTARG1, _SELECTARG2 and _MODULATE of D3DTA_DIFFUSE, _CURRENT,
// _TEXTURE and _TFACTOR, evaluated until the first disabled colour stage.
struct SD3dGlslFixedStage {
    uint8_t colorOp = 1, colorArg1 = 2, colorArg2 = 1;  // D3DTOP_*, D3DTA_*
    uint8_t alphaOp = 1, alphaArg1 = 2, alphaArg2 = 1;
};
struct SD3dGlslFixedPixel {
    SD3dGlslFixedStage stages[8];
};

// Translations of validated programs; false for what GL cannot express.
bool D3dGlslWriteVertex(const SD3dShaderProgram& vs, const SD3dGlslOptions& options,
                        SD3dGlslStage* stage);
bool D3dGlslWritePixel(const SD3dShaderProgram& ps, const SD3dGlslOptions& options,
                       const std::vector<uint16_t>& vertexVaryings, SD3dGlslStage* stage);
bool D3dGlslWriteFixedVertex(uint32_t fvf, const SD3dGlslOptions& options, SD3dGlslStage* stage);
bool D3dGlslWriteFixedPixel(const SD3dGlslFixedPixel& stages, const SD3dGlslOptions& options,
                            const std::vector<uint16_t>& vertexVaryings, SD3dGlslStage* stage);
