#pragma once
// The preload context: keeps character composites and model files loaded
// while they may soon be shown. Every preload is counted; when its count
// drops to 0 the resource stays two seconds of agent time, so that a remove
// quickly followed by an add keeps it. One object for the process, used on
// the client context thread (its release timers run on that thread's agent
// world).

#include "Game/Agent/AgTimer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class IComposite;
class IModel;

// Agent milliseconds between the last remove and the release.
inline constexpr uint32_t PRELOAD_RELEASE_DELAY_MS = 2000;

class IPreloadContext {
public:
    // Deletes every composite entry, then every model entry, unloading
    // what they still hold.
    virtual void ReleaseAll() = 0;
    virtual void PreloadCompositeAdd(uint64_t token1, uint64_t token2, uint64_t token3) = 0;
    virtual void PreloadCompositeRemove(uint64_t token1, uint64_t token2, uint64_t token3) = 0;
    // value goes to the model-file cache with the path (its memory category).
    virtual void PreloadModelAdd(const char16_t* path, uint32_t value) = 0;
    virtual void PreloadModelRemove(const char16_t* path) = 0;

protected:
    ~IPreloadContext() = default;
};

namespace Preload {

// A loaded composite and the model built with it, a reference on each.
struct PreloadComposite {
    IComposite* composite = nullptr;
    IModel* model = nullptr;
};

// What the entries load and unload: the composite builder and the
// model-file cache (tests watch the calls).
class ILoader {
public:
    virtual PreloadComposite LoadComposite(uint64_t token1, uint64_t token2, uint64_t token3) = 0;
    virtual void UnloadComposite(const PreloadComposite& composite) = 0;
    virtual void LoadModel(const char16_t* path, uint32_t value) = 0;
    virtual void UnloadModel(const char16_t* path) = 0;

protected:
    ~ILoader() = default;
};

// One preload: counted adds, and the release timer while the count is 0
// and the resource still loaded.
class CPreloadEntry : public Agent::CAgentTimer {
public:
    explicit CPreloadEntry(ILoader* loader) : m_loader(loader) {}
    ~CPreloadEntry() override = default;

    void Add();
    // False when the entry holds no count to remove.
    bool Remove();
    // Unloads a resource still held (ReleaseAll).
    void Discard();
    bool IsLoaded() const { return m_loaded; }
    uint32_t GetCount() const { return m_preloadCount; }

    void OnTimer() override;

protected:
    virtual void Load() = 0;
    virtual void Unload() = 0;

    ILoader* m_loader;

private:
    uint32_t m_preloadCount = 0;
    bool m_loaded = false;
};

struct PreloadCompositeHashKey {
    uint64_t token1, token2, token3;
    bool operator==(const PreloadCompositeHashKey&) const = default;
};

struct PreloadCompositeHash {
    size_t operator()(const PreloadCompositeHashKey& key) const;
};

class CPreloadComposite final : public CPreloadEntry {
public:
    CPreloadComposite(ILoader* loader, const PreloadCompositeHashKey& key) : CPreloadEntry(loader), m_key(key) {}

private:
    void Load() override;
    void Unload() override;

    PreloadCompositeHashKey m_key;
    PreloadComposite m_composite;
};

class CPreloadModel final : public CPreloadEntry {
public:
    CPreloadModel(ILoader* loader, std::u16string path, uint32_t value)
        : CPreloadEntry(loader), m_path(std::move(path)), m_value(value) {}

private:
    void Load() override;
    void Unload() override;

    std::u16string m_path;
    uint32_t m_value;
};

// Model paths compare without regard to case.
struct PreloadPathHash {
    size_t operator()(const std::u16string& path) const;
};
struct PreloadPathEqual {
    bool operator()(const std::u16string& a, const std::u16string& b) const;
};

class CContext final : public IPreloadContext {
public:
    explicit CContext(ILoader* loader) : m_loader(loader) {}
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void ReleaseAll() override;
    void PreloadCompositeAdd(uint64_t token1, uint64_t token2, uint64_t token3) override;
    void PreloadCompositeRemove(uint64_t token1, uint64_t token2, uint64_t token3) override;
    void PreloadModelAdd(const char16_t* path, uint32_t value) override;
    void PreloadModelRemove(const char16_t* path) override;

    // The entry of a key, or null (tests).
    const CPreloadEntry* FindComposite(uint64_t token1, uint64_t token2, uint64_t token3) const;
    const CPreloadEntry* FindModel(const char16_t* path) const;

private:
    ILoader* m_loader;
    std::unordered_map<PreloadCompositeHashKey, std::unique_ptr<CPreloadComposite>, PreloadCompositeHash>
        m_preloadCompositeTable;
    std::unordered_map<std::u16string, std::unique_ptr<CPreloadModel>, PreloadPathHash, PreloadPathEqual>
        m_preloadModelTable;
};

}  // namespace Preload

IPreloadContext* PreloadContextGet();
