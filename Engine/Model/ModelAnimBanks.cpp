// The model's animation banks: banks added after the own bank (newest
// first), the imports of the own bank, removal by name and the banks still
// waiting for their files.

#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

namespace NModel {

namespace {

// Banks added from images are named from one counter for all models.
uint32_t s_unnamedBankCount = 0;
constexpr unsigned MODEL_BANK_UNNAMED_CHARS = 32;

// The own bank's animation bank, or null.
const ModelFileAnimationBank* ModelBanksOwnBank(const CModel* model) {
    const CModelFile* root = model->GetRootFile();
    return root ? root->m_animBank : nullptr;
}

// Adds the bank of name (from its image when data is given) directly after
// the own bank. An import's directory takes the import's sequences and
// never indexes its file.
void ModelBanksAdd(CModel* model, const char16_t* name, const void* data, uint32_t bytes,
                   const ModelAnimationImportData* import) {
    ModelAnimBankDirectory* own = model->m_animationBanks;
    ASSERTMSG(own, "m_animationBanks");
    if (!own || !name)
        return;
    CModelFile* file = ModelFileGetManager()->FindOrCreate(name, data, bytes, true, MODEL_MEM_CATEGORY_ANIM_IMPORT,
                                                           MODEL_GRANNY_MEM_ARENA);
    if (!file)
        return;
    auto* bank = new ModelAnimBankDirectory(name);
    model->m_flags &= ~MODEL_FLAG_BANK_FILES_READY;
    bank->next = own->next;
    own->next = bank;
    file->AddRef();
    bank->bankModelFile = file;
    if (import)
        bank->SetImportSequences(import->sequences.Count(), import->sequences.Data());
    if (file->IsReady()) {
        if (!import)
            bank->OnModelFileReady(file);
        model->LoadProperties(file);
        return;
    }
    if (!import)
        file->AddNotifier(bank);
    model->m_pendingBanks.UseLinkOf(bank, bank->waitingLink);
    model->m_pendingBanks.InsertTail(bank);
}

}  // namespace

void CModel::AddAnimationBankData(const void* data, uint32_t bytes) {
    char16_t name[MODEL_BANK_UNNAMED_CHARS];
    StrPrintf(name, MODEL_BANK_UNNAMED_CHARS, u"unnamed (%i)", int(s_unnamedBankCount++));
    ModelBanksAdd(this, name, data, bytes, nullptr);
}

void CModel::AddAnimationBank(const char16_t* fileName) {
    ModelBanksAdd(this, fileName, nullptr, 0, nullptr);
}

void CModel::AddImportedAnimationBanks() {
    ASSERTMSG(m_animationBanks, "m_animationBanks");
    const ModelFileAnimationBank* own = ModelBanksOwnBank(this);
    if (!own)
        return;
    for (uint32_t i = 0; i < own->imports.Count(); ++i) {
        const ModelAnimationImportData* import = own->imports.Data() + i;
        ModelBanksAdd(this, import->filename.Get(), nullptr, 0, import);
    }
}

void CModel::RemoveImportedAnimationBanks() {
    const ModelFileAnimationBank* own = ModelBanksOwnBank(this);
    if (!own)
        return;
    for (uint32_t i = 0; i < own->imports.Count(); ++i)
        RemoveAnimationBank(own->imports.Data()[i].filename.Get());
}

void CModel::RemoveAnimationBank(const char16_t* fileName) {
    if (!fileName)
        return;
    for (ModelAnimBankDirectory** link = &m_animationBanks; *link; link = &(*link)->next) {
        ModelAnimBankDirectory* bank = *link;
        if (bank->name && !StrCmpI(bank->name, fileName)) {
            *link = bank->next;
            delete bank;
            return;
        }
    }
}

void CModel::CheckPendingBanks() {
    for (ModelAnimBankDirectory* bank = m_pendingBanks.Head(); bank;) {
        ModelAnimBankDirectory* next = m_pendingBanks.Next(bank);
        if (bank->bankModelFile && bank->bankModelFile->IsReady()) {
            bank->waitingLink.Unlink();
            LoadProperties(bank->bankModelFile);
        }
        bank = next;
    }
}

}  // namespace NModel
