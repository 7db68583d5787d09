#pragma once
// Performance test files: XML, root "perfTest" with its "totalTime", one
// "sample" per sample with its "time" and a "WorldState" child holding the
// camera ("CameraPos", "CameraFwd") and one attribute per metric. Files
// come from outside: anything that does not hold a usable run is refused.

#include "Engine/Map/MapPerf/MapPerfRun.h"

#include <cstdint>

class IXmlNode;

namespace MapPerf {

// The run of a file's tree into run; false (run untouched, *reason says
// why) when the tree holds no usable run.
bool MapPerfRunRead(const IXmlNode* root, CMapPerfRun* run, const char** reason);
// The same from the text of a file in memory.
bool MapPerfRunReadMemory(uint32_t bytes, const void* data, CMapPerfRun* run, const char** reason);
// The file at path; a refused file is reported with an Error line.
bool MapPerfRunLoad(const char16_t* path, CMapPerfRun* run);
// The run as a tree (XmlFree it); null for fewer than two samples.
IXmlNode* MapPerfRunToXml(const CMapPerfRun& run);
// Writes the run at path; false for fewer than two samples or a file that
// cannot be written.
bool MapPerfRunSave(const CMapPerfRun& run, const char16_t* path);

}  // namespace MapPerf
