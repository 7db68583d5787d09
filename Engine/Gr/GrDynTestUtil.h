#pragma once
// Dynaset fixtures: a set of a chosen type that records its fills, a
// handle that drops its reference, and a test whose log lines all arrive.

#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrFvf.h"

#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class CGrDynTestSet final : public CIGrDynaset {
public:
    using CIGrDynaset::CIGrDynaset;

    uint32_t GetFvf() const override { return GR_FVF_POSITION; }
    bool IsWorldSpace(uint32_t) const override { return false; }
    void Fill(const GrDynasetFillArgs& args) override {
        m_fills.push_back(args);
        if (m_order)
            m_order->push_back(GR_DYN_TEST_FILL);
    }
    uint32_t GetVertexCount() const override { return 3; }

    enum : int { GR_DYN_TEST_CALLBACK, GR_DYN_TEST_FILL };
    std::vector<GrDynasetFillArgs> m_fills;
    // When set, Fill appends GR_DYN_TEST_FILL to it.
    std::vector<int>* m_order = nullptr;
};

struct GrDynTestRelease {
    void operator()(CIGrDynaset* dynaset) const { dynaset->DecRef(); }
};
template <class T>
using GrDynTestPtr = std::unique_ptr<T, GrDynTestRelease>;

template <class... Args>
GrDynTestPtr<CGrDynTestSet> GrDynTestMake(Args... args) {
    auto* dynaset = new (MEM_ARENA_DEFAULT) CGrDynTestSet(args...);
    dynaset->IncRef();
    return GrDynTestPtr<CGrDynTestSet>(dynaset);
}

// Every line reaches the log while a test runs.
class GrDynTestLogAll : public ::testing::Test {
protected:
    CLogUnthrottled m_unthrottled;
};
