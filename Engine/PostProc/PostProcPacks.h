#pragma once
// The built-in materials of the post-process passes: one pack per pass,
// compiled into the program (docs/post-process-packs.md).

#include "Engine/Gr/GrMaterial.h"

enum : unsigned {
    POST_PACK_ZOOM_BLEND = 0,             // constant alpha
    POST_PACK_ZOOM_BLEND_TEXTURE_ALPHA,   // alpha times the texture's alpha
    POST_PACK_COPY_POINT,
    POST_PACK_COPY_BILINEAR,
    POST_PACK_DEPTH_BLUR,
    POST_PACK_DEPTH_EDGE_BLUR,
    POST_PACK_LIGHT_SHAFT_MASK,
    POST_PACK_LIGHT_SHAFTS,
    POST_PACK_SELECTION_MASK,
    POST_PACK_DOWN_SAMPLE,
    POST_PACK_DOWN_SAMPLE_INTENSITY,
    POST_PACK_BLUR_HORIZONTAL,
    POST_PACK_BLUR_VERTICAL,
    POST_PACK_COMBINE,
    POST_PACK_CLEAR,
    POST_PACK_ANTI_ALIAS,
    POST_PACK_DEPTH_OVERLAY,
    POST_PACK_AMBIENT_LIGHT,
    POST_PACK_COUNT,
};

// The pack's bytes (program data, never freed); {null, 0} past the packs
// and for a pack not built yet.
GrMaterialPackBytes PostProcGetPack(unsigned pack);
