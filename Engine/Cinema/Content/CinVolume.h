#pragma once
// Volume content: holds a volume control of the sound engine for the
// volume group its static property names and sets the control's level from
// its volume track on every update.

#include "Engine/Cinema/Content/CinContent.h"

namespace Audio {
class CVolumeControl;
}

namespace Cinema {

// The static property that names the volume group.
inline constexpr uint8_t CIN_VOLUME_GROUP_PROPERTY = 67;

class CVolume final : public CContent {
public:
    using CContent::CContent;
    ~CVolume() override;

    uint32_t Load() override;
    void Unload() override;
    void Update(float previous, float time) override;

    Audio::CVolumeControl* GetControl() const { return m_control; }

private:
    Audio::CVolumeControl* m_control = nullptr;
};

}  // namespace Cinema
