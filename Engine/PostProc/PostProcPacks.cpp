#include "Engine/PostProc/PostProcPacks.h"

namespace {

const GrMaterialPackBytes s_packs[POST_PACK_COUNT] = {};

}  // namespace

GrMaterialPackBytes PostProcGetPack(unsigned pack) {
    if (pack >= POST_PACK_COUNT)
        return {nullptr, 0};
    return s_packs[pack];
}
