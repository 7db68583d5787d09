/*
 * Answers shard queries from a table built at compile time and shares one converter pointer
 * between threads. Both queries go through BuildGetShardRegion, where region 0 means no shard.
 */
#include "Core/Common/Build.h"

#include <array>
#include <atomic>

namespace {

constexpr uint32_t BUILD_ID = 14058;

// Region codes of shard ids 0 to 192 (0: no shard).
constexpr std::array<uint16_t, 193> s_buildShardRegions = [] {
    std::array<uint16_t, 193> regions{};
    for (size_t id = 0; id < regions.size(); ++id)
        regions[id] = id < 64 ? 1 : id < 128 ? 2 : 0;
    return regions;
}();

// Read from other threads; set once.
std::atomic<CPointConverter*> s_pointConverter{nullptr};

uint16_t BuildGetShardRegion(uint32_t shardId) {
    // The table ends at id 192, so 193 and above answer 0 without being read.
    return shardId < s_buildShardRegions.size() ? s_buildShardRegions[shardId] : 0;
}

}  // namespace

uint32_t BuildGetId() {
    return BUILD_ID;
}

bool ShardIsValid(uint32_t shardId) {
    return BuildGetShardRegion(shardId) != 0;
}

// Region and territory numbers differ: id 64 has region 2, hence territory 3.
unsigned ShardGetTerritory(uint32_t shardId) {
    switch (BuildGetShardRegion(shardId)) {
        case 1:
            return 1;
        case 2:
            return 3;
        case 3:
            return 2;
        default:
            return 0;
    }
}

void PointConverterSet(CPointConverter* converter) {
    // Pairs with the acquire load: a thread that sees the pointer also sees writes made before
    // this store.
    s_pointConverter.store(converter, std::memory_order_release);
}

CPointConverter* PointConverterGet() {
    return s_pointConverter.load(std::memory_order_acquire);
}
