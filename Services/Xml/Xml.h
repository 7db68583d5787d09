#pragma once
// Small XML documents as trees of nodes: elements with a name, attributes in
// document order, child elements and an optional text. A tree is loaded from
// XML text (UTF-16 with its mark, UTF-8 with its mark, else ASCII) or from
// the compact binary form "bxm2", and saved in either form. Text is wide
// (UTF-16) in the tree. A document is used by one thread at a time.

#include "Core/Collections/Array.h"

#include <cstdint>

class IXmlNode {
protected:
    // Nodes are destroyed through their parent (RemoveChild, RemoveChildAt)
    // or with their document (XmlFree).
    virtual ~IXmlNode() = default;

public:
    // Attributes, in document order. Names are compared exactly.
    virtual void GetAttribute(unsigned index, const char16_t** name,
                              const char16_t** value) const = 0;
    virtual void RemoveAttribute(const char16_t* name) = 0;
    virtual unsigned GetAttributeCount() const = 0;
    // The value of the first attribute called name, else defaultValue.
    virtual const char16_t* GetAttributeValue(const char16_t* name,
                                              const char16_t* defaultValue) const = 0;
    // Formats the value (wide format, at most 1,023 characters are kept) and
    // replaces the first attribute called name, or appends one.
    virtual void SetAttribute(const char16_t* name, const char16_t* format, ...) = 0;

    // Children, in document order. FindChild answers the first child called
    // name exactly and its index (-1 when there is none); the "NoCase" and
    // CountChildren forms fold A to Z.
    virtual IXmlNode* FindChild(const char16_t* name, int32_t* index) const = 0;
    virtual IXmlNode* FindChildNoCase(const char16_t* name) const = 0;
    virtual IXmlNode* GetChild(unsigned index) const = 0;
    virtual unsigned CountChildren(const char16_t* name) const = 0;
    virtual unsigned GetChildCount() const = 0;
    // A new element called name at index (appended when index >= count).
    virtual IXmlNode* InsertChild(const char16_t* name, unsigned index) = 0;
    virtual void RemoveChild(const char16_t* name) = 0;
    virtual void RemoveChildAt(unsigned index) = 0;
    // The first child called name at or after *index; *index becomes its
    // position + 1. Null (index unchanged) when there is none.
    virtual IXmlNode* FindNextChild(const char16_t* name, unsigned* index) const = 0;
    // Moves child index under newParent (of the same document) at newIndex.
    virtual void MoveChild(unsigned index, IXmlNode* newParent, unsigned newIndex) = 0;

    // The line on which the element started in the text it was read from.
    virtual unsigned GetLine() const = 0;
    virtual const char16_t* GetName() const = 0;
    virtual void SetName(const char16_t* name) = 0;

    // The whole document (from its root) as 8-bit text appended to dest,
    // which must be empty or end with a terminator; dest ends with one.
    // attributesPerLine: UINT32_MAX for all on the element's line.
    virtual void WriteText(TFArray<char>& dest, unsigned indentStep, uint32_t attributesPerLine,
                           bool spaceBeforeSlash) const = 0;
    // false when the file cannot be opened for writing.
    virtual bool SaveText(const char16_t* path, unsigned indentStep, uint32_t attributesPerLine,
                          bool spaceBeforeSlash) const = 0;
    // The whole document as binary XML appended to dest.
    virtual void WriteBinary(TFArray<uint8_t>& dest) const = 0;
    virtual bool SaveBinary(const char16_t* path) const = 0;

    // The element's text, or null when it has none.
    virtual const char16_t* GetText() const = 0;
    // null removes the text.
    virtual void SetText(const char16_t* text) = 0;
};

// The root of the document read from a disk file or from memory (text or
// binary XML), or null when it cannot be opened or read. The data stays
// unchanged.
IXmlNode* XmlLoadFile(const char16_t* path);
IXmlNode* XmlLoadMemory(uint32_t bytes, const void* data);
// The root of a new document: one element called "nil".
IXmlNode* XmlCreate();
// Destroys the whole document of root (null is allowed).
void XmlFree(IXmlNode* root);
