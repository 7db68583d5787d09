#pragma once
// The performance tool's tests: a tool whose metrics are scripted (metric m
// reads s_mapPerfTestBase + m), recordings made frame by frame, and wide
// paths of a test folder.

#include "Core/Platform/Common/File.h"
#include "Engine/Map/MapPerf/MapPerf.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline float s_mapPerfTestBase = 0.0f;

inline float MapPerfTestRead(uint32_t metric) {
    return s_mapPerfTestBase + float(metric);
}

// A camera frame of a recording: where the live camera is, and the frame's
// time.
struct MapPerfTestFrame {
    Vec3 position;
    Vec3 forward;
    float dt;
};

// Records the frames as a new current run and stops.
inline void MapPerfTestRecord(MapPerf::CMapPerfTool* tool, const std::vector<MapPerfTestFrame>& frames) {
    tool->Record();
    for (const MapPerfTestFrame& frame : frames)
        tool->Advance(frame.position, frame.forward, frame.dt);
    tool->Record();
}

// n frames of dt seconds, the camera moving 10 units along x a frame,
// looking along x.
inline std::vector<MapPerfTestFrame> MapPerfTestLine(unsigned n, float dt) {
    std::vector<MapPerfTestFrame> frames;
    for (unsigned i = 0; i < n; ++i)
        frames.push_back({{10.0f * float(i), 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, dt});
    return frames;
}

inline std::u16string MapPerfTestWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Returns once the writes to the file at path are done (saves write in the
// background): opening it for reading waits for them.
inline void MapPerfTestWaitForFile(const std::u16string& path) {
    IFile* file = nullptr;
    unsigned error = 0;
    if (!FileOpenSync(path.c_str(), FILE_SYNC_LOAD, FILE_MODE_OPEN_EXISTING, &file, &error)) {
        if (file)
            file->Release();
        return;
    }
    uint32_t bytes = 0;
    file->UnlockData(file->LockData(&bytes));
    file->Release();
}

class MapPerfTestBase : public testing::Test {
protected:
    void SetUp() override { s_mapPerfTestBase = 0.0f; }

    MapPerf::CMapPerfTool m_tool{MapPerfTestRead};
};
