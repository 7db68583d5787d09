#pragma once
// The creation-site table of the models: what construction and destruction
// charge, and what tests ask of it. Client context thread only.

#include <cstdint>

namespace NModel {

// The open site (or "Unknown", 0) for a new model, whose site entry counts
// it from now on.
void ModelTraceAddModel(const char** outFile, uint32_t* outLine);
// One model of the site gone (its entry stays).
void ModelTraceRemoveModel(const char* file, uint32_t line);
// Live models charged to a site.
uint32_t ModelTraceGetLiveCount(const char* file, uint32_t line);
// Gives the model-file manager the trace site and the leak report (once).
void ModelTraceInstallManagerHooks();

}  // namespace NModel
