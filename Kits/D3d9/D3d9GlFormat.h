#pragma once
// The one table between the kit's formats and OpenGL: internal format, pixel
// transfer format and type, the swizzle that makes sampling answer what the
// format answers in Direct3D 9, and what the GL form can be used for.
// Formats without an entry have no GL form.

#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9GlApi.h"

enum : uint32_t {
    D3D9GL_FORMAT_COLOUR_TARGET = 0x1,  // renderable colour
    D3D9GL_FORMAT_DEPTH = 0x2,
    D3D9GL_FORMAT_STENCIL = 0x4,
    D3D9GL_FORMAT_BLOCK = 0x8,          // 4 x 4 compressed blocks
    D3D9GL_FORMAT_SHADOW = 0x10,        // sampled with a depth comparison
    D3D9GL_FORMAT_NO_STORAGE = 0x20,    // a target that keeps nothing
};

struct SD3d9GlFormat {
    D3DFORMAT format;
    GLenum internalFormat;
    GLenum transferFormat;  // glTexSubImage / glReadPixels format
    GLenum transferType;    // and type, matching the kit's memory layout
    GLint swizzle[4];       // sources of red, green, blue and alpha
    uint32_t flags;         // D3D9GL_FORMAT_*
};

// The entry of a format; null when it has no GL form.
const SD3d9GlFormat* D3d9GlFindFormat(D3DFORMAT format);
// Every entry, for the format queries and the tests.
const SD3d9GlFormat* D3d9GlFormats(uint32_t* count);
// Whether the GL backend can serve the format with the usage for the
// resource type: the kit's answer, limited to formats with a GL form (and
// to uncompressed volumes).
bool D3d9GlCheckFormat(D3DRESOURCETYPE resourceType, uint32_t usage, D3DFORMAT format);
