/*
 * Maps a pass number to the compiled-in bytes of its material through a constant table, which the
 * lookup bounds-checks and then indexes, copying out just a pointer and a size.
 */
#include "Engine/PostProc/PostProcPacks.h"

#include "PostProcBuiltinPacks.h"

namespace {

// sizeof needs the real array here; a pointer would yield the pointer's own size.
#define POST_PACK_BYTES(array) GrMaterialPackBytes{array, uint32_t(sizeof(array))}

// Entries are positional: a row moved or inserted without the same change in the enum hands a pass
// another pass's material.
const GrMaterialPackBytes s_packs[POST_PACK_COUNT] = {
    POST_PACK_BYTES(POST_BUILTIN_PACK_ZOOM_BLEND),
    POST_PACK_BYTES(POST_BUILTIN_PACK_ZOOM_BLEND_TEXTURE_ALPHA),
    POST_PACK_BYTES(POST_BUILTIN_PACK_COPY_POINT),
    POST_PACK_BYTES(POST_BUILTIN_PACK_COPY_BILINEAR),
    {},  // depth blur
    {},  // depth edge blur
    POST_PACK_BYTES(POST_BUILTIN_PACK_LIGHT_SHAFT_MASK),
    POST_PACK_BYTES(POST_BUILTIN_PACK_LIGHT_SHAFTS),
    POST_PACK_BYTES(POST_BUILTIN_PACK_SELECTION_MASK),
    POST_PACK_BYTES(POST_BUILTIN_PACK_DOWN_SAMPLE),
    POST_PACK_BYTES(POST_BUILTIN_PACK_DOWN_SAMPLE_INTENSITY),
    POST_PACK_BYTES(POST_BUILTIN_PACK_BLUR_HORIZONTAL),
    POST_PACK_BYTES(POST_BUILTIN_PACK_BLUR_VERTICAL),
    {},  // combine
    POST_PACK_BYTES(POST_BUILTIN_PACK_CLEAR),
    {},  // anti-aliasing
    {},  // depth overlay
    {},  // ambient light
};

#undef POST_PACK_BYTES

}  // namespace

GrMaterialPackBytes PostProcGetPack(unsigned pack) {
    if (pack >= POST_PACK_COUNT)
        return {nullptr, 0};
    return s_packs[pack];
}
