#pragma once
// GL test contexts that draw: the draw state reset with a white tint and
// identity transforms, and with the front end on the driver layer, whose
// executor hands every record to the Direct3D driver until the test gives
// the front end its own test driver back.

#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxDrawBatchTestUtil.h"
#include "Engine/Gr/Dx9/DxGlTestUtil.h"

class CDxGlDrawTest : public CDxGlTestContext {
protected:
    void SetUp() override {
        CDxGlTestContext::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            DxDrawTestBeginGl(&m_context);
    }
};

class CDxGlFrontTest : public CDxGlDrawTest {
protected:
    void SetUp() override {
        CDxGlDrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GrDevFlush();  // the front end's pending changes stay with its test driver
        m_savedDriver = DdiGetDriver();
        DdiSetDriver(DxDevDriver());
    }
    // Last in ReleaseResources.
    void RestoreDriver() { DdiSetDriver(m_savedDriver); }

    IGrDdiDriver* m_savedDriver = nullptr;
};
