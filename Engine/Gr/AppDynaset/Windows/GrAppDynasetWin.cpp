/*
 * Allocates and frees the record behind an application dynaset; it begins without arrays, and
 * whoever fills them in must release both before the record is freed.
 */
#include "Engine/Gr/AppDynaset/Windows/GrAppDynasetWin.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Mem.h"

GrAppDynasetWin* GrAppDynasetDataCreate(uint32_t fvf, uint32_t alignment) {
    ASSERT(alignment && MathIsPow2(alignment));
    auto* appDynaset = static_cast<GrAppDynasetWin*>(MemAlloc(MEM_ARENA_DEFAULT, sizeof(GrAppDynasetWin),
                                                              alignof(GrAppDynasetWin), true, __FILE__, __LINE__,
                                                              GR_APP_DYNASET_RECORD_MEM_CATEGORY, 0));
    appDynaset->fvf = fvf;
    // Kept as a logarithm so that it fits one byte: 16 is stored as 4, and 1 << 4 gives 16 back.
    appDynaset->alignment = static_cast<uint8_t>(MathHighBitPos(alignment));
    return appDynaset;
}

void GrAppDynasetDataFree(GrAppDynasetWin* appDynaset) {
    ASSERT(appDynaset);
    if (!appDynaset)
        return;
    ASSERTMSG(!appDynaset->indices, "appDynaset->indices == NULL");
    ASSERTMSG(!appDynaset->vertices, "appDynaset->vertices == NULL");
    MemFree(appDynaset);
}
