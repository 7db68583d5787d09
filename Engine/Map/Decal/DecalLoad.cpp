// Reading chunk "dcal" into the module's decals.

#include "Engine/Map/Decal/DecalFormat.h"
#include "Engine/Map/Decal/DecalManager.h"

#include "Core/Platform/Common/Log.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <algorithm>

using NPackFile::TPackPtr;

namespace {

// Past this distance from the origin a decal's grid cell no longer fits 32
// bits; no map comes near it.
constexpr float MAP_DECAL_COORDINATE_LIMIT = 1.0e9f;

// A stored wide name whole (the checked lock found its terminator inside
// the chunk); empty for a null field.
std::u16string MapDecalReadName(const TPackPtr<char16_t>& field) {
    std::u16string name;
    // Taken as bytes because a name may start at an odd address, where reading through a char16_t
    // pointer would be undefined.
    const auto* text = reinterpret_cast<const uint8_t*>(field.Get());
    if (!text)
        return name;
    // The loop has no bound of its own and relies on the terminator that the checked lock has
    // found, so it must not be used on a chunk locked without that check.
    for (size_t i = 0;; ++i) {
        char16_t unit;
        std::memcpy(&unit, text + i * sizeof(unit), sizeof(unit));
        if (!unit)
            return name;
        name.push_back(unit);
    }
}

// Fields of the packed records are copied, never bound: they may lie at
// any address.
template <class T>
T MapDecalField(const void* field) {
    // T must be trivially copyable and the field at least as long as T: a Vec3 takes the 12 bytes
    // of a float[3].
    T value;
    std::memcpy(&value, field, sizeof(value));
    return value;
}

// The comparisons are strict and fail for NaN, so a limit of infinity accepts exactly the finite
// numbers.
bool MapDecalFinite(const Vec3& v, float limit) {
    return std::fabs(v.x) < limit && std::fabs(v.y) < limit && std::fabs(v.z) < limit;
}

// Whether the record can be placed: its id names a static decal and its box
// is made of usable numbers. An Error line says why not.
bool MapDecalRecordUsable(const PackMapDecal& record, uint32_t index) {
    // A local copy, since the packed id sits at offset 173 and need not be aligned.
    const uint64_t id = record.id;
    const DecalId decalId = DecalIdFromU64(id);
    // Both tests are on the converted id: it must be valid and its type must be static, because
    // MapDecalReadDef gives every loaded decal that type.
    if (decalId == DECAL_ID_INVALID || DecalIdGetType(decalId) != DECAL_TYPE_STATIC) {
        LogMsg(LOG_SEVERITY_ERROR, "Map decals: decal %u has the id 0x%llx, which names no static decal; it is left out",
               index, static_cast<unsigned long long>(id));
        return false;
    }
    // Extents and rotation need only be finite; the position has the tighter limit because the
    // grid cell is derived from it.
    const float infinite = std::numeric_limits<float>::infinity();
    if (!MapDecalFinite(MapDecalField<Vec3>(record.position), MAP_DECAL_COORDINATE_LIMIT) ||
        !MapDecalFinite(MapDecalField<Vec3>(record.extents), infinite) ||
        !MapDecalFinite(MapDecalField<Vec3>(record.rotation), infinite)) {
        LogMsg(LOG_SEVERITY_ERROR,
               "Map decals: decal %u (id 0x%llx) has a position, extent or rotation out of range; it is left out",
               index, static_cast<unsigned long long>(id));
        return false;
    }
    return true;
}

// Fills the names and shader constants by copying, so the material keeps no pointer into the
// chunk. The index serves the log line only.
void MapDecalReadMaterial(const PackMapDecal& record, uint32_t index, MapDecalMaterial* material) {
    material->materialFile = MapDecalReadName(record.materialFilename);
    const uint32_t textureCount = record.textureFilenames.Count();
    const TPackPtr<char16_t>* textures = record.textureFilenames.Data();
    // An empty texture name is still pushed, which keeps the later textures at their stored
    // positions.
    for (uint32_t i = 0; i < textureCount && textures; ++i)
        material->textureFiles.push_back(MapDecalReadName(textures[i]));
    uint32_t tokenCount = record.constantTokens.Count();
    uint32_t valueCount = record.constantValues.Count();
    const uint32_t* tokens = record.constantTokens.Data();
    const float(*values)[4] = record.constantValues.Data();
    // An array without data counts as empty whatever its stored count, so the loop below never
    // reads through null.
    tokenCount = tokens ? tokenCount : 0;
    valueCount = values ? valueCount : 0;
    if (tokenCount != valueCount)
        LogMsg(LOG_SEVERITY_ERROR, "Map decals: decal %u has %u constant tokens and %u values; it keeps %u", index,
               tokenCount, valueCount, std::min(tokenCount, valueCount));
    // Tokens and values are used in pairs, so the shorter list decides: 3 tokens and 2 values keep
    // the first 2 pairs and log an error.
    const uint32_t constants = std::min(tokenCount, valueCount);
    for (uint32_t i = 0; i < constants; ++i) {
        material->constantTokens.push_back(MapDecalField<uint32_t>(tokens + i));
        material->constantValues.push_back(MapDecalField<Vec4>(values + i));
    }
}

// Expects a record that MapDecalRecordUsable has accepted and a freshly made definition, as the
// texture, constant and prop lists are appended to and not cleared.
void MapDecalReadDef(const PackMapDecal& record, uint32_t index, MapDecalDef* def) {
    def->position = MapDecalField<Vec3>(record.position);
    def->extents = MapDecalField<Vec3>(record.extents);
    def->rotation = MapDecalField<Vec3>(record.rotation);
    MapDecalReadMaterial(record, index, &def->material);
    def->uv0 = {MapDecalField<Vec2>(record.textureScaleUV0), MapDecalField<Vec2>(record.textureOffsetUV0)};
    def->uv1 = {MapDecalField<Vec2>(record.textureScaleUV1), MapDecalField<Vec2>(record.textureOffsetUV1)};
    const uint32_t fileFlags = record.flags;
    // The animated bit is used twice: here as the switch of the texture animation, and below as
    // MAP_DECAL_FLAG_ANIMATED among the engine flags.
    def->animation.enabled = (fileFlags & MAP_DECAL_FILE_FLAG_ANIMATED) ? 1 : 0;
    def->animation.translation = MapDecalField<Vec2>(record.animTranslation);
    def->animation.scaleRangeX = MapDecalField<Vec2>(record.animScaleRangeX);
    def->animation.scaleRangeY = MapDecalField<Vec2>(record.animScaleRangeY);
    def->animation.scaleSpeed = MapDecalField<Vec2>(record.animScaleSpeed);
    def->animation.rotation = MapDecalField<float>(&record.animRotation);
    def->surfaceBias = MapDecalField<float>(&record.surfaceBias);
    // The record stores no life time; 0 keeps a map decal until it is removed.
    def->lifeTime = 0.0f;
    def->flags = MapDecalFlagsFromFile(fileFlags);
    def->projection = record.projection;
    def->type = DECAL_TYPE_STATIC;
    def->surfaceId = record.surfaceId;
    def->propIds.SetGrowSize(32);
    const uint32_t propCount = record.propIds.Count();
    const uint64_t* props = record.propIds.Data();
    for (uint32_t i = 0; i < propCount && props; ++i)
        def->propIds.Add(MapDecalField<uint64_t>(props + i));
}

}  // namespace

// Replaces whatever the module held with the chunk's decals. Every path answers true: a chunk that
// cannot be read leaves the map without decals but does not fail the module, and a bad record
// costs only itself.
bool CMapDecalManager::LoadDecals(IPackFile* packFile) {
    RemoveAllDecals();
    // Checked ahead of the lock so that a null file or another version ends quietly, while a
    // failed lock of the right version is logged.
    if (!packFile || packFile->GetChunkVersion(MAP_DECAL_FOURCC) != MAP_DECAL_VERSION)
        return true;
    // The records lie in the locked chunk, so everything a definition needs is copied out before
    // UnlockChunk below.
    const auto* chunk = static_cast<const PackMapDecals*>(
        PackFileLockChunkChecked(packFile, MAP_DECAL_FOURCC, MAP_DECAL_VERSION, g_packMapDecalsDef));
    if (!chunk) {
        LogMsg(LOG_SEVERITY_ERROR, "Map decals: chunk 'dcal' cannot be read; the map has no decals");
        return true;
    }
    const uint32_t count = chunk->decals.Count();
    const PackMapDecal* records = chunk->decals.Data();
    for (uint32_t i = 0; i < count && records; ++i) {
        // Binding the whole record is fine, as the packed struct has an alignment of 1; its wider
        // members are not bound.
        const PackMapDecal& record = records[i];
        if (!MapDecalRecordUsable(record, i))
            continue;
        // Made anew for each record, so no names, constants or prop ids carry over from the one
        // before.
        MapDecalDef def;
        MapDecalReadDef(record, i, &def);
        const uint64_t id = record.id;
        AddDecal(def, id);
        // The disabled bit also reaches the decal as DECAL_FLAG_HIDDEN. It is stored here as well,
        // 0 for disabled and 1 for enabled, so that ReapplyDecalStates can bring back the starting
        // state later.
        m_states.Set(id, (record.flags & MAP_DECAL_FILE_FLAG_DISABLED) ? 0 : 1);
    }
    packFile->UnlockChunk(MAP_DECAL_FOURCC);
    return true;
}
