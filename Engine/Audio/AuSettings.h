#pragma once
// The audio settings: one audio script file whose audioSettings record
// configures the whole engine. Loaded, unloaded and advanced on the update
// thread; the state is guarded by the settings lock. The distance factor
// (device units per world unit) is read everywhere.

#include "Engine/Audio/AuScriptFormat.h"

#include <cstdint>

// The archive file of the audio settings, whose file-id reference the client
// start-up passes to the engine.
enum : uint32_t { AUDIO_SETTINGS_FILE_ID = 150400 };

namespace Audio {

// What reading the settings hands to the device.
class ISettingsDevice {
public:
    virtual void SetDopplerScale(float scale) = 0;

protected:
    virtual ~ISettingsDevice() = default;
};

// Unloads, then loads the named file (an archive file reference or a path;
// relative paths lie under the art root). False with an Error line when it
// cannot be loaded or holds no audioSettings record.
bool SettingsLoadFromFile(const char16_t* name, ISettingsDevice* device);
// The same over a memory image (copied).
bool SettingsLoadFromMemory(const void* bytes, uint32_t size, ISettingsDevice* device);
void SettingsUnload();
// Once per update pass while settings are loaded.
void SettingsUpdate();

// The loaded record, or null.
const AudioSettingsData* SettingsGet();
// 1 / distanceScale; 1 without settings or with a scale that is not a
// positive finite number.
float SettingsGetDistanceFactor();

}  // namespace Audio
