/*
 * Loads the emote pack file at most once per process and answers lookups by animation token and
 * model file id. Load opens the file, brings its chunk to the current version, checks the token
 * order, builds an index of variants by file id and then publishes the result. Find runs two
 * binary searches: the token in the table, then the file id in that entry's index row. The
 * per-thread contexts hold no data and forward to one shared CEmoteData.
 */
#include "Game/Emote/EmoteContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Log.h"
#include "Services/File3/File.h"

#include <algorithm>

namespace Emote {

namespace {

// Model file references longer than an archive file id path name no file
// id; a few units more than the longest id path tell them apart.
enum : unsigned { EMOTE_MODEL_FILE_CHARS = ARCHIVE_FILE_ID_PATH_CHARS + 4 };

IPackFile* EmoteOpenArchiveFile(bool client) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(client ? EMOTE_FILE_ID_CLIENT : EMOTE_FILE_ID_OTHER, path);
    uint32_t fileType = 0;
    return PackFileLoadDefault(path, PACKFILE_CREATE_READ_ONLY, &fileType);
}

uint32_t EmoteModelFileId(const PackEmoteTimingV2& timing) {
    char16_t path[EMOTE_MODEL_FILE_CHARS];
    // A reference that cannot be read into the buffer gets id 0. Its variant stays in the index
    // under that key.
    return NPackFile::PackReadString(timing.ModelFile, path, EMOTE_MODEL_FILE_CHARS)
               ? ExtractArchiveFileId(path, nullptr)
               : 0;
}

uint64_t EmoteToken(const PackEmoteAnimationV2& animation) {
    return animation.Token;
}

void* EmoteContextCreate() {
    return new CContext;
}

void EmoteContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The constant exists for the side effect of its initializer, which registers both procs during
// static initialization.
const bool s_emoteContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_EMOTE, EmoteContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_EMOTE, EmoteContextDestroy);
    return true;
}();

}  // namespace

CEmoteData::CEmoteData(FEmoteOpen open) : m_open(open) {}

CEmoteData::~CEmoteData() {
    Release();
}

bool CEmoteData::Load(bool client) {
    // The once flag keeps a failure too: later calls return the stored false without opening the
    // file again, and their client argument has no effect.
    std::call_once(m_once, [this, client] {
        m_loaded = LoadOnce(client);
        // Pairs with the acquire load in Find. It must follow LoadOnce, so that a thread that
        // reads true also sees the finished table and index.
        m_published.store(m_loaded, std::memory_order_release);
        if (!m_loaded) {
            Release();
            LogMsg(LOG_SEVERITY_ERROR, "Failed to load emote file");
        }
    });
    return m_loaded;
}

bool CEmoteData::LoadOnce(bool client) {
    m_packFile = m_open ? m_open(client) : nullptr;
    if (!m_packFile)
        return false;
    // The filter has to be in place before the lock, which asks for the chunk at the current
    // version while the file may store an older one.
    m_packFile->Filter(1, &g_emoteFilter, nullptr);
    m_packAnimations = static_cast<const PackEmoteAnimationsV2*>(m_packFile->LockChunkChecked(
        EMOTE_CHUNK_ANIMATIONS, EMOTE_CHUNK_VERSION, g_packEmoteAnimationsV2Def));
    return m_packAnimations && BuildFileIndex();
}

// The binary searches need the animations ascending by token: a file that
// breaks the order is refused rather than searched wrongly.
bool CEmoteData::BuildFileIndex() {
    const uint32_t count = m_packAnimations->Animation.Count();
    const PackEmoteAnimationV2* animations = m_packAnimations->Animation.Data();
    for (uint32_t i = 1; i < count; ++i) {
        // Equal tokens are refused as well, so a token names one entry. Tables of zero or one
        // animation pass without a comparison.
        if (EmoteToken(animations[i - 1]) >= EmoteToken(animations[i])) {
            LogMsg(LOG_SEVERITY_ERROR, "Emote: the animations of chunk 'anim' do not ascend by token");
            return false;
        }
    }
    // Row i belongs to animation i; Find relies on this to get from an entry to its pairs.
    m_fileIndex.assign(count, {});
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t timings = animations[i].Timing.Count();
        auto& pairs = m_fileIndex[i];
        pairs.reserve(timings);
        for (uint32_t t = 0; t < timings; ++t)
            pairs.emplace_back(EmoteModelFileId(animations[i].Timing.Data()[t]), t);
        // Variants stored as 610001, 610000 give the pairs {610000, 1}, {610001, 0}. Being stable,
        // the sort leaves the earliest variant first among equal file ids, and that is the one
        // Find returns.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    return true;
}

// Copes with a load that stopped at any step, and with a second call from the destructor after a
// failed load. The chunk is unlocked while the pack file is still held.
void CEmoteData::Release() {
    m_fileIndex.clear();
    if (m_packFile) {
        if (m_packAnimations)
            m_packFile->UnlockChunk(EMOTE_CHUNK_ANIMATIONS);
        m_packFile->Release();
    }
    m_packAnimations = nullptr;
    m_packFile = nullptr;
}

const PackEmoteTimingV2* CEmoteData::Find(uint64_t token, uint32_t fileId) const {
    if (!m_published.load(std::memory_order_acquire))
        return nullptr;
    const uint32_t count = m_packAnimations->Animation.Count();
    const PackEmoteAnimationV2* animations = m_packAnimations->Animation.Data();
    const PackEmoteAnimationV2* end = animations + count;
    const PackEmoteAnimationV2* entry = std::lower_bound(
        animations, end, token, [](const PackEmoteAnimationV2& a, uint64_t key) { return EmoteToken(a) < key; });
    if (entry == end || EmoteToken(*entry) != token)
        return nullptr;
    const auto& pairs = m_fileIndex[size_t(entry - animations)];
    const auto pair = std::lower_bound(pairs.begin(), pairs.end(), fileId,
                                       [](const auto& p, uint32_t key) { return p.first < key; });
    if (pair == pairs.end() || pair->first != fileId)
        return nullptr;
    // The second value is the position in the file's own order, because only the index was sorted.
    // The result points into the locked chunk and lasts as long as this object.
    return entry->Timing.Data() + pair->second;
}

CEmoteData* EmoteDataGet() {
    static CEmoteData s_data(EmoteOpenArchiveFile);
    return &s_data;
}

bool CContext::LoadEmoteData() {
    return EmoteDataGet()->Load(PropContextIsClient());
}

const PackEmoteTimingV2* CContext::FindEmoteVariant(uint64_t token, uint32_t fileId) {
    return EmoteDataGet()->Find(token, fileId);
}

}  // namespace Emote

Emote::CContext* EmoteContextGet() {
    PropContext* const context = GetContextSafe();
    return context ? static_cast<Emote::CContext*>(context->slots[PROP_SLOT_EMOTE]) : nullptr;
}
