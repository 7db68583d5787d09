// Chunks written at older versions: the current records copied into the
// definitions of the version asked for, field matched by name and kind as a
// version conversion would (docs/model-pack.md).

#include "Apps/ModelPack/ModelPackRecords.h"

#include "Engine/ModelFileFormat/ModelFileHistory.h"
#include "Engine/ModelFileFormat/ModelFileRecord.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackFile.h"

#include <set>

namespace {

std::string ModelPackFourccText(uint32_t fourcc) {
    // Takes the four bytes in memory order; the explicit length is needed because they have no
    // terminator.
    return std::string(reinterpret_cast<const char*>(&fourcc), 4);
}

// The older versions of a chunk worth a file of their own: each that names
// a converter and the one before it (the converter's input).
std::set<uint32_t> ModelPackConverterVersions(uint32_t fourcc) {
    unsigned count = 0;
    const ModelFileVersionRow* rows = ModelFileVersionRows(fourcc, &count);
    std::set<uint32_t> versions;
    // With five rows and converters at 3 and 4, the loop collects 2, 3 and 4, and the erase below
    // drops 4, the current version. The set merges a version that is both one converter's output
    // and the next one's input.
    for (uint32_t v = 1; v < count; ++v) {
        if (rows[v].converter) {
            versions.insert(v - 1);
            versions.insert(v);
        }
    }
    versions.erase(count - 1);
    return versions;
}

// The registered chunks a description's file holds, in the filter table's
// order.
bool ModelPackWrittenChunks(const SModelPackDesc& desc, std::vector<uint32_t>* fourccs,
                            std::string* error) {
    // Which chunks a description yields is found by building it once and asking the result, so
    // this list needs no rules of its own.
    std::vector<uint8_t> image;
    if (!ModelPackBuild(desc, &image, error))
        return false;
    IPackFile* file = PackFileCreateDefault(0, uint32_t(image.size()), image.data());
    fourccs->clear();
    for (unsigned i = 0; i < MODEL_FILE_FILTER_COUNT; ++i) {
        // All bits set is the version reported for a chunk the file lacks; 0 is a real version and
        // counts as present.
        if (file->GetChunkVersion(ModelFileChunks[i].fourcc) != 0xFFFFFFFFu)
            fourccs->push_back(ModelFileChunks[i].fourcc);
    }
    file->Release();
    return true;
}

// The description is taken by value, so the versions added for one variant do not carry over into
// the next.
bool ModelPackAddVariant(SModelPackDesc desc, const std::vector<SModelPackChunkVersion>& versions,
                         const std::string& name, std::vector<SModelPackVariant>* variants,
                         std::string* error) {
    // Appended last, these entries win over chunk versions the description itself sets.
    desc.chunkVersions.insert(desc.chunkVersions.end(), versions.begin(), versions.end());
    variants->push_back({name, {}});
    return ModelPackBuild(desc, &variants->back().image, error);
}

}  // namespace

uint32_t ModelPackChunkVersion(const SModelPackDesc& desc, uint32_t fourcc) {
    // Searched from the back so that the last entry for a chunk decides: MODL 7 followed by MODL
    // 12 gives 12. Without an entry the chunk's current version applies, or 0 if the chunk is
    // unknown.
    for (auto entry = desc.chunkVersions.rbegin(); entry != desc.chunkVersions.rend(); ++entry) {
        if (entry->fourcc == fourcc)
            return entry->version;
    }
    const ModelFileChunkInfo* chunk = ModelFileFindChunk(fourcc);
    return chunk ? chunk->version : 0;
}

bool ModelPackWriteChunk(IPackFile* file, NPackFile::CRecordHeap* heap, const SModelPackDesc& desc,
                         uint32_t fourcc, const void* root) {
    const ModelFileChunkInfo* chunk = ModelFileFindChunk(fourcc);
    const uint32_t version = ModelPackChunkVersion(desc, fourcc);
    // Current and unknown chunks take the ordinary writer; only a differing version needs the copy
    // below.
    if (!chunk || version == chunk->version)
        return ModelFileWriteChunk(file, fourcc, root);
    const NPackFile::PackTypeDef* def = ModelFileVersionRoot(fourcc, version);
    // The source is read by the current root type and laid out anew by the old definition. A
    // failed copy returns false before anything is written to the file.
    const CModelFileRecord old = CModelFileRecord::Copy(heap, CModelFileRecord(chunk->rootType, root), def);
    return old && file->WriteChunk(fourcc, version, def, old.Address()) != 0;
}

bool ModelPackBuildOldVersions(const SModelPackDesc& desc, std::vector<SModelPackVariant>* variants,
                               std::string* error) {
    // On failure the list is not emptied again, so its contents count only when the result is
    // true.
    variants->clear();
    std::vector<uint32_t> fourccs;
    if (!ModelPackWrittenChunks(desc, &fourccs, error))
        return false;
    std::vector<SModelPackChunkVersion> allZero;
    for (uint32_t fourcc : fourccs)
        allZero.push_back({fourcc, 0});
    if (!ModelPackAddVariant(desc, allZero, "all-0", variants, error))
        return false;
    for (uint32_t fourcc : fourccs) {
        for (uint32_t version : ModelPackConverterVersions(fourcc)) {
            // Chunk and version together keep the names distinct, as in MODL-7; the tool uses them
            // as file names.
            const std::string name = ModelPackFourccText(fourcc) + "-" + std::to_string(version);
            if (!ModelPackAddVariant(desc, {{fourcc, version}}, name, variants, error))
                return false;
        }
    }
    return true;
}
