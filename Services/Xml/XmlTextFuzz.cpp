// Loads arbitrary text: it must end in a tree or a clean failure. A tree
// whose element names can be written back as elements, written as text
// (behind the UTF-8 mark, so that characters beyond ASCII survive), must
// parse to the same tree, with the writer's layout chosen by the input's
// size.
#include "Services/Xml/Xml.h"
#include "Services/Xml/XmlInt.h"

#include <cstdint>
#include <cstdlib>

namespace {

// An element without a name ("<>"), or named like a processing instruction
// or a comment ("?...", "!..."), is read leniently but cannot be written
// back as an element.
bool XmlFuzzWritable(IXmlNode* node) {
    const char16_t* name = node->GetName();
    if (!name || !name[0] || name[0] == u'?' || name[0] == u'!')
        return false;
    for (unsigned i = 0; i < node->GetChildCount(); ++i) {
        if (!XmlFuzzWritable(node->GetChild(i)))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16) || Xml::XmlBinaryIs(uint32_t(size), data))
        return 0;
    IXmlNode* root = XmlLoadMemory(uint32_t(size), data);
    if (!root)
        return 0;
    if (!XmlFuzzWritable(root)) {
        XmlFree(root);
        return 0;
    }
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
