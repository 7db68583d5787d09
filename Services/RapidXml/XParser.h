#pragma once
// Object layer over the RapidXml parser: a parser that owns a document and
// its memory pool, and wrapper objects over the document's elements and
// attributes. Strings are UTF-8 and compared exactly; a length of -1 means
// the string is measured up to its terminator; an empty string stands in for
// a missing name or value. One thread at a time.

#include "Core/Collections/Array.h"
#include "Services/RapidXml/TempHeapInterface.h"

#include <cstdint>

namespace RapidXml {

class IXElem;

// Members shared by elements and attributes.
class IXBase {
public:
    virtual const char* Name() const = 0;
    virtual unsigned NameLength() const = 0;
    virtual const char* Value() const = 0;
    // The value as a number: decimal, hexadecimal after "0x", octal after a
    // leading 0.
    virtual int ValueInt() const = 0;
    virtual int64_t ValueInt64() const = 0;
    virtual unsigned ValueLength() const = 0;
    // Null for a top-level element or a detached node.
    virtual IXElem* Parent() const = 0;
    // The node points at the caller's string, which must outlive the document.
    virtual void SetName(const char* name, int length = -1) = 0;
    // The decimal text is copied into the document's pool.
    virtual void SetValueInt(int number) = 0;
    // The node points at the caller's string, which must outlive the document.
    virtual void SetValue(const char* value, int length = -1) = 0;
    // Unlinks the node from its parent.
    virtual void Remove() = 0;
    virtual ~IXBase() = default;
};

class IXAttr : public IXBase {
public:
    virtual IXAttr* PreviousAttribute() const = 0;
    virtual IXAttr* NextAttribute() const = 0;
};

// A name of null (length -1 or 0) matches any element.
class IXElem : public IXBase {
public:
    // The first matching attribute's value (empty when it has none), or null
    // when there is no such attribute.
    virtual const char* AttributeValue(const char* name, int nameLength = -1,
                                       unsigned* valueLength = nullptr) const = 0;
    // The attribute read as ValueInt reads, or def when it is missing.
    virtual int AttributeInt(const char* name, int nameLength, int def) const = 0;
    virtual IXAttr* FirstAttribute() const = 0;
    virtual IXAttr* LastAttribute() const = 0;
    virtual IXElem* FirstChild(const char* name = nullptr, int nameLength = -1) const = 0;
    virtual IXElem* LastChild(const char* name = nullptr, int nameLength = -1) const = 0;
    // The first matching child's value, or null when there is none.
    virtual const char* ChildValue(const char* name, int nameLength = -1,
                                   unsigned* valueLength = nullptr) const = 0;
    virtual int ChildInt(const char* name, int nameLength, int def) const = 0;
    virtual int64_t ChildInt64(const char* name, int nameLength, int64_t def) const = 0;
    // Decodes the child's value as Base64 into bytes; empties bytes when the
    // child is missing or empty.
    virtual void ChildBase64(const char* name, int nameLength, TFArray<uint8_t>* bytes) const = 0;
    virtual IXElem* PreviousSibling(const char* name = nullptr, int nameLength = -1) const = 0;
    virtual IXElem* NextSibling(const char* name = nullptr, int nameLength = -1) const = 0;
    // The decimal text is copied into the pool, then as SetAttribute.
    virtual IXAttr* SetAttributeInt(const char* name, int number, int nameLength = -1) = 0;
    // Replaces the value of the first attribute of that name, else appends a
    // new attribute; the strings are not copied.
    virtual IXAttr* SetAttribute(const char* name, const char* value, int nameLength = -1,
                                 int valueLength = -1) = 0;
    // Appends a child with the other element's name, value, attributes and,
    // recursively, child elements; the strings stay shared with the source.
    virtual IXElem* AppendCopy(const IXElem* source) = 0;
    virtual IXElem* AddChildInt(const char* name, int number, int nameLength = -1) = 0;
    // Appends a child element last; the strings are not copied.
    virtual IXElem* AddChild(const char* name, const char* value = nullptr, int nameLength = -1,
                             int valueLength = -1) = 0;

    // Shorter forms.
    int AttributeInt(const char* name, int def) const { return AttributeInt(name, -1, def); }
    int ChildInt(const char* name, int def) const { return ChildInt(name, -1, def); }
    int64_t ChildInt64(const char* name, int64_t def) const { return ChildInt64(name, -1, def); }
};

// Owns a document and the memory pool that holds its nodes, wrappers and
// copied strings; as an ITempHeap its users take memory from that pool until
// Reset or destruction. The document part lies at the start of the first
// block, followed by the pool's first memory.
class CXParser : public ITempHeap {
public:
    // Bytes of the document part of the first block (for callers that embed
    // the block in an object of their own).
    static constexpr unsigned DOCUMENT_BYTES = 232;
    // Deepest element nesting that Parse accepts.
    enum : unsigned { MAX_DEPTH = 256 };

    // Over the caller's block (not freed by the parser), which must be larger
    // than DOCUMENT_BYTES; further pool blocks have max(growBytes, request)
    // bytes.
    CXParser(void* block, unsigned blockBytes, unsigned growBytes);
    // With an allocated first block of firstBlockBytes pool bytes.
    CXParser(unsigned firstBlockBytes, unsigned growBytes);
    ~CXParser() override;
    CXParser(const CXParser&) = delete;
    CXParser& operator=(const CXParser&) = delete;

    void* Alloc(unsigned bytes, bool zeroFill, unsigned alignment) override;
    // Forgets the document, frees every pool block but the first and empties it.
    void Reset();

    // Parses a writable terminated text in place (its strings stay in it and
    // must outlive the document). Answers the first top-level element, or
    // null on an error, whose message and position GetErrorText and
    // GetErrorPos then give.
    IXElem* Parse(char* text);
    // Clears the document and starts a new one with one top-level element.
    IXElem* NewRoot(const char* name, int nameLength = -1);
    const char* GetErrorText() const;
    // Pointer into the parsed text; null when there is no error.
    const char* GetErrorPos() const;

    struct Document;

private:
    void Create(uint8_t* block, unsigned poolBytes, unsigned growBytes);

    Document* m_doc;
};

// Null-tolerant forms of FirstChild and ChildValue.
IXElem* XFirstChild(const IXElem* element, const char* name, int nameLength = -1);
const char* XChildValue(const IXElem* element, const char* name, const char* def);

}  // namespace RapidXml
