/*
 * Lays the agreement out as records on a temporary heap, links them to one root record and saves
 * that root as the single chunk of a new pack file. The saved bytes replace whatever the output
 * held before.
 */
#include "Apps/TextPack/TextPackAgreement.h"

#include "Game/Account/Cli/AcctCliApi.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

void TextPackWriteAgreement(const STextPackAgreement& agreement, std::vector<uint8_t>* out) {
    NPackFile::CRecordHeap heap;
    auto* root = static_cast<PackEulaV0*>(heap.Alloc(sizeof(PackEulaV0)));
    const unsigned count = unsigned(agreement.texts.size());
    // Without texts one record is still allocated, so the request is not for zero bytes; the count
    // stored below stays 0.
    auto* texts = static_cast<PackEulaLanguageV0*>(heap.Alloc(unsigned(sizeof(PackEulaLanguageV0)) * (count ? count : 1)));
    for (unsigned i = 0; i < count; ++i) {
        texts[i].language = uint8_t(agreement.texts[i].language);
        texts[i].text.Set(heap.StrDup(agreement.texts[i].text.c_str()));
    }
    root->language.Set(texts, count);
    root->version = agreement.version;
    IPackFile* file = PackFileCreateEmpty(PackFourcc('e', 'u', 'l', 'a'));
    file->WriteChunk(ACCT_CLI_EULA_FOURCC, ACCT_CLI_EULA_VERSION, g_packEulaV0Def, root);
    TFArray<uint8_t> bytes;
    file->Save(&bytes);
    file->Release();
    out->assign(bytes.begin(), bytes.end());
}
