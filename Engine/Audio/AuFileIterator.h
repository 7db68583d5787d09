#pragma once
// The file iterator of a meta sound or a music playlist: picks the next of
// its file entries by weight, in sequence or shuffled, and asks a
// condition callback whether the chosen entry may play.

#include "Core/Collections/Array.h"
#include "Services/Token/Token.h"

#include <cstdint>

namespace Audio {

// Answers whether the entry with a condition token may play (a music
// playlist evaluates its music condition).
class IFileCondition {
public:
    virtual bool EvaluateCondition(Token64 condition) = 0;

protected:
    ~IFileCondition() = default;
};

// The fields of a file entry the iterator reads (the entry's condition
// token and its weight).
struct FileEntryValues {
    Token64 condition = 0;
    float weight = 0.0f;
};

// The settings' fileIterateMode.
enum : uint8_t {
    AUDIO_ITERATE_WEIGHTED = 0,
    AUDIO_ITERATE_SEQUENTIAL = 1,
    AUDIO_ITERATE_SHUFFLE = 2,
    AUDIO_ITERATE_SHUFFLE_AFTER_FIRST = 3,
    AUDIO_ITERATE_SHUFFLE_FIRST_ONCE = 4,
};

enum : unsigned {
    AUDIO_ITERATE_SHUFFLE_LIMIT = 64,  // entries the played set can mark
};

class CFileIterator {
public:
    // The entries are copied. Shuffles over more than 64 entries become
    // weighted; a single entry is chosen at once.
    void Setup(const FileEntryValues* entries, unsigned count, uint8_t mode, IFileCondition* condition);
    // Chooses the next entry; false when its condition does not hold
    // (nothing plays this time; the new index stays).
    bool Next();

    int GetIndex() const { return m_index; }
    uint8_t GetMode() const { return m_mode; }
    unsigned GetCount() const { return m_entries.Count(); }
    float GetTotalWeight() const { return m_totalWeight; }
    bool IsPlayed(unsigned index) const;

private:
    int NextWeighted() const;
    int NextSequential() const;
    // Shuffles; firstEntryOnce keeps entry 0 marked across cycles.
    int NextShuffled(bool firstEntryOnce);
    int TakeFirst();
    // The first entry from start on (wrapping) not yet played, or -1.
    int FindUnplayed(unsigned start) const;
    void MarkPlayed(unsigned index);
    // Entry 0 stays marked when it plays only once.
    void ClearPlayed(bool firstEntryOnce);

    TFArray<FileEntryValues> m_entries;
    uint64_t m_played = 0;
    IFileCondition* m_condition = nullptr;
    uint8_t m_mode = AUDIO_ITERATE_WEIGHTED;
    int m_index = -1;
    float m_totalWeight = 0.0f;
};

}  // namespace Audio
