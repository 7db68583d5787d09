#pragma once
// The world-map model's kinds of object, coordinate spaces and label types.
// Client context thread only.

#include <cstdint>

namespace WorldMapModel {

// The kinds of object (an object's GetModelType); the model context keeps
// one list per kind, in this order.
enum : uint32_t {
    WORLD_MAP_MODEL_TYPE_AGENT = 0,
    WORLD_MAP_MODEL_TYPE_RESERVED = 1,  // no object has it
    WORLD_MAP_MODEL_TYPE_INSTANCE_BOUNDARY = 2,
    WORLD_MAP_MODEL_TYPE_LABEL = 3,
    WORLD_MAP_MODEL_TYPE_MARKER = 4,
    WORLD_MAP_MODEL_TYPE_PARTY = 5,
    WORLD_MAP_MODEL_TYPE_PATH = 6,
    WORLD_MAP_MODEL_TYPE_PING = 7,
    WORLD_MAP_MODEL_TYPE_RES_SHRINE = 8,
    WORLD_MAP_MODEL_TYPE_RESOURCE_NODE = 9,
    WORLD_MAP_MODEL_TYPE_STROKE = 10,
    WORLD_MAP_MODEL_TYPES = 11,
};

// Where an object's position lies: continent units of the map layout's
// continent rectangles, or world units of the current map.
enum : uint32_t {
    WORLD_MAP_COORD_CONTINENT = 0,
    WORLD_MAP_COORD_MAP = 1,
    WORLD_MAP_COORD_COUNT = 2,
};

// CWorldMapModel's flags.
enum : uint32_t {
    WORLD_MAP_MODEL_FLAG_PINNED_TO_EDGE = 0x1,
    WORLD_MAP_MODEL_FLAG_ALL_FLOORS = 0x2,
};

// The entries of the map layout a label names.
enum : uint32_t {
    WORLD_MAP_LABEL_TYPE_CONTINENT_FLOOR = 0,
    WORLD_MAP_LABEL_TYPE_MAP = 1,
    WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST = 2,
    WORLD_MAP_LABEL_TYPE_REGION = 3,
    WORLD_MAP_LABEL_TYPE_SECTOR = 4,
    WORLD_MAP_LABEL_TYPES = 5,
};

// The zoom levels an object keeps an opacity for (0 closest, 3 farthest).
inline constexpr uint32_t WORLD_MAP_ZOOM_LEVELS = 4;

// A position not yet known (labels and shrines placed by their renderer,
// the last position of a character before its first floor decision).
inline constexpr float WORLD_MAP_UNSET_POSITION = 3.4028235e38f;

}  // namespace WorldMapModel
