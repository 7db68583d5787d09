#pragma once
// A fixture for the binding and adapter tests: the recording backend with
// its default adapter, and nothing bound or alive afterwards.

#include "Engine/Gr/Dx9/DxAdapter.h"
#include "Engine/Gr/Dx9/DxBinding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class DxBindingTestBase : public testing::Test {
protected:
    void SetUp() override {
        D3dSelectBackend(D3D_BACKEND_RECORD);
        D3dRecordReset();
    }

    void TearDown() override {
        DxBindShutdown();
        EXPECT_EQ(DxEnumCount(), 0u);
        EXPECT_EQ(D3dRecordLiveObjects(), 0u);
        D3dRecordReset();
        D3dSelectBackend(D3D_BACKEND_GL_WINDOW);
    }

    // The recording backend's log lines since the last reset or clear.
    static std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        const std::string log = D3dRecordLog();
        for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(log.substr(at, end - at));
        return lines;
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
};
