// The obstacle statements of a map description and chunk "obs":
//
//   obsprism <token> <flags> <bottom z> <top z> <x> <y> <x> <y> [<x> <y>]...
//   obsset name <name...> | surface <token>       (of the obstacle above)
//
// A prism's bottom and top polygons have the same corners at the two
// heights (z is down: the top is the smaller z). Tokens are non-zero and
// unique; flag bit 0 makes an open wall.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Obstacle/ObData.h"

using NPackFile::CRecordHeap;

namespace {

// Returns false so that a parser can set the reason and fail in a single return statement.
bool MpkObsFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

// Scans the obstacles stored by earlier statements; the one being parsed is not among them yet, so
// it cannot clash with itself.
bool MpkObsTokenTaken(const SMapPackDesc& desc, uint32_t token) {
    for (const SMapPackObstacle& obstacle : desc.obstacles)
        if (obstacle.token == token)
            return true;
    return false;
}

// Fills a local obstacle and appends it after the last check, so a refused line leaves the
// description's list as it was.
bool MpkObsPrism(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackObstacle obstacle;
    float heights[2] = {};
    if (!words.Number(UINT32_MAX, &obstacle.token) || !words.Number(UINT32_MAX, &obstacle.flags) ||
        !words.Floats(heights, 2))
        return MpkObsFail(reason, "obsprism is a token, flags, a bottom and a top height and corners");
    if (!obstacle.token || MpkObsTokenTaken(*desc, obstacle.token))
        return MpkObsFail(reason, "an obstacle's token is non-zero and its own");
    while (words.More()) {
        float corner[2];
        if (!words.Floats(corner, 2))
            return MpkObsFail(reason, "obsprism's corners are two numbers each");
        // One x y pair feeds both polygons, which keeps their counts equal and their indices
        // matched. For "obsprism 1 0 0 -100 0 0 10 0" the bottom is (0, 0, 0), (10, 0, 0) and the
        // top (0, 0, -100), (10, 0, -100).
        obstacle.bottom.push_back({corner[0], corner[1], heights[0]});
        obstacle.top.push_back({corner[0], corner[1], heights[1]});
    }
    // Testing the bottom is enough, since both lists grow together. The minimum is two whatever
    // the flags say.
    if (obstacle.bottom.size() < 2)
        return MpkObsFail(reason, "obsprism has two corners at least");
    desc->obstacles.push_back(obstacle);
    return true;
}

// Edits the last obstacle in the list, so an obsset line must come before the next obsprism. A
// repeated name or surface replaces the earlier one.
bool MpkObsSet(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->obstacles.empty())
        return MpkObsFail(reason, "obsset follows its obstacle");
    SMapPackObstacle& obstacle = desc->obstacles.back();
    std::string field;
    words.Word(&field);
    if (field == "name") {
        // The name is the rest of the line and may hold spaces; an empty one falls through to the
        // failure shared with unknown fields and bad tokens.
        obstacle.name = words.Rest();
        if (!obstacle.name.empty())
            return true;
    } else if (field == "surface" && words.Token(&obstacle.surface) && words.AtEnd()) {
        return true;
    }
    return MpkObsFail(reason, "obsset is name with a name or surface with a token");
}

// Returns a pointer to float[3] elements, the form the record's vertex fields take. The single
// copy relies on Vec3 being three floats without padding.
float (*MpkObsCorners(const std::vector<Vec3>& corners, CRecordHeap* heap))[3] {
    auto* stored = MpkNew<float[3]>(heap, corners.size());
    MemCopy(stored, corners.data(), corners.size() * sizeof(Vec3));
    return stored;
}

}  // namespace

bool MapPackObstacleKnows(const std::string& keyword) {
    return keyword == "obsprism" || keyword == "obsset";
}

// Any keyword other than obsprism is handled as obsset, so ask MapPackObstacleKnows first.
bool MapPackObstacleParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    return keyword == "obsprism" ? MpkObsPrism(words, desc, reason) : MpkObsSet(words, desc, reason);
}

bool MapPackHasObstacles(const SMapPackDesc& desc) {
    return !desc.obstacles.empty();
}

// The root, the records and their corners are allocated in the heap, which must therefore outlive
// the use of the returned pointer.
void* MapPackBuildObstacles(const SMapPackDesc& desc, CRecordHeap* heap) {
    auto* root = MpkNew<PackMapObstacles>(heap, 1);
    auto* records = MpkNew<PackMapEditCollision>(heap, desc.obstacles.size());
    for (size_t i = 0; i < desc.obstacles.size(); ++i) {
        const SMapPackObstacle& obstacle = desc.obstacles[i];
        PackMapEditCollision& record = records[i];
        record.token = obstacle.token;
        record.flags = obstacle.flags;
        record.bottmVertices.Set(MpkObsCorners(obstacle.bottom, heap), uint32_t(obstacle.bottom.size()));
        record.topVertices.Set(MpkObsCorners(obstacle.top, heap), uint32_t(obstacle.top.size()));
        if (!obstacle.name.empty())
            record.name.Set(MapPackWideDup(heap, obstacle.name));
        record.surface = obstacle.surface;
    }
    root->obstacles.Set(records, uint32_t(desc.obstacles.size()));
    return root;
}
