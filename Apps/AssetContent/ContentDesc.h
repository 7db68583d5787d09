#pragma once
// The description of a content set: one or more builds, each with its
// executable, its root manifest's file id and its sub-manifests with their
// files. Read from a text file (docs/content-service.md gives the syntax).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One version of one file: its content comes from a path, or is generated
// from the base id and a seed.
struct ContentFile {
    uint32_t baseId = 0;
    uint32_t fileId = 0;
    std::string path;  // empty: generated
    uint32_t seed = 0;
    uint32_t size = 0;
};

struct ContentSubManifest {
    uint32_t baseId = 0;
    uint32_t fileId = 0;
    std::string name;
    std::vector<ContentFile> files;
    // {parent base id, base id of the file holding its stream 1}
    std::vector<std::pair<uint32_t, uint32_t>> streams;
};

struct ContentBuild {
    uint32_t buildId = 0;
    uint32_t rootFileId = 0;
    ContentFile exe;
    std::vector<ContentSubManifest> manifests;
};

struct ContentDesc {
    uint32_t programId = 101;
    std::vector<ContentBuild> builds;  // the latest last
};

// Parses description text; relative paths are taken from baseDir. False
// with a message on stderr naming the line.
bool ContentDescParse(const std::string& text, const std::string& baseDir, ContentDesc* desc);

// The description of the demonstration set: builds 14057 and 14058 of a few
// hundred small generated files in two sub-manifests, and a third that both
// builds share with the given files (the interface data; their paths as
// the description names them); exePath empty for a generated stand-in
// executable (a client of build 14058 never fetches it).
std::string ContentDescDemoText(const std::string& exePath, const std::vector<ContentFile>& sharedFiles);
