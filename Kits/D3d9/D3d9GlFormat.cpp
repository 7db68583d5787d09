// The format table of the GL backend.

#include "Kits/D3d9/D3d9GlFormat.h"

namespace {

// Describes in one constant table how Direct3D 9 formats are stored, transferred and sampled in
// OpenGL, and answers lookups against it. The constants here are swizzle sources, listed in each
// row in the order red, green, blue, alpha. D3d9GlFindFormat scans the rows, D3d9GlFormats hands
// out the whole array, and D3d9GlCheckFormat uses the lookup as a filter before asking the kit.
// The table is never written after initialisation, so the functions can be called in any order and
// the pointers they return are not to be freed.
constexpr GLint kGlR = GL_RED;
constexpr GLint kGlG = GL_GREEN;
constexpr GLint kGlB = GL_BLUE;
constexpr GLint kGlA = GL_ALPHA;
// Used for the colour of D3DFMT_A8, whose single byte GL keeps in red: {0, 0, 0, red} makes a
// stored 255 sample as (0, 0, 0, 1).
constexpr GLint kGl0 = GL_ZERO;
// A constant, not a channel: a D3DFMT_G16R16F texel holding (0.5, 0.25) samples as (0.5, 0.25, 1,
// 1).
constexpr GLint kGl1 = GL_ONE;

// Channels a format lacks sample as 1, except the colour of an alpha-only
// format, which samples as 0.
const SD3d9GlFormat s_d3d9GlFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {kGlR, kGlG, kGlB, kGlA},
     D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_X8R8G8B8, GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {kGlR, kGlG, kGlB, kGl1},
     D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {kGlR, kGlG, kGlB, kGl1},
     D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_X1R5G5B5, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {kGlR, kGlG, kGlB, kGl1},
     D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV,
     {kGlR, kGlG, kGlB, kGlA}, D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {kGlR, kGlG, kGlB, kGlA},
     D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_A2B10G10R10, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV,
     {kGlR, kGlG, kGlB, kGlA}, D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_G16R16, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {kGlR, kGlG, kGl1, kGl1},
     D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_A16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {kGlR, kGlG, kGlB, kGlA},
     D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_G16R16F, GL_RG16F, GL_RG, GL_HALF_FLOAT, {kGlR, kGlG, kGl1, kGl1},
     D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_R16F, GL_R16F, GL_RED, GL_HALF_FLOAT, {kGlR, kGl1, kGl1, kGl1},
     D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_G32R32F, GL_RG32F, GL_RG, GL_FLOAT, {kGlR, kGlG, kGl1, kGl1},
     D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_R32F, GL_R32F, GL_RED, GL_FLOAT, {kGlR, kGl1, kGl1, kGl1},
     D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_A32B32G32R32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, {kGlR, kGlG, kGlB, kGlA},
     D3D9GL_FORMAT_COLOUR_TARGET},
    {D3DFMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {kGl0, kGl0, kGl0, kGlR}, 0},
    {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {kGlR, kGlR, kGlR, kGl1}, 0},
    {D3DFMT_A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {kGlR, kGlR, kGlR, kGlG}, 0},
    {D3DFMT_V8U8, GL_RG8_SNORM, GL_RG, GL_BYTE, {kGlR, kGlG, kGl1, kGl1}, 0},
    {D3DFMT_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {kGlR, kGlG, kGlB, kGlA},
     D3D9GL_FORMAT_BLOCK},
    {D3DFMT_DXT2, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {kGlR, kGlG, kGlB, kGlA},
     D3D9GL_FORMAT_BLOCK},
    {D3DFMT_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {kGlR, kGlG, kGlB, kGlA},
     D3D9GL_FORMAT_BLOCK},
    {D3DFMT_DXT4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {kGlR, kGlG, kGlB, kGlA},
     D3D9GL_FORMAT_BLOCK},
    {D3DFMT_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {kGlR, kGlG, kGlB, kGlA},
     D3D9GL_FORMAT_BLOCK},
    // The first block holds green and the second red; the GL form reads the
    // first as red.
    {D3DFMT_ATI2, GL_COMPRESSED_RG_RGTC2, 0, 0, {kGlG, kGlR, kGl1, kGl1}, D3D9GL_FORMAT_BLOCK},
    {D3DFMT_D24S8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
     {kGlR, kGlR, kGlR, kGlR}, D3D9GL_FORMAT_DEPTH | D3D9GL_FORMAT_STENCIL},
    {D3DFMT_D24X8, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
     {kGlR, kGlR, kGlR, kGlR}, D3D9GL_FORMAT_DEPTH | D3D9GL_FORMAT_SHADOW},
    {D3DFMT_D16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
     {kGlR, kGlR, kGlR, kGlR}, D3D9GL_FORMAT_DEPTH},
    {D3DFMT_INTZ, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
     {kGlR, kGlR, kGlR, kGlR}, D3D9GL_FORMAT_DEPTH | D3D9GL_FORMAT_STENCIL},
    {D3DFMT_NULL, 0, 0, 0, {kGlR, kGlG, kGlB, kGlA},
     D3D9GL_FORMAT_COLOUR_TARGET | D3D9GL_FORMAT_NO_STORAGE},
};

}  // namespace

// A linear search that returns the first match, so a second row for the same format would never be
// found. The pointer refers to the static table and stays valid for the whole run.
const SD3d9GlFormat* D3d9GlFindFormat(D3DFORMAT format) {
    for (const SD3d9GlFormat& entry : s_d3d9GlFormats) {
        // D3DFMT_NULL matches a row too: its GL enums are 0, but the result is not null, so
        // callers tell it apart by D3D9GL_FORMAT_NO_STORAGE.
        if (entry.format == format)
            return &entry;
    }
    return nullptr;
}

// Writes through count unconditionally, so it must not be null. The value comes from the array's
// size and follows when rows are added or removed.
const SD3d9GlFormat* D3d9GlFormats(uint32_t* count) {
    *count = uint32_t(sizeof(s_d3d9GlFormats) / sizeof(s_d3d9GlFormats[0]));
    return s_d3d9GlFormats;
}

// Can only narrow the kit's answer, never widen it. D3DFMT_DXT1 is refused here for a volume
// texture, while for a 2D texture the kit decides.
bool D3d9GlCheckFormat(D3DRESOURCETYPE resourceType, uint32_t usage, D3DFORMAT format) {
    // Null for a format without a row; the test below checks that first, so flags are read only
    // from an existing entry.
    const SD3d9GlFormat* entry = D3d9GlFindFormat(format);
    // GL has no block compression for 3D textures.
    if (!entry || (resourceType == D3DRTYPE_VOLUMETEXTURE && (entry->flags & D3D9GL_FORMAT_BLOCK)))
        return false;
    // Usage is judged here alone; the checks above look just at the format and the resource type.
    return D3dKitCheckFormat(resourceType, usage, format);
}
