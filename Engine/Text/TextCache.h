#pragma once
// The string cache of one thread: reads the string files of the manifest
// when a decode asks for one of their strings, keeps the entries it read,
// hands them to the waiting decodes and drops entries nobody asked for in
// a minute.

#include "Engine/Text/TextFile.h"

#include "Services/TempHeap/RollingTempHeap.h"

#include <cstdint>
#include <deque>
#include <list>
#include <unordered_map>
#include <vector>

namespace File {
class CFileHandle;
}

// A decode waiting for strings. entry is the string's entry, valid only
// during the call; null gives the string empty text (a file that cannot be
// read or that holds no valid entry for it).
class ITextDecodeWaiter {
public:
    virtual void TextDecodeDeliver(uint32_t textId, const TextFileEntry* entry) = 0;

protected:
    ~ITextDecodeWaiter() = default;
};

enum : uint32_t {
    TEXT_CACHE_EVICT_MS        = 60000,
    TEXT_CACHE_EVICT_PER_STEP  = 128,
    // A loader polls every 32 ms of elapsed time up to 256 ms, then every
    // 128 ms, and gives up on a file it could not read for this long.
    TEXT_LOADER_FAST_POLL_MS   = 32,
    TEXT_LOADER_FAST_UNTIL_MS  = 256,
    TEXT_LOADER_SLOW_POLL_MS   = 128,
    TEXT_LOADER_GIVE_UP_MS     = 30000,
};

class CTextCache {
public:
    CTextCache();
    ~CTextCache();
    CTextCache(const CTextCache&) = delete;
    CTextCache& operator=(const CTextCache&) = delete;

    // One loader per string file of each language in mask; false (with an
    // error line) when stringsPerFile is 0. A language already set up keeps
    // its files.
    bool Setup(const TextPackManifest* manifest, uint32_t languageMask);

    // Queues waiter for the string; false, with one error line and no
    // delivery, for a language without files or an id beyond the last file.
    bool Request(unsigned language, uint32_t textId, ITextDecodeWaiter* waiter);

    // Advances the clock, evicts, polls the loaders and delivers.
    void Step(uint32_t elapsedMs);

    uint32_t StringsPerFile() const { return m_stringsPerFile; }
    unsigned FileCount(unsigned language) const;
    unsigned RecordCount() const { return unsigned(m_records.size()); }
    // Whether the string's entry is held.
    bool Holds(unsigned language, uint32_t textId) const;

private:
    struct CRecord;
    struct CLoader {
        const char16_t* fileRef = nullptr;
        unsigned language = 0;
        uint32_t firstId = 0;
        uint32_t endId = 0;
        File::CFileHandle* handle = nullptr;
        uint64_t pollMs = 0;
        bool listed = false;
    };
    struct CRecord {
        uint32_t textId = 0;
        unsigned language = 0;
        TextFileEntry* entry = nullptr;
        std::vector<ITextDecodeWaiter*> pending;
        uint64_t lastRequestMs = 0;
        bool ready = false;
        std::list<CRecord*>::iterator use;
    };
    class CReader;

    static uint64_t Key(unsigned language, uint32_t textId) { return uint64_t(language) << 32 | textId; }
    CRecord* Find(unsigned language, uint32_t textId);
    CRecord* FindOrCreate(unsigned language, uint32_t textId);
    void Touch(CRecord* record);
    void Remove(CRecord* record);
    void Store(unsigned language, uint32_t textId, const TextFileEntry* entry);
    void MarkReady(CRecord* record);
    void Evict();
    void Poll(CLoader* loader, uint32_t elapsedMs);
    void Read(CLoader* loader);
    void Finish(CLoader* loader);
    void DeliverReady();

    uint32_t m_stringsPerFile = 0;
    uint64_t m_clockMs = 0;
    unsigned m_delivering = 0;
    std::vector<CLoader> m_fileArray[4];
    std::unordered_map<uint64_t, CRecord> m_records;
    std::list<CRecord*> m_useList;
    std::deque<CRecord*> m_readyList;
    std::vector<CLoader*> m_loadingList;
    CRollingTempHeap m_heap;
};

// The calling thread's cache (the decoder's side): see CTextCache::Request.
bool TextCacheRequest(unsigned language, uint32_t textId, ITextDecodeWaiter* waiter);
