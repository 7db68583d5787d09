// Parses arbitrary text: it must end in a tree or a clean failure whose
// position lies inside the text. A tree is walked through every element and
// attribute wrapper, written back, and the written text must parse again.
#include "Core/Basics/Str.h"
#include "Services/RapidXml/XBuilder.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void XParserFuzzWalk(const RapidXml::IXElem* element, unsigned depth) {
    if (depth > RapidXml::CXParser::MAX_DEPTH || element->NameLength() != StrLen(element->Name()))
        abort();
    for (const RapidXml::IXAttr* attr = element->FirstAttribute(); attr; attr = attr->NextAttribute()) {
        if (attr->Parent() != element)
            abort();
        (void)attr->ValueInt64();
    }
    (void)element->ValueInt();
    for (const RapidXml::IXElem* child = element->FirstChild(); child; child = child->NextSibling()) {
        if (child->Parent() != element)
            abort();
        XParserFuzzWalk(child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    std::vector<char> text(data, data + size);
    text.push_back(0);
    RapidXml::CXParser parser(1024, 4096);
    const RapidXml::IXElem* root = parser.Parse(text.data());
    if (!root) {
        const char* position = parser.GetErrorPos();
        if (!parser.GetErrorText()[0] || position < text.data() || position >= text.data() + text.size())
            abort();
        return 0;
    }
    XParserFuzzWalk(root, 1);
    TFArray<uint8_t> written;
    RapidXml::XmlWriteElementText(&written, root);
    written.Add(uint8_t(0));
    RapidXml::CXParser again(1024, 4096);
    if (!again.Parse(reinterpret_cast<char*>(written.Ptr())))
        abort();
    return 0;
}
