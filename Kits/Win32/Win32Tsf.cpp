// Text services: none on this system; movable global memory for the data
// objects.

#include "Kits/Win32/Win32Tsf.h"

#include <vector>

// Backs each HGLOBAL with a heap-allocated vector that is never resized here, so a pointer from
// WinGlobalLock holds until WinGlobalFree.
struct CWinGlobal {
    std::vector<uint8_t> bytes;
};

HRESULT WinTsfCreateInstance(const Guid&, const Guid&, void** object) {
    if (object)
        *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

HGLOBAL WinGlobalAlloc(size_t bytes) {
    if (!bytes)
        return nullptr;
    return new CWinGlobal{std::vector<uint8_t>(bytes)};
}

void* WinGlobalLock(HGLOBAL block) {
    return block ? block->bytes.data() : nullptr;
}

size_t WinGlobalSize(HGLOBAL block) {
    return block ? block->bytes.size() : 0;
}

void WinGlobalFree(HGLOBAL block) {
    delete block;
}

void WinReleaseStgMedium(STGMEDIUM* medium) {
    if (!medium)
        return;
    // A set pUnkForRelease owns the block, so hGlobal is then left alone. Clearing the medium
    // afterwards makes a second call do nothing.
    if (medium->pUnkForRelease)
        medium->pUnkForRelease->Release();
    else if (medium->tymed == TYMED_HGLOBAL)
        WinGlobalFree(medium->hGlobal);
    *medium = {};
}
