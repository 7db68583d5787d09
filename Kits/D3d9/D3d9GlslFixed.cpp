// The fixed-function subset as GLSL: pre-transformed vertices, vertices
// through the world, view and projection transforms without lighting, and
// the texture stages' select and modulate operations.

#include "Kits/D3d9/D3d9GlslInt.h"

namespace {

// What may stand beside D3DFVF_XYZRHW or D3DFVF_XYZ.
constexpr uint32_t D3D_GLSL_FIXED_FVF_EXTRA = D3DFVF_DIFFUSE | D3DFVF_TEXCOUNT_MASK;

// An argument of a stage (D3DTA_* with its modifiers) as a vec4 expression;
// empty when the subset lacks it.
std::string D3dGlslFixedArg(uint8_t arg, uint32_t stage) {
    std::string value;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: value = "d3d_diffuse"; break;
    case D3DTA_CURRENT: value = "d3d_current"; break;
    // The stage number goes into the name, so a texture argument of stage 1 reads d3d_tex1, the
    // local that D3dGlslWriteFixedPixel declares just before that stage's assignment.
    case D3DTA_TEXTURE: D3dGlslAppend(&value, "d3d_tex%u", stage); break;
    case D3DTA_TFACTOR: value = "d3d_textureFactor"; break;
    default: return std::string();
    }
    // A bit outside the selector and the two known modifiers refuses the argument, so a modifier
    // is never dropped silently.
    if (arg & ~(D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE))
        return std::string();
    if (arg & D3DTA_ALPHAREPLICATE)
        value += ".aaaa";
    // With both modifiers on the texture factor the text is (vec4(1.0) - d3d_textureFactor.aaaa).
    // The parentheses keep the subtraction whole when D3dGlslFixedOp multiplies it.
    if (arg & D3DTA_COMPLEMENT)
        value = "(vec4(1.0) - " + value + ")";
    return value;
}

// One operation of the subset on two arguments; empty when unknown.
std::string D3dGlslFixedOp(uint8_t op, uint8_t arg1, uint8_t arg2, uint32_t stage) {
    // Both arguments are translated first, but a select returns just its own, so an unsupported
    // argument that the operation does not read causes no refusal. Modulate needs both.
    std::string a = D3dGlslFixedArg(arg1, stage), b = D3dGlslFixedArg(arg2, stage);
    switch (op) {
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    case D3DTOP_MODULATE: return a.empty() || b.empty() ? std::string() : "(" + a + " * " + b + ")";
    default: return std::string();
    }
}

// Looks at the four arguments whatever the operations are, so a texture in an argument that a
// select ignores still counts. The sampling code and the declarations both ask this method and
// therefore agree on which samplers exist.
bool D3dGlslFixedUsesTexture(const SD3dGlslFixedStage& stage) {
    const uint8_t args[] = {stage.colorArg1, stage.colorArg2, stage.alphaArg1, stage.alphaArg2};
    for (uint8_t arg : args) {
        if ((arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE)
            return true;
    }
    return false;
}

// The stages up to the first disabled colour stage.
uint32_t D3dGlslFixedStageCount(const SD3dGlslFixedPixel& stages) {
    uint32_t count = 0;
    // The bound is tested first, so eight enabled stages end the count at 8 without reading a
    // ninth entry.
    while (count < 8 && stages.stages[count].colorOp != D3DTOP_DISABLE)
        ++count;
    return count;
}

}  // namespace

// Refusals come before the first write to the stage, which then keeps its old contents. On success
// the text and the varyings are replaced, and the varyings tell the pixel writer which inputs it
// can read.
bool D3dGlslWriteFixedVertex(uint32_t fvf, const SD3dGlslOptions& options, SD3dGlslStage* stage) {
    // D3DFVF_TEX1 gives 1 here; 0x200 gives 2 and is refused below.
    const uint32_t texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Flags outside the permitted extras stay in this value. A normal beside D3DFVF_XYZ therefore
    // matches neither position format and is refused.
    const uint32_t position = fvf & ~D3D_GLSL_FIXED_FVF_EXTRA;
    const bool transformed = position == D3DFVF_XYZRHW;
    // The subset has no lighting.
    if ((!transformed && (position != D3DFVF_XYZ || options.lighting)) || texCount > 1)
        return false;
    stage->text.clear();
    stage->varyings = {D3dGlslVarying(D3DDECLUSAGE_COLOR, 0)};
    if (texCount)
        stage->varyings.push_back(D3dGlslVarying(D3DDECLUSAGE_TEXCOORD, 0));
    std::string& text = stage->text;
    D3dGlslWriteHeader(&text);
    // The three inputs keep their locations in every format: position at 0, diffuse at 1, texture
    // coordinate at 2.
    text += "layout(location = 0) in vec4 d3d_a0;\n"
            "layout(location = 1) in vec4 d3d_a1;\n"
            "layout(location = 2) in vec4 d3d_a2;\n";
    if (!transformed)
        text += "uniform mat4 d3d_transform;\n";
    D3dGlslWriteVertexOutputs(stage->varyings, &text);
    text += "void main() {\n";
    // The position is in pixels with y down, and its w is the reciprocal of the clip w. In a
    // viewport at 0 that is 640 wide, x = 160 gives 160 / 640 * 2 - 1 = -0.5. The tail gets the
    // result times d3d_w, which the perspective division takes out again while interpolation still
    // sees the depth. A w of 0 counts as 1 to avoid the division.
    if (transformed)
        text += "    float d3d_w = d3d_a0.w != 0.0 ? 1.0 / d3d_a0.w : 1.0;\n"
                "    vec2 d3d_ndc = vec2((d3d_a0.x - d3d_viewport.x) / d3d_viewport.z * 2.0 - 1.0,\n"
                "                        1.0 - (d3d_a0.y - d3d_viewport.y) / d3d_viewport.w * 2.0);\n";
    // Without a diffuse colour Direct3D's is white.
    text += fvf & D3DFVF_DIFFUSE ? "    d3d_color0 = d3d_a1;\n" : "    d3d_color0 = vec4(1.0);\n";
    if (texCount)
        text += "    d3d_texcoord0 = d3d_a2;\n";
    // Untransformed positions: the row vector (x, y, z, 1) times world x
    // view x projection, whose rows are the matrix's columns.
    D3dGlslWriteVertexTail(options,
                           transformed ? "vec4(d3d_ndc, d3d_a0.z, 1.0) * d3d_w"
                                       : "d3d_transform * vec4(d3d_a0.xyz, 1.0)",
                           &text);
    text += "}\n";
    return true;
}

bool D3dGlslWriteFixedPixel(const SD3dGlslFixedPixel& stages, const SD3dGlslOptions& options,
                            const std::vector<uint16_t>& vertexVaryings, SD3dGlslStage* stage) {
    uint32_t count = D3dGlslFixedStageCount(stages);
    // The stage statements are built before the output is touched, so a refused operation leaves
    // the caller's stage as it was.
    std::string body;
    for (uint32_t i = 0; i < count; ++i) {
        const SD3dGlslFixedStage& fixed = stages.stages[i];
        std::string color = D3dGlslFixedOp(fixed.colorOp, fixed.colorArg1, fixed.colorArg2, i);
        std::string alpha = fixed.alphaOp == D3DTOP_DISABLE
                                ? std::string("d3d_current")
                                : D3dGlslFixedOp(fixed.alphaOp, fixed.alphaArg1, fixed.alphaArg2, i);
        if (color.empty() || alpha.empty())
            return false;
        if (D3dGlslFixedUsesTexture(fixed)) {
            std::string sampler, coord = D3dGlslVaryingName(D3dGlslVarying(D3DDECLUSAGE_TEXCOORD, i));
            D3dGlslAppend(&sampler, "d3d_s%u", i);
            D3dGlslAppend(&body, "    vec4 d3d_tex%u = %s;\n", i,
                          D3dGlslSample(options.pixelSamplers[i], sampler, coord).c_str());
        }
        // One assignment sets colour and alpha together, so both expressions read the result of
        // the previous stage. With a disabled alpha operation the old alpha passes through.
        body += "    d3d_current = vec4((" + color + ").rgb, (" + alpha + ").a);\n";
    }
    stage->text.clear();
    stage->varyings.clear();
    stage->colorOutputs = 0x1;
    std::string& text = stage->text;
    D3dGlslWriteHeader(&text);
    D3dGlslWritePixelDecls(options, 1, true, vertexVaryings, &text);
    D3dGlslWritePixelInput(vertexVaryings, D3dGlslVarying(D3DDECLUSAGE_COLOR, 0), &text);
    // Inputs and samplers are globals and must stand before main, hence this second pass over the
    // stages. Stage i samples with texture coordinate i and binding i.
    for (uint32_t i = 0; i < count; ++i) {
        if (!D3dGlslFixedUsesTexture(stages.stages[i]))
            continue;
        D3dGlslWritePixelInput(vertexVaryings, D3dGlslVarying(D3DDECLUSAGE_TEXCOORD, i), &text);
        D3dGlslAppend(&text, "layout(binding = %u) uniform %s d3d_s%u;\n", i,
                      D3dGlslSamplerType(options.pixelSamplers[i]), i);
    }
    // The running value starts as the diffuse colour, so with no enabled stage the diffuse colour
    // itself reaches the tail.
    text += "void main() {\n"
            "    vec4 d3d_diffuse = d3d_color0;\n"
            "    vec4 d3d_current = d3d_diffuse;\n";
    text += body;
    D3dGlslWritePixelTail(options, "d3d_current", true, &text);
    text += "}\n";
    return true;
}
