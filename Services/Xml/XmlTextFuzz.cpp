// Loads arbitrary text: it must end in a tree or a clean failure. A tree
// written back as text (behind the UTF-8 mark, so that characters beyond
// ASCII survive) must parse to the same tree, with the writer's layout
// chosen by the input's size.
#include "Services/Xml/Xml.h"
#include "Services/Xml/XmlInt.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16) || Xml::XmlBinaryIs(uint32_t(size), data))
        return 0;
    IXmlNode* root = XmlLoadMemory(uint32_t(size), data);
    if (!root)
        return 0;
    TFArray<char> text;
    text.Add("\xEF\xBB\xBF", 3);
    const uint32_t attributesPerLine = size % 3 ? uint32_t(size % 3 - 1) : UINT32_MAX;
    root->WriteText(text, unsigned(size % 5), attributesPerLine, size & 1);
    IXmlNode* again = XmlLoadMemory(text.Count() - 1, text.Ptr());
    if (!again || !Xml::XmlSameTree(root, again))
        abort();
    XmlFree(again);
    XmlFree(root);
    return 0;
}
