#pragma once
// The chunk records of a description in a record heap, with the kit's data
// as blobs made beforehand.

#include "Apps/ModelPack/ModelPackInt.h"
#include "Engine/Map/Collide/CollideWrite.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Packfile/PackRecordHeap.h"

struct SModelPackBlobs {
    std::vector<uint8_t> model;  // the kit model with its skeleton; empty for none
    std::vector<std::vector<uint8_t>> animations;  // one a clip
    std::vector<std::vector<uint8_t>> trackMasks;  // one a mask, in description order
    std::vector<uint8_t> mirrorSpec;  // empty for none
};

// The token of a name (0 for an empty one); of a bone, of the text after
// its last ':'.
Token64 ModelPackToken(const std::string& name);
Token64 ModelPackBoneToken(const std::string& name);
// A texture's blit id: the token of the name, 0 (none) for an empty one.
Token64 ModelPackBlitId(const std::string& name);

ModelFileData* ModelPackModlRecords(NPackFile::CRecordHeap* heap, const SModelPackDesc& desc);
// Null with *error for a vertex format the description cannot fill.
ModelFileGeometry* ModelPackGeomRecords(NPackFile::CRecordHeap* heap, const SModelPackDesc& desc, std::string* error);
ModelFileSkeleton* ModelPackSkelRecords(NPackFile::CRecordHeap* heap, const SModelPackDesc& desc,
                                        const SModelPackBlobs& blobs);
ModelFileAnimation* ModelPackAnimRecords(NPackFile::CRecordHeap* heap, const SModelPackDesc& desc,
                                         const SModelPackBlobs& blobs);
ModelFileProperties* ModelPackPrpsRecords(NPackFile::CRecordHeap* heap, const SModelPackDesc& desc);

// Writes root (current records of chunk fourcc, in the heap) at the version
// the description gives the chunk (ModelPackChunkVersion): an older version
// takes a copy of the records laid out by that version's definitions.
bool ModelPackWriteChunk(IPackFile* file, NPackFile::CRecordHeap* heap, const SModelPackDesc& desc,
                         uint32_t fourcc, const void* root);

// Writes the chunks the description has records for besides the five of
// MODEL_PACK_CHUNK_* ("COLL", "TOOL", "ROOT", "GAME"); false when the pack
// writer refused one.
bool ModelPackWriteSideChunks(IPackFile* file, NPackFile::CRecordHeap* heap, const SModelPackDesc& desc);

// The map-format collision chunk of the description's collision shapes and
// meshes (docs/model-pack.md): kit units, one geometry, one animation a
// sequence the model knows. False (nothing to write) without shapes.
bool ModelPackMapCollideDesc(const SModelPackDesc& desc, CollideChunkDesc* chunk);
// Writes that chunk when there is one; false when the pack writer refused it.
bool ModelPackWriteMapCollide(IPackFile* file, const SModelPackDesc& desc);

// The kit's blobs of the description, with its faults written in.
bool ModelPackKitBlobs(const SModelPackDesc& desc, SModelPackBlobs* blobs, std::string* error);
