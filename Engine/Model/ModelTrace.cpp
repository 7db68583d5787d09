// Creation sites of models and the leak report at exit.

#include "Engine/Model/ModelInt.h"

namespace NModel {

void ModelTraceBegin(const char*, uint32_t) {}
void ModelTraceEnd() {}
bool ModelTraceGet(const char**, uint32_t*) { return false; }
void ModelReportLeaks() {}

}  // namespace NModel
