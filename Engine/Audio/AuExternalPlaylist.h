#pragma once
// External playlists: a playlist file outside the game data (a user's own
// music list, m3u or pls) that the game registers under a name. The
// device's sound kit reads the file; its entries become file-name records
// like the settings' own, so that a music playlist can play them, streamed
// from disk, in place of its own files. The engine's table (under the
// engine lock) holds the only reference to each (docs/audio-music.md).

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuScriptFormat.h"
#include "Services/Token/Token.h"

#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Thread.h"

#include <atomic>
#include <cstdint>

template <class T>
class TAudioPool;

namespace Audio {

enum : unsigned {
    EXTERNAL_PLAYLIST_NAME_CHARS = 260,
    // An entry is read into this many units, so that one too long for a
    // name buffer is seen whole and skipped rather than cut.
    EXTERNAL_PLAYLIST_READ_CHARS = 1024,
};

class CExternalPlaylist final : public THashKeyVal<Token64>, public IRefCount {
public:
    // A playlist from the spare list with one reference, not loaded; null
    // when memory runs out. The file name is copied (a name that does not
    // fit in 260 units is refused: null).
    static CExternalPlaylist* Create(const char16_t* fileName, Token64 token);

    // Opens the file through the device and reads its entries; false (with
    // an Info line) for a missing file or one without entries.
    bool Load();
    bool IsLoaded() const { return m_sound != 0; }

    const char16_t* GetFileName() const { return m_fileName; }
    // The folder of the file, with its last separator (relative entries
    // are made absolute under it).
    const char16_t* GetFolder() const { return m_folder; }
    const FileNameData* GetEntries() const { return m_entries; }
    uint32_t GetEntryCount() const { return m_entryCount; }

    // IRefCount
    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

private:
    friend class ::TAudioPool<CExternalPlaylist>;

    CExternalPlaylist(const char16_t* fileName, Token64 token);
    ~CExternalPlaylist() override;

    bool ReadEntries(IDevice* device, int32_t count);
    // The entry's name made absolute under the playlist's folder; false
    // when it is empty or does not fit in a name buffer.
    bool MakeEntryName(const char16_t* entry, char16_t* out) const;
    void FreeEntries();

    std::atomic<uint32_t> m_refCount{1};
    char16_t m_fileName[EXTERNAL_PLAYLIST_NAME_CHARS] = {};
    char16_t m_folder[EXTERNAL_PLAYLIST_NAME_CHARS] = {};
    SoundHandle m_sound = 0;
    FileNameData* m_entries = nullptr;
    uint32_t m_entryCount = 0;
};

// --- the engine's table ---

// Registers a new playlist under the token (it loads at the next pass);
// false, with an Error line, while the token is in use.
bool ExternalPlaylistCreate(const char16_t* fileName, Token64 token);
// Loads every playlist not loaded yet; one that fails is released and
// leaves the table (update thread).
void ExternalPlaylistsLoad();
// The registered playlist of that token, or null (not counted).
CExternalPlaylist* ExternalPlaylistFind(Token64 token);
// The same once it has loaded, else null: a playlist not loaded yet may
// still fail and go, so only loaded ones are played (token 0: null).
CExternalPlaylist* ExternalPlaylistFindLoaded(Token64 token);
unsigned ExternalPlaylistsCount();
// Engine shutdown: every playlist unlinked and released.
void ExternalPlaylistsReleaseAll();

}  // namespace Audio
