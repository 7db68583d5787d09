/*
 * Turns the bytes of a scene file into a locked root record that other code reads in place. Read
 * drops what was held, copies the bytes, opens a pack file over the copy, checks the chunk's
 * version and locks the chunk. Each refusal returns early with the root still null.
 */
#include "Engine/Cinema/CinSceneFile.h"

#include "Engine/Audio/AuUtil.h"

namespace Cinema {

const char16_t* SceneFileErrorText(ESceneFileError error) {
    switch (error) {
        case ESceneFileError::NONE: return u"The scene file was read.";
        case ESceneFileError::NOT_A_SCENE_FILE: return u"The file is not a cinema scene file.";
        case ESceneFileError::NO_SCENE_CHUNK: return u"The scene file has no scene chunk.";
        case ESceneFileError::OLD_VERSION:
            return u"The scene file is of an old version that is no longer read; save it again.";
        case ESceneFileError::BAD_CHUNK: return u"The scene file's scene chunk is unreadable.";
    }
    return u"";
}

CSceneFile::~CSceneFile() {
    Close();
}

void CSceneFile::Close() {
    // The root tells whether the chunk was locked, so it is reset only after this call. The bytes
    // go last because the pack file was created over them.
    AudioPackFileClose(&m_packFile, SCENE_CHUNK, m_root != nullptr);
    m_root = nullptr;
    m_storedVersion = UINT32_MAX;
    m_bytes.clear();
}

ESceneFileError CSceneFile::Read(const void* bytes, uint32_t size) {
    Close();
    if (!bytes || !size || PackFileGetType(size, bytes) != SCENE_FILE_TYPE)
        return ESceneFileError::NOT_A_SCENE_FILE;
    const auto* first = static_cast<const uint8_t*>(bytes);
    m_bytes.assign(first, first + size);
    m_packFile = PackFileCreate(PACKFILE_CREATE_READ_ONLY, size, m_bytes.data(), MEM_ARENA_DEFAULT,
                                MEM_CATEGORY_PACKFILE);
    if (!m_packFile)
        return ESceneFileError::NOT_A_SCENE_FILE;
    m_storedVersion = m_packFile->GetChunkVersion(SCENE_CHUNK);
    // Tested first: as the largest value, the "no chunk" mark would otherwise pass for a newer
    // version and give BAD_CHUNK.
    if (m_storedVersion == UINT32_MAX)
        return ESceneFileError::NO_SCENE_CHUNK;
    if (m_storedVersion < SCENE_CHUNK_VERSION)
        return ESceneFileError::OLD_VERSION;
    if (m_storedVersion > SCENE_CHUNK_VERSION)
        return ESceneFileError::BAD_CHUNK;
    m_packFile->Filter(1, &SceneChunkFilter(), nullptr);
    m_root = static_cast<const SceneDataV33*>(
        m_packFile->LockChunkChecked(SCENE_CHUNK, SCENE_CHUNK_VERSION, g_sceneDataV33Def));
    return m_root ? ESceneFileError::NONE : ESceneFileError::BAD_CHUNK;
}

}  // namespace Cinema
