/*
 * Loads one audio script record and sets up the categories, mixer, music stack and voice banks
 * from it. Both load functions unload first, open a pack file from disk or from memory, and hand
 * it to SettingsRead, which does the shared part. The state is a single static guarded by its
 * lock, and it keeps the chunk locked for as long as the record is in use. Update passes do
 * nothing until a load succeeds, and unloading takes everything down again.
 */
#include "Engine/Audio/AuSettings.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuCategories.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuMusicStack.h"
#include "Engine/Audio/AuSoundPool.h"
#include "Services/File3/File.h"
#include "Services/FileUtil/FileUtil.h"

#include <cmath>

namespace Audio {

namespace {

constexpr unsigned SETTINGS_PATH_CHARS = 260;

// packFile and settings are set together and cleared together. The record is reached through the
// locked chunk, so the pointer is valid only until SettingsUnload unlocks it.
struct SSettingsState {
    CCritSect lock;
    IPackFile* packFile = nullptr;
    const AudioSettingsData* settings = nullptr;
    float distanceFactor = 1.0f;
};

SSettingsState& SettingsState() {
    static SSettingsState s_state;
    return s_state;
}

// The division is done once at load, so a scale of 4 is kept as 0.25. A zero, negative, infinite
// or NaN scale only logs an error; the load itself still succeeds.
float SettingsDistanceFactorOf(float distanceScale) {
    if (std::isfinite(distanceScale) && distanceScale > 0.0f)
        return 1.0f / distanceScale;
    LogPrint(AUDIO_LOG_ERROR, u"Audio settings: distanceScale %f is not a positive number; using 1",
             double(distanceScale));
    return 1.0f;
}

// A name that cannot be read becomes an empty string, so the index is still opened with two
// terminated buffers.
void SettingsOpenVoiceBanks(const AudioSettingsData& settings) {
    char16_t indexName[SETTINGS_PATH_CHARS];
    char16_t scriptName[SETTINGS_PATH_CHARS];
    if (!NPackFile::PackReadString(settings.bankIndexFileName, indexName, SETTINGS_PATH_CHARS))
        indexName[0] = 0;
    if (!NPackFile::PackReadString(settings.bankScriptFileName, scriptName, SETTINGS_PATH_CHARS))
        scriptName[0] = 0;
    AudioBankOpenDefaultIndex(indexName, scriptName);
}

// Takes the pack file's settings record; the lock is held.
bool SettingsRead(SSettingsState& state, IPackFile* packFile, ISettingsDevice* device) {
    packFile->Filter(1, &ScriptChunkFilter(), nullptr);
    const auto* root = static_cast<const ScriptFileData*>(
        packFile->LockChunkChecked(SCRIPT_CHUNK, SCRIPT_CHUNK_VERSION, g_scriptFileDataDef));
    const AudioSettingsData* settings = root ? root->audioSettings.Get() : nullptr;
    // A missing chunk and a root without the record both end here. The chunk is unlocked only if
    // it was locked, and the pack file is released because the state has not taken it yet.
    if (!settings) {
        if (root)
            packFile->UnlockChunk(SCRIPT_CHUNK);
        packFile->Release();
        LogPrint(AUDIO_LOG_ERROR, u"Error reading audio settings data file");
        return false;
    }
    // From here the state holds the pack file, and its chunk stays locked until SettingsUnload.
    state.packFile = packFile;
    state.settings = settings;
    state.distanceFactor = SettingsDistanceFactorOf(settings->distanceScale);
    if (device)
        device->SetDopplerScale(settings->dopplerScale);
    CategoriesCreateAll(settings);
    MixerSetUp(settings);
    CMusicStack::Get().SetSettings(settings);
    SettingsOpenVoiceBanks(*settings);
    return true;
}

// An archive file reference or an absolute path stays; other names lie
// under the art root.
void SettingsResolveName(const char16_t* name, char16_t* path) {
    if (ExtractArchiveFileId(name, nullptr) || name[0] == u'/')
        StrCopy(path, name, SETTINGS_PATH_CHARS);
    else
        ArtRootMakePath(name, SETTINGS_PATH_CHARS, path);
}

}  // namespace

bool SettingsLoadFromFile(const char16_t* name, ISettingsDevice* device) {
    // Unloading before the open means that a failed load leaves no settings at all, not the
    // earlier ones.
    SettingsUnload();
    SSettingsState& state = SettingsState();
    CCritSectScope lock(state.lock);
    char16_t path[SETTINGS_PATH_CHARS];
    SettingsResolveName(name ? name : u"", path);
    uint32_t fileType = 0;
    IPackFile* packFile = PackFileLoad(path, PACKFILE_CREATE_READ_ONLY, MEM_ARENA_AUDIO, SCRIPT_DATA_MEM_CATEGORY, &fileType);
    if (!packFile) {
        LogPrint(AUDIO_LOG_ERROR, u"Could not load audio settings from file %s", name ? name : u"");
        return false;
    }
    return SettingsRead(state, packFile, device);
}

bool SettingsLoadFromMemory(const void* bytes, uint32_t size, ISettingsDevice* device) {
    SettingsUnload();
    SSettingsState& state = SettingsState();
    CCritSectScope lock(state.lock);
    // Null bytes, a zero size and an image whose type reads as 0 all give a null pack file and
    // share the error path below.
    IPackFile* packFile = bytes && size && PackFileGetType(size, bytes)
                              ? PackFileCreate(PACKFILE_CREATE_READ_ONLY, size, bytes, MEM_ARENA_AUDIO,
                                               SCRIPT_DATA_MEM_CATEGORY)
                              : nullptr;
    if (!packFile) {
        LogPrint(AUDIO_LOG_ERROR, u"Could not load audio settings from memory buffer");
        return false;
    }
    return SettingsRead(state, packFile, device);
}

void SettingsUnload() {
    SSettingsState& state = SettingsState();
    CCritSectScope lock(state.lock);
    // Pooled sounds go first, while the categories and busses still exist. The pack file goes last
    // because the record lies in it.
    CSoundPool::ReleaseAll();
    // The music stack is shut down only if a record was loaded; the other steps also run on a
    // first load, when there is nothing to take down.
    if (state.settings) {
        CMusicStack::Get().ShutDown();
        CMusicStack::Get().SetSettings(nullptr);
    }
    CategoriesDestroyAll();
    MixerDestroyBusses();
    AudioBankCloseIndexes();
    if (state.packFile) {
        state.packFile->UnlockChunk(SCRIPT_CHUNK);
        state.packFile->Release();
    }
    state.packFile = nullptr;
    state.settings = nullptr;
    state.distanceFactor = 1.0f;
}

void SettingsUpdate() {
    SSettingsState& state = SettingsState();
    CCritSectScope lock(state.lock);
    if (!state.settings)
        return;
    CategoriesUpdate();
    MixerUpdate();
    // Reverb advances here once it exists.
    CSoundPool::UpdateAll();
}

const AudioSettingsData* SettingsGet() {
    SSettingsState& state = SettingsState();
    CCritSectScope lock(state.lock);
    return state.settings;
}

float SettingsGetDistanceFactor() {
    SSettingsState& state = SettingsState();
    CCritSectScope lock(state.lock);
    return state.distanceFactor;
}

}  // namespace Audio
