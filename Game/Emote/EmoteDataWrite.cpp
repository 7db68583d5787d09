/*
 * Turns a plain list of emote animations into the bytes of a pack file at a chosen chunk version.
 * EmoteDataWrite copies and optionally sorts the list, lets CEmoteWriter lay out that version's
 * records on a record heap, and writes them as one chunk with the matching type definition.
 * Allocation failures are gathered in a flag that is checked once, before anything is written. The
 * output vector changes only on success.
 */
#include "Game/Emote/EmoteDataWrite.h"

#include "Core/Collections/Array.h"
#include "Game/Emote/EmoteRecords.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>

namespace Emote {

namespace {

enum : unsigned { EMOTE_WRITE_HEAP_BYTES = 16u << 20 };

// Builds the record tree on a heap it does not own; the returned root is usable only while that
// heap lives.
class CEmoteWriter {
public:
    explicit CEmoteWriter(NPackFile::CRecordHeap* heap) : m_heap(heap) {}

    bool Failed() const { return m_failed; }

    // A count of 0 gives null without marking a failure, so callers must tell an empty list from a
    // failed allocation through Failed. Memory is zeroed, so fields that are not set later read as
    // 0.
    template <class T>
    T* New(size_t count) {
        if (!count)
            return nullptr;
        void* memory = m_heap->Alloc(unsigned(sizeof(T) * count), NPackFile::PACK_RECORD_ALIGNMENT);
        // The flag is sticky: one failed allocation spoils the whole build, even if later ones
        // succeed.
        m_failed = m_failed || !memory;
        if (memory)
            std::memset(memory, 0, sizeof(T) * count);
        return static_cast<T*>(memory);
    }

    const char16_t* Text(const std::u16string& text) {
        char16_t* copy = m_heap->StrDup(text.c_str());
        m_failed = m_failed || !copy;
        return copy;
    }

    // The timing fields every version has; the durations by version.
    template <class Timing>
    void Common(const EmoteWriteTiming& from, Timing* to) {
        to->ModelFile.Set(Text(from.modelFile));
        to->BlendIn = from.blendIn;
        to->BlendOut = from.blendOut;
    }
    // The overload is picked by the record type given to Build. Durations that a version has no
    // field for are dropped.
    void Durations(const EmoteWriteTiming& from, PackEmoteTimingV0* to) { to->duration = from.introDuration; }
    void Durations(const EmoteWriteTiming& from, PackEmoteTimingV1* to) {
        to->duration = from.introDuration;
        to->loopDuration = from.loopDuration;
    }
    void Durations(const EmoteWriteTiming& from, PackEmoteTimingV2* to) {
        to->IntroDuration = from.introDuration;
        to->LoopDuration = from.loopDuration;
        to->OutroDuration = from.outroDuration;
    }

    // Root, Animation and Timing must belong to the same version. The null tests in the loops
    // cover empty lists and failed allocations alike.
    template <class Root, class Animation, class Timing>
    const Root* Build(const std::vector<EmoteWriteAnimation>& animations) {
        auto* root = New<Root>(1);
        auto* records = New<Animation>(animations.size());
        for (size_t i = 0; records && i < animations.size(); ++i) {
            const EmoteWriteAnimation& from = animations[i];
            records[i].Token = from.token;
            auto* timings = New<Timing>(from.timings.size());
            for (size_t t = 0; timings && t < from.timings.size(); ++t) {
                Common(from.timings[t], timings + t);
                Durations(from.timings[t], timings + t);
            }
            // After a failed allocation this pairs null with a count above 0. Such a tree must not
            // be written, which the Failed check in EmoteDataWrite ensures.
            records[i].Timing.Set(timings, uint32_t(from.timings.size()));
        }
        if (root)
            root->Animation.Set(records, uint32_t(animations.size()));
        return root;
    }

private:
    NPackFile::CRecordHeap* m_heap;
    bool m_failed = false;
};

}  // namespace

bool EmoteDataWrite(const std::vector<EmoteWriteAnimation>& animations, uint32_t version, bool sort,
                    std::vector<uint8_t>* bytes) {
    if (version >= EMOTE_CHUNK_VERSIONS)
        return false;
    std::vector<EmoteWriteAnimation> ordered = animations;
    // Equal tokens keep their given order and are written as they are; the reader refuses such a
    // file.
    if (sort)
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.token < b.token; });
    // Declared at function level because WriteChunk still reads the records from it.
    NPackFile::CRecordHeap heap(EMOTE_WRITE_HEAP_BYTES);
    CEmoteWriter writer(&heap);
    const void* root = nullptr;
    const NPackFile::PackTypeDef* def = nullptr;
    if (version == 0) {
        root = writer.Build<PackEmoteAnimationsV0, PackEmoteAnimationV0, PackEmoteTimingV0>(ordered);
        def = g_packEmoteAnimationsV0Def;
    } else if (version == 1) {
        root = writer.Build<PackEmoteAnimationsV1, PackEmoteAnimationV1, PackEmoteTimingV1>(ordered);
        def = g_packEmoteAnimationsV1Def;
    } else {
        root = writer.Build<PackEmoteAnimationsV2, PackEmoteAnimationV2, PackEmoteTimingV2>(ordered);
        def = g_packEmoteAnimationsV2Def;
    }
    // A root alone does not prove success, since an allocation below it may have failed.
    if (writer.Failed() || !root)
        return false;
    IPackFile* file = PackFileCreateEmpty(EMOTE_FILE_TYPE);
    const bool written = file->WriteChunk(EMOTE_CHUNK_ANIMATIONS, version, def, root) != 0;
    if (written) {
        TFArray<uint8_t> saved;
        file->Save(&saved);
        bytes->assign(saved.begin(), saved.end());
    }
    // Reached whether or not the chunk was written; the bytes have been copied out by then.
    file->Release();
    return written;
}

std::u16string EmoteFileIdPath(uint32_t fileId) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    MakeArchiveFileIdPath(fileId, path);
    return path;
}

}  // namespace Emote
