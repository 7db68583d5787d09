// The decal statements of a map description and chunk "dcal":
//
//   decal <id> <flags> <x> <y> <z> <half x> <half y> <half z> [<rx> <ry> <rz>]
//   decalset material <file> [<texture file> | -]...   (- stores no name; a whole
//          number names an archive file by its file-id path)
//          | constant <token> <v0> <v1> <v2> <v3>
//          | uv <set 0 or 1> <scale u> <scale v> <offset u> <offset v>
//          | anim <tx> <ty> <x min> <x max> <y min> <y max> <speed x> <speed y> <rotation>
//          | bias <surface bias> | props <prop id>... | projection <0 to 255>
//          | surface <token>                          (of the decal above)
//
// Ids and flags are stored as written: map decals carry bit 63 (static), a
// description may leave it out to make a decal the module refuses.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Engine/Map/Decal/DecalFormat.h"

#include <cstring>

using NPackFile::CRecordHeap;
using NPackFile::TPackPtr;

namespace {

// Returns false on every call, so a parser can set the reason and refuse the line in a single
// return statement.
bool MpkDecalFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

// Reads into a local decal and appends it only once the whole line is accepted, so a refused line
// adds nothing to the description. Fields the line does not give keep the defaults of
// SMapPackDecal until a decalset changes them.
bool MpkDecal(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackDecal decal;
    if (!words.Token(&decal.id) || !words.Number(UINT32_MAX, &decal.flags) || !words.Vec(&decal.position) ||
        !words.Vec(&decal.extents))
        return MpkDecalFail(reason, "a decal is an id, flags, a position and half extents");
    // The rotation is optional but not partial: any word after the extents means three angles and
    // then the end of the line. "1 1 1 0 0" stops at the missing third angle, and "1 1 1 0 0 0 7"
    // at the word left over.
    if (words.More() && (!words.Vec(&decal.rotation) || !words.AtEnd()))
        return MpkDecalFail(reason, "a decal's rotation is three angles");
    desc->decals.push_back(decal);
    return true;
}

// Files are archive paths, or whole numbers for archive files by their
// file-id paths.
bool MpkDecalMaterial(CMpkWords& words, SMapPackDecal* decal) {
    if (!MapPackModelFileWord(words, &decal->material))
        return false;
    std::string texture;
    while (words.More()) {
        if (!MapPackModelFileWord(words, &texture))
            return false;
        // "-" still takes a place in the list, as an empty name, so later textures keep their
        // index: "a.dds - b.dds" gives three entries with b.dds at index 2.
        decal->textures.push_back(texture == "-" ? std::string() : texture);
    }
    return true;
}

bool MpkDecalConstant(CMpkWords& words, SMapPackDecal* decal) {
    uint32_t token = 0;
    Vec4 value;
    if (!words.Number(UINT32_MAX, &token) || !words.Float(&value.x) || !words.Float(&value.y) ||
        !words.Float(&value.z) || !words.Float(&value.w) || !words.AtEnd())
        return false;
    // Token and value are appended together, and only after the whole line has been read. The two
    // lists therefore stay equally long, and index i in one belongs to index i in the other.
    decal->constantTokens.push_back(token);
    decal->constantValues.push_back(value);
    return true;
}

bool MpkDecalProps(CMpkWords& words, SMapPackDecal* decal) {
    uint64_t id = 0;
    while (words.More()) {
        if (!words.Token(&id))
            return false;
        decal->propIds.push_back(id);
    }
    // A props line that leaves the decal without a single id is refused.
    return !decal->propIds.empty();
}

bool MpkDecalField(const std::string& field, CMpkWords& words, SMapPackDecal* decal) {
    uint32_t set = 0;
    if (field == "material")
        return MpkDecalMaterial(words, decal);
    if (field == "constant")
        return MpkDecalConstant(words, decal);
    // Number runs first and limits set to 0 or 1, which keeps the index inside uv[2]; the order of
    // the && operands matters. The four floats are scale u, scale v, offset u, offset v.
    if (field == "uv")
        return words.Number(1, &set) && words.Floats(decal->uv[set], 4) && words.AtEnd();
    if (field == "anim")
        return words.Floats(decal->anim, 9) && words.AtEnd();
    if (field == "bias")
        return words.Float(&decal->surfaceBias) && words.AtEnd();
    if (field == "props")
        return MpkDecalProps(words, decal);
    // The limit matches the single byte the record has for this field, so the uint8_t cast in
    // MpkDecalStore loses nothing.
    if (field == "projection")
        return words.Number(0xFF, &decal->projection) && words.AtEnd();
    if (field == "surface")
        return words.Token(&decal->surfaceId) && words.AtEnd();
    // An unknown field ends up here and gets the same message as a known field with bad values.
    return false;
}

bool MpkDecalSet(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    // The check has to come before back(), which is undefined on an empty vector. Fields are
    // written straight into the last decal, so a refused line can leave earlier values behind:
    // "props 7 x" has already added 7.
    if (desc->decals.empty())
        return MpkDecalFail(reason, "decalset follows its decal");
    std::string field;
    if (!words.Word(&field) || !MpkDecalField(field, words, &desc->decals.back()))
        return MpkDecalFail(reason, "decalset is material, constant, uv, anim, bias, props, projection or surface "
                                    "with its values");
    return true;
}

// An empty name becomes a null pointer in the record, not a pointer to an empty string.
char16_t* MpkDecalName(CRecordHeap* heap, const std::string& name) {
    return name.empty() ? nullptr : MapPackWideDup(heap, name);
}

// Copies a vector into heap storage as raw bytes. T is the stored element and S the one in memory;
// they must have the same size and layout, as float[4] and Vec4 do with 16 bytes each, because the
// length is counted in T. The empty case skips memcpy, since data() may then be null.
template <class T, class S>
T* MpkDecalCopy(CRecordHeap* heap, const std::vector<S>& values) {
    T* stored = MpkNew<T>(heap, values.size());
    if (!values.empty())
        std::memcpy(stored, values.data(), values.size() * sizeof(T));
    return stored;
}

// Fills one file record from a parsed decal; names and lists go to the heap and the record points
// at them. The float fields are copied with memcpy, sized by the record's own field, as a packed
// field need not be aligned for a float.
void MpkDecalStore(const SMapPackDecal& decal, CRecordHeap* heap, PackMapDecal* record) {
    std::memcpy(record->position, &decal.position, sizeof(record->position));
    std::memcpy(record->extents, &decal.extents, sizeof(record->extents));
    std::memcpy(record->rotation, &decal.rotation, sizeof(record->rotation));
    std::memcpy(record->textureScaleUV0, &decal.uv[0][0], sizeof(record->textureScaleUV0));
    std::memcpy(record->textureOffsetUV0, &decal.uv[0][2], sizeof(record->textureOffsetUV0));
    std::memcpy(record->textureScaleUV1, &decal.uv[1][0], sizeof(record->textureScaleUV1));
    std::memcpy(record->textureOffsetUV1, &decal.uv[1][2], sizeof(record->textureOffsetUV1));
    record->materialFilename.Set(MpkDecalName(heap, decal.material));
    // One pointer per texture, null ones included, so the stored count and indices match the
    // statement.
    auto* textures = MpkNew<TPackPtr<char16_t>>(heap, decal.textures.size());
    for (size_t i = 0; i < decal.textures.size(); ++i)
        textures[i].Set(MpkDecalName(heap, decal.textures[i]));
    record->textureFilenames.Set(textures, uint32_t(decal.textures.size()));
    record->flags = decal.flags;
    // The nine anim floats are split by position: 0-1 translation, 2-3 scale range x, 4-5 scale
    // range y, 6-7 scale speed, 8 rotation. A change to the order in the statement has to be made
    // here too.
    std::memcpy(record->animTranslation, &decal.anim[0], sizeof(record->animTranslation));
    std::memcpy(record->animScaleRangeX, &decal.anim[2], sizeof(record->animScaleRangeX));
    std::memcpy(record->animScaleRangeY, &decal.anim[4], sizeof(record->animScaleRangeY));
    std::memcpy(record->animScaleSpeed, &decal.anim[6], sizeof(record->animScaleSpeed));
    std::memcpy(&record->animRotation, &decal.anim[8], sizeof(record->animRotation));
    record->surfaceBias = decal.surfaceBias;
    record->constantTokens.Set(MpkDecalCopy<uint32_t>(heap, decal.constantTokens),
                               uint32_t(decal.constantTokens.size()));
    record->constantValues.Set(MpkDecalCopy<float[4]>(heap, decal.constantValues),
                               uint32_t(decal.constantValues.size()));
    // No statement supplies geometry, so vertices and indices are stored with a count of 0.
    record->vertices.Set(MpkNew<PackMapDecalVertex>(heap, 0), 0);
    record->indices.Set(MpkNew<uint16_t>(heap, 0), 0);
    record->propIds.Set(MpkDecalCopy<uint64_t>(heap, decal.propIds), uint32_t(decal.propIds.size()));
    record->projection = uint8_t(decal.projection);
    record->surfaceId = decal.surfaceId;
    record->id = decal.id;
}

}  // namespace

bool MapPackDecalKnows(const std::string& keyword) {
    return keyword == "decal" || keyword == "decalset";
}

// Any keyword other than "decal" is handled as decalset, so callers need to ask MapPackDecalKnows
// first.
bool MapPackDecalParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    return keyword == "decal" ? MpkDecal(words, desc, reason) : MpkDecalSet(words, desc, reason);
}

bool MapPackHasDecals(const SMapPackDesc& desc) {
    return !desc.decals.empty();
}

// Builds the chunk's root with one record per decal, in the order of the description. Root,
// records, names and lists all come from the given heap, so the result is usable only as long as
// that heap's memory is.
void* MapPackBuildDecals(const SMapPackDesc& desc, CRecordHeap* heap) {
    auto* root = MpkNew<PackMapDecals>(heap, 1);
    auto* records = MpkNew<PackMapDecal>(heap, desc.decals.size());
    for (size_t i = 0; i < desc.decals.size(); ++i)
        MpkDecalStore(desc.decals[i], heap, &records[i]);
    root->decals.Set(records, uint32_t(desc.decals.size()));
    return root;
}
