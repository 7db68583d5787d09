/*
 * Both functions are stateless and read no map data or context.
 */
#include "Game/Marker/Cli/MkrCliLayout.h"

namespace MarkerClient {

Vec3 MkrCliContinentToMap(const Vec3& continentPosition) {
    return continentPosition;
}

int32_t MkrCliFloorAt(const Vec3&) {
    return 0;
}

}  // namespace MarkerClient
