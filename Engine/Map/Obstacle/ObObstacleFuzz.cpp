// Arbitrary bytes as a map pack file through the map's chunk filters and
// the obstacle context: chunk "obs" at any stored version imported, every
// obstacle meshed as it is and again with its wall flag turned over (added
// as a new obstacle, then removed), and the chunk copied by the build.
#include "Core/Platform/Common/Error.h"
#include "Engine/Map/MapFuzzPack.h"
#include "Engine/Map/Obstacle/Obstacle.h"
#include "Engine/Map/Prop/PrRemap.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// An assertion is a finding: its text goes to the log of the run and the
// abort makes the fuzzer keep the input.
void ObFuzzAssert(const char* expression, const char* file, unsigned line) {
    fprintf(stderr, "ObObstacleFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

// Every index of a mesh names one of its vertices, three to a triangle.
void ObFuzzMesh(const MapObstacle::IObstacle& obstacle) {
    TFArray<uint16_t> indices;
    TFArray<Vec3> vertices;
    if (!obstacle.BuildMesh(&indices, &vertices))
        return;
    if (indices.Count() % 3)
        abort();
    for (uint16_t index : indices) {
        if (index >= vertices.Count())
            abort();
    }
}

void ObFuzzExercise(MapObstacle::IObstacleContext* context) {
    std::vector<MapObstacle::IObstacle*> loaded;
    for (MapObstacle::IObstacle* obstacle = context->GetNextObstacle(nullptr); obstacle;
         obstacle = context->GetNextObstacle(obstacle))
        loaded.push_back(obstacle);
    for (MapObstacle::IObstacle* obstacle : loaded) {
        ObFuzzMesh(*obstacle);
        MapObstacleData data;
        obstacle->GetData(&data);
        data.token = 0;
        data.flags ^= MAP_OBSTACLE_FLAG_WALL;
        const uint32_t token = context->AddObstacle(data);
        if (MapObstacle::IObstacle* added = context->FindObstacle(token))
            ObFuzzMesh(*added);
        context->RemoveObstacle(token);
    }
    if (context->GetObstacleCount() != loaded.size())
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(ObFuzzAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    IPackFile* file = MapFuzzOpenClientPack(data, size);
    if (!file)
        return 0;
    if (IMapModule* module = ObstacleContextCreate(nullptr, nullptr, file)) {
        ObFuzzExercise(static_cast<MapObstacle::IObstacleContext*>(module));
        delete module;
    }
    IPackFile* target = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, MAP_PROJECT_MAP));
    MapBuildState state;
    ObstacleBuildCopy(&state, file, target);
    target->Release();
    file->Release();
    return 0;
}
