/*
 * Turns matched add and remove calls into loads and delayed unloads of composites and model files.
 * The context finds the entry in one of two tables, by three tokens or by resolved path, and the
 * entry's count and timer then decide when the loader is called. An entry stays in its table after
 * its resource is unloaded, so a later add uses the same entry again; only ReleaseAll empties the
 * tables.
 */
#include "Game/Preload/PreloadContext.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelFileManager.h"
#include "Game/Char/Composite.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Services/FileUtil/FileNameTable.h"
#include "Services/Token/Token.h"

#include <functional>

namespace Preload {

namespace {

enum : unsigned {
    // A token as text for the log: at most 15 characters.
    PRELOAD_TOKEN_CHARS = 16,
};

// The composite builder and the model-file cache.
class CPreloadLoader final : public ILoader {
public:
    // Low-resolution textures unless the high-resolution preference is on;
    // the tokens go in as race and sex, variant, model.
    PreloadComposite LoadComposite(uint64_t token1, uint64_t token2, uint64_t token3) override {
        const uint32_t flags = PrefGetFlag(PREF_FLAG_COMPOSITE_HIGH_RES) ? 0u : uint32_t(COMPOSITE_FLAG_LOW_RES);
        PreloadComposite loaded;
        // The builder hands the model back through the last argument, so both pointers travel
        // together and UnloadComposite can release each one.
        loaded.composite = CompositeCreate(token2, token3, flags, token1, &loaded.model);
        return loaded;
    }
    void UnloadComposite(const PreloadComposite& loaded) override {
        // Either pointer may be null, as in a default PreloadComposite, so each is checked on its
        // own.
        if (loaded.composite)
            loaded.composite->Release();
        if (loaded.model)
            loaded.model->Release();
    }
    void LoadModel(const char16_t* path, uint32_t value) override {
        NModel::ModelFilePreload(path, value, MEM_ARENA_DEFAULT);
    }
    void UnloadModel(const char16_t* path) override { NModel::ModelFileReleasePreload(path); }
};

// An archive-file-id path names the file of the loaded file table.
std::u16string PreloadResolvePath(const char16_t* path) {
    // A null result means there is no other name, and the path is kept as given.
    const char16_t* resolved = FileUtilResolvePath(path);
    return resolved ? resolved : path;
}

void PreloadTokenText(uint64_t token, char* text) {
    // Token 0 gives an empty text, so the tokens abc, def and 0 are logged as "(abc, def, )".
    text[0] = 0;
    if (token)
        Token64ToStr(token, text, PRELOAD_TOKEN_CHARS);
}

}  // namespace

void CPreloadEntry::Add() {
    // Only the step from 0 to 1 goes further; later adds just raise the count.
    if (m_preloadCount++)
        return;
    // A pending release means the resource is still loaded, so cancelling the timer is enough and
    // nothing is loaded twice.
    if (IsScheduled()) {
        Unschedule();
        return;
    }
    if (!m_loaded) {
        Load();
        m_loaded = true;
    }
}

bool CPreloadEntry::Remove() {
    if (!m_preloadCount)
        return false;
    // With two adds, the first remove leaves 1 and stops here; the second reaches 0 and starts the
    // timer.
    if (--m_preloadCount)
        return true;
    ASSERTMSG(!IsScheduled(), "!TimerIsLinked()");
    ScheduleIn(PRELOAD_RELEASE_DELAY_MS);
    return true;
}

void CPreloadEntry::OnTimer() {
    ASSERTMSG(!m_preloadCount, "!m_preloadCount");
    if (m_preloadCount || !m_loaded)
        return;
    // Only the resource goes. With m_loaded cleared, the next Add loads it again.
    Unload();
    m_loaded = false;
}

void CPreloadEntry::Discard() {
    ASSERTMSG(!m_preloadCount, "!m_preloadCount");
    // The timer must be off before the entry is deleted, which ReleaseAll does right after this
    // call.
    Unschedule();
    m_preloadCount = 0;
    if (m_loaded)
        Unload();
    m_loaded = false;
}

void CPreloadComposite::Load() {
    m_composite = m_loader->LoadComposite(m_key.token1, m_key.token2, m_key.token3);
}

void CPreloadComposite::Unload() {
    m_loader->UnloadComposite(m_composite);
    // The references are given up, so the pointers are cleared with them.
    m_composite = {};
}

void CPreloadModel::Load() {
    m_loader->LoadModel(m_path.c_str(), m_value);
}

void CPreloadModel::Unload() {
    m_loader->UnloadModel(m_path.c_str());
}

size_t PreloadCompositeHash::operator()(const PreloadCompositeHashKey& key) const {
    // The sum ignores the order of the tokens: (1, 2, 3) and (3, 2, 1) both give 6. Such keys
    // share a hash and are told apart by operator==.
    return std::hash<uint64_t>()(key.token1 + key.token2 + key.token3);
}

size_t PreloadPathHash::operator()(const std::u16string& path) const {
    // The hash must ignore case just as PreloadPathEqual does, or two spellings of one path could
    // miss each other in the table.
    return StrHashI(path.c_str());
}

bool PreloadPathEqual::operator()(const std::u16string& a, const std::u16string& b) const {
    return !StrCmpI(a.c_str(), b.c_str());
}

// The process's object is destroyed at exit, after the client context
// thread; what is still loaded goes with the process.
CContext::~CContext() {
    for (auto& [key, entry] : m_preloadCompositeTable)
        entry->Unschedule();
    for (auto& [key, entry] : m_preloadModelTable)
        entry->Unschedule();
}

// Entries whose release is pending are unloaded too: deleting them with
// their resource loaded would keep it for the rest of the process.
void CContext::ReleaseAll() {
    for (auto& [key, entry] : m_preloadCompositeTable)
        entry->Discard();
    m_preloadCompositeTable.clear();
    for (auto& [key, entry] : m_preloadModelTable)
        entry->Discard();
    m_preloadModelTable.clear();
}

void CContext::PreloadCompositeAdd(uint64_t token1, uint64_t token2, uint64_t token3) {
    const PreloadCompositeHashKey key = {token1, token2, token3};
    // A new key gets a null pointer here, which is filled below before it is used.
    std::unique_ptr<CPreloadComposite>& entry = m_preloadCompositeTable[key];
    if (!entry)
        entry = std::make_unique<CPreloadComposite>(m_loader, key);
    entry->Add();
}

void CContext::PreloadCompositeRemove(uint64_t token1, uint64_t token2, uint64_t token3) {
    const auto it = m_preloadCompositeTable.find({token1, token2, token3});
    // An unknown key and an entry whose count is already 0 both end in the log line. Using find
    // keeps an unknown key from adding an empty entry.
    if (it != m_preloadCompositeTable.end() && it->second->Remove())
        return;
    char texts[3][PRELOAD_TOKEN_CHARS];
    PreloadTokenText(token1, texts[0]);
    PreloadTokenText(token2, texts[1]);
    PreloadTokenText(token3, texts[2]);
    LogMsg(LOG_SEVERITY_DEBUG, "PreloadCompositeRemove called for (%s, %s, %s), but the file is not preloaded",
           texts[0], texts[1], texts[2]);
}

void CContext::PreloadModelAdd(const char16_t* path, uint32_t value) {
    ASSERTMSG(path, "path");
    if (!path)
        return;
    // Add and remove both resolve the path first, so they meet at the same key.
    std::u16string resolved = PreloadResolvePath(path);
    std::unique_ptr<CPreloadModel>& entry = m_preloadModelTable[resolved];
    // The value is taken only when the entry is made; a later add of the same path with another
    // value keeps the first one.
    if (!entry)
        entry = std::make_unique<CPreloadModel>(m_loader, std::move(resolved), value);
    entry->Add();
}

void CContext::PreloadModelRemove(const char16_t* path) {
    ASSERTMSG(path, "path");
    if (!path)
        return;
    const std::u16string resolved = PreloadResolvePath(path);
    const auto it = m_preloadModelTable.find(resolved);
    if (it != m_preloadModelTable.end() && it->second->Remove())
        return;
    LogMsg(LOG_SEVERITY_DEBUG, u"PreloadModelRemove called for %s, but the file is not preloaded", resolved.c_str());
}

const CPreloadEntry* CContext::FindComposite(uint64_t token1, uint64_t token2, uint64_t token3) const {
    const auto it = m_preloadCompositeTable.find({token1, token2, token3});
    return it == m_preloadCompositeTable.end() ? nullptr : it->second.get();
}

const CPreloadEntry* CContext::FindModel(const char16_t* path) const {
    const auto it = path ? m_preloadModelTable.find(PreloadResolvePath(path)) : m_preloadModelTable.end();
    return it == m_preloadModelTable.end() ? nullptr : it->second.get();
}

}  // namespace Preload

IPreloadContext* PreloadContextGet() {
    // The context keeps a plain pointer to the loader, so the loader is built first and outlives
    // it.
    static Preload::CPreloadLoader s_loader;
    static Preload::CContext s_context(&s_loader);
    return &s_context;
}
