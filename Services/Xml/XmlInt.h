#pragma once
// The document and node classes behind IXmlNode, and the text and binary
// readers and writers that build and walk them.

#include "Services/Xml/Xml.h"

#include "Services/SpareList/SpareList.h"
#include "Services/TempHeap/TempHeap.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"

#include <cstdint>

namespace Xml {

enum : uint32_t {
    NODE_FLAG_USING_TEMP_HEAP = 0x80000000,  // arrays lent by the document's scratch heap
    NODE_LINE_MASK = 0x00FFFFFF,
    XML_ATTRIBUTE_GROW = 16,
    XML_CHILD_GROW = 64,
    XML_TEXT_GROW = 128,
    XML_TEXT_BUFFER_ROOM = 4096,  // characters of a new text buffer
    XML_TEXT_BUFFER_FULL = 8192,  // characters after which a new buffer is started
    XML_MAX_ATTRIBUTE_CHARS = 1024,
    XML_MAX_DEPTH = 256,  // element nesting that the text parser accepts
    XML_TEMP_HEAP_BLOCK = 4096,
};

// A string of the document: a text buffer and the index of its first
// character, so that buffers may grow. No buffer: absent.
struct XmlString {
    TFArray<char16_t>* buffer = nullptr;
    unsigned index = 0;

    const char16_t* Get() const { return buffer ? buffer->Ptr() + index : nullptr; }
};

struct XmlAttribute {
    XmlString name;
    XmlString value;
};

// The attribute or child array of a node: a block of its own (growing as a
// TFArray does), or storage lent by the scratch heap, which the
// array never frees or grows; Own() copies lent storage into a block first.
template <class T>
class TXmlArray {
public:
    explicit TXmlArray(unsigned growSize) : m_growSize(growSize) {}
    ~TXmlArray() { Free(); }
    TXmlArray(const TXmlArray&) = delete;
    TXmlArray& operator=(const TXmlArray&) = delete;

    unsigned Count() const { return m_count; }
    T* Ptr() const { return m_data; }
    // Null (after the assertion) past the count.
    T* At(unsigned index) const {
        ASSERT(index < m_count);
        return index < m_count ? m_data + index : nullptr;
    }

    void Lend(T* data, unsigned count) {
        Free();
        m_data = data;
        m_count = count;
    }
    void Own() {
        if (!m_data || m_alloc)
            return;
        T* lent = m_data;
        m_data = nullptr;
        Reserve(m_count, lent);
    }
    // index past the count appends.
    void Insert(unsigned index, const T& value) {
        if (index > m_count)
            index = m_count;
        Reserve(m_count + 1, m_data);
        MemMove(m_data + index + 1, m_data + index, size_t(m_count - index) * sizeof(T));
        m_data[index] = value;
        ++m_count;
    }
    void Delete(unsigned index) {
        if (index >= m_count)
            return;
        --m_count;
        MemMove(m_data + index, m_data + index + 1, size_t(m_count - index) * sizeof(T));
    }
    void Free() {
        if (m_alloc)
            MemFree(m_data);
        m_data = nullptr;
        m_count = 0;
        m_alloc = 0;
    }

private:
    // A block of room for count elements holding the m_count elements of
    // from; the old block goes unless it was lent.
    void Reserve(unsigned count, T* from) {
        if (from == m_data && count <= m_alloc)
            return;
        const unsigned alloc = TFArray<T>::CalcCapacity(count, m_alloc, m_growSize);
        T* data = static_cast<T*>(MemAlloc(MEM_ARENA_DEFAULT, ArrayBytes(alloc, sizeof(T)), 0,
                                           false, __FILE__, __LINE__, MEM_CATEGORY_XML, 0));
        if (m_count)
            MemCopy(data, from, size_t(m_count) * sizeof(T));
        if (m_alloc)
            MemFree(m_data);
        m_data = data;
        m_alloc = alloc;
    }

    T* m_data = nullptr;
    unsigned m_count = 0;
    unsigned m_alloc = 0;  // 0 for lent storage
    unsigned m_growSize;
};

class CXmlNode;

// Owner of a tree: its nodes (from a free list), its text buffers and the
// scratch heap of the arrays read from binary XML.
class CXmlDoc {
public:
    // A new empty document, or destroys one with all its nodes.
    static CXmlDoc* Create();
    static void Destroy(CXmlDoc* doc);

    CXmlNode* Root() const { return m_root; }
    void SetRoot(CXmlNode* root) { m_root = root; }

    CXmlNode* NewNode();
    // Destroys node and every node below it.
    void DestroyNode(CXmlNode* node);

    // A copy of text in the text buffers (null: absent).
    XmlString AddString(const char16_t* text);
    // A new text buffer with room for `room` characters; it becomes current.
    TFArray<char16_t>* NewBuffer(unsigned room);

    CTempHeap& TempHeap() { return m_tempHeap; }

private:
    CXmlDoc();
    ~CXmlDoc();
    CXmlDoc(const CXmlDoc&) = delete;
    CXmlDoc& operator=(const CXmlDoc&) = delete;

    CXmlNode* m_root = nullptr;
    CSpareList m_nodes;
    TFArray<char16_t>* m_current = nullptr;
    TFArray<TFArray<char16_t>*> m_buffers;
    CTempHeap m_tempHeap;
};

class CXmlNode final : public IXmlNode {
public:
    explicit CXmlNode(CXmlDoc* doc) : m_doc(doc) {}
    ~CXmlNode() override = default;

    void GetAttribute(unsigned index, const char16_t** name,
                      const char16_t** value) const override;
    void RemoveAttribute(const char16_t* name) override;
    unsigned GetAttributeCount() const override { return m_attributes.Count(); }
    const char16_t* GetAttributeValue(const char16_t* name,
                                      const char16_t* defaultValue) const override;
    void SetAttribute(const char16_t* name, const char16_t* format, ...) override;
    IXmlNode* FindChild(const char16_t* name, int32_t* index) const override;
    IXmlNode* FindChildNoCase(const char16_t* name) const override;
    IXmlNode* GetChild(unsigned index) const override;
    unsigned CountChildren(const char16_t* name) const override;
    unsigned GetChildCount() const override { return m_children.Count(); }
    IXmlNode* InsertChild(const char16_t* name, unsigned index) override;
    void RemoveChild(const char16_t* name) override;
    void RemoveChildAt(unsigned index) override;
    IXmlNode* FindNextChild(const char16_t* name, unsigned* index) const override;
    void MoveChild(unsigned index, IXmlNode* newParent, unsigned newIndex) override;
    unsigned GetLine() const override { return m_flags & NODE_LINE_MASK; }
    const char16_t* GetName() const override { return m_name.Get(); }
    void SetName(const char16_t* name) override;
    void WriteText(TFArray<char>& dest, unsigned indentStep, uint32_t attributesPerLine,
                   bool spaceBeforeSlash) const override;
    bool SaveText(const char16_t* path, unsigned indentStep, uint32_t attributesPerLine,
                  bool spaceBeforeSlash) const override;
    void WriteBinary(TFArray<uint8_t>& dest) const override;
    bool SaveBinary(const char16_t* path) const override;
    const char16_t* GetText() const override { return m_text.Get(); }
    void SetText(const char16_t* text) override;

    // For the readers: strings already in the document's buffers.
    void SetLine(unsigned line) { m_flags = (m_flags & ~NODE_LINE_MASK) | (line & NODE_LINE_MASK); }
    void SetStrings(XmlString name, XmlString text) {
        m_name = name;
        m_text = text;
    }
    void AddAttribute(XmlString name, XmlString value) {
        m_attributes.Insert(m_attributes.Count(), {name, value});
    }
    void AddChild(CXmlNode* child) { m_children.Insert(m_children.Count(), child); }
    // Arrays in the scratch heap.
    void LendArrays(XmlAttribute* attributes, unsigned attributeCount, CXmlNode** children,
                    unsigned childCount);
    CXmlDoc* Doc() const { return m_doc; }
    CXmlNode* const* Children() const { return m_children.Ptr(); }
    uint32_t GetFlags() const { return m_flags; }

private:
    // Before a change of the arrays: arrays of the node's own.
    void PrepareChange();
    void CopyOutOfTempHeap();
    int32_t FindAttribute(const char16_t* name) const;
    void DestroyChild(unsigned index);
    bool HasDescendant(const CXmlNode* node) const;

    CXmlDoc* m_doc;
    uint32_t m_flags = 0;
    XmlString m_name;
    XmlString m_text;
    TXmlArray<XmlAttribute> m_attributes{XML_ATTRIBUTE_GROW};
    TXmlArray<CXmlNode*> m_children{XML_CHILD_GROW};
};

// Text: reads the input (UTF-16 little- or big-endian or UTF-8 after their
// mark, else ASCII) into the document's root; false (logged) on an error.
bool XmlTextParse(CXmlDoc* doc, uint32_t bytes, const uint8_t* data);
void XmlTextWrite(const IXmlNode* root, TFArray<char>& dest, unsigned indentStep,
                  uint32_t attributesPerLine, bool spaceBeforeSlash);

// Binary XML: whether the input is one (more than 9 bytes, either
// signature); its tree into the document's root (a copy of an image in the
// other byte order is swapped first); the image of a tree appended to dest.
bool XmlBinaryIs(uint32_t bytes, const uint8_t* data);
bool XmlBinaryRead(CXmlDoc* doc, uint32_t length, const uint8_t* image);
void XmlBinaryWrite(const IXmlNode* root, TFArray<uint8_t>& dest);
// Turns an image of the other byte order around in place.
void XmlBinarySwap(uint8_t* fileImage, uint32_t length);

// Whether two trees hold the same names, attributes, texts (absent and
// empty told apart) and children; lines are not compared. For the tests.
inline bool XmlSameTree(const IXmlNode* a, const IXmlNode* b) {
    const auto same = [](const char16_t* x, const char16_t* y) {
        return x && y ? !StrCmp(x, y) : x == y;
    };
    TFArray<const IXmlNode*> pending;
    pending.Add(a);
    pending.Add(b);
    while (pending.Count()) {
        const IXmlNode* y = pending.Pop();
        const IXmlNode* x = pending.Pop();
        if (!same(x->GetName(), y->GetName()) || !same(x->GetText(), y->GetText()) ||
            x->GetAttributeCount() != y->GetAttributeCount() ||
            x->GetChildCount() != y->GetChildCount())
            return false;
        for (unsigned i = 0; i < x->GetAttributeCount(); ++i) {
            const char16_t *xName, *xValue, *yName, *yValue;
            x->GetAttribute(i, &xName, &xValue);
            y->GetAttribute(i, &yName, &yValue);
            if (!same(xName, yName) || !same(xValue, yValue))
                return false;
        }
        for (unsigned i = 0; i < x->GetChildCount(); ++i) {
            pending.Add(x->GetChild(i));
            pending.Add(y->GetChild(i));
        }
    }
    return true;
}

}  // namespace Xml
