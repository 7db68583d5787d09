#pragma once
// Tests' view of the shader constants a model's first submodel holds.

#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include <array>
#include <cstdint>
#include <optional>

// The four floats under the token, or none when the submodel has none.
inline std::optional<std::array<float, 4>> GrModelTestConstant(CIGrModel* model, uint32_t token) {
    uint32_t count = 0;
    const uint32_t* tokens = nullptr;
    const GrVec4A* values = nullptr;
    GrSubmodelGetConstants(model->m_submodel[0].renderData, &count, &tokens, &values);
    for (uint32_t i = 0; i < count; ++i) {
        if (tokens[i] == token)
            return std::array<float, 4>{values[i].v[0], values[i].v[1], values[i].v[2], values[i].v[3]};
    }
    return std::nullopt;
}
