/*
 * Takes requests for strings and answers them from Step, so no waiter is called from inside
 * Request. Request puts the waiter on the string's record; a held entry sends the record to the
 * ready list, otherwise the loader whose file covers the id joins the loading list. A step
 * advances the clock, evicts, polls the listed loaders and then delivers. A file that is ready
 * passes its entries through CReader into Store, and Finish moves the awaited records to the ready
 * list. The lists hold bare pointers to records, which works because unordered_map elements keep
 * their address when the map grows.
 */
#include "Engine/Text/TextCache.h"

#include "Engine/Text/Text.h"
#include "Engine/Text/TextContext.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cstring>

// Stores the entries of one loader's file.
class CTextCache::CReader final : public ITextFileEntrySink {
public:
    CReader(CTextCache* cache, const CLoader* loader) : m_cache(cache), m_loader(loader) {}
    void OnEntry(uint32_t index, const TextFileEntry* entry) override {
        // Indexes count from the start of the file: index 2 of a loader whose firstId is 39000 is
        // text id 39002.
        m_cache->Store(m_loader->language, m_loader->firstId + index, entry);
    }

private:
    CTextCache* m_cache;
    const CLoader* m_loader;
};

CTextCache::CTextCache() : m_heap(MEM_ARENA_DEFAULT, TEXT_MEM_CATEGORY) {}

CTextCache::~CTextCache() {
    for (std::vector<CLoader>& loaders : m_fileArray) {
        for (CLoader& loader : loaders) {
            if (loader.handle)
                HandleRelease(loader.handle);
        }
    }
}

bool CTextCache::Setup(const TextPackManifest* manifest, uint32_t languageMask) {
    const uint32_t stringsPerFile = manifest->stringsPerFile;
    if (!stringsPerFile) {
        LogMsg(LOG_SEVERITY_ERROR, "The text manifest has no strings per file.");
        return false;
    }
    m_stringsPerFile = stringsPerFile;
    const unsigned languages = std::min<unsigned>(manifest->languages.Count(), LANGUAGES);
    for (unsigned language = 0; language < languages; ++language) {
        // A filled vector is left alone because m_loadingList holds pointers to its loaders.
        if (!(languageMask >> language & 1) || !m_fileArray[language].empty())
            continue;
        const TextPackLanguage& files = manifest->languages.Data()[language];
        // Every text id of every file fits in 32 bits.
        const uint32_t count = std::min<uint32_t>(files.filenames.Count(), UINT32_MAX / stringsPerFile);
        for (uint32_t i = 0; i < count; ++i) {
            CLoader loader;
            // The loader keeps this pointer into the manifest, so the manifest must outlive the
            // cache.
            const char16_t* fileRef = files.filenames.Data()[i].Get();
            loader.fileRef = fileRef ? fileRef : u"";
            loader.language = language;
            // With 1000 strings per file, file 39 covers the ids from 39000 up to, but not
            // including, 40000.
            loader.firstId = i * stringsPerFile;
            loader.endId = loader.firstId + stringsPerFile;
            m_fileArray[language].push_back(loader);
        }
    }
    return true;
}

unsigned CTextCache::FileCount(unsigned language) const {
    return language < LANGUAGES ? unsigned(m_fileArray[language].size()) : 0;
}

bool CTextCache::Holds(unsigned language, uint32_t textId) const {
    auto found = m_records.find(Key(language, textId));
    return found != m_records.end() && found->second.entry;
}

bool CTextCache::Request(unsigned language, uint32_t textId, ITextDecodeWaiter* waiter) {
    // In 64 bits the product below cannot overflow. Without files it is 0, so the request is
    // refused before the division by m_stringsPerFile.
    const uint64_t files = FileCount(language);
    if (textId >= files * m_stringsPerFile) {
        LogMsg(LOG_SEVERITY_ERROR, "Text string %u of language %u is in no string file.", textId, language);
        return false;
    }
    CRecord* record = FindOrCreate(language, textId);
    record->lastRequestMs = m_clockMs;
    Touch(record);
    // The waiter must stay alive until its delivery. Requests are not merged: a waiter queued
    // twice is called twice.
    record->pending.push_back(waiter);
    if (record->entry) {
        MarkReady(record);
        return true;
    }
    CLoader* loader = &m_fileArray[language][textId / m_stringsPerFile];
    // One listing serves further requests for the same file until Finish clears the flag.
    if (!loader->listed) {
        loader->listed = true;
        m_loadingList.push_back(loader);
    }
    return true;
}

void CTextCache::Step(uint32_t elapsedMs) {
    m_clockMs += elapsedMs;
    Evict();
    // Finish erases loaders from m_loadingList during the loop, so the loop walks a copy.
    const std::vector<CLoader*> loading = m_loadingList;
    for (CLoader* loader : loading)
        Poll(loader, elapsedMs);
    DeliverReady();
}

CTextCache::CRecord* CTextCache::Find(unsigned language, uint32_t textId) {
    auto found = m_records.find(Key(language, textId));
    return found != m_records.end() ? &found->second : nullptr;
}

CTextCache::CRecord* CTextCache::FindOrCreate(unsigned language, uint32_t textId) {
    auto [found, created] = m_records.try_emplace(Key(language, textId));
    CRecord* record = &found->second;
    if (created) {
        record->textId = textId;
        record->language = language;
        // The record keeps its list position, so Touch and Remove need no search.
        record->use = m_useList.insert(m_useList.end(), record);
    }
    return record;
}

void CTextCache::Touch(CRecord* record) {
    m_useList.splice(m_useList.end(), m_useList, record->use);
}

void CTextCache::Remove(CRecord* record) {
    if (record->entry)
        m_heap.Free(record->entry);
    m_useList.erase(record->use);
    // This comes last because it destroys the record.
    m_records.erase(Key(record->language, record->textId));
}

void CTextCache::Store(unsigned language, uint32_t textId, const TextFileEntry* entry) {
    CRecord* record = Find(language, textId);
    // An entry no longer than its header is empty; without a record for its id nobody awaits it
    // and it takes no memory.
    if (!record && entry->bytes <= TEXT_ENTRY_HEADER_BYTES)
        return;
    if (!record)
        record = FindOrCreate(language, textId);
    // Strings that were read along with the requested one get their full minute too.
    record->lastRequestMs = m_clockMs;
    Touch(record);
    // Reading a file again meets strings still held from the last read; their storage stays as it
    // is.
    if (record->entry)
        return;
    record->entry = static_cast<TextFileEntry*>(m_heap.Alloc(entry->bytes));
    // When the allocation fails the record has no entry, and its waiters get empty text.
    if (record->entry)
        memcpy(record->entry, entry, entry->bytes);
}

void CTextCache::MarkReady(CRecord* record) {
    if (record->ready)
        return;
    record->ready = true;
    m_readyList.push_back(record);
}

// Oldest first; a record that nothing waits for and that nobody asked for
// in the last minute goes, whether it holds an entry or not.
void CTextCache::Evict() {
    // During a delivery pending is swapped out and ready is false, so the test below would take
    // the record for idle.
    if (m_delivering)
        return;  // a step inside a delivery keeps the record being delivered
    for (unsigned removed = 0; removed < TEXT_CACHE_EVICT_PER_STEP && !m_useList.empty(); ++removed) {
        CRecord* record = m_useList.front();
        // Touch keeps the list in order of last use, so the records behind one that is too young
        // are no older. An age of 60000 ms stays, 60001 goes.
        if (!record->pending.empty() || record->ready || m_clockMs - record->lastRequestMs <= TEXT_CACHE_EVICT_MS)
            return;
        Remove(record);
    }
}

void CTextCache::Poll(CLoader* loader, uint32_t elapsedMs) {
    const uint64_t t0 = loader->pollMs;
    const uint64_t t1 = t0 + elapsedMs;
    loader->pollMs = t1;
    // A poll happens when a step crosses a multiple of the period: 250 to 266 ms crosses 256 and
    // polls, while after 257 ms the next poll comes at 384. At t0 = 0 the poll is unconditional,
    // so the first step after a request tries the file.
    const uint64_t period = t0 <= TEXT_LOADER_FAST_UNTIL_MS ? TEXT_LOADER_FAST_POLL_MS : TEXT_LOADER_SLOW_POLL_MS;
    if (t0 && t0 / period == t1 / period)
        return;
    unsigned error = 0;
    // A failed open is tried again at the next poll; an open handle is kept until Finish.
    if (!loader->handle)
        loader->handle = FileOpen(loader->fileRef, FILE_OPEN_READ, &error);
    // Readiness is tested before the time limit, so a file that is ready at the last poll is still
    // read.
    if (loader->handle && FileIsReady(loader->handle, false, nullptr)) {
        Read(loader);
        Finish(loader);
    } else if (t1 >= TEXT_LOADER_GIVE_UP_MS) {
        char16_t name[260];
        ArchiveFileIdPathToText(loader->fileRef, name, sizeof(name) / sizeof(name[0]));
        LogMsg(LOG_SEVERITY_ERROR, u"Text string file %s of language %u could not be read.", name,
               loader->language);
        Finish(loader);
    }
}

void CTextCache::Read(CLoader* loader) {
    uint32_t bytes = 0;
    const void* data = FileGetData(loader->handle, &bytes);
    CReader reader(this, loader);
    const uint32_t count = loader->endId - loader->firstId;
    const uint32_t stop = TextFileRead(static_cast<const uint8_t*>(data), bytes, count, &reader);
    FileReleaseData(loader->handle, data);
    // Entries before the stop are already stored. A stop of 1 in a file whose firstId is 0 reports
    // string 1.
    if (stop < count)
        LogMsg(LOG_SEVERITY_ERROR, "Invalid text string file data at language %u string %u", loader->language,
               loader->firstId + stop);
}

// Closes the file and completes every decode waiting for a string of it:
// with its entry, or with empty text when the file held none for it.
void CTextCache::Finish(CLoader* loader) {
    if (loader->handle)
        HandleRelease(loader->handle);
    loader->handle = nullptr;
    // A later request for the file starts again with fast polls and the whole waiting time.
    loader->pollMs = 0;
    loader->listed = false;
    m_loadingList.erase(std::find(m_loadingList.begin(), m_loadingList.end(), loader));
    for (uint32_t id = loader->firstId; id < loader->endId; ++id) {
        CRecord* record = Find(loader->language, id);
        if (record && !record->pending.empty())
            MarkReady(record);
    }
}

// Last waiter first; deliveries may request strings, which this loop
// serves too.
void CTextCache::DeliverReady() {
    while (!m_readyList.empty()) {
        CRecord* record = m_readyList.front();
        m_readyList.pop_front();
        // Cleared before the calls, so that a request made during a delivery can queue this record
        // again.
        record->ready = false;
        std::vector<ITextDecodeWaiter*> waiting;
        // Requests made during the deliveries go to the emptied pending, not into the vector being
        // walked.
        waiting.swap(record->pending);
        // A counter rather than a flag, because a delivery may call Step and run this loop inside
        // itself.
        ++m_delivering;
        for (auto waiter = waiting.rbegin(); waiter != waiting.rend(); ++waiter)
            (*waiter)->TextDecodeDeliver(record->textId, record->entry);
        --m_delivering;
        // Nothing is evicted during deliveries: the record keeps the storage.
        if (record->pending.empty()) {
            waiting.clear();
            record->pending.swap(waiting);
        }
    }
}

bool TextCacheRequest(unsigned language, uint32_t textId, ITextDecodeWaiter* waiter) {
    // A thread without a text context gets false and no delivery.
    CTextContext* context = TextGetContext();
    return context && context->m_cache.Request(language, textId, waiter);
}

void TextAdvance(uint32_t elapsedMs) {
    if (CTextContext* context = TextGetContext())
        context->m_cache.Step(elapsedMs);
}
