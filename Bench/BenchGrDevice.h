#pragma once
// A renderer device on the recording driver, which counts what it is handed
// and keeps none of it: the device (and with it the transform module) for
// benches that time the renderer's own code.

#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"

class CBenchGrDevice {
public:
    CBenchGrDevice() : m_device(GrDevCreate(0, 0)) {
        m_driver.m_keep = false;
        GrDevFlush();
    }
    ~CBenchGrDevice() { GrDevRelease(m_device); }
    CBenchGrDevice(const CBenchGrDevice&) = delete;
    CBenchGrDevice& operator=(const CBenchGrDevice&) = delete;

    CGrTestDriver& Driver() { return m_driver; }

private:
    CGrTestDriver m_driver;
    CIGrDevice* m_device;
};
