// Arbitrary text through the chat-link decoder: the input's first byte
// picks whether the rest is a link string as it stands (UTF-16 units) or a
// record that is Base64 encoded first. Every link decoded has the record's
// type, a name that is one valid coded text and a user name of at most 72
// characters, and its release frees it.
#include "Game/DataLink/DlApi.h"

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Text/Text.h"
#include "Services/Base64/Base64.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void DataLinkFuzzIgnoreAssert(const char*, const char*, unsigned) {}

class CDataLinkFuzzSetup {
public:
    CDataLinkFuzzSetup() {
        ErrorSetAssertRecorder(DataLinkFuzzIgnoreAssert);
        PropContextSet(m_context);
    }
    ~CDataLinkFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CDataLinkFuzzSetup(const CDataLinkFuzzSetup&) = delete;
    CDataLinkFuzzSetup& operator=(const CDataLinkFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

void DataLinkFuzzCheck(bool condition) {
    if (!condition)
        abort();
}

std::u16string DataLinkFuzzString(bool record, const uint8_t* data, size_t size) {
    if (record) {
        TFArray<char16_t> text;
        Base64EncodeToArray(data, unsigned(size), &text);
        return text.Count() ? std::u16string(text.Ptr(), text.Count() - 1) : std::u16string();
    }
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = char16_t(data[i] | data[i + 1] << 8);
        if (!c)
            break;
        text.push_back(c);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CDataLinkFuzzSetup s_setup;
    if (!size)
        return 0;
    const bool record = data[0] & 1;
    const std::u16string text = DataLinkFuzzString(record, data + 1, size - 1);
    IDataLink* link = DataLinkDecodeRecord(text.c_str());
    if (link) {
        DataLinkFuzzCheck(TextValidateCoded(link->GetName()));
        DataLinkFuzzCheck(link->GetType() < DATA_LINK_TYPES);
        if (record)
            DataLinkFuzzCheck(size >= 3 && link->GetType() == data[1]);
        if (const char16_t* name = link->GetUserName())
            DataLinkFuzzCheck(std::char_traits<char16_t>::length(name) <= 72);
        link->Release();
    }
    TextRecycleBuffers();
    return 0;
}
