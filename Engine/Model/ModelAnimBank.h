#pragma once
// An animation bank of a model: the bank's model file, its name and a table
// of the bank's animation tokens with their durations in seconds, sorted by
// token, that answers whether the bank knows a token and how long it runs
// without touching the animation kit. Client context thread only.

#include "Engine/Model/ModelFile.h"

#include "Core/Collections/List.h"
#include "Services/Token/Token.h"

#include <cstddef>
#include <cstdint>

struct ModelAnimationImportSequence;

namespace NModel {

struct ModelAnimBankEntry {
    Token64 token;
    float duration;  // seconds
};

struct ModelAnimBankDirectory final : CModelFile::CMFNotifier {
    // Copies the name. The creator sets next and bankModelFile and takes the
    // file reference that the destructor releases.
    explicit ModelAnimBankDirectory(const char16_t* name);
    // Off the file's listeners, the file released; the name and entries
    // freed (importSequences stays with its file).
    ~ModelAnimBankDirectory();
    ModelAnimBankDirectory(const ModelAnimBankDirectory&) = delete;
    ModelAnimBankDirectory& operator=(const ModelAnimBankDirectory&) = delete;
    // Zero-filled in arena Default under "Model-Programmer".
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // The table of an import: its sequences, sorted by name, borrowed.
    void SetImportSequences(uint32_t sequenceCount, const ModelAnimationImportSequence* sequences);
    // Builds entries from the file's animation bank (nothing without one).
    void OnModelFileReady(CModelFile* file) override;
    // Whether a record has exactly the token; its duration into outDuration
    // (may be null).
    bool Find(Token64 token, float* outDuration) const;

    ModelAnimBankDirectory* next = nullptr;
    CModelFile* bankModelFile = nullptr;
    uint32_t count = 0;
    const ModelAnimationImportSequence* importSequences = nullptr;
    ModelAnimBankEntry* entries = nullptr;
    char16_t* name = nullptr;
    // The model's list of banks still waiting for their files.
    TLink<ModelAnimBankDirectory> waitingLink;
};

// Sorts entries by token (unsigned, ascending) in place: a quicksort on the
// middle record that keeps the larger part on a stack of
// MODEL_ANIM_BANK_SORT_RANGES ranges and goes on with the smaller.
inline constexpr unsigned MODEL_ANIM_BANK_SORT_RANGES = 32;
void ModelAnimBankSortEntries(ModelAnimBankEntry* entries, uint32_t count);

// The bytes of a table of count records; false when they do not fit one
// allocation.
bool ModelAnimBankTableBytes(uint64_t count, unsigned* bytes);

}  // namespace NModel
