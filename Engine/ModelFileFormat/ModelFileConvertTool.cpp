// Converters of the "TOOL" and "ROOT" chunks: obstacle names, root motion
// and tool properties leave for their own places, blit textures keep their
// file names as file references, root-motion values become positions.

#include "Engine/ModelFileFormat/ModelFileConvertCommon.h"
#include "Engine/ModelFileFormat/ModelFileConverters.h"
#include "Engine/ModelFileFormat/ModelFileHistory.h"

#include "Core/Common/Assert.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <iterator>

using NPackFile::CRecordHeap;
using NPackFile::PackTypeDef;

namespace {

// "TOOL" 5: the cloud names' obstacle names become the root's.
void ModelFileConvertTool5(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_TOOL, 5, oldData, newData);
    if (!roots.oldRoot || !roots.newRoot)
        return;
    const CModelFileRecord cloud = roots.oldRoot.Pointer("cloudData");
    if (cloud && cloud.Count("obstacleNames"))
        roots.newRoot.CopyArray(heap, "obstacleNames", cloud, "obstacleNames");
}

// "TOOL" 6: root-motion keys leave for a "ROOT" chunk of version 0.
void ModelFileConvertTool6(void* context, const void* oldData, void* newData, CRecordHeap* heap) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_TOOL, 6, oldData, newData);
    auto* packFile = static_cast<IPackFile*>(context);
    const PackTypeDef* rootMotionDef = ModelFileVersionRoot(MODEL_FILE_CHUNK_ROOT, 0);
    if (!roots.oldRoot || !packFile || !rootMotionDef)
        return;
    const CModelFileRecord rootMotion = CModelFileRecord::New(heap, rootMotionDef);
    if (!rootMotion)
        return;
    rootMotion.CopyArray(heap, "rootMotions", roots.oldRoot, "motions");
    packFile->WriteChunk(MODEL_FILE_CHUNK_ROOT, 0, rootMotionDef, rootMotion.Address());
}

// Elements of source's array field from index `at` of the records' array
// field, each a copy laid out by the field's element definition; the index
// after the last.
uint32_t ModelFileConvertAppend(CRecordHeap* heap, const CModelFileRecord& records, uint32_t at,
                                const CModelFileRecord& source, const char* field) {
    const PackTypeDef* element = NPackFile::PackDefReference(records.Field(field));
    for (uint32_t i = 0; i < source.Count(field); ++i, ++at) {
        const CModelFileRecord from = source.Element(field, i);
        const CModelFileRecord slot = records.Element(field, at);
        if (from && slot)
            slot.Assign(CModelFileRecord::Copy(heap, from, element));
    }
    return at;
}

// "TOOL" 10: tool properties join the "PRPS" chunk (written at version 0),
// after the properties it already has.
void ModelFileConvertTool10(void* context, const void* oldData, void* newData, CRecordHeap* heap) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_TOOL, 10, oldData, newData);
    auto* packFile = static_cast<IPackFile*>(context);
    const PackTypeDef* propertiesDef = ModelFileVersionRoot(MODEL_FILE_CHUNK_PRPS, 0);
    if (!roots.oldRoot || !packFile || !propertiesDef)
        return;
    const CModelFileRecord properties = CModelFileRecord::New(heap, propertiesDef);
    if (!properties)
        return;
    const CModelFileRecord existing(
        propertiesDef, PackFileLockChunkChecked(packFile, MODEL_FILE_CHUNK_PRPS, 0, propertiesDef));
    const uint32_t count = existing.Count("properties") + roots.oldRoot.Count("properties");
    if (properties.NewArray(heap, "properties", count)) {
        const uint32_t next = ModelFileConvertAppend(heap, properties, 0, existing, "properties");
        ModelFileConvertAppend(heap, properties, next, roots.oldRoot, "properties");
    }
    if (existing) {
        properties.CopyArray(heap, "fixedOffsetData", existing, "fixedOffsetData");
        packFile->UnlockChunk(MODEL_FILE_CHUNK_PRPS);
    }
    packFile->WriteChunk(MODEL_FILE_CHUNK_PRPS, 0, propertiesDef, properties.Address());
}

// "TOOL" 11: blit textures keep their file names, now file references.
void ModelFileConvertTool11(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_TOOL, 11, oldData, newData);
    if (!roots.oldRoot || !roots.newRoot)
        return;
    const uint32_t count = roots.oldRoot.Count("blitTextures");
    if (!roots.newRoot.NewArray(heap, "blitTextures", count))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const CModelFileRecord from = roots.oldRoot.Element("blitTextures", i);
        const CModelFileRecord to = roots.newRoot.Element("blitTextures", i);
        to.Set<uint64_t>("blitId", from.Get<uint64_t>("blitId"));
        to.SetString(heap, "filename", from.WideString("filename"));
    }
}

// "ROOT" 1: each motion's values become its positions.
void ModelFileConvertRoot1(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_ROOT, 1, oldData, newData);
    const uint32_t count = std::min(roots.oldRoot.Count("rootMotions"), roots.newRoot.Count("rootMotions"));
    for (uint32_t i = 0; i < count; ++i) {
        const CModelFileRecord motion = roots.newRoot.Element("rootMotions", i);
        motion.CopyArray(heap, "posValues", roots.oldRoot.Element("rootMotions", i), "values");
    }
}

}  // namespace

const ModelFileConverterRow ModelFileToolConverters[] = {
    {MODEL_FILE_CHUNK_TOOL, 5, ModelFileConvertTool5},
    {MODEL_FILE_CHUNK_TOOL, 6, ModelFileConvertTool6},
    {MODEL_FILE_CHUNK_TOOL, 10, ModelFileConvertTool10},
    {MODEL_FILE_CHUNK_TOOL, 11, ModelFileConvertTool11},
    {MODEL_FILE_CHUNK_ROOT, 1, ModelFileConvertRoot1},
};
const unsigned ModelFileToolConverterCount = unsigned(std::size(ModelFileToolConverters));
