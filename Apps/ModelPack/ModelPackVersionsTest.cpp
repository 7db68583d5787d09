// Chunks written at older versions of their history: the record, the files
// read back with that version's definitions holding what the current twin
// holds, their conversion back to the current version, the variants of
// every converter and the tool's --old-versions folder.

#include "Apps/ModelPack/ModelPackRecords.h"
#include "Engine/ModelFileFormat/ModelFileHistory.h"
#include "Engine/ModelFileFormat/ModelFileTestUtil.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/AssertCatcher.h"
#include "Tests/ModelTestFiles.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>

namespace {

using NPackFile::PackTypeDef;

struct CModelPackVersionsRelease {
    void operator()(IPackFile* file) const { file->Release(); }
};
using ModelPackVersionsFile = std::unique_ptr<IPackFile, CModelPackVersionsRelease>;

ModelPackVersionsFile ModelPackVersionsOpen(const std::vector<uint8_t>& image) {
    return ModelPackVersionsFile(PackFileCreateDefault(0, uint32_t(image.size()), image.data()));
}

std::string ModelPackVersionsFourcc(uint32_t fourcc) {
    return std::string(reinterpret_cast<const char*>(&fourcc), 4);
}

// One definition a version, oldest first.
using ModelPackVersionsChain = std::vector<const PackTypeDef*>;

// Compares two trees of records over the fields that every definition of a
// chain has (matched by name and kind, as the version conversion matches
// them, so a field dropped by any version on the way is not compared):
// values, texts, array counts and the records they reach. Side a is laid out
// by the chain's definition sideA, b by sideB. Counts the compared values
// that are not zero, so that a case shows it compared real data.
class CModelPackVersionsCompare {
public:
    CModelPackVersionsCompare(unsigned sideA, unsigned sideB) : m_sideA(sideA), m_sideB(sideB) {}

    std::vector<std::string> Compare(const ModelPackVersionsChain& roots, const void* a, const void* b) {
        m_mismatches.clear();
        m_values = 0;
        m_visits = 0;
        Record(roots, static_cast<const uint8_t*>(a), static_cast<const uint8_t*>(b),
               NModelFileTest::Terminator(roots[0])->name);
        return m_mismatches;
    }
    unsigned NonZeroValues() const { return m_values; }

private:
    static const uint8_t* Target(const uint8_t* field) {
        int32_t offset = 0;
        std::memcpy(&offset, field, 4);
        return offset ? field + offset : nullptr;
    }
    static uint32_t Count(const uint8_t* field) {
        uint32_t count = 0;
        std::memcpy(&count, field, 4);
        return count;
    }
    static ModelPackVersionsChain References(const ModelPackVersionsChain& fields) {
        ModelPackVersionsChain elements;
        for (const PackTypeDef* field : fields)
            elements.push_back(NPackFile::PackDefReference(field));
        return elements;
    }

    void Record(const ModelPackVersionsChain& defs, const uint8_t* a, const uint8_t* b, const std::string& path) {
        if (++m_visits > 100000)
            return;  // shared records are few; a cycle would end here
        for (const PackTypeDef* field = defs[0]; PACK_DEF_TYPE(field->type); ++field) {
            ModelPackVersionsChain fields;
            std::vector<unsigned> offsets;
            for (const PackTypeDef* def : defs) {
                unsigned offset = 0;
                const int index = NPackFile::PackDefFieldMatch(field, def, &offset);
                if (index < 0)
                    break;
                fields.push_back(&def[index]);
                offsets.push_back(offset);
            }
            if (fields.size() == defs.size())
                Field(fields, a + offsets[m_sideA], b + offsets[m_sideB], path + "." + field->name);
        }
    }
    void Element(const ModelPackVersionsChain& defs, const uint8_t* a, const uint8_t* b, const std::string& path) {
        if (std::none_of(defs.begin(), defs.end(), [](const PackTypeDef* def) { return !*def->name; }))
            return Record(defs, a, b, path);
        // Built-in element definitions: one primitive field each.
        if (std::all_of(defs.begin(), defs.end(), [](const PackTypeDef* def) { return !*def->name; }))
            Field(defs, a, b, path);
    }
    void Pointer(const ModelPackVersionsChain& defs, const uint8_t* a, const uint8_t* b, const std::string& path) {
        if (!a != !b)
            return m_mismatches.push_back(path);
        if (a)
            Element(defs, a, b, path);
    }
    void Values(const uint8_t* a, const uint8_t* b, unsigned bytes, const std::string& path) {
        if (std::memcmp(a, b, bytes))
            return m_mismatches.push_back(path);
        m_values += std::any_of(a, a + bytes, [](uint8_t byte) { return byte != 0; });
    }
    template <class T>
    void Texts(const uint8_t* a, const uint8_t* b, const std::string& path) {
        auto text = [](const uint8_t* at) {
            std::basic_string<T> out;
            for (T unit = 0; at; at += sizeof(T)) {
                std::memcpy(&unit, at, sizeof(T));
                if (!unit)
                    break;
                out.push_back(unit);
            }
            return out;
        };
        if (text(a) != text(b))
            return m_mismatches.push_back(path);
        m_values += a != nullptr;
    }

    void Field(const ModelPackVersionsChain& fields, const uint8_t* a, const uint8_t* b, const std::string& path) {
        using namespace NPackFile;
        const uint32_t kind = PACK_DEF_TYPE(fields[0]->type);
        if (PackDefTypeUnit(kind))
            return Values(a, b, PackDefTypeSize(kind), path);
        switch (kind) {
            case PACK_TYPE_FIXED_ARRAY:
                FixedArray(fields, a, b, path);
                break;
            case PACK_TYPE_STRUCT:
            case PACK_TYPE_EXTERNAL:
                Record(References(fields), a, b, path);
                break;
            case PACK_TYPE_ARRAY:
            case PACK_TYPE_POINTER_ARRAY:
                Array(kind == PACK_TYPE_POINTER_ARRAY, References(fields), a, b, path);
                break;
            case PACK_TYPE_POINTER:
                Pointer(References(fields), Target(a), Target(b), path);
                break;
            case PACK_TYPE_STRING:
                Texts<char>(Target(a), Target(b), path);
                break;
            case PACK_TYPE_FILENAME:
            case PACK_TYPE_FILEREF:
            case PACK_TYPE_WSTRING:
                Texts<char16_t>(Target(a), Target(b), path);
                break;
            default:  // tables and variants: their counts or indices
                Values(a, b, 4, path);
                break;
        }
    }
    void FixedArray(const ModelPackVersionsChain& fields, const uint8_t* a, const uint8_t* b, const std::string& path) {
        const ModelPackVersionsChain elements = References(fields);
        const uint32_t count = std::min(fields[m_sideA]->arrayCount, fields[m_sideB]->arrayCount);
        for (uint32_t i = 0; i < count; ++i)
            Element(elements, a + i * NPackFile::PackDefSize(elements[m_sideA]),
                    b + i * NPackFile::PackDefSize(elements[m_sideB]), path + "[" + std::to_string(i) + "]");
    }
    void Array(bool pointers, const ModelPackVersionsChain& elements, const uint8_t* a, const uint8_t* b,
               const std::string& path) {
        const uint32_t count = Count(a);
        if (count != Count(b))
            return m_mismatches.push_back(path + ".count");
        const uint8_t* dataA = Target(a + 4);
        const uint8_t* dataB = Target(b + 4);
        if (!count || !dataA || !dataB || std::find(elements.begin(), elements.end(), nullptr) != elements.end())
            return;
        const unsigned strideA = pointers ? 4 : NPackFile::PackDefSize(elements[m_sideA]);
        const unsigned strideB = pointers ? 4 : NPackFile::PackDefSize(elements[m_sideB]);
        for (uint32_t i = 0; i < count; ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            const uint8_t* itemA = dataA + i * strideA;
            const uint8_t* itemB = dataB + i * strideB;
            if (pointers)
                Pointer(elements, Target(itemA), Target(itemB), at);
            else
                Element(elements, itemA, itemB, at);
        }
    }

    unsigned m_sideA, m_sideB;
    std::vector<std::string> m_mismatches;
    unsigned m_values = 0;
    unsigned m_visits = 0;
};

// The definitions a chunk passes through when converted from a version to
// the current one: that version, then each later one not converted across.
ModelPackVersionsChain ModelPackVersionsPath(uint32_t fourcc, uint32_t version) {
    unsigned count = 0;
    const ModelFileVersionRow* rows = ModelFileVersionRows(fourcc, &count);
    ModelPackVersionsChain chain = {rows[version].rootType};
    for (uint32_t v = version + 1; v < count; ++v) {
        if (!rows[v].skip || v + 1 == count)
            chain.push_back(rows[v].rootType);
    }
    return chain;
}

// The test model with records of every chunk the builder writes.
std::string ModelPackVersionsText() {
    return ModelTestFiles::SkinnedTwoLodText() +
           "collision-box 1 2 3  0 0.5 0\ncollision-sphere 0.25  1 0 0\n"
           "root-motion Walk 0  0 0 0\nroot-motion Walk 1  0 0 1.5\n"
           "tool-material Skin\ntool-obstacle Floor\ntool-blit Glow Textures/glow.tex\ngame-data 1 2 3\n"
           "lod-override 30 60\n";
}

// The test model with one chunk at a version.
std::vector<uint8_t> ModelPackVersionsImage(uint32_t fourcc, uint32_t version) {
    return ModelTestFiles::Image(ModelPackVersionsText() + "chunk-version " + ModelPackVersionsFourcc(fourcc) + " " +
                                 std::to_string(version) + "\n");
}

struct SModelPackVersionsCase {
    uint32_t fourcc;
    uint32_t version;
    bool shared;  // the version's root shares fields with the current one
    // Fields that a converter on the way to the current version writes anew
    // (paths below the root without indices, separated by spaces).
    const char* derived = "";
};

// Versions 0, a skipped one, converter inputs and outputs, the one before the
// current. The oldest "MODL" root and the "ANIM" roots before 24 share no
// field with the current roots (their records moved to other chunks or under
// the bank): written from the current records they hold nothing. Emitter
// flags change on the way to "MODL" 24; level-of-detail values above 1 stay.
const SModelPackVersionsCase s_modelPackVersionsCases[] = {
    {MODEL_FILE_CHUNK_MODL, 0, false},
    {MODEL_FILE_CHUNK_MODL, 7, true, "cloudData.emitters.flags"},
    {MODEL_FILE_CHUNK_MODL, 31, true},
    {MODEL_FILE_CHUNK_MODL, 43, true},
    {MODEL_FILE_CHUNK_MODL, 50, true},
    {MODEL_FILE_CHUNK_MODL, 64, true},
    {MODEL_FILE_CHUNK_ANIM, 23, false},
    {MODEL_FILE_CHUNK_SKEL, 0, true},
    {MODEL_FILE_CHUNK_GEOM, 0, true},
    {MODEL_FILE_CHUNK_COLL, 0, true},
    {MODEL_FILE_CHUNK_COLL, 2, true},
    {MODEL_FILE_CHUNK_TOOL, 0, true},
    {MODEL_FILE_CHUNK_TOOL, 5, true},
    {MODEL_FILE_CHUNK_TOOL, 10, true},
    {MODEL_FILE_CHUNK_ROOT, 0, true},
};

// The mismatches but those of derived fields.
std::vector<std::string> ModelPackVersionsUnderived(const std::vector<std::string>& mismatches, const char* derived) {
    std::vector<std::string> kept;
    for (const std::string& path : mismatches) {
        std::string plain;
        for (size_t i = path.find('.') + 1; i < path.size(); ++i) {
            if (path[i] == '[')
                i = path.find(']', i);
            else
                plain += path[i];
        }
        if ((" " + std::string(derived) + " ").find(" " + plain + " ") == std::string::npos)
            kept.push_back(path);
    }
    return kept;
}

}  // namespace

TEST(ModelPackVersions, ChunkVersionRecords) {
    static const struct {
        const char* lines;
        const char* error;  // null: parsed
    } kCases[] = {
        {"chunk-version MODL 7\nchunk-version ANIM 0\nchunk-version MODL 65\n", nullptr},
        {"chunk-version MOD 1\n", "line 1: a chunk has four characters: \"chunk-version MOD 1\""},
        {"chunk-version GR2S 0\n", "line 1: unknown chunk: \"chunk-version GR2S 0\""},
        {"chunk-version MODL 66\n", "line 1: no such version: \"chunk-version MODL 66\""},
        {"chunk-version SKEL\n", "line 1: wrong number of words: \"chunk-version SKEL\""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.lines);
        SModelPackDesc desc;
        std::string error;
        EXPECT_EQ(ModelPackParse(c.lines, &desc, &error), !c.error);
        EXPECT_EQ(error, c.error ? c.error : "");
    }
    SModelPackDesc desc;
    std::string error;
    ASSERT_TRUE(ModelPackParse("chunk-version MODL 7\nchunk-version ANIM 0\nchunk-version MODL 12\n", &desc, &error));
    EXPECT_EQ(ModelPackChunkVersion(desc, MODEL_FILE_CHUNK_MODL), 12u);
    EXPECT_EQ(ModelPackChunkVersion(desc, MODEL_FILE_CHUNK_ANIM), 0u);
    EXPECT_EQ(ModelPackChunkVersion(desc, MODEL_FILE_CHUNK_GEOM), uint32_t(MODEL_FILE_VERSION_GEOM));
}

// The chunk reads with its version's definitions and holds every field that
// version shares with the current one as the current twin holds it.
TEST(ModelPackVersions, OldChunksHoldWhatTheCurrentTwinHolds) {
    const std::vector<uint8_t> twinImage = ModelTestFiles::Image(ModelPackVersionsText());
    ModelPackVersionsFile twin = ModelPackVersionsOpen(twinImage);
    for (const SModelPackVersionsCase& c : s_modelPackVersionsCases) {
        SCOPED_TRACE(ModelPackVersionsFourcc(c.fourcc) + " " + std::to_string(c.version));
        const std::vector<uint8_t> image = ModelPackVersionsImage(c.fourcc, c.version);
        ModelPackVersionsFile file = ModelPackVersionsOpen(image);
        ASSERT_EQ(file->GetChunkVersion(c.fourcc), c.version);
        const PackTypeDef* oldDef = ModelFileVersionRoot(c.fourcc, c.version);
        const auto* old = static_cast<const uint8_t*>(PackFileLockChunkChecked(file.get(), c.fourcc, c.version, oldDef));
        ASSERT_NE(old, nullptr);
        const ModelFileChunkInfo* current = ModelFileFindChunk(c.fourcc);
        const auto* records = static_cast<const uint8_t*>(
            PackFileLockChunkChecked(twin.get(), c.fourcc, current->version, current->rootType));
        ASSERT_NE(records, nullptr);
        CModelPackVersionsCompare compare(0, 1);
        EXPECT_EQ(compare.Compare({oldDef, current->rootType}, old, records), std::vector<std::string>{});
        EXPECT_EQ(compare.NonZeroValues() > 0, c.shared);
        file->UnlockChunk(c.fourcc);
        twin->UnlockChunk(c.fourcc);
    }
}

// Converted back, the chunk is current and keeps the fields both versions
// have.
TEST(ModelPackVersions, OldChunksConvertBackToTheCurrentTwin) {
    ModelTestFiles::CRead twin(ModelTestFiles::Image(ModelPackVersionsText()));
    for (const SModelPackVersionsCase& c : s_modelPackVersionsCases) {
        SCOPED_TRACE(ModelPackVersionsFourcc(c.fourcc) + " " + std::to_string(c.version));
        // A converter's checks report what an old file written from the
        // current records lacks (a skeleton in "MODL") and go on.
        CAssertCatcher checks;
        ModelTestFiles::CRead read(ModelPackVersionsImage(c.fourcc, c.version));
        const ModelFileChunkInfo* current = ModelFileFindChunk(c.fourcc);
        ASSERT_EQ(read.File()->GetChunkVersion(c.fourcc), current->version);
        const auto* converted = static_cast<const uint8_t*>(
            PackFileLockChunkChecked(read.File(), c.fourcc, current->version, current->rootType));
        const auto* records = static_cast<const uint8_t*>(
            PackFileLockChunkChecked(twin.File(), c.fourcc, current->version, current->rootType));
        ASSERT_NE(converted, nullptr);
        ASSERT_NE(records, nullptr);
        const ModelPackVersionsChain path = ModelPackVersionsPath(c.fourcc, c.version);
        CModelPackVersionsCompare compare(unsigned(path.size() - 1), unsigned(path.size() - 1));
        EXPECT_EQ(ModelPackVersionsUnderived(compare.Compare(path, converted, records), c.derived),
                  std::vector<std::string>{});
        EXPECT_EQ(compare.NonZeroValues() > 0, c.shared);
        read.File()->UnlockChunk(c.fourcc);
        twin.File()->UnlockChunk(c.fourcc);
    }
}

// One variant with every chunk at version 0, then one per older converter
// version and the version before it, each with that chunk at that version.
TEST(ModelPackVersions, VariantsCoverEveryConverter) {
    SModelPackDesc desc;
    std::string error;
    ASSERT_TRUE(ModelPackParse(ModelPackVersionsText(), &desc, &error)) << error;
    std::vector<SModelPackVariant> variants;
    ASSERT_TRUE(ModelPackBuildOldVersions(desc, &variants, &error)) << error;
    ASSERT_FALSE(variants.empty());
    EXPECT_EQ(variants[0].name, "all-0");
    ModelPackVersionsFile allZero = ModelPackVersionsOpen(variants[0].image);
    TFArray<uint32_t> chunks;
    allZero->GetChunkList(&chunks);
    // The model file's nine chunks, and the map-format collision chunk of
    // the description's collision shapes, which has one version only.
    EXPECT_EQ(chunks.Count(), 10u);
    for (uint32_t fourcc : chunks)
        EXPECT_EQ(allZero->GetChunkVersion(fourcc), fourcc == COLLIDE_FOURCC ? uint32_t(COLLIDE_VERSION) : 0u)
            << ModelPackVersionsFourcc(fourcc);

    std::set<std::string> names;
    for (const SModelPackVariant& variant : variants)
        names.insert(variant.name);
    EXPECT_EQ(names.size(), variants.size());
    EXPECT_EQ(names.count("MODL-" + std::to_string(MODEL_FILE_VERSION_MODL)), 0u);
    for (uint32_t fourcc : chunks) {
        unsigned count = 0;
        const ModelFileVersionRow* rows = ModelFileVersionRows(fourcc, &count);
        for (uint32_t v = 1; v < count; ++v) {
            if (!rows[v].converter)
                continue;
            for (uint32_t version : {v - 1, v}) {
                if (version + 1 == count)
                    continue;  // the current version: the description itself
                const std::string name = ModelPackVersionsFourcc(fourcc) + "-" + std::to_string(version);
                const auto variant = std::find_if(variants.begin(), variants.end(),
                                                  [&](const SModelPackVariant& x) { return x.name == name; });
                ASSERT_NE(variant, variants.end()) << name;
                EXPECT_EQ(ModelPackVersionsOpen(variant->image)->GetChunkVersion(fourcc), version) << name;
            }
        }
    }
}

// The tool writes the variants of the library, one file each.
TEST(ModelPackVersions, ToolWritesTheVariantsIntoAFolder) {
    CTestFolder folder("ModelPackVersions");
    ASSERT_TRUE(folder.Valid());
    const std::string text = ModelPackVersionsText();
    TestWriteFile(folder.Path("model.txt"), std::vector<uint8_t>(text.begin(), text.end()));
    const std::string tool = std::string("'") + KX_MODEL_PACK + "' ";
    EXPECT_EQ(TestCommandOutput(tool + folder.Path("model.txt") + " " + folder.Path("") + " --old-versions; echo $?"),
              "0\n");
    SModelPackDesc desc;
    std::string error;
    std::vector<SModelPackVariant> variants;
    ASSERT_TRUE(ModelPackParse(text, &desc, &error) && ModelPackBuildOldVersions(desc, &variants, &error)) << error;
    for (const SModelPackVariant& variant : variants) {
        std::ifstream seed(folder.Path(variant.name), std::ios::binary);
        const std::vector<uint8_t> image((std::istreambuf_iterator<char>(seed)), std::istreambuf_iterator<char>());
        EXPECT_EQ(image, variant.image) << variant.name;
    }
    EXPECT_EQ(TestCommandOutput(tool + folder.Path("none.txt") + " " + folder.Path("") + " --old-versions 2>/dev/null; echo $?"),
              "1\n");
}
