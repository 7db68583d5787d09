#pragma once
// The emote context: for an emote's animation token and a model file, the
// timing variant the character's animation machine blends with. The emote
// data file is loaded once per process and shared by every thread; each
// thread reaches it through its context in slot 23.

#include "Game/Emote/EmoteRecords.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

class IPackFile;

namespace Emote {

class IContext {
public:
    // Loads the emote data unless it is loaded; true when it is.
    virtual bool LoadEmoteData() = 0;
    // The variant of the token for the model's archive file id, or null.
    virtual const PackEmoteTimingV2* FindEmoteVariant(uint64_t token, uint32_t fileId) = 0;
    // Held for a later use; answers 0.
    virtual uint32_t QueryReserved(uint32_t first, uint32_t second) = 0;

protected:
    ~IContext() = default;
};

// Opens the emote data file for a client context thread (client true) or
// another thread context; null when it cannot be opened.
using FEmoteOpen = IPackFile* (*)(bool client);

// The process-wide emote data: the pack file, its table at version 2 and,
// per table entry, its variants' {file id, index} pairs ascending by file
// id. Loaded at most once (the first load's result stays); lookups read it
// without a lock after the load has published it.
class CEmoteData {
public:
    explicit CEmoteData(FEmoteOpen open);
    ~CEmoteData();
    CEmoteData(const CEmoteData&) = delete;
    CEmoteData& operator=(const CEmoteData&) = delete;

    bool Load(bool client);
    const PackEmoteTimingV2* Find(uint64_t token, uint32_t fileId) const;

private:
    bool LoadOnce(bool client);
    bool BuildFileIndex();
    void Release();

    FEmoteOpen m_open;
    std::once_flag m_once;
    bool m_loaded = false;
    // Set once the table and the index are complete.
    std::atomic<bool> m_published = false;
    IPackFile* m_packFile = nullptr;
    const PackEmoteAnimationsV2* m_packAnimations = nullptr;
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> m_fileIndex;
};

// Slot 23 of the per-thread context table; it has no members of its own.
class CContext final : public IContext {
public:
    bool LoadEmoteData() override;
    const PackEmoteTimingV2* FindEmoteVariant(uint64_t token, uint32_t fileId) override;
    uint32_t QueryReserved(uint32_t first, uint32_t second) override { return 0; }
};

// The process's emote data.
CEmoteData* EmoteDataGet();

}  // namespace Emote

// The calling thread's emote context, or null outside a thread context.
Emote::CContext* EmoteContextGet();
