#pragma once
// Colour-filter content (type 5): a full-screen quad in the content's
// colour, drawn with the built-in colour-filter material (which multiplies
// the picture by the colour) or, without it, as an opaque quad at the
// content's opacity.

#include "Engine/Cinema/Content/CinContent.h"

#include <cstdint>

class CIGrModel;

namespace Cinema {

enum : uint8_t {
    COLOR_FILTER_PROP_BUILTIN_MATERIAL = 7,
};

// The built-in colour-filter material pack ("AMAT").
const uint8_t* CinColorFilterPack(uint32_t* bytes);

class CColorFilter final : public CContent {
public:
    using CContent::CContent;
    ~CColorFilter() override;

    uint32_t Load() override;
    void Unload() override;
    void Draw(uint32_t pass) override;

    bool HasQuad() const { return m_quad != nullptr; }

private:
    CIGrModel* m_quad = nullptr;
    bool m_builtin = false;
};

}  // namespace Cinema
