#pragma once
// The environments the frame-output tests blend: a global environment and
// one zone that sets only the groups a test gives it, on a device whose
// driver records the queued commands.

#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CEnvOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        GrDevFlush();
        m_driver.ClearRecords();
        m_zone->SetIdAndContext(7, nullptr);
        m_zone->m_present = 0;
    }
    void TearDown() override {
        GrDevRelease(m_device);
        EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
    }

    // The commands queued since the last call.
    std::vector<GrTestRecord> Flushed() {
        GrDevFlush();
        std::vector<GrTestRecord> records = m_driver.Records();
        m_driver.ClearRecords();
        return records;
    }
    // Every night strength of an environment.
    static void SetNightMods(NMap::IEnv::CIEnvironment* env, uint8_t value) {
        for (uint8_t& mod : env->m_nightMods)
            mod = value;
    }

    CAssertCatcher m_asserts;
    CGrTestDriver m_driver;
    CIGrDevice* m_device = nullptr;
    std::unique_ptr<NMap::IEnv::CEnvGlobal> m_global = std::make_unique<NMap::IEnv::CEnvGlobal>();
    std::unique_ptr<NMap::IEnv::CEnvScript> m_zone = std::make_unique<NMap::IEnv::CEnvScript>();
};
