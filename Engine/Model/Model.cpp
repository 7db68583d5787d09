// The model instance: construction, reference counting, destruction and
// the small accessors of its fields.

#include "Engine/Model/ModelInt.h"

#include "Core/Platform/Common/Mem.h"

namespace NModel {

void* CModel::operator new(size_t bytes, unsigned arena, unsigned memCategory) {
    return MemAlloc(arena, unsigned(bytes), 0, true, __FILE__, __LINE__, memCategory, 0);
}

void CModel::operator delete(void* memory) {
    MemFree(memory);
}

void CModel::operator delete(void* memory, unsigned, unsigned) {
    MemFree(memory);
}

CModel::CModel() {}

CModel::~CModel() {}

void CModel::Release() {}
void CModel::AddRef() {}
uint32_t CModel::GetRefCount() const { return m_refCount; }
bool CModel::IsLoadFinalized() const { return m_flags & MODEL_FLAG_LOAD_FINALIZED; }
bool CModel::AreFilesReady() { return false; }
const CModelFile* CModel::GetBankModelFile() const { return nullptr; }
CModelFile* CModel::GetRootFile() const { return nullptr; }
const ModelSkeletonData* CModel::GetSkeletonData() const { return nullptr; }
void CModel::Reserved119(uint32_t unused) {}
const char16_t* CModel::GetName() const { return nullptr; }
bool CModel::AreBankFilesReady() { return false; }
uint32_t CModel::GetBoneCount() const { return 0; }
void CModel::GetLodDistances(float* outNear, float* outFar) const {}
uint64_t CModel::GetGeomVariant() const { return 0; }
uint32_t CModel::GetRandomSeed() const { return 0; }
void CModel::SetFlag13Clear(bool on) {}
void CModel::SetFlag14Clear(bool on) {}
void CModel::SetRandomSeed(uint32_t seed) {}
void CModel::Reserved217(uint32_t unused0, uint32_t unused1) {}
uint32_t CModel::GetMemCategory() const { return 0; }
void CModel::SetLoadFinalized(bool finalized) {}

uint32_t ModelGetCount() { return 0; }
uint32_t ModelGetFinalizedCount() { return 0; }
void ModelSetGlobalFlags(uint32_t) {}
uint32_t ModelGetGlobalFlags() { return 0; }

}  // namespace NModel
