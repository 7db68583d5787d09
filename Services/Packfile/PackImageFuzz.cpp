// Checks arbitrary bytes as a chunk image of a fixed definition that holds
// every kind of field. The check and the serializer must agree; an image
// that passes must serialize (native and big-endian, with and without type
// block, and converted to a second version), its output must pass the check
// too, and serializing the output again must give the same bytes.
#include "Services/Packfile/PackWriter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using NPackFile::PackTypeDef;

extern const PackTypeDef kPackImageFuzzLeaf[];
const PackTypeDef kPackImageFuzzLeaf[] = {
    {NPackFile::PACK_TYPE_DWORD, "v", nullptr, 0},
    {NPackFile::PACK_TYPE_POINTER, "next", kPackImageFuzzLeaf, 0},
    {NPackFile::PACK_TYPE_STRING, "s", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FuzzLeaf", nullptr, 12},
};
const PackTypeDef kPackImageFuzzItem[] = {
    {NPackFile::PACK_TYPE_WORD, "w", nullptr, 0},
    {NPackFile::PACK_TYPE_FLOAT3, "pos", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FuzzItem", nullptr, 14},
};
const PackTypeDef kPackImageFuzzAltA[] = {
    {NPackFile::PACK_TYPE_FLOAT, "x", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FuzzAltA", nullptr, 4},
};
const PackTypeDef kPackImageFuzzAltB[] = {
    {NPackFile::PACK_TYPE_WORD, "y", nullptr, 0},
    {NPackFile::PACK_TYPE_POINTER, "leaf", kPackImageFuzzLeaf, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FuzzAltB", nullptr, 6},
};
const PackTypeDef* const kPackImageFuzzAlts[] = {kPackImageFuzzAltA, kPackImageFuzzAltB};
const PackTypeDef kPackImageFuzzRoot[] = {
    {NPackFile::PACK_TYPE_DWORD, "flags", nullptr, 0},
    {NPackFile::PACK_TYPE_ARRAY, "items", kPackImageFuzzItem, 0},
    {NPackFile::PACK_TYPE_ARRAY, "leaves", kPackImageFuzzLeaf, 0},
    {NPackFile::PACK_TYPE_POINTER_ARRAY, "refs", kPackImageFuzzLeaf, 0},
    {NPackFile::PACK_TYPE_POINTER, "leaf", kPackImageFuzzLeaf, 0},
    {NPackFile::PACK_TYPE_WSTRING, "label", nullptr, 0},
    {NPackFile::PACK_TYPE_FILENAME, "file", nullptr, 0},
    {NPackFile::PACK_TYPE_FILEREF, "ref", nullptr, 0},
    {NPackFile::PACK_TYPE_VARIANT, "v", kPackImageFuzzAlts, 2},
    {NPackFile::PACK_TYPE_TABLE, "table", nullptr, 0},
    {NPackFile::PACK_TYPE_STRUCT, "pair", kPackImageFuzzItem, 0},
    {NPackFile::PACK_TYPE_FIXED_ARRAY, "two", kPackImageFuzzLeaf, 2},
    {NPackFile::PACK_TYPE_ARRAY, "words", NPackFile::PackDefWord, 0},
    {NPackFile::PACK_TYPE_QWORD, "q", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FuzzRoot", nullptr, 118},
};

// The next version: fields dropped, added, reordered and grown.
extern const PackTypeDef kPackImageFuzzLeafV1[];
const PackTypeDef kPackImageFuzzLeafV1[] = {
    {NPackFile::PACK_TYPE_STRING, "s", nullptr, 0},
    {NPackFile::PACK_TYPE_FLOAT, "added", nullptr, 0},
    {NPackFile::PACK_TYPE_POINTER, "next", kPackImageFuzzLeafV1, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FuzzLeafV1", nullptr, 12},
};
const PackTypeDef kPackImageFuzzAltBV1[] = {
    {NPackFile::PACK_TYPE_POINTER, "leaf", kPackImageFuzzLeafV1, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FuzzAltBV1", nullptr, 4},
};
const PackTypeDef* const kPackImageFuzzAltsV1[] = {kPackImageFuzzAltA, kPackImageFuzzAltBV1,
                                                   kPackImageFuzzItem};
const PackTypeDef kPackImageFuzzRootV1[] = {
    {NPackFile::PACK_TYPE_QWORD, "q", nullptr, 0},
    {NPackFile::PACK_TYPE_ARRAY, "leaves", kPackImageFuzzLeafV1, 0},
    {NPackFile::PACK_TYPE_POINTER_ARRAY, "refs", kPackImageFuzzLeafV1, 0},
    {NPackFile::PACK_TYPE_ARRAY, "items", kPackImageFuzzItem, 0},
    {NPackFile::PACK_TYPE_WSTRING, "label", nullptr, 0},
    {NPackFile::PACK_TYPE_FILENAME, "file", nullptr, 0},
    {NPackFile::PACK_TYPE_VARIANT, "v", kPackImageFuzzAltsV1, 3},
    {NPackFile::PACK_TYPE_TABLE, "table", nullptr, 0},
    {NPackFile::PACK_TYPE_FIXED_ARRAY, "two", kPackImageFuzzLeafV1, 3},
    {NPackFile::PACK_TYPE_DWORD, "new", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "FuzzRootV1", nullptr, 100},
};

std::vector<uint8_t> PackImageFuzzSerialize(const PackTypeDef* dest, const std::vector<uint8_t>& image,
                                            bool strip, unsigned platform, bool* ok) {
    NPackFile::PackSerializeArgs args;
    args.sourceDef = kPackImageFuzzRoot;
    args.destDef = dest;
    args.sourceData = image.data();
    args.sourceBytes = unsigned(image.size());
    args.strip = strip;
    args.platform = platform;
    TFArray<uint8_t> out;
    uint32_t pointerTable = 0;
    *ok = NPackFile::PackSerialize(args, &out, &pointerTable);
    if (!*ok && (out.Count() || pointerTable))
        abort();
    return std::vector<uint8_t>(out.begin(), out.end());
}

bool PackImageFuzzValid(const PackTypeDef* def, const std::vector<uint8_t>& image) {
    return NPackFile::PackValidateImage(def, image.data(), unsigned(image.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > (1u << 16))
        return 0;
    const std::vector<uint8_t> image(data, data + size);
    const bool valid = PackImageFuzzValid(kPackImageFuzzRoot, image);
    bool ok = false;
    const std::vector<uint8_t> written = PackImageFuzzSerialize(kPackImageFuzzRoot, image, false, 1, &ok);
    if (ok != valid)
        abort();
    if (!ok)
        return 0;
    if (!PackImageFuzzValid(kPackImageFuzzRoot, written))
        abort();
    const std::vector<uint8_t> again = PackImageFuzzSerialize(kPackImageFuzzRoot, written, false, 1, &ok);
    if (!ok || again != written)
        abort();
    const std::vector<uint8_t> stripped = PackImageFuzzSerialize(kPackImageFuzzRoot, image, true, 1, &ok);
    if (!ok || !PackImageFuzzValid(kPackImageFuzzRoot, stripped) ||
        memcmp(stripped.data(), written.data(), 4 * sizeof(uint32_t)))
        abort();
    PackImageFuzzSerialize(kPackImageFuzzRoot, image, false, 4, &ok);
    if (!ok)
        abort();
    const std::vector<uint8_t> converted = PackImageFuzzSerialize(kPackImageFuzzRootV1, image, true, 1, &ok);
    if (!ok || !PackImageFuzzValid(kPackImageFuzzRootV1, converted))
        abort();
    return 0;
}
