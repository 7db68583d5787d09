// Binary XML "bxm2": a header, node descriptors in breadth-first order, then
// the distinct 8-bit strings. Numbers are little-endian; an image whose
// signature reads "2mxb" was written in the other byte order.
#include "Services/Xml/XmlInt.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <cstddef>
#include <new>

namespace Xml {
namespace {

constexpr uint32_t BXML2_SIGNATURE = 0x326D7862;  // the bytes "bxm2"

// Packed, so that stringOffset follows at byte 6; with normal alignment it would move to 8 and the
// size would grow to 12.
struct __attribute__((packed)) BinaryFileHeader {
    uint32_t signature;
    uint16_t reserved;
    uint32_t stringOffset;  // from the start of the image
};
static_assert(sizeof(BinaryFileHeader) == 10, "stored size");

// The first byte of a descriptor holds two flags and a six-bit count. A short head adds a one-byte
// child count; a long head adds two 32-bit counts instead, 1 + 4 + 4 = 9 bytes.
enum : uint32_t {
    BXML_HEADER_BYTES = sizeof(BinaryFileHeader),
    BXML_RESERVED_AT = offsetof(BinaryFileHeader, reserved),
    BXML_STRING_OFFSET_AT = offsetof(BinaryFileHeader, stringOffset),
    BXML_LONG_FORM = 0x80,
    BXML_HAS_TEXT = 0x40,
    BXML_SHORT_MAX_ATTRIBUTES = 0x3F,  // also the mask of the short count
    BXML_SHORT_MAX_CHILDREN = 0xFF,
    BXML_SHORT_HEAD_BYTES = 2,
    BXML_LONG_HEAD_BYTES = 9,
    BXML_REFERENCE_BYTES = 4,
};

uint32_t XmlBinaryGet32(const uint8_t* at) {
    // Built byte by byte, so at needs no alignment and the host's byte order does not matter. The
    // top byte is widened first because shifting it by 24 as an int could overflow.
    return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24;
}

void XmlBinarySet32(uint8_t* at, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

void XmlBinaryPut32(TFArray<uint8_t>& dest, uint32_t value) {
    const unsigned at = dest.Count();
    dest.SetCount(at + 4);
    XmlBinarySet32(dest.Ptr() + at, value);
}

void XmlBinaryReverse(uint8_t* at, unsigned bytes) {
    for (unsigned i = 0; i < bytes / 2; ++i) {
        const uint8_t byte = at[i];
        at[i] = at[bytes - 1 - i];
        at[bytes - 1 - i] = byte;
    }
}

// The fixed part of a descriptor.
struct XmlBinaryHead {
    unsigned bytes;
    bool hasText;
    // 64 bits wide although stored in 32 at most, so that 2 * attributes and the byte sizes worked
    // out from it cannot overflow.
    uint64_t attributes;
    uint64_t children;
    uint64_t references;  // name, text, then name and value of each attribute
};

// The head of the descriptor at pos; false when it runs past end.
bool XmlBinaryReadHead(const uint8_t* image, uint64_t pos, uint64_t end, XmlBinaryHead* head) {
    if (pos >= end)
        return false;
    const uint8_t flags = image[pos];
    head->hasText = flags & BXML_HAS_TEXT;
    if (flags & BXML_LONG_FORM) {
        if (end - pos < BXML_LONG_HEAD_BYTES)
            return false;
        head->bytes = BXML_LONG_HEAD_BYTES;
        head->attributes = XmlBinaryGet32(image + pos + 1);
        head->children = XmlBinaryGet32(image + pos + 5);
    } else {
        if (end - pos < BXML_SHORT_HEAD_BYTES)
            return false;
        head->bytes = BXML_SHORT_HEAD_BYTES;
        head->attributes = flags & BXML_SHORT_MAX_ATTRIBUTES;
        head->children = image[pos + 1];
    }
    // Flags 0x43 followed by 2 mean a text, 3 attributes and 2 children, which gives 1 + 1 + 6 = 8
    // references, or 32 bytes behind the head.
    head->references = 1 + (head->hasText ? 1 : 0) + 2 * head->attributes;
    return true;
}

// ---------------------------------------------------------------------------
// Writer

// The string area: every distinct 8-bit string once, in the order of first use.
class CXmlBinaryStrings {
public:
    // The offset of text cut to 8 bits (at its first character whose low
    // byte is 0), appended unless it was there already.
    uint32_t Add(const char16_t* text);
    const TFArray<uint8_t>& Area() const { return m_area; }

private:
    struct Entry {
        uint32_t offset;
        uint32_t next;  // index + 1 of the previous entry of the same hash, or 0
    };

    TFArray<uint8_t> m_area;
    TFArray<char> m_cut;
    TFArray<Entry> m_entries;
    TDictionary<uint32_t, uint32_t> m_lastOfHash;  // hash -> entry index + 1
};

// Cuts text into m_cut, then follows the chain of earlier strings with the same hash and compares
// them in full, since different strings may share a hash. Adding ab, cd and ab to an empty area
// gives the offsets 0, 3 and 0.
uint32_t CXmlBinaryStrings::Add(const char16_t* text) {
    m_cut.Trim(0);
    // Only the low byte is tested and kept: U+0141 becomes 0x41, and U+0100 ends the string.
    for (const char16_t* ch = text; *ch & 0xFF; ++ch)
        m_cut.Add(char(*ch & 0xFF));
    // Stored with the string, so the area ends with a zero byte, which XmlBinaryReadNative demands
    // of the whole image.
    m_cut.Add('\0');
    const uint32_t hash = StrHash(m_cut.Ptr());
    const uint32_t* last = m_lastOfHash.Find(hash);
    const uint32_t chain = last ? *last : 0;
    for (uint32_t index = chain; index; index = m_entries[index - 1].next) {
        const uint32_t offset = m_entries[index - 1].offset;
        if (!StrCmp(reinterpret_cast<const char*>(m_area.Ptr()) + offset, m_cut.Ptr()))
            return offset;
    }
    const uint32_t offset = m_area.Count();
    m_area.Add(reinterpret_cast<const uint8_t*>(m_cut.Ptr()), m_cut.Count());
    m_entries.Add({offset, chain});
    m_lastOfHash.Set(hash, m_entries.Count());
    return offset;
}

void XmlBinaryPutString(TFArray<uint8_t>& dest, CXmlBinaryStrings& strings,
                        const char16_t* text) {
    // References are stored doubled and halved again by ReadString: offset 5 is written as 10.
    XmlBinaryPut32(dest, 2 * strings.Add(text));
}

void XmlBinaryWriteNode(TFArray<uint8_t>& dest, CXmlBinaryStrings& strings,
                        const IXmlNode* node) {
    const unsigned attributes = node->GetAttributeCount();
    const unsigned children = node->GetChildCount();
    const char16_t* text = node->GetText();
    const uint8_t textFlag = text ? uint8_t(BXML_HAS_TEXT) : uint8_t(0);
    if (attributes > BXML_SHORT_MAX_ATTRIBUTES || children > BXML_SHORT_MAX_CHILDREN) {
        dest.Add(uint8_t(BXML_LONG_FORM | textFlag));
        XmlBinaryPut32(dest, attributes);
        XmlBinaryPut32(dest, children);
    } else {
        dest.Add(uint8_t(textFlag | attributes));
        dest.Add(uint8_t(children));
    }
    // The reader expects exactly this order: name, text if flagged, then attribute pairs. With a
    // text, 2 attributes and 3 children the node takes 2 + 6 * 4 = 26 bytes.
    XmlBinaryPutString(dest, strings, node->GetName());
    if (text)
        XmlBinaryPutString(dest, strings, text);
    for (unsigned i = 0; i < attributes; ++i) {
        const char16_t *name, *value;
        node->GetAttribute(i, &name, &value);
        XmlBinaryPutString(dest, strings, name);
        XmlBinaryPutString(dest, strings, value);
    }
}

// ---------------------------------------------------------------------------
// Reader

class CXmlBinaryReader {
public:
    CXmlBinaryReader(CXmlDoc* doc, uint32_t length, const uint8_t* image)
        : m_doc(doc),
          m_image(image),
          m_length(length),
          m_end(XmlBinaryGet32(image + BXML_STRING_OFFSET_AT)) {}

    // The tree into the document.
    bool Read();

private:
    bool ReadNode(CXmlNode* node, uint64_t waiting);
    bool ReadString(XmlString* string);
    template <class T>
    T* Alloc(uint64_t count);

    CXmlDoc* m_doc;
    const uint8_t* m_image;
    uint32_t m_length;
    uint32_t m_end;  // the string area's offset
    uint64_t m_pos = BXML_HEADER_BYTES;
    TFArray<char16_t>* m_strings = nullptr;  // the string area widened
    TFArray<CXmlNode*> m_queue;
};

bool CXmlBinaryReader::Read() {
    ASSERT(!m_doc->Root());
    if (m_doc->Root())
        return false;
    // Widened once: a reference is an index into it, so strings shared by
    // many references (or overlapping) cost nothing more.
    const unsigned areaBytes = m_length - m_end;
    m_strings = m_doc->NewBuffer(areaBytes);
    m_strings->SetCount(areaBytes);
    for (unsigned i = 0; i < areaBytes; ++i)
        m_strings->Ptr()[i] = m_image[m_end + i];
    CXmlNode* root = m_doc->NewNode();
    // Set before reading, so that destroying the document after a failure frees the partial tree.
    m_doc->SetRoot(root);
    m_queue.Add(root);
    // The queue grows while it is walked: ReadNode appends the node's children, so nodes are read
    // in the order in which XmlBinaryWrite stored them. The loop ends when no node is waiting.
    for (unsigned head = 0; head < m_queue.Count(); ++head) {
        if (!ReadNode(m_queue[head], m_queue.Count() - head - 1))
            return false;
    }
    return true;
}

bool CXmlBinaryReader::ReadString(XmlString* string) {
    // The position is not checked here; ReadNode has made sure that all references of the node lie
    // before the string area.
    const uint32_t offset = XmlBinaryGet32(m_image + m_pos) / 2;
    m_pos += BXML_REFERENCE_BYTES;
    // The sum is formed in 64 bits so that it cannot wrap. Since the image's last byte is 0, a
    // string starting anywhere in the area ends inside it.
    if (uint64_t(m_end) + offset >= m_length)
        return false;
    *string = {m_strings, offset};
    return true;
}

template <class T>
T* CXmlBinaryReader::Alloc(uint64_t count) {
    // Null means an empty array or one too large, so callers must look at the count to tell them
    // apart.
    if (!count || count * sizeof(T) >= MAX_ALLOC)
        return nullptr;
    return static_cast<T*>(m_doc->TempHeap().AllocAligned(unsigned(count * sizeof(T)), alignof(T)));
}

// waiting: the nodes queued behind this one.
bool CXmlBinaryReader::ReadNode(CXmlNode* node, uint64_t waiting) {
    XmlBinaryHead head;
    if (!XmlBinaryReadHead(m_image, m_pos, m_end, &head))
        return false;
    m_pos += head.bytes;
    // Every reference needs its bytes and every node still to be read at
    // least a short head before the string area, so that no count can ask
    // for more than the image holds.
    const uint64_t left = m_end - m_pos;
    // With 20 bytes left and one attribute but no text, 3 references take 12 bytes; the other 8
    // allow 4 nodes, waiting ones and new children together. The first comparison also keeps left
    // - referenceBytes from wrapping.
    const uint64_t referenceBytes = head.references * BXML_REFERENCE_BYTES;
    if (referenceBytes > left ||
        (waiting + head.children) * BXML_SHORT_HEAD_BYTES > left - referenceBytes)
        return false;
    XmlString name, text;
    if (!ReadString(&name) || (head.hasText && !ReadString(&text)))
        return false;
    auto* attributes = Alloc<XmlAttribute>(head.attributes);
    auto* children = Alloc<CXmlNode*>(head.children);
    if ((head.attributes && !attributes) || (head.children && !children))
        return false;
    for (uint64_t i = 0; i < head.attributes; ++i) {
        XmlString attributeName, value;
        if (!ReadString(&attributeName) || !ReadString(&value))
            return false;
        new (&attributes[i]) XmlAttribute{attributeName, value};
    }
    // Nothing returns false from here on, so each new node ends up in its parent's array and is
    // freed with the tree. Children start empty; their own descriptors are read when the queue
    // reaches them.
    for (uint64_t i = 0; i < head.children; ++i) {
        children[i] = m_doc->NewNode();
        m_queue.Add(children[i]);
    }
    node->SetStrings(name, text);
    node->LendArrays(attributes, unsigned(head.attributes), children, unsigned(head.children));
    return true;
}

bool XmlBinaryReadNative(CXmlDoc* doc, uint32_t length, const uint8_t* image) {
    const uint32_t stringOffset = XmlBinaryGet32(image + BXML_STRING_OFFSET_AT);
    const bool reserved = image[BXML_RESERVED_AT] || image[BXML_RESERVED_AT + 1];
    // A string offset equal to the length passes but leaves an empty area, in which ReadString
    // refuses each reference. The last byte can be read because XmlBinaryIs has ruled out short
    // images.
    if (length < stringOffset || reserved || image[length - 1])
        return false;
    CXmlBinaryReader reader(doc, length, image);
    if (reader.Read())
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Xml: binary parse error");
    return false;
}

}  // namespace

bool XmlBinaryIs(uint32_t bytes, const uint8_t* data) {
    // More than 9 bytes means a complete 10-byte header, so the fixed positions read later exist.
    return bytes > 9 && (!MemCompare(data, "bxm2", 4) || !MemCompare(data, "2mxb", 4));
}

void XmlBinaryWrite(const IXmlNode* root, TFArray<uint8_t>& dest) {
    const unsigned start = dest.Count();
    dest.SetCount(start + BXML_HEADER_BYTES);
    CXmlBinaryStrings strings;
    TFArray<const IXmlNode*> queue;
    queue.Add(root);
    for (unsigned head = 0; head < queue.Count(); ++head) {
        const IXmlNode* node = queue[head];
        XmlBinaryWriteNode(dest, strings, node);
        // Breadth-first: a root with children A and B, A having a child C, is written as root, A,
        // B, C. No child positions are stored; the counts are enough for the reader.
        for (unsigned i = 0; i < node->GetChildCount(); ++i)
            queue.Add(node->GetChild(i));
    }
    // Taken only now, because dest may have moved while it grew, and not used after the Add below
    // for the same reason.
    uint8_t* header = dest.Ptr() + start;
    XmlBinarySet32(header, BXML2_SIGNATURE);
    header[BXML_RESERVED_AT] = 0;
    header[BXML_RESERVED_AT + 1] = 0;
    // Relative to start, so bytes already in dest do not count. A lone element called nil gives 10
    // + 2 + 4 = 16 here, followed by 4 bytes of strings.
    XmlBinarySet32(header + BXML_STRING_OFFSET_AT, dest.Count() - start);
    dest.Add(strings.Area().Ptr(), strings.Area().Count());
}

void XmlBinarySwap(uint8_t* fileImage, uint32_t length) {
    ASSERT(length > sizeof(BinaryFileHeader));
    ASSERT(fileImage);
    if (!fileImage || length <= sizeof(BinaryFileHeader))
        return;
    const uint32_t signature = XmlBinaryGet32(fileImage);
    const bool known =
        signature == BXML2_SIGNATURE || __builtin_bswap32(signature) == BXML2_SIGNATURE;
    ASSERTMSG(known, "fileHeader->signature == BXML2_SIGNATURE");
    if (!known)
        return;
    XmlBinaryReverse(fileImage, 4);
    XmlBinaryReverse(fileImage + BXML_RESERVED_AT, 2);
    XmlBinaryReverse(fileImage + BXML_STRING_OFFSET_AT, 4);
    const uint32_t stringOffset = XmlBinaryGet32(fileImage + BXML_STRING_OFFSET_AT);
    const uint64_t end = stringOffset < length ? stringOffset : length;
    uint64_t pos = BXML_HEADER_BYTES;
    while (pos < end) {
        // The counts have to be turned before XmlBinaryReadHead reads them. A short head is single
        // bytes and needs nothing.
        if ((fileImage[pos] & BXML_LONG_FORM) && end - pos >= BXML_LONG_HEAD_BYTES) {
            XmlBinaryReverse(fileImage + pos + 1, 4);
            XmlBinaryReverse(fileImage + pos + 5, 4);
        }
        XmlBinaryHead head;
        if (!XmlBinaryReadHead(fileImage, pos, end, &head))
            return;
        pos += head.bytes;
        for (uint64_t i = 0; i < head.references; ++i, pos += BXML_REFERENCE_BYTES) {
            // A cut-off descriptor ends the walk with the rest left unturned. The string area
            // needs no turning, as it holds single bytes.
            if (end - pos < BXML_REFERENCE_BYTES)
                return;
            XmlBinaryReverse(fileImage + pos, BXML_REFERENCE_BYTES);
        }
    }
}

bool XmlBinaryRead(CXmlDoc* doc, uint32_t length, const uint8_t* image) {
    // Any other signature is taken for the other byte order, so XmlBinaryIs has to be asked first,
    // as XmlLoadMemory does.
    if (XmlBinaryGet32(image) == BXML2_SIGNATURE)
        return XmlBinaryReadNative(doc, length, image);
    // The other byte order: a copy is turned around, the caller's data stays.
    // An image of only a header holds no node.
    if (length <= BXML_HEADER_BYTES)
        return false;
    TFArray<uint8_t> copy;
    copy.Set(image, length);
    XmlBinarySwap(copy.Ptr(), length);
    // The copy may go when this returns: the reader has widened the strings into a buffer of the
    // document, and the nodes refer to that.
    return XmlBinaryReadNative(doc, length, copy.Ptr());
}

}  // namespace Xml
