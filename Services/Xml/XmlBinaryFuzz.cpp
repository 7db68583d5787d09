// Reads arbitrary bytes as binary XML: the first byte puts nothing, "bxm2"
// or "2mxb" in front of the rest. The read must end in a tree or a clean
// failure; a tree written back must read to the same tree and write the
// same image again, also after a change has copied the root's arrays out of
// the scratch heap.
#include "Services/Xml/Xml.h"
#include "Services/Xml/XmlInt.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> XmlBinaryFuzzImage(const IXmlNode* root) {
    TFArray<uint8_t> image;
    root->WriteBinary(image);
    return std::vector<uint8_t>(image.begin(), image.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > (1u << 16))
        return 0;
    static const char* const prefixes[] = {"", "bxm2", "2mxb"};
    const char* prefix = prefixes[data[0] % 3];
    std::vector<uint8_t> input(prefix, prefix + (*prefix ? 4 : 0));
    input.insert(input.end(), data + 1, data + size);
    if (!Xml::XmlBinaryIs(uint32_t(input.size()), input.data()))
        return 0;
    IXmlNode* root = XmlLoadMemory(uint32_t(input.size()), input.data());
    if (!root)
        return 0;
    const std::vector<uint8_t> image = XmlBinaryFuzzImage(root);
    IXmlNode* again = XmlLoadMemory(uint32_t(image.size()), image.data());
    if (!again || !Xml::XmlSameTree(root, again) || XmlBinaryFuzzImage(again) != image)
        abort();
    root->InsertChild(u"added", 0);
    root->RemoveChildAt(0);
    if (!Xml::XmlSameTree(root, again) || XmlBinaryFuzzImage(root) != image)
        abort();
    XmlFree(again);
    XmlFree(root);
    return 0;
}
