// The per-frame driving of models: files, appearances and the clocks of
// animated root models, and the renderer compute of each animated tree.

#include "Engine/Model/ModelInt.h"

namespace NModel {

TList<CModel> CModel::s_appearanceList;
TList<CModel> CModel::s_animatedList;

void CModel::ComputeUpdate() {}
void CModel::AddToAppearanceList() {}
void CModel::AddToAnimatedList() {}

void ModelAdvance(uint32_t, float, float) {}
void ModelAdvanceFiles(uint32_t, float) {}
uint32_t ModelGetAdvancedCount() { return 0; }
uint32_t ModelGetAnimatedCount() { return 0; }
void ModelSetLodEnabled(bool) {}
bool ModelIsLodEnabled() { return true; }
void ModelStartup() {}
void ModelShutdown() {}

}  // namespace NModel
