#pragma once
// Framing content (type 7): sets the screen's framing mode and has the
// screen draw its bars, in opaque black or in the content's own colour. A
// hidden framing still draws, at alpha 102. Only the current sequence's
// framing draws while the scene has no exclusive one.

#include "Engine/Cinema/Content/CinContent.h"

#include <cstdint>

namespace Cinema {

enum : uint8_t {
    FRAMING_PROP_CUSTOM_COLOR = 19,
    FRAMING_PROP_MODE = 20,
    FRAMING_PROP_EXCLUSIVE = 53,
};

inline constexpr uint32_t FRAMING_HIDDEN_ALPHA = 102;

// The bars' ARGB colour: opaque black, or with the custom colour the
// colour (0..255 per channel) at the opacity (percent); hidden bars take
// alpha FRAMING_HIDDEN_ALPHA.
uint32_t CinFramingBarColor(bool customColor, float red, float green, float blue, float opacityPercent,
                            bool hidden);

class CFraming final : public CContent {
public:
    using CContent::CContent;

    uint32_t Load() override;
    void Unload() override;
    void Draw(uint32_t pass) override;

private:
    bool m_exclusive = false;
    bool m_counted = false;
};

}  // namespace Cinema
