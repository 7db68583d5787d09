#pragma once
// A fixture for the binding and adapter tests: the recording backend with
// its default adapter, and nothing bound or alive afterwards.

#include "Engine/Gr/Dx9/DxAdapter.h"
#include "Engine/Gr/Dx9/DxBinding.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class DxBindingTestBase : public testing::Test {
protected:
    void SetUp() override { m_session.Begin(); }

    void TearDown() override {
        DxBindShutdown();
        EXPECT_EQ(DxEnumCount(), 0u);
        m_session.End();
    }

    // The identifier of an adapter with these ids and driver version a.b.c.d.
    static D3DADAPTER_IDENTIFIER9 Identifier(uint32_t vendorId, uint32_t deviceId,
                                             const uint16_t version[4]) {
        D3DADAPTER_IDENTIFIER9 identifier = {};
        snprintf(identifier.Description, sizeof(identifier.Description), "Test adapter");
        identifier.VendorId = vendorId;
        identifier.DeviceId = deviceId;
        identifier.DriverVersion.HighPart = int32_t(uint32_t(version[0]) << 16 | version[1]);
        identifier.DriverVersion.LowPart = uint32_t(version[2]) << 16 | version[3];
        return identifier;
    }

    // Loads the runtime (without counting a user; TearDown unloads) and
    // answers the first adapter's record.
    static DxAdapter LoadFirstAdapter() {
        EXPECT_NE(DxBindGetD3D(), nullptr);
        DxAdapter adapter = {};
        EXPECT_TRUE(DxEnumGetAdapter(0, &adapter));
        return adapter;
    }

    CD3dRecordTestSession m_session;
};
