#pragma once
// Writing model files: the records of a chunk are built in one
// NPackFile::CRecordHeap (zeroed, so that every pointer field can reach every
// record) and written through the pack writer as the chunk of their root
// record, with its current definition and version. For the model builder and
// the tests.
//
//   NPackFile::CRecordHeap heap;
//   auto* props = ModelFileNew<ModelFileProperties>(&heap);
//   ModelPropertyData* list = ModelFileNewArray(&heap, &props->properties, 2);
//   ...
//   ModelFileWriteRoot(packFile, *props);

#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstdint>
#include <cstring>

class IPackFile;

// The chunk of each root record.
template <class T>
struct TModelFileRoot;
template <>
struct TModelFileRoot<ModelFileData> {
    static constexpr uint32_t FOURCC = MODEL_FILE_CHUNK_MODL;
};
template <>
struct TModelFileRoot<ModelFileAnimation> {
    static constexpr uint32_t FOURCC = MODEL_FILE_CHUNK_ANIM;
};
template <>
struct TModelFileRoot<ModelFileCollisionV10> {
    static constexpr uint32_t FOURCC = MODEL_FILE_CHUNK_COLL;
};
template <>
struct TModelFileRoot<ModelFileTool> {
    static constexpr uint32_t FOURCC = MODEL_FILE_CHUNK_TOOL;
};
template <>
struct TModelFileRoot<ModelFileRootMotion> {
    static constexpr uint32_t FOURCC = MODEL_FILE_CHUNK_ROOT;
};
template <>
struct TModelFileRoot<ModelFileGame> {
    static constexpr uint32_t FOURCC = MODEL_FILE_CHUNK_GAME;
};
template <>
struct TModelFileRoot<ModelFileSkeleton> {
    static constexpr uint32_t FOURCC = MODEL_FILE_CHUNK_SKEL;
};
template <>
struct TModelFileRoot<ModelFileProperties> {
    static constexpr uint32_t FOURCC = MODEL_FILE_CHUNK_PRPS;
};
template <>
struct TModelFileRoot<ModelFileGeometry> {
    static constexpr uint32_t FOURCC = MODEL_FILE_CHUNK_GEOM;
};
template <>
struct TModelFileRoot<ModelFileGr2sV4> {
    static constexpr uint32_t FOURCC = MODEL_FILE_CHUNK_GR2S;
};
template <>
struct TModelFileRoot<ModelFileIcon> {
    static constexpr uint32_t FOURCC = MODEL_FILE_CHUNK_ICON;
};

// An empty model file for writing (platform 1 writes the client's order).
IPackFile* ModelFileCreateEmpty(uint32_t platform = 1);

// Writes the records of root (in a record heap) as chunk fourcc at its
// current version; false for a chunk the format does not have, or when the
// pack file refused or could not serialize the records.
bool ModelFileWriteChunk(IPackFile* file, uint32_t fourcc, const void* root);

template <class T>
bool ModelFileWriteRoot(IPackFile* file, const T& root) {
    return ModelFileWriteChunk(file, TModelFileRoot<T>::FOURCC, &root);
}

// Zeroed bytes in the heap; null when it is full (asserted).
void* ModelFileAlloc(NPackFile::CRecordHeap* heap, uint64_t bytes);

template <class T>
T* ModelFileNew(NPackFile::CRecordHeap* heap, uint32_t count = 1) {
    return static_cast<T*>(ModelFileAlloc(heap, uint64_t(sizeof(T)) * count));
}

// count zeroed elements that the array field designates (none for 0).
template <class T>
T* ModelFileNewArray(NPackFile::CRecordHeap* heap, NPackFile::TPackArray<T>* field, uint32_t count) {
    T* data = count ? ModelFileNew<T>(heap, count) : nullptr;
    field->Set(data, data ? count : 0);
    return data;
}

// A copy of count elements that the array field designates.
template <class T>
T* ModelFileCopyArray(NPackFile::CRecordHeap* heap, NPackFile::TPackArray<T>* field,
                      const T* source, uint32_t count) {
    T* data = ModelFileNewArray(heap, field, count);
    if (data)
        std::memcpy(data, source, sizeof(T) * count);
    return data;
}

// A copy of the text (null for none) that the field designates.
void ModelFileSetString(NPackFile::CRecordHeap* heap, NPackFile::TPackPtr<const char>* field,
                        const char* text);
void ModelFileSetString(NPackFile::CRecordHeap* heap, NPackFile::TPackPtr<const char16_t>* field,
                        const char16_t* text);
