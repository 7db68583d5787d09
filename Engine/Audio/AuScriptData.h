#pragma once
// One audio script file held in memory while scripts use it, shared through
// the audio cache under the key ("cscr", file name). Loaded from a file in
// the background (scripts poll until it is parsed) or from memory at once.
// Used on the sound engine's update thread only.

#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuScriptFormat.h"

#include <cstdint>

class ILoadHandle;

namespace Audio {

class CScriptData final : public ICacheable {
public:
    // A new object with one reference.
    static CScriptData* Create();

    // Starts the read of the named file; false (with an Error line) when the
    // asset service does not know it.
    bool LoadFromFile(const char16_t* name);
    // Copies the bytes and parses them at once; false when they are no
    // audio script.
    bool LoadFromMemory(const void* bytes, uint32_t size);
    // True once the root is there; parses a finished read.
    bool Poll();

    const ScriptFileData* GetRoot() const { return m_root; }
    uint32_t GetByteSize() const { return m_size; }

    bool IsReady() override;
    uint32_t GetSize() override { return m_size; }
    void Destroy() override;

private:
    CScriptData() = default;
    ~CScriptData() override = default;

    bool Parse();
    void FreeBytes();

    uint8_t* m_bytes = nullptr;
    uint32_t m_size = 0;
    ILoadHandle* m_scriptAsset = nullptr;
    IPackFile* m_packFile = nullptr;
    const ScriptFileData* m_root = nullptr;
};

}  // namespace Audio
