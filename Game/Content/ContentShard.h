#pragma once
// The shard definition of a shard id.

#include "Game/Content/ContentInterfaces.h"

#include <cstdint>

// The first ShardDef (content type 102) whose ShardId is id, walking the
// calling thread's content context (common pool first, then map pool); null
// when none has it or the thread has no context. Keeps no index.
const Content::IShardDef* ContentShardFindById(uint32_t id);
