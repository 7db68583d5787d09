/*
 * Checks that the renderer's two bounds calls drive the model bounds update, using one model moved
 * away from the origin.
 */
#include "Engine/Gr/GrRenderer.h"

#include "Engine/Gr/GrModelTestUtil.h"

#include <gtest/gtest.h>

namespace {

using GrRendererTest = GrModelTestDevice;

// The view's bounds calls reach the model bounds update through the renderer.
TEST_F(GrRendererTest, TheBoundsCallsComputeDirtyModels) {
    GrModelTestPtr model = MakeGeoset(1);
    Transform m;
    MathTransformTranslation(&m, {0, 0, 4});
    GrModelSetTransforms(model.get(), 1, &m);
    ASSERT_TRUE(GrModelIsDirty(model.get()));
    Gr::IRenderer* renderer = GrRendererGet();
    renderer->ModelBoundsStartUpdate();
    // Starting alone leaves the model dirty; the sync is what clears it.
    EXPECT_TRUE(GrModelIsDirty(model.get()));
    renderer->ModelBoundsSync();
    EXPECT_FALSE(GrModelIsDirty(model.get()));
    EXPECT_EQ(model->m_submodel[0].bound.m_centre.z, GrModelBlobWorldBound(*GrModelGetBlob(model.get()))->centre.z);
    // The model was moved 4 along z, so a centre above 3 shows the transform was applied.
    EXPECT_GT(model->m_submodel[0].bound.m_centre.z, 3.0f);
}

}  // namespace
