#pragma once
// Offline renders of the sound engine against the kit's numpy reference mix
// (Kits/Sound/SoundMixReference.py): each channel's gains, pass by pass, as
// reference voices over its source samples.

#include "Kits/Sound/SoundWavTestUtil.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// What one channel played in one pass: from output frame start, source
// frames from offset on at gain.
struct SAuRenderSegment {
    uint32_t start;
    uint32_t offset;
    float gain;
};

// One channel: its mono source and what it played of it.
struct SAuReferenceChannel {
    const std::vector<float>* source;
    const std::vector<SAuRenderSegment>* segments;
};

// The largest difference between a stereo render of frames frames and the
// reference mix of the voices (infinite when the reference cannot be made).
inline float AuRenderCompareWithReference(const CTestFolder& folder, uint32_t rate, uint32_t frames,
                                          const std::vector<SAuReferenceChannel>& voices, const std::vector<float>& mix) {
    std::ostringstream scene;
    scene << frames << ' ' << rate << '\n';
    unsigned file = 0;
    for (const SAuReferenceChannel& voice : voices) {
        const std::vector<float>& source = *voice.source;
        const std::vector<SAuRenderSegment>& segments = *voice.segments;
        for (size_t i = 0; i < segments.size(); ++i) {
            const uint32_t end = i + 1 < segments.size() ? segments[i + 1].start : frames;
            const uint32_t first = std::min<uint32_t>(segments[i].offset, uint32_t(source.size()));
            const uint32_t last = std::min<uint32_t>(first + (end - segments[i].start), uint32_t(source.size()));
            if (last == first || segments[i].gain == 0.0f)
                continue;
            const std::string name = folder.Path("voice" + std::to_string(file++) + ".wav");
            TestWriteFile(name, SoundTestWavImage(std::vector<float>(source.begin() + first, source.begin() + last), 1,
                                                  rate, 32, true));
            scene << name << ' ' << segments[i].gain << " 0 " << segments[i].start << ' ' << rate << " -2 0 0\n";
        }
    }
    std::ofstream(folder.Path("scene.txt")) << scene.str();
    const std::string script = std::string(KX_SOURCE_DIR) + "/Kits/Sound/SoundMixReference.py";
    const std::string command =
        "/usr/bin/python3 " + script + " " + folder.Path("scene.txt") + " " + folder.Path("ref.raw");
    if (std::system(command.c_str()) != 0)
        return INFINITY;
    const std::vector<uint8_t> bytes = TestReadFile(folder.Path("ref.raw"));
    std::vector<float> reference(bytes.size() / sizeof(float));
    std::memcpy(reference.data(), bytes.data(), reference.size() * sizeof(float));
    if (reference.size() != mix.size())
        return INFINITY;
    float error = 0.0f;
    for (size_t i = 0; i < mix.size(); ++i)
        error = std::max(error, std::fabs(mix[i] - reference[i]));
    return error;
}
