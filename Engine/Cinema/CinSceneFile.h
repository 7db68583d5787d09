#pragma once
// A cinema scene file read from bytes: its "CSCN" chunk at the current
// version, locked for as long as the file lives.

#include "Engine/Cinema/CinSceneFormat.h"

#include <cstdint>
#include <vector>

namespace Cinema {

enum class ESceneFileError {
    NONE,
    NOT_A_SCENE_FILE,  // no pack file, or one of another type
    NO_SCENE_CHUNK,
    OLD_VERSION,       // a chunk older than the one version read
    BAD_CHUNK,         // a chunk of a newer version, or records outside it
};

// The error as a sentence for the log.
const char16_t* SceneFileErrorText(ESceneFileError error);

class CSceneFile {
public:
    CSceneFile() = default;
    ~CSceneFile();
    CSceneFile(const CSceneFile&) = delete;
    CSceneFile& operator=(const CSceneFile&) = delete;

    // Reads a copy of the bytes; what an earlier read held is let go first.
    ESceneFileError Read(const void* bytes, uint32_t size);
    // The root record; null until a read succeeds.
    const SceneDataV33* Root() const { return m_root; }
    // The chunk's stored version (UINT32_MAX when it had none).
    uint32_t StoredVersion() const { return m_storedVersion; }

private:
    void Close();

    std::vector<uint8_t> m_bytes;
    IPackFile* m_packFile = nullptr;
    const SceneDataV33* m_root = nullptr;
    uint32_t m_storedVersion = UINT32_MAX;
};

}  // namespace Cinema
