/*
 * Describes the stored collision chunk and the collision manifest to the pack file code as tables
 * of typed fields, and decodes the header that leads a mesh's tree code. A table lists its fields
 * in the order of the matching packed struct and ends in a terminator that carries the record's
 * stored size, so a change to a struct in the header needs the same change here. Array rows point
 * at the table of their element, which is how the top-level tables reach the nested records.
 */
#include "Engine/Map/Collide/CollideFormat.h"

#include "Services/Packfile/PackDef.h"

#include <cmath>
#include <cstring>

using namespace NPackFile;

// The elements that the older layouts share (Engine/Map/Format).

const PackTypeDef g_packMapCollideCollisionV14Def[] = {
    {PACK_TYPE_ARRAY, "indices", PackDefWord, 0},
    {PACK_TYPE_ARRAY, "vertices", PackDefFloat3, 0},
    {PACK_TYPE_ARRAY, "surfaces", PackDefWord, 0},
    {PACK_TYPE_ARRAY, "moppCodeData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideCollisionV14", nullptr, sizeof(PackMapCollideCollisionV14)},
};

const PackTypeDef g_packMapCollideBlockerV14Def[] = {
    {PACK_TYPE_ARRAY, "vertices", PackDefFloat3, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideBlockerV14", nullptr, sizeof(PackMapCollideBlockerV14)},
};

// The two sequence words are one token pair. The index arrays refer to the chunk's collisions and
// blockers by position.
const PackTypeDef g_packMapCollideAnimationV14Def[] = {
    {PACK_TYPE_DWORD2 | PACK_HINT_TOKEN, "sequence", nullptr, 0},
    {PACK_TYPE_ARRAY, "collisionIndices", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "blockerIndices", PackDefDword, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideAnimationV14", nullptr, sizeof(PackMapCollideAnimationV14)},
};

const PackTypeDef g_packMapCollideObstacleV14Def[] = {
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_DWORD, "geometryIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideObstacleV14", nullptr, sizeof(PackMapCollideObstacleV14)},
};

// The rows add up to the 48 stored bytes: 8 + 8 + 4 + 12 + 12 + 4.
const PackTypeDef g_packMapCollidePropV14Def[] = {
    {PACK_TYPE_QWORD, "propId", nullptr, 0},
    {PACK_TYPE_DWORD2 | PACK_HINT_TOKEN, "animSequence", nullptr, 0},
    {PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT3, "rotation", nullptr, 0},
    {PACK_TYPE_DWORD, "geometryIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollidePropV14", nullptr, sizeof(PackMapCollidePropV14)},
};

const PackTypeDef g_packMapCollideZoneV14Def[] = {
    {PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT3, "rotation", nullptr, 0},
    {PACK_TYPE_DWORD, "geometryIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideZoneV14", nullptr, sizeof(PackMapCollideZoneV14)},
};

namespace {

const PackTypeDef s_collideNavMeshDef[] = {
    {PACK_TYPE_ARRAY, "navMesh", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "graph", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "mediator", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideNavMeshV14", nullptr, sizeof(PackMapCollideNavMeshV14)},
};

// Stored without padding: 1 byte, an 8-byte array reference and 2 bytes make 11, so the fields
// after the first are not aligned.
const PackTypeDef s_collideGeometryDef[] = {
    {PACK_TYPE_BYTE, "quantizedExtents", nullptr, 0},
    {PACK_TYPE_ARRAY, "animations", PackDefDword, 0},
    {PACK_TYPE_WORD, "navMeshIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideGeometryV14", nullptr, sizeof(PackMapCollideGeometryV14)},
};

// Version 0 has no modelFileStr, so its size is written out: two 4-byte references and an 8-byte
// array make 16, where sizeof(CollideModelManifestFile) would give the 20 of version 1.
const PackTypeDef s_collideManifestFileV0Def[] = {
    {PACK_TYPE_FILEREF, "modelFile", nullptr, 0},
    {PACK_TYPE_FILEREF, "collisionFile", nullptr, 0},
    {PACK_TYPE_ARRAY, "scales", PackDefFloat, 0},
    {PACK_TYPE_TERMINATOR, "CollideModelManifestFile", nullptr, 16},
};

const PackTypeDef s_collideManifestFileV1Def[] = {
    {PACK_TYPE_WSTRING, "modelFileStr", nullptr, 0},
    {PACK_TYPE_FILEREF, "modelFile", nullptr, 0},
    {PACK_TYPE_FILEREF, "collisionFile", nullptr, 0},
    {PACK_TYPE_ARRAY, "scales", PackDefFloat, 0},
    {PACK_TYPE_TERMINATOR, "CollideModelManifestFile", nullptr, sizeof(CollideModelManifestFile)},
};

// Ordered by version, oldest first; the count in g_collideManifestFilter must follow the number of
// rows.
const PackFilterVersion s_collideManifestVersions[] = {
    {g_collideModelManifestV0Def, nullptr, 0},
    {g_collideModelManifestV1Def, nullptr, 0},
};

// Both comparisons are false for a NaN, so it is refused along with the infinities and the limits
// themselves.
bool CollideMoppOffsetFits(float value) {
    return value > -1e9f && value < 1e9f;
}

}  // namespace

// Two 12-byte corners and eight 8-byte array references make the 88 bytes of the root record.
// CGeometrySet::LoadGeometryFile hands this table over when it locks the chunk.
const PackTypeDef g_packMapCollideV14Def[] = {
    {PACK_TYPE_FLOAT3, "boundsMin", nullptr, 0},
    {PACK_TYPE_FLOAT3, "boundsMax", nullptr, 0},
    {PACK_TYPE_ARRAY, "collisions", g_packMapCollideCollisionV14Def, 0},
    {PACK_TYPE_ARRAY, "blockers", g_packMapCollideBlockerV14Def, 0},
    {PACK_TYPE_ARRAY, "navMeshes", s_collideNavMeshDef, 0},
    {PACK_TYPE_ARRAY, "animations", g_packMapCollideAnimationV14Def, 0},
    {PACK_TYPE_ARRAY, "geometries", s_collideGeometryDef, 0},
    {PACK_TYPE_ARRAY, "obsModels", g_packMapCollideObstacleV14Def, 0},
    {PACK_TYPE_ARRAY, "propModels", g_packMapCollidePropV14Def, 0},
    {PACK_TYPE_ARRAY, "zoneModels", g_packMapCollideZoneV14Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideV14", nullptr, sizeof(PackMapCollideV14)},
};

const PackTypeDef g_collideModelManifestV0Def[] = {
    {PACK_TYPE_ARRAY, "files", s_collideManifestFileV0Def, 0},
    {PACK_TYPE_TERMINATOR, "CollideModelManifest", nullptr, sizeof(CollideModelManifest)},
};

const PackTypeDef g_collideModelManifestV1Def[] = {
    {PACK_TYPE_ARRAY, "files", s_collideManifestFileV1Def, 0},
    {PACK_TYPE_TERMINATOR, "CollideModelManifest", nullptr, sizeof(CollideModelManifest)},
};

const PackFilter g_collideManifestFilter[1] = {
    {COLLIDE_MANIFEST_FOURCC, 2, s_collideManifestVersions},
};

// Decodes into a local and assigns it to the caller's header only after the last check. The bytes
// are copied out because their address need not be aligned for a float.
bool CollideMoppHeaderRead(const uint8_t* bytes, uint32_t count, CollideMoppHeader* header) {
    if (!bytes || count < COLLIDE_MOPP_HEADER_BYTES)
        return false;
    CollideMoppHeader read;
    std::memcpy(read.offset, bytes, sizeof(read.offset));
    std::memcpy(&read.byteCodeSize, bytes + sizeof(read.offset), sizeof(read.byteCodeSize));
    for (unsigned i = 0; i < 3; ++i) {
        if (!CollideMoppOffsetFits(read.offset[i]))
            return false;
    }
    // The sign must be tested before the cast below, which would turn a negative size into a huge
    // unsigned one.
    if (read.byteCodeSize < 0 || read.byteCodeSize >= COLLIDE_MOPP_CODE_MAX)
        return false;
    // The extra 1 is the build-type byte: a code size of 100 needs a count of exactly 121. The sum
    // is taken in 64 bits so that it cannot wrap.
    if (uint64_t(COLLIDE_MOPP_HEADER_BYTES) + uint64_t(read.byteCodeSize) + 1 != count)
        return false;
    *header = read;
    return true;
}
