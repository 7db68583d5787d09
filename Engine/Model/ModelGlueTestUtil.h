/*
 * Turns short lists of bones, animations and compounds into linked pack records for tests. Every
 * record, name and blob is placed in the one heap that CModelGlueTestRecords owns, so the pointers
 * that Skeleton and Bank return are good only while that object lives. Both write just the fields
 * the descriptions cover and leave the others as the heap's Alloc hands them out.
 */
#pragma once
// Skeleton and animation-bank records built in a record heap for the tests
// of the kit glue and the file codes.

#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include "Services/Packfile/PackRecordHeap.h"

#include <cstring>
#include <string>
#include <vector>

// The parent value is copied to the record unchecked, so a test can also describe a broken
// hierarchy.
struct ModelGlueTestBone {
    const char* name;  // null for a bone without a name
    int32_t parent;
};

struct ModelGlueTestAnim {
    Token64 token;
    float moveSpeed = 0.0f;
    uint32_t isAdditive = 0;
    std::vector<uint32_t> variants = {};
    // The kit animation's blob, empty for none.
    std::vector<uint8_t> blob = {};
};

class CModelGlueTestRecords {
public:
    template <class T>
    T* New(unsigned count = 1) {
        // The memory is only cast to T and no constructor runs, so this suits plain record types.
        return static_cast<T*>(m_heap.Alloc(unsigned(sizeof(T)) * count, 8));
    }

    ModelGrannySkeleton* Skeleton(const std::vector<ModelGlueTestBone>& bones) {
        auto* skeleton = New<ModelGrannySkeleton>();
        auto* records = New<ModelBoneData>(unsigned(bones.size()));
        for (size_t i = 0; i < bones.size(); ++i) {
            if (bones[i].name)
                records[i].Name.Set(m_heap.StrDup(bones[i].name));
            records[i].ParentIndex = bones[i].parent;
        }
        skeleton->Bones.Set(records, uint32_t(bones.size()));
        return skeleton;
    }

    ModelFileAnimationBank* Bank(const std::vector<ModelGlueTestAnim>& anims,
                                 const std::vector<ModelCompoundAnimationData>& compounds = {}) {
        auto* bank = New<ModelFileAnimationBank>();
        auto* entries = New<NPackFile::TPackPtr<ModelAnimationData>>(unsigned(anims.size()));
        for (size_t i = 0; i < anims.size(); ++i) {
            auto* record = New<ModelAnimationData>();
            record->token = anims[i].token;
            record->moveSpeed = anims[i].moveSpeed;
            record->isAdditive = anims[i].isAdditive;
            // The full number of variants is recorded, but at most three indices are stored: five
            // variants give a count of 5 and three indices.
            record->variantCount = uint32_t(anims[i].variants.size());
            for (size_t k = 0; k < anims[i].variants.size() && k < 3; ++k)
                record->variantIndices[k] = anims[i].variants[k];
            if (!anims[i].blob.empty()) {
                // The blob is duplicated into the heap, so the caller's description may go away
                // after the call.
                void* bytes = m_heap.Dup(anims[i].blob.data(), unsigned(anims[i].blob.size()), 16);
                record->data.animation.Set(static_cast<uint8_t*>(bytes), uint32_t(anims[i].blob.size()));
            }
            entries[i].Set(record);
        }
        bank->animations.Set(entries, uint32_t(anims.size()));
        auto* compoundRecords = New<ModelCompoundAnimationData>(unsigned(compounds.size()));
        // An empty vector may answer a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!compounds.empty())
            std::memcpy(compoundRecords, compounds.data(), compounds.size() * sizeof(compounds[0]));
        bank->compoundAnimations.Set(compoundRecords, uint32_t(compounds.size()));
        return bank;
    }

    NPackFile::CRecordHeap& Heap() { return m_heap; }

private:
    NPackFile::CRecordHeap m_heap{1u << 20};
};
