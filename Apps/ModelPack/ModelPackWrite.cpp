// The model file of a description: the kit's blobs first, then the chunk
// records in one record heap, written through the pack writer.

#include "Apps/ModelPack/ModelPackRecords.h"

#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackFile.h"

namespace {

// 256u << 20 is 268435456 bytes, the size given to the one heap that the records of all chunks
// share.
enum : unsigned { MODEL_PACK_HEAP_BYTES = 256u << 20 };

// Geometry comes first because it is the one builder here whose null result ends the write with
// its own reason in *error. The other four builders run even for chunks that desc.chunks leaves
// out; the mask only decides what is written.
bool ModelPackWriteChunks(const SModelPackDesc& desc, const SModelPackBlobs& blobs, IPackFile* file,
                          std::string* error) {
    NPackFile::CRecordHeap heap(MODEL_PACK_HEAP_BYTES);
    const ModelFileGeometry* geometry = ModelPackGeomRecords(&heap, desc, error);
    if (!geometry)
        return false;
    const struct {
        uint32_t bit, fourcc;
        const void* root;
    } kChunks[] = {
        {MODEL_PACK_CHUNK_MODL, MODEL_FILE_CHUNK_MODL, ModelPackModlRecords(&heap, desc)},
        {MODEL_PACK_CHUNK_ANIM, MODEL_FILE_CHUNK_ANIM, ModelPackAnimRecords(&heap, desc, blobs)},
        {MODEL_PACK_CHUNK_SKEL, MODEL_FILE_CHUNK_SKEL, ModelPackSkelRecords(&heap, desc, blobs)},
        {MODEL_PACK_CHUNK_PRPS, MODEL_FILE_CHUNK_PRPS, ModelPackPrpsRecords(&heap, desc)},
        {MODEL_PACK_CHUNK_GEOM, MODEL_FILE_CHUNK_GEOM, geometry},
    };
    bool written = true;
    // A chunk whose bit is clear counts as written. After the first refusal the && skips every
    // later write, and the side chunks too.
    for (const auto& chunk : kChunks)
        written = written && (!(desc.chunks & chunk.bit) || ModelPackWriteChunk(file, &heap, desc, chunk.fourcc, chunk.root));
    if (written && ModelPackWriteSideChunks(file, &heap, desc))
        return true;
    *error = "the pack writer refused a chunk";
    return false;
}

}  // namespace

// The image is cleared before any check, so a failed build leaves it empty. Both checks come
// before the pack file exists, so their early return has nothing to release.
bool ModelPackBuild(const SModelPackDesc& desc, std::vector<uint8_t>* image, std::string* error) {
    image->clear();
    SModelPackBlobs blobs;
    if (!ModelPackCheck(desc, error) || !ModelPackKitBlobs(desc, &blobs, error))
        return false;
    IPackFile* file = PackFileCreateEmpty(desc.packType);
    const bool written = ModelPackWriteChunks(desc, blobs, file, error);
    if (written) {
        TFArray<uint8_t> saved;
        file->Save(&saved);
        image->assign(saved.begin(), saved.end());
    }
    file->Release();
    return written;
}
