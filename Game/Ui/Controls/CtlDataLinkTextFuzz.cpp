// Arbitrary decoded text through the data-link text's building, with a
// decoder that takes every token whose first character is a letter for a
// link: its type, colour and the user's locality come from the token, its
// name is a coded literal of the token, no coded text at all, or empty.
// The shown text is always one valid coded string, every link decoded is
// either kept (once, at its id) or released, and a name that is no coded
// text never becomes a link.
#include "Game/Ui/Controls/CtlDataLinkText.h"

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Text/Text.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Ui/Controls/CtlDataLinkTestLinks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t DATA_LINK_FUZZ_MAX_UNITS = 4096;

PropContext* s_dataLinkFuzzContext = nullptr;

void DataLinkFuzzCheck(bool condition) {
    if (!condition)
        abort();
}

void DataLinkFuzzIgnoreAssert(const char*, const char*, unsigned) {}

// A link of the token's type, colour and locality; its name a coded
// literal of the token, the token itself (no coded text) or empty.
IDataLink* DataLinkFuzzDecode(const char16_t* linkString) {
    const std::u16string token(linkString);
    DataLinkFuzzCheck(!token.empty());
    const char16_t first = token[0];
    if (!((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z')))
        return nullptr;
    DlTestLinkSpec spec = {EDataLinkType(token.size() % DATA_LINK_TYPES), u"", uint32_t(first) * 0x01030507u,
                           token.size() % 2 == 0};
    if (first % 3 == 0)
        spec.name = DlTestName(token.c_str());
    else if (first % 3 == 1)
        spec.name = token;
    return new CDlTestLink(spec);
}

bool DataLinkFuzzHasGoodName(const IDataLink* link) {
    return *link->GetName() && TextValidateCoded(link->GetName());
}

// The text pool keeps its free buffers with their storage: filled once to
// the largest input here, a run's texts take no memory that it keeps.
void DataLinkFuzzWarmPool() {
    const std::u16string longest(2 * DATA_LINK_FUZZ_MAX_UNITS, u'x');
    for (unsigned i = 0; i < TEXT_POOL_FREE_MAX; ++i)
        TextFormat(49787, TEXT_PARAM_LITERAL1, longest.c_str(), TEXT_PARAM_END);
    TextRecycleBuffers();
}

void DataLinkFuzzTearDown() {
    DataLinkSetDecoder(nullptr);
    PropContextSet(nullptr);
    PropContextDestroy(s_dataLinkFuzzContext);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(DataLinkFuzzIgnoreAssert);
    s_dataLinkFuzzContext = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(s_dataLinkFuzzContext);
    atexit(DataLinkFuzzTearDown);
    DataLinkSetDecoder(DataLinkFuzzDecode);
    DataLinkFuzzWarmPool();
    return 0;
}

// Input: the first four bytes are the text's colour, the rest little-endian
// characters; a 0 among them ends the text early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 4 + 2 * DATA_LINK_FUZZ_MAX_UNITS)
        return 0;
    uint32_t textColor = 0;
    memcpy(&textColor, data, 4);
    std::u16string text((size - 4) / 2, u'\0');
    if (!text.empty())
        memcpy(text.data(), data + 4, text.size() * 2);

    Ui::CtlDataLinks links;
    TextBuffer shown;
    Ui::CtlDataLinkTextBuild(text.c_str(), textColor, &links, &shown);
    DataLinkFuzzCheck(shown.Count() > 0 && TextValidateCoded(shown.Ptr()));
    DataLinkFuzzCheck(s_dlTestLinksAlive == int(links.Count()));
    for (IDataLink* link : links)
        DataLinkFuzzCheck(DataLinkFuzzHasGoodName(link));
    for (unsigned i = 0; i < links.Count(); ++i) {
        for (unsigned j = i + 1; j < links.Count(); ++j)
            DataLinkFuzzCheck(links[i] != links[j]);
    }
    Ui::CtlDataLinkRelease(&links);
    DataLinkFuzzCheck(s_dlTestLinksAlive == 0 && links.Count() == 0);
    TextRecycleBuffers();
    return 0;
}
