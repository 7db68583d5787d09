#pragma once
// The cinema pack writer (docs/cinema-pack.md): a cut-scene's "CINP" file
// (one "CSCN" chunk at the version the client reads) from a text
// description of its sequences, content groups, tracks and resources, and
// the generated pictures the scene shows, numbered as archive file ids.

#include "Engine/Cinema/CinSceneFormat.h"

#include <cstdint>
#include <string>
#include <vector>

struct SCinemaPackTrack {
    uint64_t name = 0;
    uint8_t type = 0;  // track property id; its kind picks the key array
    std::vector<Cinema::CurveKeyDataV33> curveKeys;
    std::vector<Cinema::FlagKeyDataV33> flagKeys;
    std::vector<Cinema::TriggerKeyDataV33> triggerKeys;
};

struct SCinemaPackProperty {
    uint8_t type = 0;
    uint64_t value = 0;
    std::u16string path;
};

struct SCinemaPackGroup {
    uint64_t name = 0;
    uint8_t type = 0;  // Cinema::EContentType
    uint32_t flags = 0;
    std::vector<SCinemaPackProperty> props;
    std::vector<SCinemaPackTrack> tracks;
};

struct SCinemaPackSequence {
    uint64_t name = 0;
    uint64_t playScript = 0;
    uint64_t updateScript = 0;
    std::u16string environmentMap;
    std::u16string map;
    std::u16string clientMap;
    float length = 0.0f;
    uint32_t flags = 0;
    std::vector<SCinemaPackGroup> groups;
};

struct SCinemaPackText {
    uint8_t language = 0;
    std::u16string text;
};

struct SCinemaPackTextResource {
    uint64_t name = 0;
    uint32_t index = 0;
    uint32_t voiceId = 0;
    std::vector<SCinemaPackText> entries;
};

struct SCinemaPackScript {
    uint64_t name = 0;
    std::vector<uint8_t> byteCode;
};

struct SCinemaPackFileName {
    uint64_t name = 0;
    std::u16string fileName;
};

// A generated picture: a gradient between the colours of its four corners
// (ARGB), written by the image writer of its name's extension.
struct SCinemaPackImage {
    uint32_t fileId = 0;
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t corners[4] = {};  // top left, top right, bottom left, bottom right
};

struct SCinemaPackScene {
    uint32_t fileId = 0;  // the scene file's archive id (0: none given)
    std::string name;     // its file name
    uint64_t startingSequence = 0;
    uint32_t crc = 0;
    std::vector<SCinemaPackSequence> sequences;
    std::vector<Cinema::AmbientLightDataV33> ambientLights;  // read by nothing in the client
    std::vector<SCinemaPackFileName> fileNames;
    std::vector<SCinemaPackScript> scripts;
    std::vector<SCinemaPackTextResource> texts;
    std::vector<SCinemaPackImage> images;
};

// False with "line N: " and the fault in *error.
bool CinemaPackParse(const std::string& text, SCinemaPackScene* scene, std::string* error);

// The scene file's bytes; its file-name, script and text resources sorted
// by name as the reader's binary search needs.
std::vector<uint8_t> CinemaPackWriteScene(const SCinemaPackScene& scene);

// A picture's image file; false when no writer takes its name's extension.
bool CinemaPackWriteImage(const SCinemaPackImage& image, std::vector<uint8_t>* bytes, std::string* error);

struct SCinemaPackFile {
    uint32_t fileId = 0;
    std::string name;
    std::vector<uint8_t> bytes;
};

// The scene file, then its pictures.
bool CinemaPackBuild(const SCinemaPackScene& scene, std::vector<SCinemaPackFile>* files, std::string* error);

// CinemaPack <description> <output folder>: every file under its name.
int CinemaPackToolRun(int argc, char** argv);
