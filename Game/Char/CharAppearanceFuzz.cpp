// 45 bytes of a packed appearance, as a server might send them, expanded
// against the demonstration content's creation configurations and dye
// palettes: an expansion ends with its weights sorted by token, a refused
// one leaves the record as it was, and no byte ever makes an assertion.

#include "Apps/ContentPack/ContentPackText.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"
#include "Tests/TestBuildPath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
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

std::vector<uint8_t> CharAppearanceFuzzDemoKey() {
    std::ifstream file(std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<uint8_t> key;
    if (!ContentPackTextKey(text.str(), &key)) {
        fprintf(stderr, "CharAppearanceFuzz: the demonstration content key cannot be read\n");
        abort();
    }
    return key;
}

// The demonstration packs loaded on the fuzzing thread, once, and released
// at exit.
struct CCharAppearanceFuzzSetup {
    CCharAppearanceFuzzSetup() {
        ErrorSetAssertRecorder(CharAppearanceFuzzAssert);
        m_previous = PropContextGet();
        PropContextSet(m_context);
        const std::string folder = KX_CONTENT_PACK_DEMO_DIR;
        const std::u16string wideFolder(folder.begin(), folder.end());
        Content::ContentPackSetFolder(wideFolder.c_str());
        const std::vector<uint8_t> key = CharAppearanceFuzzDemoKey();
        if (!ContentLoadContent(uint32_t(key.size()), key.data())) {
            fprintf(stderr, "CharAppearanceFuzz: the demonstration packs in %s do not load\n", folder.c_str());
            abort();
        }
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
