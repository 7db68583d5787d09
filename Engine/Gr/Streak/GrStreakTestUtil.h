#pragma once
// Streak test helpers: a handle that drops the streak's reference and a
// fill into buffers of exactly the reported sizes, with guard bytes behind.

#include "Engine/Gr/GrDynTestUtil.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/Streak/GrStreak.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using GrStreakTestPtr = GrDynTestPtr<CGrStreak>;

enum : uint32_t { GR_STREAK_TEST_GUARD = 64 };

struct GrStreakTestOutput {
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    uint32_t worldSpace = 0xFFFFFFFF;
};

// Fills set through Fill into buffers of the counts given, failing the test
// when anything is written past them.
inline GrStreakTestOutput GrStreakTestFillSet(CIGrDynaset* set, uint32_t vertexCount, uint32_t indexCount,
                                              const GrMatrix* view, uint32_t drawFlags = 0,
                                              const Transform* model = nullptr) {
    const uint32_t stride = GrFvfVertexSize(set->GetFvf());
    GrStreakTestOutput out;
    out.vertices.assign(size_t(vertexCount) * stride + GR_STREAK_TEST_GUARD, 0xCD);
    out.indices.assign(size_t(indexCount) + GR_STREAK_TEST_GUARD, 0xCDCD);
    GrDynasetFillArgs args{};
    args.vertexCount = vertexCount;
    args.vertices = out.vertices.data();
    args.vertexBytes = vertexCount * stride;
    args.fvf = set->GetFvf();
    args.indexCount = indexCount;
    args.indices = out.indices.data();
    args.indexBytes = indexCount * 2;
    args.transformCount = model ? 1 : 0;
    args.transforms = model;
    args.view = view;
    args.worldSpace = &out.worldSpace;
    args.drawFlags = drawFlags;
    set->Fill(args);
    for (size_t i = size_t(vertexCount) * stride; i < out.vertices.size(); ++i)
        EXPECT_EQ(out.vertices[i], 0xCD) << "vertex byte " << i << " past the buffer";
    for (size_t i = indexCount; i < out.indices.size(); ++i)
        EXPECT_EQ(out.indices[i], 0xCDCD) << "index " << i << " past the buffer";
    out.vertices.resize(size_t(vertexCount) * stride);
    out.indices.resize(indexCount);
    return out;
}

inline GrStreakTestOutput GrStreakTestFill(CGrStreak* streak, const GrMatrix* view = nullptr,
                                           uint32_t drawFlags = 0, const Transform* model = nullptr) {
    return GrStreakTestFillSet(streak, streak->GetVertexCount(), streak->GetIndexCount(), view, drawFlags, model);
}
