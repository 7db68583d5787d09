// The collision statements of a map description: chunk "havk" (meshes from
// triangle lists or boxes, animations by token, geometries, and the
// obstacles, props and zones placed on the map), collision geometry files
// of one geometry each and the collision manifest beside the map.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"
#include "Apps/ToolFiles.h"

#include "Engine/Map/Collide/CollideWrite.h"
#include "Services/Packfile/PackFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {


// Widens one char at a time, so plain ASCII file and model names come through unchanged.
std::u16string MpkCollideWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Gives a statement reader its reason and its false result in one return.
bool MpkCollideFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

// Reads a surface and then points until three more numbers cannot be read; each run of three
// points is a triangle. "collidemesh 1 0 0 0 1 0 0" yields two points and is refused, since 2 is
// not a multiple of 3.
bool MpkCollideMesh(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    CollideMeshDesc mesh;
    uint32_t surface = 0;
    if (!words.Number(0xFFFF, &surface))
        return MpkCollideFail(reason, "a collision mesh is a surface and triangles of three points");
    PackCollideVec3 point;
    while (words.Floats(point.v, 3)) {
        // Indices are 16 bits wide. Checking before the push limits a mesh to 65,535 points, or
        // 21,845 triangles, with 65,534 as the highest index.
        if (mesh.vertices.size() >= 0xFFFF)
            return MpkCollideFail(reason, "a collision mesh has 65,535 points at most");
        // Points are not shared between triangles: each gets its own vertex, and its index is
        // simply its position in the list.
        mesh.indices.push_back(uint16_t(mesh.vertices.size()));
        mesh.vertices.push_back(point);
    }
    if (mesh.vertices.empty() || mesh.vertices.size() % 3)
        return MpkCollideFail(reason, "a collision mesh is a surface and triangles of three points");
    // One surface entry serves the whole mesh. The cast loses nothing because Number has already
    // refused values above 0xFFFF.
    mesh.surfaces = {uint16_t(surface)};
    desc->collide.meshes.push_back(mesh);
    return true;
}

// Adds a mesh to the same list as collidemesh, so boxes and triangle meshes share one numbering,
// in the order of their statements.
bool MpkCollideBox(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t surface = 0;
    float minimum[3], maximum[3];
    if (!words.Number(0xFFFF, &surface) || !words.Floats(minimum, 3) || !words.Floats(maximum, 3) || !words.AtEnd())
        return MpkCollideFail(reason, "a collision box is a surface, its minimum and its maximum");
    CollideMeshDesc mesh;
    CollideMeshAddBox(&mesh, minimum, maximum);
    mesh.surfaces = {uint16_t(surface)};
    desc->collide.meshes.push_back(mesh);
    return true;
}

// The token's two words come first and the rest of the line is a list of mesh numbers. A line with
// no mesh, or with a word that is not a number, is refused.
bool MpkCollideAnimation(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    CollideAnimationDesc animation;
    if (!words.Number(UINT32_MAX, &animation.sequence[0]) || !words.Number(UINT32_MAX, &animation.sequence[1]) ||
        !words.Numbers(UINT32_MAX, &animation.collisions))
        return MpkCollideFail(reason, "a collision animation is its token's two words and its meshes");
    desc->collide.animations.push_back(animation);
    return true;
}

// The extent must fit the record's single byte, so 256 is refused. It counts steps of 4, which
// makes 255 an extent of 1020. The remaining numbers name the geometry's animations.
bool MpkCollideGeometry(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t extent = 0;
    CollideGeometryDesc geometry;
    if (!words.Number(255, &extent) || !words.Numbers(UINT32_MAX, &geometry.animations))
        return MpkCollideFail(reason, "a collision geometry is its extent in steps of 4 and its animations");
    geometry.quantizedExtents = uint8_t(extent);
    desc->collide.geometries.push_back(geometry);
    return true;
}

// There is one pair of bounds per description; a later statement overwrites the earlier one.
bool MpkCollideBounds(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (!words.Floats(desc->collide.boundsMin, 3) || !words.Floats(desc->collide.boundsMax, 3) || !words.AtEnd())
        return MpkCollideFail(reason, "collision bounds are a minimum and a maximum");
    return true;
}

// The record starts zeroed, so fields the statement does not supply are written as zero. The same
// holds for props and zones below.
bool MpkCollideObstacle(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    PackMapCollideObstacleV14 obstacle = {};
    if (!words.Floats(obstacle.position, 3) || !words.Number(UINT32_MAX, &obstacle.geometryIndex) || !words.AtEnd())
        return MpkCollideFail(reason, "an obstacle is a position and a geometry");
    desc->collide.obstacles.push_back(obstacle);
    return true;
}

// The id is read into a 32-bit local, the type Number fills, and then assigned to the record's
// propId.
bool MpkCollideProp(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    PackMapCollidePropV14 prop = {};
    uint32_t id = 0;
    if (!words.Number(UINT32_MAX, &id) || !words.Number(UINT32_MAX, &prop.animSequence[0]) ||
        !words.Number(UINT32_MAX, &prop.animSequence[1]) || !words.Float(&prop.scale) ||
        !words.Floats(prop.position, 3) || !words.Floats(prop.rotation, 3) ||
        !words.Number(UINT32_MAX, &prop.geometryIndex) || !words.AtEnd())
        return MpkCollideFail(reason, "a prop is an id, a token's two words, a scale, a position, a rotation and a geometry");
    prop.propId = id;
    desc->collide.props.push_back(prop);
    return true;
}

bool MpkCollideZone(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    PackMapCollideZoneV14 zone = {};
    if (!words.Float(&zone.scale) || !words.Floats(zone.position, 3) || !words.Floats(zone.rotation, 3) ||
        !words.Number(UINT32_MAX, &zone.geometryIndex) || !words.AtEnd())
        return MpkCollideFail(reason, "a zone is a scale, a position, a rotation and a geometry");
    desc->collide.zones.push_back(zone);
    return true;
}

// The geometry number is not compared with the list here but in MapPackCollideFiles, so a
// collidefile statement may come before the collidegeometry it names.
bool MpkCollideFile(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackCollideFile file;
    if (!words.Word(&file.name) || !words.Number(UINT32_MAX, &file.geometry) || !words.AtEnd())
        return MpkCollideFail(reason, "a collision file is a file name and a geometry");
    desc->collideFiles.push_back(file);
    return true;
}

// A second manifest statement changes the name and keeps the entries gathered so far.
bool MpkCollideManifest(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (!words.Word(&desc->manifest.name) || !words.AtEnd())
        return MpkCollideFail(reason, "a manifest is a file name");
    return true;
}

bool MpkCollideManifestEntry(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    std::string model, collision, modelString;
    // A manifest without a name counts as absent, here and in MapPackCollideFiles, so the manifest
    // statement has to come before its entries.
    if (desc->manifest.name.empty())
        return MpkCollideFail(reason, "a manifest entry follows its manifest");
    if (!words.Word(&model) || !words.Word(&collision))
        return MpkCollideFail(reason, "a manifest entry is a model file, a collision file and a model name");
    // The model name is optional: the result is ignored on purpose, and a missing third word
    // leaves the name empty. A fourth word is still refused by the AtEnd test.
    words.Word(&modelString);
    if (!words.AtEnd())
        return MpkCollideFail(reason, "a manifest entry is a model file, a collision file and a model name");
    // The entry takes the model name first, although the statement gives it last.
    desc->manifest.entries.push_back(
        {MpkCollideWide(modelString), MpkCollideWide(model), MpkCollideWide(collision), {1.0f}});
    return true;
}

// Chunk coordinates run from 0 to 127. The flags go into a list of their own outside
// desc->collide, so they do not make MapPackHasCollide true.
bool MpkTerrainFlags(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackTerrainFlags flags;
    if (!words.Number(127, &flags.chunk[0]) || !words.Number(127, &flags.chunk[1]) ||
        !words.Number(UINT32_MAX, &flags.flags) || !words.AtEnd())
        return MpkCollideFail(reason, "terrain flags are a chunk's x and y and its flags");
    desc->terrainFlags.push_back(flags);
    return true;
}

using FMpkCollideStatement = bool (*)(CMpkWords&, SMapPackDesc*, std::string*);

// Pairs a keyword with the function that reads the rest of its line; all the readers share one
// signature so that they fit this table.
struct MpkCollideKeyword {
    const char* word;
    FMpkCollideStatement read;
};

// Both MapPackCollideKnows and MapPackCollideParse search this table, so a new statement needs
// only a reader and an entry here, and the two cannot disagree.
constexpr MpkCollideKeyword kMpkCollideKeywords[] = {
    {"collidemesh", MpkCollideMesh},         {"collidebox", MpkCollideBox},
    {"collideanim", MpkCollideAnimation},    {"collidegeometry", MpkCollideGeometry},
    {"collidebounds", MpkCollideBounds},     {"obstacle", MpkCollideObstacle},
    {"prop", MpkCollideProp},                {"zone", MpkCollideZone},
    {"collidefile", MpkCollideFile},         {"manifest", MpkCollideManifest},
    {"manifestentry", MpkCollideManifestEntry}, {"terrainflags", MpkTerrainFlags},
};

// Consumes the caller's reference: the file is saved, then released, and must not be used
// afterwards. The returned vector is a separate copy of the bytes.
std::vector<uint8_t> MpkCollideSave(IPackFile* file) {
    TFArray<uint8_t> bytes;
    file->Save(&bytes);
    file->Release();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

bool MapPackCollideKnows(const std::string& keyword) {
    for (const MpkCollideKeyword& entry : kMpkCollideKeywords) {
        if (keyword == entry.word)
            return true;
    }
    return false;
}

// An unknown keyword gives false with the reason left untouched, so callers should have asked
// MapPackCollideKnows first.
bool MapPackCollideParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    for (const MpkCollideKeyword& entry : kMpkCollideKeywords) {
        if (keyword == entry.word)
            return entry.read(words, desc, reason);
    }
    return false;
}

// Animations and bounds alone do not call for a chunk, and neither do collidefile or manifest
// statements.
bool MapPackHasCollide(const SMapPackDesc& desc) {
    const CollideChunkDesc& c = desc.collide;
    return !c.meshes.empty() || !c.geometries.empty() || !c.obstacles.empty() || !c.props.empty() ||
           !c.zones.empty();
}

void* MapPackBuildCollide(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap) {
    return CollideBuildChunk(desc.collide, heap);
}

// Appends the collision files in statement order and then the manifest. It stops at the first
// failure, and files appended before that stay in the list.
bool MapPackCollideFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error) {
    for (const SMapPackCollideFile& entry : desc.collideFiles) {
        // Valid numbers are below the count. With no geometries even 0 is refused, as "names
        // geometry 0 of 0".
        if (entry.geometry >= desc.collide.geometries.size()) {
            *error = "collision file " + entry.name + " names geometry " + std::to_string(entry.geometry) +
                     " of " + std::to_string(desc.collide.geometries.size());
            return false;
        }
        // Works on a copy of the whole chunk. All meshes and animations stay, because the kept
        // geometry refers to its animations by number, and those to their meshes; removing some
        // would shift the numbers.
        CollideChunkDesc chunk = desc.collide;
        chunk.geometries = {desc.collide.geometries[entry.geometry]};
        // The placed records refer to geometries by their number in the full list, which no longer
        // holds now that the chosen geometry is the only one, at index 0.
        chunk.obstacles.clear();
        chunk.props.clear();
        chunk.zones.clear();
        IPackFile* file = PackFileCreateEmpty(PackFourcc('c', 'o', 'l', 'l'));
        if (!CollideWriteChunk(file, chunk)) {
            // MpkCollideSave releases the file on the normal path, so a failed write has to
            // release it here.
            file->Release();
            *error = "collision file " + entry.name + " did not fit in the writer's heap";
            return false;
        }
        files->push_back({entry.name, MpkCollideSave(file)});
    }
    // The manifest is optional, and without a name there can be no entries to lose.
    if (desc.manifest.name.empty())
        return true;
    IPackFile* file = PackFileCreateEmpty(PackFourcc('c', 'm', 'a', 'n'));
    if (!CollideWriteManifest(file, desc.manifest.entries)) {
        file->Release();
        *error = "manifest " + desc.manifest.name + " did not fit in the writer's heap";
        return false;
    }
    files->push_back({desc.manifest.name, MpkCollideSave(file)});
    return true;
}
