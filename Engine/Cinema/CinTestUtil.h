#pragma once
// Test support of the cinema scene records, built in a record heap: every
// field that designates a record lies in the heap with its target, and
// records with pointer fields are filled in place (a copy moves the field
// away from the target its offset reaches).

#include "Core/Collections/Array.h"
#include "Engine/Cinema/CinSceneFormat.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstring>
#include <initializer_list>
#include <vector>

// Zeroed records in the heap.
template <class T>
T* CinTestNew(NPackFile::CRecordHeap& heap, unsigned count = 1) {
    T* records = static_cast<T*>(heap.Alloc(unsigned(sizeof(T)) * count));
    std::memset(static_cast<void*>(records), 0, sizeof(T) * count);
    return records;
}

// Count zeroed records designated by the field (which lies in the heap).
template <class T>
T* CinTestNewArray(NPackFile::CRecordHeap& heap, NPackFile::TPackArray<T>& field, unsigned count) {
    T* records = CinTestNew<T>(heap, count);
    field.Set(records, count);
    return records;
}

// Records without pointer fields copied into the heap, designated by the
// field (which lies in the heap).
template <class T>
void CinTestSetArray(NPackFile::CRecordHeap& heap, NPackFile::TPackArray<T>& field,
                     std::initializer_list<T> records) {
    T* copy = CinTestNewArray(heap, field, unsigned(records.size()));
    std::memcpy(static_cast<void*>(copy), records.begin(), sizeof(T) * records.size());
}

// An array field in the heap over a copy of the records.
template <class T>
const NPackFile::TPackArray<T>& CinTestArray(NPackFile::CRecordHeap& heap, std::initializer_list<T> records) {
    auto* field = CinTestNew<NPackFile::TPackArray<T>>(heap);
    CinTestSetArray(heap, *field, records);
    return *field;
}

// The scene as a pack file's bytes: a "CINP" file with its "CSCN" chunk at
// the version (none without a scene).
inline std::vector<uint8_t> CinTestSceneFile(const Cinema::SceneDataV33* scene,
                                             uint32_t version = Cinema::SCENE_CHUNK_VERSION,
                                             uint32_t fileType = Cinema::SCENE_FILE_TYPE) {
    IPackFile* file = PackFileCreateEmpty(fileType);
    if (scene)
        file->WriteChunk(Cinema::SCENE_CHUNK, version, Cinema::g_sceneDataV33Def, scene);
    TFArray<uint8_t> bytes;
    file->Save(&bytes);
    file->Release();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
