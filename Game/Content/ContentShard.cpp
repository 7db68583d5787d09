/*
 * Finds a shard definition by a linear scan of the thread's context, so every call costs up to one
 * step per definition of the type.
 */
#include "Game/Content/ContentShard.h"

#include "Game/Content/ContentContext.h"

namespace {

enum : uint32_t { CONTENT_TYPE_SHARD = 102 };

}  // namespace

const Content::IShardDef* ContentShardFindById(uint32_t id) {
    const Content::CContext* context = CnContextGet();
    if (!context)
        return nullptr;
    // GetNext advances this cursor; starting at 0 walks from the beginning.
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = context->GetNext(CONTENT_TYPE_SHARD, &cursor)) {
        const auto* shard = static_cast<const Content::IShardDef*>(def);
        if (uint32_t(shard->GetShardId()) == id)
            return shard;
    }
    return nullptr;
}
