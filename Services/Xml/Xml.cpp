/*
 * Builds, edits, saves and frees XML trees whose nodes, arrays and text belong to one document
 * object. Loading creates a document, lets the first bytes choose the binary or the text reader,
 * and returns only the root; XmlFree gets back to the document through that node. Names, values
 * and texts are handles of a buffer and an index, and their characters are given back only with
 * the document. A node's arrays may at first be lent from the document's temp heap, so the editing
 * methods call PrepareChange before they touch an array. Both writers start at the root.
 */
#include "Services/Xml/Xml.h"

#include "Services/File3/File.h"
#include "Services/Xml/XmlInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Mem.h"

#include <cstdarg>
#include <new>

namespace Xml {

// ---------------------------------------------------------------------------
// Document

CXmlDoc::CXmlDoc()
    : m_nodes(MEM_ARENA_DEFAULT, MEM_CATEGORY_XML),
      m_tempHeap(XML_TEMP_HEAP_BLOCK, MEM_ARENA_DEFAULT, MEM_CATEGORY_XML) {}

CXmlDoc::~CXmlDoc() {
    // The nodes go first, while the temp heap that may hold their arrays still exists: members are
    // destroyed only after this body. A document without a root is fine, as DestroyNode accepts
    // null.
    DestroyNode(m_root);
    for (TFArray<char16_t>* buffer : m_buffers) {
        buffer->~TFArray();
        MemFree(buffer);
    }
}

CXmlDoc* CXmlDoc::Create() {
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, sizeof(CXmlDoc), 0, false, __FILE__, __LINE__,
                            MEM_CATEGORY_XML, 0);
    return new (memory) CXmlDoc;
}

void CXmlDoc::Destroy(CXmlDoc* doc) {
    // Create used placement new on MemAlloc memory, so the destructor is called by hand and the
    // block goes back through MemFree; delete would not match.
    doc->~CXmlDoc();
    MemFree(doc);
}

CXmlNode* CXmlDoc::NewNode() {
    return new (m_nodes.Alloc(sizeof(CXmlNode), __FILE__)) CXmlNode(this);
}

void CXmlDoc::DestroyNode(CXmlNode* node) {
    // A list instead of recursion: trees read from binary XML may be deep.
    TFArray<CXmlNode*> pending;
    if (node)
        pending.Add(node);
    while (pending.Count()) {
        CXmlNode* next = pending.Pop();
        // The children are queued before the node's destructor runs, since its child array may go
        // with it. The node is not unlinked from its parent; the caller has to take it out first,
        // as DestroyChild does.
        pending.Add(next->Children(), next->GetChildCount());
        next->~CXmlNode();
        m_nodes.Free(next);
    }
}

TFArray<char16_t>* CXmlDoc::NewBuffer(unsigned room) {
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, sizeof(TFArray<char16_t>), 0, false, __FILE__,
                            __LINE__, MEM_CATEGORY_XML, 0);
    auto* buffer = new (memory) TFArray<char16_t>;
    buffer->SetGrowSize(XML_TEXT_GROW);
    buffer->SetAlloc(room, 0);
    m_buffers.Add(buffer);
    // Later AddString calls append here too, so after a binary load new text goes behind the
    // widened string area until that buffer counts as full.
    m_current = buffer;
    return buffer;
}

XmlString CXmlDoc::AddString(const char16_t* text) {
    if (!text)
        return {};
    TFArray<char16_t>* buffer = m_current;
    // The limit is checked before adding, so one long string may carry a buffer past it; only the
    // next string starts a new buffer.
    if (!buffer || buffer->Count() >= XML_TEXT_BUFFER_FULL) {
        buffer = NewBuffer(XML_TEXT_BUFFER_ROOM);
    } else if (buffer->Capacity() < XML_TEXT_BUFFER_ROOM) {
        // Not when text lies in the buffer: it would move away under it.
        const char16_t* data = buffer->Ptr();
        if (!(text >= data && text < data + buffer->Capacity()))
            buffer->SetAlloc(XML_TEXT_BUFFER_ROOM, buffer->Count());
    }
    // The + 1 stores the terminator as well. An index stays valid when a later Add moves the
    // buffer, while a raw pointer got from a handle does not.
    return {buffer, buffer->Add(text, StrLen(text) + 1)};
}

// ---------------------------------------------------------------------------
// Node

void CXmlNode::PrepareChange() {
    // A node with arrays of its own passes straight through, so the copy happens once, at the
    // first change.
    if (m_flags & NODE_FLAG_USING_TEMP_HEAP)
        CopyOutOfTempHeap();
}

void CXmlNode::CopyOutOfTempHeap() {
    ASSERT(m_flags & NODE_FLAG_USING_TEMP_HEAP);
    m_attributes.Own();
    m_children.Own();
    m_flags &= ~NODE_FLAG_USING_TEMP_HEAP;
}

void CXmlNode::LendArrays(XmlAttribute* attributes, unsigned attributeCount,
                          CXmlNode** children, unsigned childCount) {
    // The node keeps these pointers without copying, so the arrays must live until the node is
    // destroyed or makes its own copies.
    m_attributes.Lend(attributeCount ? attributes : nullptr, attributeCount);
    m_children.Lend(childCount ? children : nullptr, childCount);
    m_flags |= NODE_FLAG_USING_TEMP_HEAP;
}

int32_t CXmlNode::FindAttribute(const char16_t* name) const {
    // The first units first: most names that differ differ there.
    for (unsigned i = 0; i < m_attributes.Count(); ++i) {
        const char16_t* attribute = m_attributes.Ptr()[i].name.Get();
        // name must not be null: its first unit is read here as soon as there is an attribute.
        if (attribute[0] == name[0] && !StrCmp(attribute, name))
            return int32_t(i);
    }
    return -1;
}

void CXmlNode::GetAttribute(unsigned index, const char16_t** name,
                            const char16_t** value) const {
    // At answers null for an index out of range, and then both outputs become null. A caller that
    // wants only one of them passes null for the other.
    const XmlAttribute* attribute = m_attributes.At(index);
    if (name)
        *name = attribute ? attribute->name.Get() : nullptr;
    if (value)
        *value = attribute ? attribute->value.Get() : nullptr;
}

void CXmlNode::RemoveAttribute(const char16_t* name) {
    PrepareChange();
    const int32_t index = FindAttribute(name);
    if (index >= 0)
        m_attributes.Delete(unsigned(index));
}

const char16_t* CXmlNode::GetAttributeValue(const char16_t* name,
                                            const char16_t* defaultValue) const {
    const int32_t index = FindAttribute(name);
    return index >= 0 ? m_attributes.Ptr()[index].value.Get() : defaultValue;
}

void CXmlNode::SetAttribute(const char16_t* name, const char16_t* format, ...) {
    char16_t value[XML_MAX_ATTRIBUTE_CHARS];
    va_list args;
    va_start(args, format);
    // The value is formatted into a local array before any text is added, because the arguments
    // may point into a buffer that AddString would move.
    StrPrintfV(value, XML_MAX_ATTRIBUTE_CHARS, format, args);
    va_end(args);
    // Own arrays first, since the entry found below is overwritten in place. The old value's
    // characters stay in their buffer.
    PrepareChange();
    const int32_t index = FindAttribute(name);
    if (index >= 0) {
        m_attributes.Ptr()[index].value = m_doc->AddString(value);
        return;
    }
    // The name first: it may lie in a text buffer that the value makes grow.
    const XmlString nameString = m_doc->AddString(name);
    AddAttribute(nameString, m_doc->AddString(value));
}

IXmlNode* CXmlNode::FindChild(const char16_t* name, int32_t* index) const {
    for (unsigned i = 0; i < m_children.Count(); ++i) {
        if (!StrCmp(m_children.Ptr()[i]->GetName(), name)) {
            if (index)
                *index = int32_t(i);
            return m_children.Ptr()[i];
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

IXmlNode* CXmlNode::FindChildNoCase(const char16_t* name) const {
    for (unsigned i = 0; i < m_children.Count(); ++i) {
        if (!StrCmpI(m_children.Ptr()[i]->GetName(), name))
            return m_children.Ptr()[i];
    }
    return nullptr;
}

IXmlNode* CXmlNode::GetChild(unsigned index) const {
    CXmlNode* const* child = m_children.At(index);
    return child ? *child : nullptr;
}

unsigned CXmlNode::CountChildren(const char16_t* name) const {
    unsigned count = 0;
    for (unsigned i = 0; i < m_children.Count(); ++i)
        count += !StrCmpI(m_children.Ptr()[i]->GetName(), name);
    return count;
}

IXmlNode* CXmlNode::InsertChild(const char16_t* name, unsigned index) {
    PrepareChange();
    CXmlNode* child = m_doc->NewNode();
    // A null name is stored as an empty string, so that the child searches have a real string to
    // compare.
    child->m_name = m_doc->AddString(name ? name : u"");
    m_children.Insert(index, child);
    return child;
}

void CXmlNode::DestroyChild(unsigned index) {
    // The callers have run PrepareChange already. The pointer is copied out of the slot before
    // Delete, which leaves the slot to the next child; an index out of range changes nothing.
    CXmlNode* const* child = m_children.At(index);
    if (!child)
        return;
    CXmlNode* node = *child;
    m_children.Delete(index);
    m_doc->DestroyNode(node);
}

void CXmlNode::RemoveChild(const char16_t* name) {
    PrepareChange();
    int32_t index;
    if (FindChild(name, &index))
        DestroyChild(unsigned(index));
}

void CXmlNode::RemoveChildAt(unsigned index) {
    PrepareChange();
    DestroyChild(index);
}

IXmlNode* CXmlNode::FindNextChild(const char16_t* name, unsigned* index) const {
    // With children a, b, a and *index 0, searching a gives the first child and sets 1, then the
    // third and sets 3, then null with *index still 3.
    for (unsigned i = *index; i < m_children.Count(); ++i) {
        if (!StrCmp(m_children.Ptr()[i]->GetName(), name)) {
            *index = i + 1;
            return m_children.Ptr()[i];
        }
    }
    return nullptr;
}

bool CXmlNode::HasDescendant(const CXmlNode* node) const {
    TFArray<const CXmlNode*> pending;
    // The search starts with the children, so a node does not count as its own descendant;
    // MoveChild compares parent and child itself.
    pending.Add(m_children.Ptr(), m_children.Count());
    while (pending.Count()) {
        const CXmlNode* next = pending.Pop();
        if (next == node)
            return true;
        pending.Add(next->Children(), next->GetChildCount());
    }
    return false;
}

void CXmlNode::MoveChild(unsigned index, IXmlNode* newParent, unsigned newIndex) {
    auto* parent = static_cast<CXmlNode*>(newParent);
    CXmlNode* const* slot = m_children.At(index);
    if (!slot)
        return;
    CXmlNode* child = *slot;
    // A node moved below itself or into another document would be lost.
    ASSERT(parent && parent->m_doc == m_doc);
    ASSERT(parent != child && !child->HasDescendant(parent));
    // The conditions of the asserts again, as a plain branch: a refused move returns before any
    // array has changed.
    if (!parent || parent->m_doc != m_doc || parent == child || child->HasDescendant(parent))
        return;
    PrepareChange();
    parent->PrepareChange();
    // Deleting first matters within one parent, where newIndex counts the positions after the
    // removal: with a, b, c, moving index 0 to 1 gives b, a, c.
    m_children.Delete(index);
    parent->m_children.Insert(newIndex, child);
}

void CXmlNode::SetName(const char16_t* name) {
    // Only a handle in the node changes, not a lent array, so PrepareChange is not needed; SetText
    // works the same way.
    m_name = m_doc->AddString(name ? name : u"");
}

void CXmlNode::SetText(const char16_t* text) {
    m_text = m_doc->AddString(text);
}

void CXmlNode::WriteText(TFArray<char>& dest, unsigned indentStep, uint32_t attributesPerLine,
                         bool spaceBeforeSlash) const {
    XmlTextWrite(m_doc->Root(), dest, indentStep, attributesPerLine, spaceBeforeSlash);
}

bool CXmlNode::SaveText(const char16_t* path, unsigned indentStep, uint32_t attributesPerLine,
                        bool spaceBeforeSlash) const {
    TFArray<char> text;
    text.SetGrowSize(256);
    WriteText(text, indentStep, attributesPerLine, spaceBeforeSlash);
    unsigned error;
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_WRITE, &error);
    if (!handle)
        return false;
    // WriteText ends with a terminator, which the file does not get: Count() - 1 leaves it out.
    FileWrite(handle, text.Ptr(), text.Count() - 1, 0);
    HandleRelease(handle);
    return true;
}

void CXmlNode::WriteBinary(TFArray<uint8_t>& dest) const {
    XmlBinaryWrite(m_doc->Root(), dest);
}

bool CXmlNode::SaveBinary(const char16_t* path) const {
    IFile* file = nullptr;
    unsigned error;
    if (!FileOpenSync(path, FILE_SYNC_WRITE, FILE_MODE_CREATE_ALWAYS, &file, &error)) {
        // A failed open may still have set file, so it is released here if present.
        if (file)
            file->Release();
        return false;
    }
    TFArray<uint8_t> image;
    image.SetGrowSize(256);
    WriteBinary(image);
    file->Replace(image.Count(), image.Ptr());
    file->Release();
    return true;
}

}  // namespace Xml

IXmlNode* XmlLoadMemory(uint32_t bytes, const void* data) {
    const auto* input = static_cast<const uint8_t*>(data);
    Xml::CXmlDoc* doc = Xml::CXmlDoc::Create();
    // Both readers fill the same empty document. On failure Destroy also takes the part of the
    // tree already hung under the root.
    const bool read = Xml::XmlBinaryIs(bytes, input) ? Xml::XmlBinaryRead(doc, bytes, input)
                                                     : Xml::XmlTextParse(doc, bytes, input);
    if (!read) {
        Xml::CXmlDoc::Destroy(doc);
        return nullptr;
    }
    return doc->Root();
}

IXmlNode* XmlLoadFile(const char16_t* path) {
    IFile* file = nullptr;
    unsigned error;
    if (!FileOpenSync(path, FILE_SYNC_LOAD, FILE_MODE_OPEN_EXISTING, &file, &error)) {
        if (file)
            file->Release();
        return nullptr;
    }
    uint32_t bytes = 0;
    const void* data = file->LockData(&bytes);
    // The parse runs while the data is locked; unlocking and releasing come after it whether or
    // not it succeeded.
    IXmlNode* root = XmlLoadMemory(bytes, data);
    file->UnlockData(data);
    file->Release();
    return root;
}

IXmlNode* XmlCreate() {
    Xml::CXmlDoc* doc = Xml::CXmlDoc::Create();
    Xml::CXmlNode* root = doc->NewNode();
    root->SetName(u"nil");
    // Without this the document's destructor and the writers would not reach the node.
    doc->SetRoot(root);
    return root;
}

void XmlFree(IXmlNode* root) {
    // Any node of the tree leads to the same document, so this frees everything, not just the part
    // below the node passed in.
    if (root)
        Xml::CXmlDoc::Destroy(static_cast<Xml::CXmlNode*>(root)->Doc());
}
