// 45 bytes of a packed appearance, as a server might send them, expanded
// against the demonstration content's creation configurations and dye
// palettes: an expansion ends with its weights sorted by token, a refused
// one leaves the record as it was, and no byte ever makes an assertion.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"
#include "Tests/DemoContentLoad.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Whatever the bytes, expansion logs and refuses: any assertion is a
// finding.
void CharAppearanceFuzzAssert(const char*, const char*, unsigned) {
    abort();
}

// The demonstration palettes stand in for the composite's table.
class CCharAppearanceFuzzPalettes final : public ICharCompositePalettes {
public:
    const char16_t* GetEyeColorPalette(uint64_t) const override { return u"Kx2.Common.Color.Dye Set Starter"; }
    const char16_t* GetHairColorPalette(uint64_t) const override {
        return u"Kx2.Common.Color.Dye Set Fernling HairMask2";
    }
    const char16_t* GetSkinColorPalette(uint64_t) const override { return u"Kx2.Common.Color.Dye Set Starter"; }
    const char16_t* GetSkinPatternColorPalette(uint64_t) const override { return nullptr; }
};

// The demonstration packs loaded on the fuzzing thread, once, and released
// at exit.
struct CCharAppearanceFuzzSetup {
    CCharAppearanceFuzzSetup() {
        ErrorSetAssertRecorder(CharAppearanceFuzzAssert);
        m_previous = PropContextGet();
        PropContextSet(m_context);
        if (!TestLoadDemoContent("CharAppearanceFuzz"))
            abort();
        CharAppearanceSetCompositePalettes(&m_palettes);
    }
    ~CCharAppearanceFuzzSetup() {
        CharAppearanceSetCompositePalettes(nullptr);
        ContentDataRelease();
        Content::ContentPackSetFolder(nullptr);
        PropContextDestroy(m_context);
        PropContextSet(m_previous);
    }
    CCharAppearanceFuzzSetup(const CCharAppearanceFuzzSetup&) = delete;
    CCharAppearanceFuzzSetup& operator=(const CCharAppearanceFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContext* m_previous = nullptr;
    CCharAppearanceFuzzPalettes m_palettes;
};

void CharAppearanceFuzzCheckSorted(const TFArray<CompositeWeight>& weights) {
    for (unsigned index = 1; index < weights.Count(); ++index) {
        if (weights[index - 1].m_token > weights[index].m_token)
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CCharAppearanceFuzzSetup s_setup;
    if (size < CHAR_APPEARANCES)
        return 0;
    CharAppearance appearance;
    memcpy(appearance.m_bytes, data, CHAR_APPEARANCES);
    CompositeParams params;
    if (CharAppearanceExpand(appearance, &params)) {
        CharAppearanceFuzzCheckSorted(params.m_boneScaleWeights);
        CharAppearanceFuzzCheckSorted(params.m_morphWeights);
        if (!params.m_raceSexToken)
            abort();
    } else if (params.m_raceSexToken || params.m_morphWeights.Count() || params.m_boneScaleWeights.Count()) {
        abort();
    }
    return 0;
}
