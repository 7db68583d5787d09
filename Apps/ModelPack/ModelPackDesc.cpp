// The description: one record a line, words separated by spaces; empty
// lines and text after '#' are skipped. Lines that add to a block (a mesh's
// vertices, a clip's keys, ...) add to the last block of that kind
// (docs/model-pack.md lists the records).

#include "Apps/ModelPack/ModelPack.h"
#include "Engine/ModelFileFormat/ModelFileHistory.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

using Words = std::vector<std::string>;

// The whole word has to be a number. Words such as "1.5x", "nan", "inf" or a value too large for a
// float are refused, and *value is then left as it was, so a caller's default survives a failed
// read.
bool ModelPackFloat(const std::string& text, float* value) {
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    // strtof stops at the terminator of an empty string, so *end alone would let an empty word
    // through as 0. The isfinite test catches overflow too, since strtof answers infinity there.
    if (text.empty() || *end || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

// Base 0 lets a word be decimal, hex or octal: "16", "0x10" and "020" all read as 16. *value is
// written on success alone.
bool ModelPackUnsigned(const std::string& text, uint32_t* value) {
    // strtoull accepts a minus sign and wraps the result into a huge positive number, so a
    // negative word has to be turned away before the call.
    if (text.empty() || text[0] == '-')
        return false;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    // The parse is done in 64 bits so that a number too large for 32 is seen here and not cut off:
    // 4294967296 is refused. A word too long even for 64 bits comes back as the largest value and
    // fails the same test.
    if (*end || parsed > UINT32_MAX)
        return false;
    *value = uint32_t(parsed);
    return true;
}

// A token from its name, or a number from 0x and up to 16 hex digits.
bool ModelPackTokenValue(const std::string& text, uint64_t* value) {
    // The prefix decides how the word is read, and there is no falling back: "0x12zz" is a fault,
    // not a token name. A bare "0x" has no digits and is taken as a name, as is a word with a
    // capital "0X".
    if (text.empty())
        return false;
    if (text.size() <= 2 || text.compare(0, 2, "0x") != 0) {
        *value = Token64FromStr(text.c_str());
        return true;
    }
    // 18 characters are the prefix and 16 digits, the most a 64-bit value holds. With the length
    // and the digits checked here, the strtoull below can neither overflow nor stop early.
    if (text.size() > 18 || text.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos)
        return false;
    *value = std::strtoull(text.c_str() + 2, nullptr, 16);
    return true;
}

template <class T>
bool ModelPackSmall(const std::string& text, uint32_t limit, T* value) {
    // The limit itself is allowed, so 255 passes a limit of 255. The cast to T does not check
    // anything, so a caller must pass a limit that T can hold.
    uint32_t parsed = 0;
    if (!ModelPackUnsigned(text, &parsed) || parsed > limit)
        return false;
    *value = T(parsed);
    return true;
}

// count floats from words[first] on.
bool ModelPackFloats(const Words& words, size_t first, size_t count, float* values) {
    // Testing the length first lets callers ask for words that may not be there, and a short line
    // becomes a plain failure. When a later word is bad, the values before it have already been
    // written.
    if (words.size() < first + count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!ModelPackFloat(words[first + i], &values[i]))
            return false;
    return true;
}

// Every word from first on as an unsigned number below limit.
template <class T>
bool ModelPackIndexList(const Words& words, size_t first, uint32_t limit, std::vector<T>* list) {
    // Numbers are appended as they are read, so those before a bad word stay in the list. A number
    // equal to limit is accepted: 65535 passes with 0xFFFF. With no words from first on, nothing
    // is added and the answer is true.
    for (size_t i = first; i < words.size(); ++i) {
        T value = 0;
        if (!ModelPackSmall(words[i], limit, &value))
            return false;
        list->push_back(value);
    }
    return true;
}

// A closed box: corner i has the upper x when bit 0 is set, y bit 1, z
// bit 2; two triangles a face, wound so that (a - b) x (a - c) points out.
SModelPackCollisionMesh ModelPackBoxMesh(const float size[3], const float centre[3]) {
    // Two rows of three corner numbers make one side. Check of the winding on 0, 2, 1: a - b is
    // along -y and a - c along -x, and their cross product points to -z, which is outwards for the
    // z low side. Swapping two numbers of a triangle turns it inside out.
    static const uint16_t kFaces[] = {
        0, 2, 1, 1, 2, 3,  // z low
        4, 5, 6, 5, 7, 6,  // z high
        0, 1, 4, 1, 5, 4,  // y low
        2, 6, 3, 3, 6, 7,  // y high
        0, 4, 2, 2, 4, 6,  // x low
        1, 3, 5, 3, 7, 5,  // x high
    };
    SModelPackCollisionMesh mesh;
    // The corner number is read as three bits, one for each axis. Corner 5 is 101 in binary: upper
    // x, lower y, upper z. With size 2, 2, 2 around the origin it lies at 1, -1, 1. The face table
    // depends on this numbering.
    for (unsigned corner = 0; corner < 8; ++corner) {
        std::array<float, 3> position{};
        for (unsigned axis = 0; axis < 3; ++axis)
            position[axis] = centre[axis] + ((corner >> axis) & 1 ? 0.5f : -0.5f) * size[axis];
        mesh.vertices.push_back(position);
    }
    // The indices count from this mesh's own first vertex, so they hold because the eight corners
    // are the first vertices put in it. The surface keeps its default.
    mesh.indices.assign(std::begin(kFaces), std::end(kFaces));
    return mesh;
}

// Constraint flags: "-", a number, or names joined by '+' ("angle+twist").
bool ModelPackConstraintFlags(const std::string& text, uint16_t* flags) {
    // A name's place in this list is its bit, so the order is part of the format: "angle" is 1,
    // "twist" 2, "distance" 4 and "reset-position" 128. "angle+distance" gives 5.
    static const char* const kNames[] = {"angle", "twist", "distance", "ellipse",
                                         "plane", "collide", "rotate-parent", "reset-position"};
    *flags = 0;
    // A number is tried before names. When the word is not a number, ModelPackSmall leaves *flags
    // alone, so the names below start from the zero set above.
    if (text == "-" || ModelPackSmall(text, 0xFFFF, flags))
        return true;
    std::istringstream names(text);
    for (std::string name; std::getline(names, name, '+');) {
        // An empty piece, as in "angle++twist", matches no name and is a fault like an unknown
        // one. Naming a flag twice does no harm, since the bits are joined with or.
        const auto* found = std::find(std::begin(kNames), std::end(kNames), name);
        if (found == std::end(kNames))
            return false;
        *flags = uint16_t(*flags | 1u << (found - std::begin(kNames)));
    }
    return true;
}

// A falloff type by name (linear, constant, sqrt, square, smooth) or number.
bool ModelPackFalloff(const std::string& text, uint8_t* type) {
    // The stored type is the place in this list, from 0 for "linear" to 4 for "smooth", so
    // reordering the names would change what existing descriptions mean.
    static const char* const kNames[] = {"linear", "constant", "sqrt", "square", "smooth"};
    const auto* found = std::find(std::begin(kNames), std::end(kNames), text);
    if (found != std::end(kNames)) {
        *type = uint8_t(found - std::begin(kNames));
        return true;
    }
    // Any number up to 255 is let through here, including those that have no name in the list.
    return ModelPackSmall(text, 255, type);
}

// The constraint option at words[at]: a one-value parameter, or a limit
// "NAME MIN MAX STRENGTH FALLOFF". Answers the words it took, 0 for a fault.
size_t ModelPackConstraintOption(const Words& words, size_t at, SModelPackConstraint* constraint) {
    // These tables pair a word with a pointer to the member it sets, so a new one-value option is
    // one more row. Words are compared whole, which keeps "twist-offset" here apart from the limit
    // "twist" below.
    const std::pair<const char*, float SModelPackConstraint::*> kValues[] = {
        {"twist-offset", &SModelPackConstraint::twistOffset}, {"anim-blend", &SModelPackConstraint::animBlend},
        {"drag", &SModelPackConstraint::drag},                 {"ellipse-ratio", &SModelPackConstraint::ellipseRatio},
        {"gravity", &SModelPackConstraint::gravity},
        {"collision-radius", &SModelPackConstraint::collisionRadius},
        {"wind", &SModelPackConstraint::wind},
    };
    const std::pair<const char*, SModelPackConstraintLimit SModelPackConstraint::*> kLimits[] = {
        {"angle", &SModelPackConstraint::angle},
        {"distance-inner", &SModelPackConstraint::distanceInner},
        {"distance-outer", &SModelPackConstraint::distanceOuter},
        {"twist", &SModelPackConstraint::twist},
    };
    // A match answers 2, the name and its value. A missing or malformed value answers 0, which the
    // caller reports as a fault.
    for (const auto& [name, field] : kValues)
        if (words[at] == name)
            return ModelPackFloats(words, at + 1, 1, &(constraint->*field)) ? 2 : 0;
    for (const auto& [name, field] : kLimits) {
        if (words[at] != name)
            continue;
        // The three floats take the words up to at + 3, and the falloff is the word at at + 4. The
        // size test must stand before that word is read; the || order sees to it.
        float values[3];
        uint8_t falloff = 0;
        if (!ModelPackFloats(words, at + 1, 3, values) || words.size() < at + 5 ||
            !ModelPackFalloff(words[at + 4], &falloff))
            return 0;
        // The limit is stored once all four parts have been read, so a bad falloff leaves the
        // constraint's field unchanged. The 5 answered is the name and its four words.
        constraint->*field = {values[0], values[1], values[2], falloff};
        return 5;
    }
    // An unknown name answers 0, the same as a bad value, and so cannot be passed over.
    return 0;
}

// "name value" options after the fixed words: each known name once.
class CModelPackOptions {
public:
    // Splits the words into pairs up front, with "additive" as the one name that takes no value.
    // "speed 2 additive lod far" from first on becomes (speed, 2), (additive, empty) and (lod,
    // far).
    CModelPackOptions(const Words& words, size_t first) {
        for (size_t i = first; i < words.size(); ++i) {
            const bool isFlag = words[i] == "additive";
            m_pairs.push_back({words[i], isFlag || i + 1 >= words.size() ? std::string() : words[i + 1]});
            // A last name with no value after it is still stored, with an empty value, so Find may
            // return it. m_ok remembers the fault, and AllTaken reports it.
            m_ok = m_ok && (isFlag || i + 1 < words.size());
            // Steps over the value as well as the name, so a value that looks like an option name
            // is not read as one.
            i += isFlag ? 0 : 1;
        }
    }
    // Looks without taking the pair, which suits "additive": AllTaken does not count that name as
    // left over.
    bool Has(const char* name) const {
        for (const auto& [key, value] : m_pairs)
            if (key == name)
                return true;
        return false;
    }
    // Takes the first pair of that name and gives a pointer to its value, or null when the option
    // is absent. The pointer leads into m_pairs, so it lasts as long as this object; the list does
    // not grow after the constructor.
    const std::string* Find(const char* name) {
        for (auto& pair : m_pairs)
            if (pair.first == name) {
                // Blanking the name marks the pair as used. In "id 1 id 2" one Find takes the
                // first pair, the second keeps its name, and AllTaken turns the line down as a
                // repeated option.
                pair.first.clear();  // taken
                return &pair.second;
            }
        return nullptr;
    }
    // Every option was taken and well formed.
    bool AllTaken() const {
        // Has meaning only after Find was called for each name the record knows, because whatever
        // still carries a name counts as unknown. That is why callers do their lookups first and
        // test this last.
        bool taken = m_ok;
        for (const auto& pair : m_pairs)
            taken = taken && (pair.first.empty() || pair.first == "additive");
        return taken;
    }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    bool m_ok = true;
};

// Reads one record at a time into the description. Line finds the keyword in kRecords, checks the
// word count and calls the method of that row; the methods answer null or a fault text, which is a
// string literal and needs no freeing. What a line adds to is found from the back of the
// description's lists, so the order of lines matters: a mesh has to come before its vertices, an
// animation before its keys.
class CModelPackParser {
public:
    // The description is borrowed and must outlive the parser.
    explicit CModelPackParser(SModelPackDesc* desc) : m_desc(desc) {}

    // Null when the line was read, else the fault.
    const char* Line(const Words& words);

private:
    // One row for a record. Both counts include the keyword, so a record with two arguments has
    // minWords 3. The methods index words below minWords without testing again, and must check for
    // themselves any word beyond it.
    struct SRecord {
        const char* keyword;
        size_t minWords, maxWords;  // maxWords 0: any
        const char* (CModelPackParser::*read)(const Words&);
    };
    static const SRecord kRecords[];

    const char* Skeleton(const Words& w) {
        m_desc->skeleton.name = w[1];
        return nullptr;
    }
    const char* SkeletonFile(const Words& w) {
        m_desc->skeletonFile = w[1];
        return nullptr;
    }
    // bone NAME PARENT|- px py pz [qx qy qz qw [sx sy sz]]
    const char* Bone(const Words& w) {
        SModelPackBone bone;
        bone.name = w[1];
        // The search covers bones already read, and this one is added further down. A parent
        // therefore has to stand on an earlier line, its index is lower than its child's, and a
        // bone cannot be its own parent. "-" keeps the default parent.
        if (w[2] != "-" && !BoneIndex(w[2], &bone.parent))
            return "unknown parent bone";
        // Just three lengths pass: 6 words with a position, 10 with an orientation as well, 13
        // with a scale too. Anything between, such as 8, is a broken group. Parts not given keep
        // the defaults of the rest transform.
        if (!ModelPackFloats(w, 3, 3, bone.rest.position) || (w.size() > 6 && w.size() != 10 && w.size() != 13) ||
            (w.size() > 6 && !ModelPackFloats(w, 6, 4, bone.rest.orientation)) ||
            (w.size() > 10 && !ModelPackFloats(w, 10, 3, bone.rest.scale)))
            return "bad transform";
        m_desc->skeleton.bones.push_back(bone);
        return nullptr;
    }
    // When two bones share a name, the first one is found. *index is not touched when there is
    // none.
    bool BoneIndex(const std::string& name, int32_t* index) const {
        const auto& bones = m_desc->skeleton.bones;
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i].name == name) {
                *index = int32_t(i);
                return true;
            }
        return false;
    }
    // mesh NAME [skinned|rigid|FVF] [material INDEX]
    const char* Mesh(const Words& w) {
        SModelPackMesh mesh;
        mesh.name = w[1];
        // Index of the first option word. In "mesh body material 3" there is no format word, so
        // options start at 2; in "mesh body rigid material 3" they start at 3. "skinned" leaves
        // the default vertex format in place.
        size_t next = 2;
        if (w.size() > 2 && w[2] != "material") {
            next = 3;
            if (w[2] == "rigid")
                mesh.fvf = MODEL_PACK_FVF_RIGID;
            else if (w[2] != "skinned" && !ModelPackUnsigned(w[2], &mesh.fvf))
                return "bad vertex format";
        }
        CModelPackOptions options(w, next);
        if (const std::string* material = options.Find("material")) {
            uint32_t index = 0;
            // The mesh keeps its material index as a signed number, so a value above INT32_MAX
            // would turn negative in the cast below.
            if (!ModelPackUnsigned(*material, &index) || index > INT32_MAX)
                return "bad material index";
            mesh.materialIndex = int32_t(index);
        }
        if (!options.AllTaken())
            return "unknown option";
        m_desc->meshes.push_back(mesh);
        return nullptr;
    }
    // The mesh that follow-up lines add to. The pointer leads into the meshes vector and may
    // dangle after another mesh is added, so it is fetched anew for each line and not kept.
    SModelPackMesh* LastMesh() { return m_desc->meshes.empty() ? nullptr : &m_desc->meshes.back(); }
    const char* Bind(const Words& w) {
        SModelPackMesh* mesh = LastMesh();
        if (!mesh)
            return "no mesh";
        // Names are added to those from earlier bind lines, so a long list can be spread over
        // several.
        mesh->boneBindings.insert(mesh->boneBindings.end(), w.begin() + 1, w.end());
        return nullptr;
    }
    // vertex px py pz nx ny nz u v [bone weight]...(up to four)
    const char* Vertex(const Words& w) {
        SModelPackMesh* mesh = LastMesh();
        if (!mesh)
            return "no mesh";
        SModelPackVertex vertex;
        if (!ModelPackFloats(w, 1, 3, vertex.position) || !ModelPackFloats(w, 4, 3, vertex.normal) ||
            !ModelPackFloats(w, 7, 2, vertex.uv))
            return "bad vertex";
        // Nine words are the keyword and the eight fixed numbers; the rest are pairs. 13 words
        // give (13 - 9) / 2 = 2 influences. The subtraction cannot wrap because the record's
        // minimum is 9.
        const size_t influences = (w.size() - 9) / 2;
        // An odd remainder means a bone without its weight.
        if ((w.size() - 9) % 2 || influences > 4)
            return "bad bone weights";
        // Influence i has its bone number at word 9 + 2i and its weight at 10 + 2i. Slots not
        // given keep the defaults of the vertex.
        for (size_t i = 0; i < influences; ++i)
            if (!ModelPackSmall(w[9 + 2 * i], 255, &vertex.bones[i]) ||
                !ModelPackFloat(w[10 + 2 * i], &vertex.weights[i]))
                return "bad bone weights";
        mesh->vertices.push_back(vertex);
        return nullptr;
    }
    const char* Tri(const Words& w) {
        SModelPackMesh* mesh = LastMesh();
        // Indices go on the end of the mesh's list, so a line may hold one triangle or many.
        return !mesh ? "no mesh" : ModelPackIndexList(w, 1, 0xFFFF, &mesh->indices) ? nullptr : "bad index";
    }
    const char* Lod(const Words& w) {
        SModelPackMesh* mesh = LastMesh();
        if (!mesh)
            return "no mesh";
        // Each line opens a new index list, unlike tri, which extends one. A bare "lod" is allowed
        // by the record's minimum of one word and makes an empty list.
        mesh->lods.emplace_back();
        return ModelPackIndexList(w, 1, 0xFFFF, &mesh->lods.back()) ? nullptr : "bad index";
    }
    const char* MaterialName(const Words& w) {
        SModelPackMesh* mesh = LastMesh();
        if (!mesh)
            return "no mesh";
        mesh->materialName = w[1];
        return nullptr;
    }
    const char* VisBone(const Words& w) {
        SModelPackMesh* mesh = LastMesh();
        if (!mesh)
            return "no mesh";
        mesh->visBone = w[1];
        return nullptr;
    }
    const char* Permutation(const Words& w) {
        // Starts with no materials; the material lines that follow fill it.
        m_desc->permutations.push_back({w[1], {}});
        return nullptr;
    }
    // material NAME FILE [id N] [sort N] [flags N] [coords N]; FILE a
    // whole number is an archive file id (the content sets' materials go
    // by id).
    const char* Material(const Words& w) {
        if (m_desc->permutations.empty())
            return "no permutation";
        SModelPackMaterial material;
        material.name = w[1];
        // One character that is not a digit makes the word a file name, with "-" for no file;
        // digits alone make it an id. So "120" is an id and "120.mat" a file. An id has to lie
        // between 1 and ARCHIVE_FILE_ID_MAX.
        if (w[2].find_first_not_of("0123456789") != std::string::npos)
            material.file = w[2] == "-" ? std::string() : w[2];
        else if (!ModelPackUnsigned(w[2], &material.fileId) || !material.fileId || material.fileId > ARCHIVE_FILE_ID_MAX)
            return "bad material file id";
        CModelPackOptions options(w, 3);
        // All four options are looked up before any is parsed, so that AllTaken at the end of the
        // test sees them as taken. An option left out gives null and its field keeps the default.
        const std::string* id = options.Find("id");
        const std::string* sort = options.Find("sort");
        const std::string* flags = options.Find("flags");
        const std::string* coords = options.Find("coords");
        if ((id && !ModelPackUnsigned(*id, &material.materialId)) ||
            (sort && !ModelPackUnsigned(*sort, &material.sortOrder)) ||
            (flags && !ModelPackUnsigned(*flags, &material.flags)) ||
            (coords && !ModelPackSmall(*coords, 255, &material.texCoordCount)) || !options.AllTaken())
            return "bad material option";
        m_desc->permutations.back().materials.push_back(material);
        return nullptr;
    }
    // texture FILE|ID|- [flags N] [name NAME] [blit NAME]; ID a whole
    // number is an archive file id, as for a material
    const char* Texture(const Words& w) {
        // Looks at the last permutation alone. Right after a new permutation line there is no
        // material yet, and a texture is refused instead of landing on the previous permutation's
        // material.
        if (m_desc->permutations.empty() || m_desc->permutations.back().materials.empty())
            return "no material";
        SModelPackTexture texture;
        // The same split as for a material: digits alone are an id that may not be 0, anything
        // else is a file, and "-" is none.
        if (w[1].find_first_not_of("0123456789") != std::string::npos)
            texture.file = w[1] == "-" ? std::string() : w[1];
        else if (!ModelPackUnsigned(w[1], &texture.fileId) || !texture.fileId || texture.fileId > ARCHIVE_FILE_ID_MAX)
            return "bad texture file id";
        CModelPackOptions options(w, 2);
        const std::string* flags = options.Find("flags");
        if (const std::string* name = options.Find("name"))
            texture.name = *name;
        if (const std::string* blit = options.Find("blit"))
            texture.blit = *blit;
        if ((flags && !ModelPackUnsigned(*flags, &texture.flags)) || !options.AllTaken())
            return "bad texture option";
        m_desc->permutations.back().materials.back().textures.push_back(texture);
        return nullptr;
    }
    // texture-uv ANIM_ID INPUT: the last texture's UV animation and input
    const char* TextureUV(const Words& w) {
        SModelPackMaterial* material = LastMaterial();
        if (!material || material->textures.empty())
            return "no texture";
        // A reference, not a copy: the two values go straight into the texture already stored.
        SModelPackTexture& texture = material->textures.back();
        if (!ModelPackUnsigned(w[1], &texture.uvAnimId) || !ModelPackSmall(w[2], 255, &texture.uvInputIndex))
            return "bad texture-uv";
        return nullptr;
    }
    // The material of the last permutation's last line, or null.
    SModelPackMaterial* LastMaterial() {
        // Does not fall back to an earlier permutation. Constants, texture transforms and
        // texture-uv lines given before the first material of a new permutation are therefore
        // faults.
        if (m_desc->permutations.empty() || m_desc->permutations.back().materials.empty())
            return nullptr;
        return &m_desc->permutations.back().materials.back();
    }
    // constant ID X Y Z W
    const char* MaterialConstant(const Words& w) {
        SModelPackMaterial* material = LastMaterial();
        SModelPackConstant constant;
        if (!material)
            return "no material";
        if (!ModelPackUnsigned(w[1], &constant.id) || !ModelPackFloats(w, 2, 4, constant.value))
            return "bad constant";
        material->constants.push_back(constant);
        return nullptr;
    }
    // tex-transform UV COLUMNS ROWS COUNT FLAGS FPS SCROLL(2) SCROLL-FREQ(2)
    //   SCALE(2) SCALE-FREQ(2) ROTATE(2)
    const char* MaterialTexTransform(const Words& w) {
        SModelPackMaterial* material = LastMaterial();
        if (!material)
            return "no material";
        SModelPackTexTransform t;
        // The float groups in the order of the words. The first is a single number at word 6 and
        // the other five are pairs.
        float* floats[] = {&t.fps, t.scroll, t.scrollFreq, t.scale, t.scaleFreq, t.rotate};
        bool ok = ModelPackSmall(w[1], 255, &t.uvIndex) && ModelPackSmall(w[2], 255, &t.columns) &&
                  ModelPackSmall(w[3], 255, &t.rows) && ModelPackSmall(w[4], 65535, &t.count) &&
                  ModelPackUnsigned(w[5], &t.flags) && ModelPackFloats(w, 6, 1, floats[0]);
        // Pair i starts at word 5 + 2i: scroll at 7 and 8, up to rotate at 15 and 16, which ends
        // the 17 words the record demands. Once ok is false the remaining pairs are not read.
        for (size_t i = 1; i < 6; ++i)
            ok = ok && ModelPackFloats(w, 5 + 2 * i, 2, floats[i]);
        if (!ok)
            return "bad texture transform";
        material->texTransforms.push_back(t);
        return nullptr;
    }
    // animation NAME DURATION [additive] [speed S] [lod FILE]
    const char* Animation(const Words& w) {
        SModelPackAnimation animation;
        animation.name = w[1];
        CModelPackOptions options(w, 3);
        animation.additive = options.Has("additive");
        const std::string* speed = options.Find("speed");
        if (const std::string* lod = options.Find("lod"))
            animation.lodFile = *lod;
        // A duration of 0 is allowed, a negative one is not. The test also covers speed, where a
        // negative value passes.
        if (!ModelPackFloat(w[2], &animation.duration) || animation.duration < 0 ||
            (speed && !ModelPackFloat(*speed, &animation.moveSpeed)) || !options.AllTaken())
            return "bad animation";
        m_desc->animations.push_back(animation);
        return nullptr;
    }
    SModelPackAnimation* LastAnimation() {
        return m_desc->animations.empty() ? nullptr : &m_desc->animations.back();
    }
    // Finds the bone's track in the last animation, or adds an empty one on first use, so a
    // description does not declare tracks. There must be an animation, since the pointer is used
    // untested; Key checks that first.
    SModelPackBoneTrack* Track(const std::string& bone) {
        SModelPackAnimation* animation = LastAnimation();
        for (SModelPackBoneTrack& track : animation->tracks)
            if (track.bone == bone)
                return &track;
        animation->tracks.push_back({bone, {}, {}, {}});
        return &animation->tracks.back();
    }
    // pos|rot|scale BONE TIME values
    template <int N>
    const char* Key(const Words& w, std::vector<TModelPackKey<N>> SModelPackBoneTrack::*keys) {
        // Has to come before the call of Track below, which does not test for an animation.
        if (!LastAnimation())
            return "no animation";
        TModelPackKey<N> key;
        // N is the number of values: 3 make a line of 6 words, 4 make one of 7, in step with the
        // counts in kRecords.
        if (w.size() != 3 + N || !ModelPackFloat(w[2], &key.time) || !ModelPackFloats(w, 3, N, key.value))
            return "bad key";
        std::vector<TModelPackKey<N>>& list = Track(w[1])->*keys;
        // Times must rise strictly within one list, so 0, 0.5, 0.5 fails on the third line.
        // Position, orientation and scale have separate lists, and lines for different bones or
        // kinds may be mixed freely.
        if (!list.empty() && key.time <= list.back().time)
            return "key times must increase";
        list.push_back(key);
        return nullptr;
    }
    const char* Pos(const Words& w) { return Key<3>(w, &SModelPackBoneTrack::position); }
    const char* Rot(const Words& w) { return Key<4>(w, &SModelPackBoneTrack::orientation); }
    const char* Scale(const Words& w) { return Key<3>(w, &SModelPackBoneTrack::scale); }
    // vector NAME KEY DIMENSION
    const char* Vector(const Words& w) {
        SModelPackAnimation* animation = LastAnimation();
        if (!animation)
            return "no animation";
        SModelPackVectorTrack track;
        track.name = w[1];
        uint32_t dimension = 0;
        // The dimension must be 1 to 16. It fixes how many numbers every later vkey line of this
        // track carries.
        if (!ModelPackUnsigned(w[2], &track.trackKey) || !ModelPackUnsigned(w[3], &dimension) || !dimension ||
            dimension > 16)
            return "bad vector track";
        track.dimension = int32_t(dimension);
        animation->vectorTracks.push_back(track);
        return nullptr;
    }
    // vkey TIME values (of the last vector track)
    const char* VectorKey(const Words& w) {
        SModelPackAnimation* animation = LastAnimation();
        if (!animation || animation->vectorTracks.empty())
            return "no vector track";
        SModelPackVectorTrack& track = animation->vectorTracks.back();
        SModelPackVectorKey key;
        // Sized from the track, so the word count below can be exact: a track of dimension 3 needs
        // 5 words, the keyword, the time and three values.
        key.values.resize(size_t(track.dimension));
        if (w.size() != 2 + key.values.size() || !ModelPackFloat(w[1], &key.time) ||
            !ModelPackFloats(w, 2, key.values.size(), key.values.data()))
            return "bad vector key";
        // Strictly rising times, as for bone keys, counted for this vector track alone.
        if (!track.keys.empty() && key.time <= track.keys.back().time)
            return "key times must increase";
        track.keys.push_back(key);
        return nullptr;
    }
    // morph NAME (of the last mesh)
    const char* MorphTarget(const Words& w) {
        SModelPackMesh* mesh = LastMesh();
        if (!mesh)
            return "no mesh";
        // The name's place in this list is the number by which the moves refer to it, so targets
        // keep the order of their lines.
        mesh->morphTargets.push_back(w[1]);
        return nullptr;
    }
    // morph-pos VERTEX X Y Z, morph-normal VERTEX X Y Z (of the last morph
    // target of the last mesh)
    const char* MorphMove(const Words& w, bool normal) {
        SModelPackMesh* mesh = LastMesh();
        if (!mesh || mesh->morphTargets.empty())
            return "no morph target";
        SModelPackMorphMove move;
        // The newest target's index. The test above makes sure the list is not empty, so the
        // subtraction cannot wrap. Moves of all targets share one list in the mesh and are told
        // apart by this number.
        move.target = uint32_t(mesh->morphTargets.size() - 1);
        move.normal = normal;
        if (!ModelPackSmall(w[1], 0xFFFF, &move.index) || !ModelPackFloats(w, 2, 3, move.vector))
            return "bad morph move";
        mesh->morphMoves.push_back(move);
        return nullptr;
    }
    const char* MorphPosition(const Words& w) { return MorphMove(w, false); }
    const char* MorphNormal(const Words& w) { return MorphMove(w, true); }
    // morph-weights (of the last animation)
    const char* MorphWeights(const Words&) {
        if (!LastAnimation())
            return "no animation";
        LastAnimation()->morphWeights = true;
        return nullptr;
    }
    // The index of the last animation's vector track of name, or false.
    bool VectorTrackIndex(const std::string& name, uint32_t* index) {
        const SModelPackAnimation* animation = LastAnimation();
        // Without an animation the loop does not run and the answer is false. Tracks are matched
        // in the order of their lines, the first of a name winning, and one declared further down
        // is not found yet.
        for (size_t i = 0; animation && i < animation->vectorTracks.size(); ++i) {
            if (animation->vectorTracks[i].name == name) {
                *index = uint32_t(i);
                return true;
            }
        }
        return false;
    }
    // vis BONE TIME... (of the last animation)
    const char* VisTrack(const Words& w) {
        SModelPackAnimation* animation = LastAnimation();
        if (!animation)
            return "no animation";
        // The words after the bone are all times. The record's minimum of 3 words means the
        // subtraction cannot wrap and there is at least one key.
        SModelPackVisTrack track{w[1], std::vector<float>(w.size() - 2)};
        if (!ModelPackFloats(w, 2, track.keys.size(), track.keys.data()))
            return "bad visibility key";
        // One line holds the whole track, so the order is checked within it and not against
        // earlier lines.
        for (size_t i = 1; i < track.keys.size(); ++i)
            if (track.keys[i] <= track.keys[i - 1])
                return "key times must increase";
        animation->visTracks.push_back(track);
        return nullptr;
    }
    // KEY CHANNEL VECTOR of the last animation into its list; KEY is a bone,
    // or with numbered a UV animation id.
    const char* KeyedTrack(const Words& w, std::vector<SModelPackEffectTrack> SModelPackAnimation::*list,
                           bool numbered, const char* bad) {
        // One reader serves four records; they differ in the list they fill, the fault text and
        // whether the first word is a number. That word is stored as the bone in either case, and
        // with numbered set it must also parse as the id.
        SModelPackEffectTrack track;
        track.bone = w[1];
        if (!LastAnimation())
            return "no animation";
        // The vector is given by name but stored as an index, so its vector line must stand
        // earlier in the same animation.
        if ((numbered && !ModelPackUnsigned(w[1], &track.uvAnimId)) || !ModelPackUnsigned(w[2], &track.channel) ||
            !VectorTrackIndex(w[3], &track.vectorTrack))
            return bad;
        (LastAnimation()->*list).push_back(track);
        return nullptr;
    }
    // cloud-track BONE CHANNEL VECTOR (of the last animation)
    const char* CloudTrack(const Words& w) {
        return KeyedTrack(w, &SModelPackAnimation::cloudTracks, false, "bad cloud track");
    }
    // light-track BONE CHANNEL VECTOR, wind-track BONE CHANNEL VECTOR,
    // uv-track ANIM_ID CHANNEL VECTOR (of the last animation)
    const char* LightTrack(const Words& w) {
        return KeyedTrack(w, &SModelPackAnimation::lightTracks, false, "bad light track");
    }
    const char* WindTrack(const Words& w) {
        return KeyedTrack(w, &SModelPackAnimation::windTracks, false, "bad wind track");
    }
    const char* UvTrack(const Words& w) {
        return KeyedTrack(w, &SModelPackAnimation::uvTracks, true, "bad uv track");
    }
    // const-track MATERIAL-ID CONSTANT VECTOR (of the last animation)
    const char* ConstantTrack(const Words& w) {
        // Uses the same type as the other tracks but is aimed by material id and constant, so it
        // leaves the bone at its default and does not go through KeyedTrack.
        SModelPackEffectTrack track;
        if (!LastAnimation())
            return "no animation";
        if (!ModelPackUnsigned(w[1], &track.materialId) || !ModelPackUnsigned(w[2], &track.constant) ||
            !VectorTrackIndex(w[3], &track.vectorTrack))
            return "bad constant track";
        LastAnimation()->constantTracks.push_back(track);
        return nullptr;
    }
    // event TIME NAME
    const char* Event(const Words& w) {
        SModelPackAnimation* animation = LastAnimation();
        SModelPackEvent event;
        event.name = w[2];
        if (!animation)
            return "no animation";
        if (!ModelPackFloat(w[1], &event.time))
            return "bad time";
        // No order is asked of events: they are kept as listed, and two may share a time.
        animation->events.push_back(event);
        return nullptr;
    }
    // property|animprop NAME flag [0|1] | NAME number VALUE | NAME token
    // NAME|0xHEX, then [time T] [file F]
    const char* Property(const Words& w, std::vector<SModelPackProperty>* list) {
        SModelPackProperty property;
        property.name = w[1];
        // Index of the first option word. It is 3 when the type has no value word and moves to 4
        // once one has been read.
        size_t next = 3;
        if (w[2] == "number") {
            property.type = MODEL_PACK_PROPERTY_NUMBER;
            // The record's minimum of 3 words does not promise a value, so its presence is tested
            // before it is read.
            if (w.size() < 4 || !ModelPackFloat(w[3], &property.value))
                return "bad property value";
            next = 4;
        } else if (w[2] == "token") {
            property.type = MODEL_PACK_PROPERTY_TOKEN;
            if (w.size() < 4 || !ModelPackTokenValue(w[3], &property.token))
                return "bad property value";
            next = 4;
        } else if (w[2] != "flag") {
            return "bad property type";
        } else {
            property.value = 1;
            // A flag counts as set unless told otherwise. "property p flag 0" stores 0, while in
            // "property p flag time 2" the next word is no 0 or 1, so the value stays 1 and "time"
            // is read as an option.
            if (w.size() > 3 && (w[3] == "0" || w[3] == "1")) {
                property.value = w[3] == "1" ? 1.0f : 0.0f;
                next = 4;
            }
        }
        CModelPackOptions options(w, next);
        const std::string* time = options.Find("time");
        if (const std::string* file = options.Find("file"))
            property.file = *file;
        if ((time && !ModelPackFloat(*time, &property.time)) || !options.AllTaken())
            return "bad property option";
        list->push_back(property);
        return nullptr;
    }
    // Model and animation properties share one reader and differ in the list they go to.
    const char* ModelProperty(const Words& w) { return Property(w, &m_desc->properties); }
    const char* AnimProperty(const Words& w) {
        SModelPackAnimation* animation = LastAnimation();
        return animation ? Property(w, &animation->properties) : "no animation";
    }
    // mask NAME DEFAULT
    const char* Mask(const Words& w) {
        SModelPackTrackMask mask;
        mask.name = w[1];
        if (!ModelPackFloat(w[2], &mask.defaultWeight))
            return "bad weight";
        m_desc->trackMasks.push_back(mask);
        return nullptr;
    }
    // NAME NUMBER added to the list of the last block.
    template <class TBlock, class TItem>
    static const char* NamedNumber(const Words& w, std::vector<TBlock>* blocks, std::vector<TItem> TBlock::*list,
                                   std::string TItem::*name, float TItem::*number, const char* noBlock) {
        // Shared by mask weights and import sequences. The member pointers say which list of the
        // block to extend and which fields of the item take the name and the number, so a new
        // record of this shape needs no parsing of its own.
        if (blocks->empty())
            return noBlock;
        TItem item;
        item.*name = w[1];
        if (!ModelPackFloat(w[2], &(item.*number)))
            return "bad number";
        (blocks->back().*list).push_back(item);
        return nullptr;
    }
    // weight BONE W (of the last mask)
    const char* Weight(const Words& w) {
        return NamedNumber(w, &m_desc->trackMasks, &SModelPackTrackMask::weights, &SModelPackTrackMaskWeight::bone,
                           &SModelPackTrackMaskWeight::weight, "no mask");
    }
    // mirror AXIS (x, y, z or none)
    const char* Mirror(const Words& w) {
        static const char* const kAxes[] = {"x", "y", "z", "none"};
        // The axis is stored by its place in the list: x 0, y 1, z 2 and none 3.
        for (uint8_t axis = 0; axis < 4; ++axis)
            if (w[1] == kAxes[axis]) {
                // Set for "none" as well, and it is what allows pair lines. A second mirror line
                // replaces the axis and keeps the pairs collected so far.
                m_desc->writeMirror = true;
                m_desc->mirror.axis = axis;
                return nullptr;
            }
        return "bad axis";
    }
    const char* Pair(const Words& w) {
        if (!m_desc->writeMirror)
            return "no mirror";
        m_desc->mirror.pairs.push_back({w[1], w[2]});
        return nullptr;
    }
    // compound NAME START LOOP END
    const char* Compound(const Words& w) {
        m_desc->compounds.push_back({w[1], w[2], w[3], w[4]});
        return nullptr;
    }
    const char* Import(const Words& w) {
        m_desc->imports.push_back({w[1], {}});
        return nullptr;
    }
    // sequence NAME DURATION (of the last import)
    const char* Sequence(const Words& w) {
        return NamedNumber(w, &m_desc->imports, &SModelPackImport::sequences, &SModelPackImportSequence::name,
                           &SModelPackImportSequence::duration, "no import");
    }
    // emitter BONE LIFETIME SPAWN-PERIOD
    const char* Emitter(const Words& w) {
        SModelPackEmitter emitter;
        emitter.bone = w[1];
        if (!ModelPackFloat(w[2], &emitter.lifetime[0]) || !ModelPackFloat(w[3], &emitter.spawnPeriod))
            return "bad emitter";
        // The description gives one lifetime, and it fills both entries of the emitter's pair.
        emitter.lifetime[1] = emitter.lifetime[0];
        m_desc->emitters.push_back(emitter);
        return nullptr;
    }
    // cloud BONE MATERIAL [emitters I...] [obstacles I...]
    const char* Cloud(const Words& w) {
        SModelPackCloud cloud;
        cloud.bone = w[1];
        if (!ModelPackUnsigned(w[2], &cloud.materialIndex))
            return "bad material index";
        size_t at = 3;
        // The list that numbers currently go to; null until one of the two words has been seen,
        // which makes a number ahead of them a fault.
        std::vector<uint32_t>* list = nullptr;
        for (; at < w.size(); ++at) {
            // "cloud b 0 emitters 0 1 obstacles 2" gives emitters 0 and 1 and obstacle 2. The
            // words may appear again later in the line to switch back, and one followed by no
            // numbers adds nothing.
            if (w[at] == "emitters" || w[at] == "obstacles") {
                list = w[at] == "emitters" ? &cloud.emitterIndices : &cloud.obstacleIndices;
                continue;
            }
            uint32_t index = 0;
            if (!list || !ModelPackUnsigned(w[at], &index))
                return "bad cloud index";
            list->push_back(index);
        }
        m_desc->clouds.push_back(cloud);
        return nullptr;
    }
    // obstacle BONE TYPE RADIUS
    const char* Obstacle(const Words& w) {
        SModelPackObstacle obstacle;
        obstacle.bone = w[1];
        if (!ModelPackSmall(w[2], 255, &obstacle.type) || !ModelPackFloat(w[3], &obstacle.radius))
            return "bad obstacle";
        m_desc->obstacles.push_back(obstacle);
        return nullptr;
    }
    // obstacle-flags FLAGS: the flags of the last obstacle
    const char* ObstacleFlags(const Words& w) {
        if (m_desc->obstacles.empty())
            return "no obstacle";
        // Replaces the flags of an obstacle already stored, so of several such lines the last one
        // counts.
        return ModelPackUnsigned(w[1], &m_desc->obstacles.back().flags) ? nullptr : "bad obstacle flags";
    }
    // light BONE R G B NEAR FAR INTENSITY
    const char* Light(const Words& w) {
        SModelPackLight light;
        light.bone = w[1];
        // Colour parts are whole numbers from 0 to 255 at words 2 to 4; the distances and the
        // intensity that follow are floats.
        for (int i = 0; i < 3; ++i)
            if (!ModelPackSmall(w[2 + i], 255, &light.color[i]))
                return "bad colour";
        if (!ModelPackFloat(w[5], &light.nearDistance) || !ModelPackFloat(w[6], &light.farDistance) ||
            !ModelPackFloat(w[7], &light.intensity))
            return "bad light";
        m_desc->lights.push_back(light);
        return nullptr;
    }
    // action-offset BONE X Y Z
    const char* ActionOffset(const Words& w) {
        SModelPackActionOffset entry;
        entry.bone = w[1];
        for (int i = 0; i < 3; ++i)
            if (!ModelPackFloat(w[2 + i], &entry.offset[i]))
                return "bad action offset";
        m_desc->actionOffsets.push_back(entry);
        return nullptr;
    }
    // sound-script FILE
    const char* SoundScript(const Words& w) {
        m_desc->soundScript = w[1];
        return nullptr;
    }
    // wind BONE NEAR FAR INTENSITY
    const char* Wind(const Words& w) {
        SModelPackWind wind;
        wind.bone = w[1];
        if (!ModelPackFloat(w[2], &wind.nearDistance) || !ModelPackFloat(w[3], &wind.farDistance) ||
            !ModelPackFloat(w[4], &wind.intensity))
            return "bad wind";
        m_desc->winds.push_back(wind);
        return nullptr;
    }
    // constraint|override-constraint BONE FLAGS [OPTION VALUE...]
    const char* Constraint(const Words& w, std::vector<SModelPackConstraint>* list) {
        SModelPackConstraint constraint;
        constraint.bone = w[1];
        if (!ModelPackConstraintFlags(w[2], &constraint.flags))
            return "bad constraint flags";
        // The step comes from the option itself, 2 or 5 words. A 0 ends the loop as a fault;
        // adding it would loop forever.
        for (size_t i = 3; i < w.size();) {
            const size_t used = ModelPackConstraintOption(w, i, &constraint);
            if (!used)
                return "bad constraint option";
            i += used;
        }
        list->push_back(constraint);
        // Remembers the list, not the constraint, because the elements may move when the vector
        // grows. It is set after the push, so a list remembered here has at least one constraint
        // and Link may call back() on it.
        m_lastConstraints = list;
        return nullptr;
    }
    const char* BaseConstraint(const Words& w) { return Constraint(w, &m_desc->constraints); }
    const char* OverrideConstraint(const Words& w) { return Constraint(w, &m_desc->constraintOverrides); }
    // link BONE ANGLE AZIMUTH MIN MAX (of the last constraint of either kind)
    const char* Link(const Words& w) {
        // Links follow whichever kind of constraint was read last: after an override-constraint
        // line they go to that one, even when plain constraints came before it.
        if (!m_lastConstraints)
            return "no constraint";
        SModelPackConstraintLink link;
        link.bone = w[1];
        if (!ModelPackFloat(w[2], &link.angle) || !ModelPackFloat(w[3], &link.azimuth) ||
            !ModelPackFloats(w, 4, 2, link.distance))
            return "bad link";
        m_lastConstraints->back().links.push_back(link);
        return nullptr;
    }
    // chunks NAME... (MODL GEOM SKEL ANIM PRPS)
    const char* Chunks(const Words& w) {
        static const char* const kChunks[] = {"MODL", "GEOM", "SKEL", "ANIM", "PRPS"};
        // Starts from nothing, so the line replaces the default set and any earlier chunks line. A
        // bare "chunks" leaves no bit set.
        m_desc->chunks = 0;
        for (size_t i = 1; i < w.size(); ++i) {
            uint32_t bit = 0;
            // The bit is the place in kChunks: MODL 1, GEOM 2, SKEL 4, ANIM 8, PRPS 16. "chunks
            // GEOM ANIM" gives 10.
            for (uint32_t c = 0; c < 5; ++c)
                bit |= w[i] == kChunks[c] ? 1u << c : 0u;
            if (!bit)
                return "unknown chunk";
            m_desc->chunks |= bit;
        }
        return nullptr;
    }
    // fault NAME (animation-past-end, mask-past-end, mirror-past-end)
    const char* Fault(const Words& w) {
        static const std::pair<const char*, uint32_t> kFaults[] = {
            {"animation-past-end", MODEL_PACK_FAULT_ANIMATION_PAST_END},
            {"mask-past-end", MODEL_PACK_FAULT_TRACK_MASK_PAST_END},
            {"mirror-past-end", MODEL_PACK_FAULT_MIRROR_PAST_END},
        };
        for (const auto& [name, bit] : kFaults)
            if (w[1] == name) {
                // Bits are added, so several fault lines can be combined in one description.
                m_desc->faults |= bit;
                return nullptr;
            }
        return "unknown fault";
    }
    // mesh-flags N: the last mesh's flags (bit 0 only at level 2, bit 2 only
    // at level 1)
    const char* MeshFlags(const Words& w) {
        SModelPackMesh* mesh = LastMesh();
        if (!mesh)
            return "no mesh";
        return ModelPackUnsigned(w[1], &mesh->flags) ? nullptr : "bad flags";
    }
    // seam I... (of the last mesh): its seam vertices
    const char* SeamVertices(const Words& w) {
        SModelPackMesh* mesh = LastMesh();
        if (!mesh)
            return "no mesh";
        // The limit is the whole 32-bit range, so just a malformed or oversized number can fail
        // here.
        return ModelPackIndexList(w, 1, 0xFFFFFFFFu, &mesh->seamVertices) ? nullptr : "bad index";
    }
    // lod-override D0 D1: the model data's two switch values
    const char* LodOverride(const Words& w) {
        // Parsed straight into the description; there is no temporary to copy back.
        return ModelPackFloats(w, 1, 2, m_desc->lodOverride) ? nullptr : "bad switch values";
    }
    // cloth MESH FLAGS: an earlier mesh written as a cloth instead
    const char* Cloth(const Words& w) {
        const auto& meshes = m_desc->meshes;
        // Meshes read so far are searched, so the mesh line must come first. The cloth keeps the
        // name, and the mesh itself stays in the meshes list.
        if (std::none_of(meshes.begin(), meshes.end(), [&](const SModelPackMesh& m) { return m.name == w[1]; }))
            return "no mesh";
        SModelPackCloth cloth{w[1]};
        if (!ModelPackSmall(w[2], 255, &cloth.flags))
            return "bad cloth flags";
        m_desc->cloths.push_back(cloth);
        return nullptr;
    }
    // chunk-version FOURCC VERSION: a registered chunk written at a version
    // of its history
    const char* ChunkVersion(const Words& w) {
        SModelPackChunkVersion entry;
        if (w[1].size() != 4)
            return "a chunk has four characters";
        // The characters are copied byte by byte in reading order, with no terminator. The length
        // test above keeps the copy within the word.
        std::memcpy(&entry.fourcc, w[1].data(), 4);
        unsigned count = 0;
        if (!ModelFileVersionRows(entry.fourcc, &count))
            return "unknown chunk";
        // Versions run from 0 to one below the number of rows: a chunk with three rows takes 0, 1
        // or 2.
        if (!ModelPackSmall(w[2], count - 1, &entry.version))
            return "no such version";
        m_desc->chunkVersions.push_back(entry);
        return nullptr;
    }
    // collision-box DX DY DZ X Y Z, collision-sphere RADIUS X Y Z,
    // collision-capsule X0 Y0 Z0 X1 Y1 Z1 RADIUS
    const char* CollisionBox(const Words& w) {
        // The kind is not set here, so a box relies on the default kind of the shape; the sphere
        // and the capsule set theirs.
        SModelPackCollisionShape shape;
        return ModelPackFloats(w, 1, 3, shape.a) && ModelPackFloats(w, 4, 3, shape.b) ? AddShape(shape)
                                                                                        : "bad box";
    }
    const char* CollisionSphere(const Words& w) {
        SModelPackCollisionShape shape;
        shape.kind = MODEL_PACK_COLLISION_SPHERE;
        return ModelPackFloat(w[1], &shape.radius) && ModelPackFloats(w, 2, 3, shape.a) ? AddShape(shape)
                                                                                          : "bad sphere";
    }
    const char* CollisionCapsule(const Words& w) {
        SModelPackCollisionShape shape;
        shape.kind = MODEL_PACK_COLLISION_CAPSULE;
        // The radius is the last word, after both end points, whereas the sphere has it first.
        return ModelPackFloats(w, 1, 3, shape.a) && ModelPackFloats(w, 4, 3, shape.b) &&
                       ModelPackFloat(w[7], &shape.radius)
                   ? AddShape(shape)
                   : "bad capsule";
    }
    // Answers null, the sign of success, so that the three readers above can finish in one
    // expression.
    const char* AddShape(const SModelPackCollisionShape& shape) {
        m_desc->collisionShapes.push_back(shape);
        return nullptr;
    }
    // collision-mesh [SURFACE], collision-vertex X Y Z, collision-tri I...:
    // a triangle mesh of the collision chunk and what the last one holds
    const char* CollisionMesh(const Words& w) {
        SModelPackCollisionMesh mesh;
        if (w.size() > 1 && !ModelPackSmall(w[1], 255, &mesh.surface))
            return "bad surface";
        // Added without vertices or indices. The collision-vertex and collision-tri lines that
        // follow fill it until another collision mesh is started.
        m_desc->collisionMeshes.push_back(mesh);
        return nullptr;
    }
    const char* CollisionVertex(const Words& w) {
        if (m_desc->collisionMeshes.empty())
            return "no collision mesh";
        std::array<float, 3> position{};
        if (!ModelPackFloats(w, 1, 3, position.data()))
            return "bad vertex";
        m_desc->collisionMeshes.back().vertices.push_back(position);
        return nullptr;
    }
    const char* CollisionTri(const Words& w) {
        if (m_desc->collisionMeshes.empty())
            return "no collision mesh";
        // Indices are not compared with the vertices read so far, so triangles may be listed ahead
        // of their vertices.
        return ModelPackIndexList(w, 1, 0xFFFF, &m_desc->collisionMeshes.back().indices) ? nullptr : "bad index";
    }
    // collision-mesh-box DX DY DZ X Y Z: a closed box mesh of those
    // dimensions centred on the position (eight corners, twelve triangles)
    const char* CollisionMeshBox(const Words& w) {
        float size[3], centre[3];
        if (!ModelPackFloats(w, 1, 3, size) || !ModelPackFloats(w, 4, 3, centre))
            return "bad box";
        // The box becomes the last collision mesh, so a collision-vertex line after it would add
        // vertex 8 to the box.
        m_desc->collisionMeshes.push_back(ModelPackBoxMesh(size, centre));
        return nullptr;
    }
    // root-motion SEQUENCE T X Y Z [QX QY QZ QW]: a key of the sequence's root
    // motion (times increase)
    const char* RootMotion(const Words& w) {
        auto& motions = m_desc->rootMotions;
        // Keys are gathered by sequence name and not by the last block, so lines for several
        // sequences may be mixed.
        auto motion = std::find_if(motions.begin(), motions.end(),
                                   [&](const SModelPackRootMotion& m) { return m.sequence == w[1]; });
        if (motion == motions.end()) {
            // insert may move the vector's storage, so the iterator it returns has to replace the
            // old one.
            motion = motions.insert(motions.end(), SModelPackRootMotion());
            motion->sequence = w[1];
        }
        float time = 0;
        std::array<float, 3> position{};
        std::array<float, 4> orientation{0, 0, 0, 1};
        // 6 words give a time and a position, 10 add an orientation; 7 to 9 words pass the table's
        // range but are refused here.
        if (!ModelPackFloat(w[2], &time) || !ModelPackFloats(w, 3, 3, position.data()) ||
            (w.size() != 6 && w.size() != 10) || (w.size() == 10 && !ModelPackFloats(w, 6, 4, orientation.data())))
            return "bad root-motion key";
        if (!motion->times.empty() && time <= motion->times.back())
            return "times must increase";
        // Orientations are stored from the first key that has one, and the keys before it are
        // filled in with the identity. If the third key is the first with a rotation, times holds
        // 2 entries, the list is resized to 2, and the push below makes it 3.
        if (w.size() == 10)
            motion->orientations.resize(motion->times.size(), {0, 0, 0, 1});
        // Keeps the orientations either empty or exactly as long as times. Once one key has a
        // rotation, a later key without one gets the identity.
        if (w.size() == 10 || !motion->orientations.empty())
            motion->orientations.push_back(orientation);
        // Must come after the resize above, which counts the earlier keys by the length of times.
        motion->times.push_back(time);
        motion->positions.push_back(position);
        return nullptr;
    }
    // tool-material NAME, tool-obstacle NAME, tool-blit NAME FILE: the tool
    // chunk's names and blit textures
    const char* ToolMaterial(const Words& w) {
        m_desc->toolMaterials.push_back(w[1]);
        return nullptr;
    }
    const char* ToolObstacle(const Words& w) {
        m_desc->toolObstacles.push_back(w[1]);
        return nullptr;
    }
    const char* ToolBlit(const Words& w) {
        m_desc->toolBlits.push_back({w[1], w[2]});
        return nullptr;
    }
    // game-data BYTE...: bytes of the game chunk
    const char* GameData(const Words& w) {
        // Bytes are appended, so the chunk can be spread over many lines. They may be written as
        // 0x7F as well as 127, and a bad word ends the parse.
        for (size_t i = 1; i < w.size(); ++i) {
            uint8_t byte = 0;
            if (!ModelPackSmall(w[i], 255, &byte))
                return "bad byte";
            m_desc->gameData.push_back(byte);
        }
        return nullptr;
    }
    // type FOURCC (four characters)
    const char* Type(const Words& w) {
        if (w[1].size() != 4)
            return "a type has four characters";
        // Overwrites the default type with the four characters in reading order, as chunk-version
        // does for its code.
        std::memcpy(&m_desc->packType, w[1].data(), 4);
        return nullptr;
    }

    // Not owned; it belongs to the caller of ModelPackParse.
    SModelPackDesc* m_desc;
    // Points to one of the two constraint lists in the description, or is null until the first
    // constraint of either kind.
    std::vector<SModelPackConstraint>* m_lastConstraints = nullptr;
};

// Keyword, least and most words, and reader. Keywords are compared whole, so the order of rows is
// free and "mesh" does not catch "mesh-flags". The minimum guards the methods' indexing: lowering
// one without adding a test to its method would read past the words. A vertex takes 9 to 17, being
// the keyword, eight numbers and up to four pairs.
const CModelPackParser::SRecord CModelPackParser::kRecords[] = {
    {"skeleton", 2, 2, &CModelPackParser::Skeleton},
    {"skeleton-file", 2, 2, &CModelPackParser::SkeletonFile},
    {"bone", 6, 13, &CModelPackParser::Bone},
    {"mesh", 2, 5, &CModelPackParser::Mesh},
    {"bind", 2, 0, &CModelPackParser::Bind},
    {"vertex", 9, 17, &CModelPackParser::Vertex},
    {"tri", 2, 0, &CModelPackParser::Tri},
    {"lod", 1, 0, &CModelPackParser::Lod},
    {"material-name", 2, 2, &CModelPackParser::MaterialName},
    {"vis-bone", 2, 2, &CModelPackParser::VisBone},
    {"permutation", 2, 2, &CModelPackParser::Permutation},
    {"material", 3, 11, &CModelPackParser::Material},
    {"texture", 2, 8, &CModelPackParser::Texture},
    {"texture-uv", 3, 3, &CModelPackParser::TextureUV},
    {"constant", 6, 6, &CModelPackParser::MaterialConstant},
    {"tex-transform", 17, 17, &CModelPackParser::MaterialTexTransform},
    {"animation", 3, 8, &CModelPackParser::Animation},
    {"pos", 6, 6, &CModelPackParser::Pos},
    {"rot", 7, 7, &CModelPackParser::Rot},
    {"scale", 6, 6, &CModelPackParser::Scale},
    {"vector", 4, 4, &CModelPackParser::Vector},
    {"vkey", 3, 0, &CModelPackParser::VectorKey},
    {"vis", 3, 0, &CModelPackParser::VisTrack},
    {"morph", 2, 2, &CModelPackParser::MorphTarget},
    {"morph-weights", 1, 1, &CModelPackParser::MorphWeights},
    {"morph-pos", 5, 5, &CModelPackParser::MorphPosition},
    {"morph-normal", 5, 5, &CModelPackParser::MorphNormal},
    {"cloud-track", 4, 4, &CModelPackParser::CloudTrack},
    {"const-track", 4, 4, &CModelPackParser::ConstantTrack},
    {"light-track", 4, 4, &CModelPackParser::LightTrack},
    {"wind-track", 4, 4, &CModelPackParser::WindTrack},
    {"uv-track", 4, 4, &CModelPackParser::UvTrack},
    {"event", 3, 3, &CModelPackParser::Event},
    {"animprop", 3, 8, &CModelPackParser::AnimProperty},
    {"property", 3, 8, &CModelPackParser::ModelProperty},
    {"mask", 3, 3, &CModelPackParser::Mask},
    {"weight", 3, 3, &CModelPackParser::Weight},
    {"mirror", 2, 2, &CModelPackParser::Mirror},
    {"pair", 3, 3, &CModelPackParser::Pair},
    {"compound", 5, 5, &CModelPackParser::Compound},
    {"import", 2, 2, &CModelPackParser::Import},
    {"sequence", 3, 3, &CModelPackParser::Sequence},
    {"emitter", 4, 4, &CModelPackParser::Emitter},
    {"cloud", 3, 0, &CModelPackParser::Cloud},
    {"obstacle", 4, 4, &CModelPackParser::Obstacle},
    {"obstacle-flags", 2, 2, &CModelPackParser::ObstacleFlags},
    {"light", 8, 8, &CModelPackParser::Light},
    {"action-offset", 5, 5, &CModelPackParser::ActionOffset},
    {"sound-script", 2, 2, &CModelPackParser::SoundScript},
    {"wind", 5, 5, &CModelPackParser::Wind},
    {"constraint", 3, 0, &CModelPackParser::BaseConstraint},
    {"override-constraint", 3, 0, &CModelPackParser::OverrideConstraint},
    {"link", 6, 6, &CModelPackParser::Link},
    {"cloth", 3, 3, &CModelPackParser::Cloth},
    {"chunks", 1, 0, &CModelPackParser::Chunks},
    {"fault", 2, 2, &CModelPackParser::Fault},
    {"type", 2, 2, &CModelPackParser::Type},
    {"chunk-version", 3, 3, &CModelPackParser::ChunkVersion},
    {"collision-box", 7, 7, &CModelPackParser::CollisionBox},
    {"collision-sphere", 5, 5, &CModelPackParser::CollisionSphere},
    {"collision-capsule", 8, 8, &CModelPackParser::CollisionCapsule},
    {"collision-mesh", 1, 2, &CModelPackParser::CollisionMesh},
    {"collision-vertex", 4, 4, &CModelPackParser::CollisionVertex},
    {"collision-tri", 2, 0, &CModelPackParser::CollisionTri},
    {"collision-mesh-box", 7, 7, &CModelPackParser::CollisionMeshBox},
    {"root-motion", 6, 10, &CModelPackParser::RootMotion},
    {"tool-material", 2, 2, &CModelPackParser::ToolMaterial},
    {"tool-obstacle", 2, 2, &CModelPackParser::ToolObstacle},
    {"tool-blit", 3, 3, &CModelPackParser::ToolBlit},
    {"game-data", 2, 0, &CModelPackParser::GameData},
    {"mesh-flags", 2, 2, &CModelPackParser::MeshFlags},
    {"lod-override", 3, 3, &CModelPackParser::LodOverride},
    {"seam", 2, 0, &CModelPackParser::SeamVertices},
};

const char* CModelPackParser::Line(const Words& words) {
    for (const SRecord& record : kRecords) {
        // Needs at least one word; ModelPackParse skips empty lines before it calls this.
        if (words[0] != record.keyword)
            continue;
        // Checked before the method runs, because the methods read their fixed words without
        // looking at the size. A maximum of 0 turns off the upper test.
        if (words.size() < record.minWords || (record.maxWords && words.size() > record.maxWords))
            return "wrong number of words";
        return (this->*record.read)(words);
    }
    return "unknown record";
}

}  // namespace

// Resets the description, then feeds it line by line and stops at the first fault. On failure
// *desc holds what was read before it and should not be used as a whole model; on success *error
// is not written, so go by the returned value.
bool ModelPackParse(const std::string& text, SModelPackDesc* desc, std::string* error) {
    *desc = {};
    CModelPackParser parser(desc);
    std::istringstream lines(text);
    std::string line;
    // Counts skipped lines too, so the number in a message matches the one in a text editor.
    for (unsigned number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find gives npos and substr takes the whole line. The cut is made before
        // the words are split, so '#' cannot be part of a name: "bone a#1" ends after "a".
        std::istringstream words(line.substr(0, line.find('#')));
        Words fields;
        // Extraction splits on any white space, so tabs work like spaces and the carriage return
        // of a Windows line ending is dropped.
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.empty())
            continue;
        if (const char* fault = parser.Line(fields)) {
            *error = "line " + std::to_string(number) + ": " + fault + ": \"" + line + "\"";
            return false;
        }
    }
    return true;
}
