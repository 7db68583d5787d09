/*
 * Builds composite records piece by piece, links them under one root record and turns the result
 * into pack bytes or loads it directly. The array helpers link an array first and return it for
 * filling, so records must be complete before Image or Load is called. All records live in the
 * object's heap, while the loaded table is separate and must be unloaded by the test.
 */
#pragma once
// Test helpers of the composite data: records built in a record heap and
// written as a composite data pack file in memory.

#include "Game/Char/CompositeData.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/Token/Token.h"

#include <cstring>
#include <string>
#include <vector>

class CCpsTestData {
public:
    CCpsTestData() : m_heap(1u << 20) { m_root = New<PackCompositeV14>(1); }

    template <class T>
    T* New(unsigned count) {
        // No constructor runs here, so fields a test leaves alone hold whatever the heap supplies,
        // and the tests count on zero. A count of 0 still allocates one element.
        return static_cast<T*>(m_heap.Alloc(unsigned(sizeof(T) * (count ? count : 1)), unsigned(alignof(T))));
    }
    const char16_t* Text(const char16_t* text) { return m_heap.StrDup(text); }

    // Tokens of a race's table; each text read by Token64FromStr.
    void Tokens(NPackFile::TPackArray<uint64_t>* array, const std::vector<const char*>& texts) {
        uint64_t* tokens = New<uint64_t>(unsigned(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i)
            tokens[i] = Token64FromStr(texts[i]);
        array->Set(tokens, unsigned(texts.size()));
    }

    PackCompositeRaceDataV14* Races(unsigned count) {
        // A second call replaces the root's race array, so all races have to be requested at once.
        PackCompositeRaceDataV14* races = New<PackCompositeRaceDataV14>(count);
        m_root->raceSexData.Set(races, count);
        return races;
    }
    PackCompositeFileDataV14* Parts(PackCompositeRaceDataV14* race, unsigned count) {
        PackCompositeFileDataV14* parts = New<PackCompositeFileDataV14>(count);
        race->fileData.Set(parts, count);
        return parts;
    }
    PackCompositeBlitRectSetV14* BlitSets(unsigned count) {
        PackCompositeBlitRectSetV14* sets = New<PackCompositeBlitRectSetV14>(count);
        m_root->blitRects.Set(sets, count);
        return sets;
    }
    // Each entry of rects must hold at least four values, because 16 bytes are copied from it
    // whatever its size.
    void Rects(PackCompositeBlitRectSetV14* set, const std::vector<uint8_t>& starts,
               const std::vector<std::vector<uint32_t>>& rects) {
        uint8_t* index = New<uint8_t>(unsigned(starts.size()));
        std::memcpy(index, starts.data(), starts.size());
        set->rectIndex.Set(index, unsigned(starts.size()));
        auto* array = New<uint32_t[4]>(unsigned(rects.size()));
        for (size_t i = 0; i < rects.size(); ++i)
            std::memcpy(array[i], rects[i].data(), 16);
        set->rectArray.Set(array, unsigned(rects.size()));
    }

    PackCompositeV14* Root() { return m_root; }

    // The pack file image of chunk 'comp' at the given version.
    std::vector<uint8_t> Image(uint32_t version = COMPOSITE_DATA_VERSION) const {
        IPackFile* file = PackFileCreateEmpty(PackFourcc('c', 'o', 'm', 'p'));
        // The version only labels the chunk; the layout written is the same for every value.
        file->WriteChunk(COMPOSITE_DATA_FOURCC, version, g_packCompositeV14Def, m_root);
        TFArray<uint8_t> bytes;
        file->Save(&bytes);
        file->Release();
        return std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count());
    }
    bool Load(uint32_t version = COMPOSITE_DATA_VERSION) const {
        // The image lives only during this call, so tests that read the table afterwards depend on
        // the load keeping no pointer into it.
        const std::vector<uint8_t> image = Image(version);
        return CpsDataLoadImage(uint32_t(image.size()), image.data());
    }

private:
    NPackFile::CRecordHeap m_heap;
    PackCompositeV14* m_root = nullptr;
};
