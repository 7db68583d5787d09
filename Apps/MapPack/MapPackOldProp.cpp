// Older versions of the placed-props chunk and the physics chunks of a map
// description, for the tests of their conversion steps:
//
//   propversion <version>                 "prp2" at that version (3 to 21)
//   proptoolglom <origin x y z> <clip scale x y z> <target guid>   (the tool above; versions below 12)
//   physics <version> <min x y z> <max x y z>   "phys" at that version (1 to 10)
//   physblock                             a block of "phys"
//   physobject <mesh> [game <flags> <surface>] [physics <mass> <friction>]   (of the block above)
//   physnavmesh <version> [<byte>...]     "pnvm" at that version (0 to 2), its navigation mesh bytes
//
// An older "prp2" is the current chunk's records converted by field name
// into the older layout (docs/map-chunks.md), with what only older layouts
// hold: below version 6 a prop's lod values are the stored 16-bit numbers,
// below version 12 a tool entry has its glom placement. "phys" is written
// from records of version 8 (objects with game and physics records) or,
// from version 9, of version 9 (objects with their scene files).

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Engine/Map/Format/MfOldProp.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackWriter.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

using NPackFile::CRecordHeap;
using NPackFile::PackTypeDef;

namespace {

// Gives a parser its reason and its false result in one return statement.
bool MpkOldFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

// Copies the three components by name, since the description and the stored records use different
// vector types.
PackPropFloat3 MpkOldFloat3(const Vec3& value) {
    return {value.x, value.y, value.z};
}

// The number is read into a local, so a bad statement leaves the description's version alone. The
// upper limit goes to Number and the lower one is tested here. The current version is accepted
// too, and MapPackOldPropWrite then writes no older chunk for it.
bool MpkPropVersion(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t version = 0;
    if (!words.Number(MapPropNs::PROP_CHUNK_VERSION, &version) || version < MAP_PROP_FIRST_LAYOUT || !words.AtEnd())
        return MpkOldFail(reason, "propversion is a version of prp2 from 3 to 21");
    desc->props.version = version;
    return true;
}

// Applies to the last tool read so far, so it has to come after its proptool, and a second one for
// the same tool overwrites the first. The version isn't tested here: MpkOldPropPatch uses the
// values only below version 12.
bool MpkPropToolGlom(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->props.tools.empty())
        return MpkOldFail(reason, "proptoolglom follows its proptool");
    SMapPackPropTool& tool = desc->props.tools.back();
    if (!words.Vec(&tool.glomOrigin) || !words.Vec(&tool.glomClipScale) || !words.Token(&tool.glomTargetId) ||
        !words.AtEnd())
        return MpkOldFail(reason, "proptoolglom is an origin, a clip scale and a target guid");
    return true;
}

// Version 0 means that no physics chunk was asked for, which is why the lower limit matters:
// physblock, physobject and the writer all test for it. A repeated statement replaces the version
// and the box but keeps the blocks read so far.
bool MpkPhysics(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackPhysics& physics = desc->physics;
    if (!words.Number(MAP_PHYSICS_VERSION_COUNT - 1, &physics.version) || physics.version < MAP_PHYSICS_FIRST_LAYOUT ||
        !words.Vec(&physics.boundsMin) || !words.Vec(&physics.boundsMax) || !words.AtEnd())
        return MpkOldFail(reason, "physics is a version from 1 to 10 and a box's two corners");
    return true;
}

bool MpkPhysicsObject(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackPhysics& physics = desc->physics;
    SMapPackPhysicsObject object;
    // The test for an empty block list has to come before the call of back() below, which needs at
    // least one block.
    if (!physics.version || physics.blocks.empty() || !words.Word(&object.mesh))
        return MpkOldFail(reason, "physobject is a mesh after its physblock");
    std::string part;
    // The two records are optional and may come in either order, as in "physics 5 0.4" ahead of
    // the game record. A repeated one overwrites the first. A keyword with bad values ends in the
    // last branch, just like an unknown word.
    while (words.Word(&part)) {
        if (part == "game" && words.Number(UINT32_MAX, &object.gameFlags) && words.Token(&object.gameSurface))
            object.game = true;
        else if (part == "physics" && words.Float(&object.mass) && words.Float(&object.friction))
            object.physics = true;
        else
            return MpkOldFail(reason, "physobject's records are game <flags> <surface> and physics <mass> <friction>");
    }
    // The object joins its block only once the whole statement was read, so a failed statement
    // adds nothing.
    physics.blocks.back().push_back(object);
    return true;
}

bool MpkPhysicsNavMesh(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackPhysics& physics = desc->physics;
    uint32_t version = 0;
    if (!words.Number(MAP_PHYSICS_NAV_MESH_VERSION_COUNT - 1, &version))
        return MpkOldFail(reason, "physnavmesh is a version from 0 to 2 and bytes");
    // Version 0 is valid here, so it can't stand for a missing statement as it does for "phys".
    // MapPackOldPropWrite tests for UINT32_MAX instead.
    physics.navMeshVersion = version;
    // A later statement replaces the bytes of an earlier one. With no bytes after the version, the
    // navigation mesh is empty, which is allowed.
    physics.navMesh.clear();
    while (words.More()) {
        uint8_t byte = 0;
        if (!words.Bytes(&byte, 1))
            return MpkOldFail(reason, "physnavmesh is a version from 0 to 2 and bytes");
        physics.navMesh.push_back(byte);
    }
    return true;
}

// The image of records of one layout converted by field name into another
// (empty when they cannot be).
bool MpkOldImage(const PackTypeDef* sourceDef, const void* source, const PackTypeDef* destDef,
                 TFArray<uint8_t>* image) {
    NPackFile::PackSerializeArgs args;
    args.sourceDef = sourceDef;
    args.sourceData = source;
    args.destDef = destDef;
    uint32_t pointerTable = 0;
    // A version without a layout has a null destDef, which fails here before the serializer is
    // called. PackSerialize wants a place for the pointer table, but its value isn't used.
    return destDef && NPackFile::PackSerialize(args, image, &pointerTable) && image->Count();
}

// The clamp comes before the cast because converting a float outside the range of uint16_t is
// undefined. The cast then drops the fraction: 12.9 gives 12, -3 gives 0 and 70000 gives 65535.
uint16_t MpkOldLod16(float lod) {
    return uint16_t(std::min(std::max(lod, 0.0f), 65535.0f));
}

// What only the older layouts hold, from the current records and the
// description's tool entries.
void MpkOldPropPatch(const SMapPackProps& props, const MapPropNs::PackMapProp& current, uint8_t* image) {
    // The three arrays every root below version 12 starts with.
    auto* old = reinterpret_cast<TPackMapPropV3<PackMapPropObjV5>*>(image);
    // The old and current arrays are read with the same index, which relies on the conversion
    // keeping the number and order of the records. From version 12 neither branch runs, so the
    // cast pointer isn't read for a root that starts differently.
    if (props.version < 6) {
        for (uint32_t i = 0; i < old->propArray.Count(); ++i) {
            old->propArray.Data()[i].lod1 = MpkOldLod16(current.propArray.Data()[i].lod1);
            old->propArray.Data()[i].lod2 = MpkOldLod16(current.propArray.Data()[i].lod2);
        }
        for (uint32_t i = 0; i < old->propAnimArray.Count(); ++i) {
            old->propAnimArray.Data()[i].base.lod1 = MpkOldLod16(current.propAnimArray.Data()[i].base.lod1);
            old->propAnimArray.Data()[i].base.lod2 = MpkOldLod16(current.propAnimArray.Data()[i].base.lod2);
        }
    }
    // The glom values aren't in the current records, so they come from the description. This needs
    // one stored tool for each entry of props.tools, in the same order.
    if (props.version < 12) {
        for (uint32_t i = 0; i < old->propToolArray.Count(); ++i) {
            PackMapPropObjToolV5& tool = old->propToolArray.Data()[i];
            tool.glomOrigin = MpkOldFloat3(props.tools[i].glomOrigin);
            tool.glomClipScale = MpkOldFloat3(props.tools[i].glomClipScale);
            tool.glomTargetId = props.tools[i].glomTargetId;
        }
    }
}

// Builds the current records, converts them, patches the result and writes it. The patch has to
// follow the conversion, since it fills fields of the old layout in the finished image, and it
// still needs the current records for the lod values.
bool MpkOldProps(const SMapPackDesc& desc, CRecordHeap* heap, IPackFile* file) {
    const auto* current = static_cast<const MapPropNs::PackMapProp*>(MapPackBuildProps(desc, heap));
    TFArray<uint8_t> image(MEM_ARENA_DEFAULT);
    const uint32_t version = desc.props.version;
    if (!current || !MpkOldImage(MapPropNs::g_packMapPropDef, current, MapPropRootDef(version), &image))
        return false;
    MpkOldPropPatch(desc.props, *current, image.Ptr());
    return file->WriteChunk(MapPropNs::PROP_CHUNK_FOURCC, version, MapPropRootDef(version), image.Ptr()) != 0;
}

// An empty text becomes a null pointer and not a pointer to an empty string.
char16_t* MpkOldText(CRecordHeap* heap, const std::string& text) {
    return text.empty() ? nullptr : MapPackWideDup(heap, text);
}

// The objects of version 8 or (scene files) 9 of a block.
template <class TObject>
bool MpkPhysicsObjects(const std::vector<SMapPackPhysicsObject>& objects, CRecordHeap* heap,
                       TPackMapPhysicsBlock<TObject>* block) {
    auto* records = MpkNew<TObject>(heap, objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        const SMapPackPhysicsObject& object = objects[i];
        records[i].mesh.Set(MpkOldText(heap, object.mesh));
        // The game and physics records are made the same way for both object types and stay null
        // when the statement didn't give them. Only the way they are stored differs below.
        auto* game = object.game ? MpkNew<SceneFileGameV6>(heap, 1) : nullptr;
        if (game) {
            game->flags = object.gameFlags;
            game->surface = object.gameSurface;
        }
        auto* physics = object.physics ? MpkNew<SceneFilePhysicsV7>(heap, 1) : nullptr;
        if (physics) {
            physics->mass = object.mass;
            physics->friction = object.friction;
        }
        // Version 8 objects point at the two records directly, while version 9 objects hold them
        // packed as the bytes of a scene file. The choice is made at compile time because each
        // branch uses fields of its own object type. A version 9 object with neither record gets
        // no scene file.
        if constexpr (std::is_same_v<TObject, PackMapPhysicsObjectV7>) {
            records[i].game.Set(game);
            records[i].physics.Set(physics);
        } else if (game || physics) {
            TFArray<uint8_t> bytes(MEM_ARENA_DEFAULT);
            if (!MapPhysicsSceneFileWrite(game, physics, &bytes))
                return false;
            // The byte array ends with this pass of the loop, while the object is read after the
            // loop, so the bytes are copied into the heap.
            const void* copy = heap->Dup(bytes.Ptr(), bytes.Count());
            if (!copy)
                return false;
            records[i].sceneFilePtr.Set(static_cast<const uint8_t*>(copy), bytes.Count());
        }
    }
    block->objectArray.Set(records, uint32_t(objects.size()));
    return true;
}

// The root and block templates are shared, and TObject alone decides between the layouts of
// version 8 and version 9. Null means that a block's scene file couldn't be made. No blocks at all
// gives an empty array.
template <class TObject>
const void* MpkPhysicsRecords(const SMapPackPhysics& physics, CRecordHeap* heap) {
    auto* root = MpkNew<TPackMapPhysicsV8<TObject>>(heap, 1);
    root->boundsMin = MpkOldFloat3(physics.boundsMin);
    root->boundsMax = MpkOldFloat3(physics.boundsMax);
    auto* blocks = MpkNew<TPackMapPhysicsBlock<TObject>>(heap, physics.blocks.size());
    for (size_t b = 0; b < physics.blocks.size(); ++b)
        if (!MpkPhysicsObjects(physics.blocks[b], heap, &blocks[b]))
            return nullptr;
    root->blockArray.Set(blocks, uint32_t(physics.blocks.size()));
    return root;
}

bool MpkOldPhysics(const SMapPackPhysics& physics, CRecordHeap* heap, IPackFile* file) {
    // Records are built in one of two layouts and then converted to the version asked for: version
    // 5 starts from version 8 records, version 10 from version 9 records. Versions 8 and 9 go
    // through the same conversion.
    const bool sceneFiles = physics.version >= 9;
    const void* records = sceneFiles ? MpkPhysicsRecords<PackMapPhysicsObjectV9>(physics, heap)
                                     : MpkPhysicsRecords<PackMapPhysicsObjectV7>(physics, heap);
    TFArray<uint8_t> image(MEM_ARENA_DEFAULT);
    const PackTypeDef* def = MapPhysicsRootDef(physics.version);
    // The source layout, 9 or 8, has to describe the record type chosen above, because MpkOldImage
    // gets an untyped pointer. The records are tested first, as they are null when a block failed.
    return records && MpkOldImage(MapPhysicsRootDef(sceneFiles ? 9 : 8), records, def, &image) &&
           file->WriteChunk(MAP_PHYSICS_FOURCC, physics.version, def, image.Ptr());
}

// The bytes go into a version 2 record first, whichever version was asked for, and the conversion
// then produces the older layout.
bool MpkOldNavMesh(const SMapPackPhysics& physics, CRecordHeap* heap, IPackFile* file) {
    auto* root = MpkNew<PackMapPhysicsNavMeshV2>(heap, 1);
    auto* bytes = MpkNew<uint8_t>(heap, physics.navMesh.size());
    // The data pointer of an empty vector may be null, and memcpy mustn't be given a null pointer
    // even for zero bytes.
    if (!physics.navMesh.empty())
        std::memcpy(bytes, physics.navMesh.data(), physics.navMesh.size());
    root->head.navMesh.Set(bytes, uint32_t(physics.navMesh.size()));
    TFArray<uint8_t> image(MEM_ARENA_DEFAULT);
    const PackTypeDef* def = MapPhysicsNavMeshRootDef(physics.navMeshVersion);
    // The source layout is the one of the highest version and has to match the record type made
    // above. If the version count grows, that type has to change with it.
    return MpkOldImage(MapPhysicsNavMeshRootDef(MAP_PHYSICS_NAV_MESH_VERSION_COUNT - 1), root, def, &image) &&
           file->WriteChunk(MAP_PHYSICS_NAV_MESH_FOURCC, physics.navMeshVersion, def, image.Ptr());
}

}  // namespace

// MapPackOldPropParse treats a keyword it doesn't compare as physblock, so a keyword added here
// needs its own branch there.
bool MapPackOldPropKnows(const std::string& keyword) {
    return keyword == "propversion" || keyword == "proptoolglom" || keyword == "physics" || keyword == "physblock" ||
           keyword == "physobject" || keyword == "physnavmesh";
}

bool MapPackOldPropParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (keyword == "propversion")
        return MpkPropVersion(words, desc, reason);
    if (keyword == "proptoolglom")
        return MpkPropToolGlom(words, desc, reason);
    if (keyword == "physics")
        return MpkPhysics(words, desc, reason);
    if (keyword == "physobject")
        return MpkPhysicsObject(words, desc, reason);
    if (keyword == "physnavmesh")
        return MpkPhysicsNavMesh(words, desc, reason);
    // What remains is physblock. It needs an earlier physics statement, recognised by a version
    // other than 0.
    if (!desc->physics.version || !words.AtEnd())
        return MpkOldFail(reason, "physblock follows physics and has no words");
    // The new block starts empty and takes the physobject statements that follow, until the next
    // physblock.
    desc->physics.blocks.emplace_back();
    return true;
}

bool MapPackOldPropWrite(const SMapPackDesc& desc, IPackFile* file) {
    // One heap serves the three chunks and lives until the last of them is written.
    CRecordHeap heap(16u << 20);
    const SMapPackPhysics& physics = desc.physics;
    // This is also true when there is nothing to do: without props, or with props at the current
    // version, no older chunk is written here.
    const bool props = !MapPackHasProps(desc) || desc.props.version == MapPropNs::PROP_CHUNK_VERSION ||
                       MpkOldProps(desc, &heap, file);
    // The chunks are written in the order props, physics, navigation mesh, and the first failure
    // skips the rest. A chunk that no statement asked for counts as success: version 0 marks that
    // for physics and UINT32_MAX for the navigation mesh.
    return props && (!physics.version || MpkOldPhysics(physics, &heap, file)) &&
           (physics.navMeshVersion == UINT32_MAX || MpkOldNavMesh(physics, &heap, file));
}
