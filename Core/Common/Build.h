#pragma once
// The client's build id, the shard table and the installed point converter.

#include <cstdint>

// The map's converter for points that only the map can place.
class CPointConverter;

uint32_t BuildGetId();

// Ids 0 to 127 name shards; 0 to 63 lie in territory 1, 64 to 127 in
// territory 3. Other ids answer false and territory 0.
bool ShardIsValid(uint32_t shardId);
unsigned ShardGetTerritory(uint32_t shardId);

// Set once, by the map collision module; null until then.
void PointConverterSet(CPointConverter* converter);
CPointConverter* PointConverterGet();
