#pragma once
// What the view context's files share.

#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrRender.h"
#include "Game/View/ViewContext.h"
#include "Services/Url/Url.h"

#include <cstdint>

// Fields of the login record's enumerations and values.
enum : unsigned {
    LOGIN_ENUM_REFLECTIONS = 0,
    LOGIN_ENUM_SHADOW_QUALITY = 1,
    LOGIN_ENUM_TERRAIN_QUALITY = 2,
    LOGIN_ENUM_DECAL_QUALITY = 3,
    LOGIN_VALUE_PROP_QUALITY = 0,
    LOGIN_VALUE_TEXTURE_LOD = 1,
    LOGIN_VALUE_CINEMA_QUALITY = 2,
    LOGIN_VALUE_VOL_MASTER = 3,
    LOGIN_VALUE_VOL_MUSIC = 4,
    LOGIN_VALUE_VOL_ENVIRONMENT = 5,
    LOGIN_VALUE_VOL_DIALOG = 6,
    LOGIN_VALUE_VOL_EFFECT = 7,
    LOGIN_VALUE_VOL_UI = 8,
    LOGIN_VALUE_SOUND_VOIP_DUCK = 10,
};

// Built-in texts of the device messages.
enum : uint32_t {
    VIEW_TEXT_TITLE = 52,
    VIEW_TEXT_OK = 55,
    VIEW_TEXT_UNSUPPORTED = 57,
    VIEW_TEXT_DRIVER_FAILED = 58,
    VIEW_TEXT_NO_3D = 59,
};

// An archive file-id path with its terminator.
enum : unsigned { VIEW_FILE_ID_PATH_CHARS = 8 };

// The product's name in window titles and the self-test's messages.
inline constexpr char VIEW_PRODUCT_NAME[] = "Vessari 2";
inline constexpr char16_t VIEW_PRODUCT_NAME_WIDE[] = u"Vessari 2";

// Calls every listener; a listener may remove itself while it is called.
template <typename F>
void ViewNotifyAll(const TFArray<View::IViewContextNotify*>& list, F call) {
    unsigned index = 0;
    while (index < list.Count()) {
        View::IViewContextNotify* notify = list[index];
        call(notify);
        if (index < list.Count() && list[index] == notify)
            ++index;
    }
}

namespace View {

template <typename F>
void CContext::InZone(const char* name, F work) {
    GrPerfBegin(name);
    work();
    GrPerfEnd();
}

}  // namespace View
