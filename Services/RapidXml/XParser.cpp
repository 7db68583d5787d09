/*
 * Parses XML in place with RapidXml and offers the tree through element and attribute wrappers
 * that can also change it. Nodes, wrappers and the wrapper table are cut from one pool per parser,
 * which starts behind the Document and grows by heap blocks; Reset or the destructor gives the
 * memory back all at once. Parse measures the nesting first, then XParserRun runs RapidXml, whose
 * error handler records the error and jumps back. A wrapper is made when its node is first handed
 * out, and that is also when an element's text pieces are joined. Names and values are kept as
 * pointers, so the parsed text and strings passed to setters must outlive the tree.
 */
#include "Services/RapidXml/XParser.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Base64/Base64.h"

// RapidXml reports errors through parse_error_handler (below) instead of
// throwing. Its own pool keeps only a token static part: its blocks are cut
// from the parser's pool.
#define RAPIDXML_NO_EXCEPTIONS
// Too small for a node, so the first node RapidXml makes already asks XParserRapidAlloc for a
// block.
#define RAPIDXML_STATIC_POOL_SIZE 8
#define RAPIDXML_DYNAMIC_POOL_SIZE 512
#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <csetjmp>
#include <new>

namespace RapidXml {

using XNode = rapidxml::xml_node<char>;
using XAttrNode = rapidxml::xml_attribute<char>;

namespace {

// In place; closing names checked; entities translated; the element value
// is joined by the wrapper; declarations, comments and the like skipped.
constexpr int XPARSER_FLAGS = rapidxml::parse_validate_closing_tags | rapidxml::parse_no_element_values;

}  // namespace

// The parser's whole state, placed at the start of its block with the first pool bytes directly
// behind it. The constructor of Document does not set the plain fields; CXParser::Create does, so
// a new field must be set there, and in Reset too if it refers to pool memory.
struct CXParser::Document {
    struct XPoolBlock {
        XPoolBlock* next;
    };
    // Maps a node or attribute to its wrapper; open addressing, in pool memory.
    struct XWrapperSlot {
        // Null marks a free slot, which is why a new table has to be zero-filled.
        const void* node;
        void* wrapper;
    };

    rapidxml::xml_document<char> doc;
    // Whether the destructor frees the block; false when the caller supplied the memory.
    bool owned;
    const char* errorText;
    // Points into the text given to Parse, so it is usable only as long as that text.
    const char* errorPos;
    // Least size of a further pool block, its header included.
    unsigned growBytes;
    // The first pool's bounds are kept apart from pos and end, which move on to later blocks, so
    // that Reset can return to it.
    uint8_t* firstPool;
    uint8_t* firstPoolEnd;
    uint8_t* pos;
    uint8_t* end;
    // Heap blocks added after the first pool, newest first; pos and end lie in the newest one once
    // there is any.
    XPoolBlock* extra;
    XWrapperSlot* slots;
    unsigned slotCount;  // a power of two, or 0
    // Grows with each wrapper and falls only in Reset: removing a node from the tree keeps its
    // slot.
    unsigned slotsUsed;
};

namespace {

using XDocument = CXParser::Document;
using XPoolBlock = XDocument::XPoolBlock;
using XWrapperSlot = XDocument::XWrapperSlot;

// RapidXml's allocation and error callbacks get no parser argument, so XParserRun leaves the
// current one here. Both pointers are set only during a run, and being per thread they let parsers
// work on several threads at once.
thread_local XDocument* s_xparserCurrent;
thread_local std::jmp_buf* s_xparserJump;

uint8_t* XParserAlignUp(uint8_t* address, unsigned align) {
    // align must be a power of two; 0 and 1 leave the address alone. For align 8 the mask is 7,
    // and 0x1003 becomes 0x100A & ~7 = 0x1008.
    const unsigned_ptr mask = align > 1 ? unsigned_ptr(align) - 1 : 0;
    return reinterpret_cast<uint8_t*>((reinterpret_cast<unsigned_ptr>(address) + mask) & ~mask);
}

// Cuts bytes from the current block or starts a new one. Single allocations cannot be given back,
// and what is left of a block is abandoned when a request does not fit.
void* XParserPoolAlloc(XDocument* d, unsigned bytes, bool zeroFill, unsigned align) {
    ASSERT(bytes > 0);
    uint8_t* result = XParserAlignUp(d->pos, align);
    // Aligning can carry result past the end; that has to be tested first, since the difference
    // would be negative and turn into a huge unsigned number.
    if (result > d->end || bytes > unsigned(d->end - result)) {
        // Header and worst-case alignment are added so that the request fits after aligning. With
        // growBytes 4096 and 8-byte pointers, a request of 5000 bytes at align 8 gets a block of
        // 5016, one of 100 bytes a block of 4096.
        const uint64_t need = uint64_t(bytes) + std::max(align, 1u) + sizeof(XPoolBlock);
        const unsigned blockBytes = unsigned(std::min<uint64_t>(
            std::max<uint64_t>(d->growBytes, need), UINT32_MAX));
        auto* block = static_cast<XPoolBlock*>(MEM_ALLOC(MEM_ARENA_DEFAULT, blockBytes, MEM_CATEGORY_XML));
        block->next = d->extra;
        d->extra = block;
        d->pos = reinterpret_cast<uint8_t*>(block + 1);
        d->end = reinterpret_cast<uint8_t*>(block) + blockBytes;
        result = XParserAlignUp(d->pos, align);
    }
    d->pos = result + bytes;
    if (zeroFill)
        MemZero(result, bytes);
    return result;
}

// Works only inside XParserRun, where s_xparserCurrent is set. Nodes made outside a parse
// therefore come from XParserNew and not from RapidXml's own allocation functions.
void* XParserRapidAlloc(std::size_t bytes) {
    return XParserPoolAlloc(s_xparserCurrent, unsigned(bytes), false, alignof(void*));
}

// Does nothing because RapidXml's blocks lie within the parser's pool and go away with it.
void XParserRapidFree(void*) {}

template <class T, class... TArgs>
T* XParserNew(XDocument* d, TArgs... args) {
    // Nothing destroys these objects one by one, so T must not own anything that its destructor
    // would have to release.
    return new (XParserPoolAlloc(d, sizeof(T), false, alignof(T))) T(args...);
}


// Nodes keep only a pointer to their value, so digits formatted on the stack need a copy that
// lives as long as the pool. The longest number, -2147483648, takes 12 bytes with its terminator
// and fits the buffer.
char* XParserCopyInt(XDocument* d, int number) {
    char text[16];
    const unsigned length = StrPrintf(text, arrsize(text), "%d", number);
    auto* copy = static_cast<char*>(XParserPoolAlloc(d, length + 1, false, 1));
    MemCopy(copy, text, length + 1);
    return copy;
}

// A negative length means the text is terminated and gets measured; null counts as empty whatever
// length says.
unsigned XParserLength(const char* text, int length) {
    if (!text)
        return 0;
    return length < 0 ? StrLen(text) : unsigned(length);
}

// The node refers to the caller's name without copying it. It belongs to no tree yet; the caller
// appends it.
XNode* XParserNewElement(XDocument* d, const char* name, int nameLength) {
    XNode* node = XParserNew<XNode>(d, rapidxml::node_element);
    node->name(name ? name : "", XParserLength(name, nameLength));
    return node;
}

// A null name (or an empty one given with length 0) matches every element.
bool XParserNameMatches(const XNode* node, const char* name, int length) {
    if (node->type() != rapidxml::node_element)
        return false;
    // An empty name given with length -1 does not count as a wildcard: it goes on to the
    // comparison and matches only an element with an empty name.
    if (!name || (length == 0 && !name[0]))
        return true;
    const unsigned bytes = XParserLength(name, length);
    // Sizes are compared first, so MemCompare never reads beyond the node's name. "Items" with
    // length 4 finds an element Item, but with -1 it does not.
    return node->name_size() == bytes && MemCompare(node->name(), name, bytes) == 0;
}

bool XParserAttrMatches(const XAttrNode* attr, const char* name, unsigned bytes) {
    return attr->name_size() == bytes && MemCompare(attr->name(), name, bytes) == 0;
}

// Home slot of a node. Node addresses share their low bits through alignment, so the product's
// upper 24 bits are used and cut to the table size. slotCount must be a nonzero power of two for
// the mask to work.
unsigned XParserSlotOf(const XDocument* d, const void* node) {
    const uint64_t key = reinterpret_cast<unsigned_ptr>(node);
    return unsigned((key * 0x9E3779B97F4A7C15ull) >> 40) & (d->slotCount - 1);
}

void* XParserFindWrapper(const XDocument* d, const void* node) {
    if (!d->slotCount)
        return nullptr;
    // Probing ends at a free slot. One always exists because the table stays at most half full,
    // and entries are never taken out singly, so no gap can hide a later entry.
    for (unsigned i = XParserSlotOf(d, node);; i = (i + 1) & (d->slotCount - 1)) {
        if (d->slots[i].node == node)
            return d->slots[i].wrapper;
        if (!d->slots[i].node)
            return nullptr;
    }
}

// Does not look for an existing entry: the caller must know that the node is absent and that a
// slot is free.
void XParserPutSlot(XDocument* d, const void* node, void* wrapper) {
    unsigned i = XParserSlotOf(d, node);
    while (d->slots[i].node)
        i = (i + 1) & (d->slotCount - 1);
    d->slots[i] = {node, wrapper};
}

// The table is kept at most half full; a grown table leaves the old one to
// the pool.
void XParserAddWrapper(XDocument* d, const void* node, void* wrapper) {
    // Counts the entry about to be added. With 64 slots the 32nd still fits (64 > 64 is false),
    // while the 33rd gives 66 and doubles the table to 128. The very first entry creates the 64
    // slots.
    if (2 * (d->slotsUsed + 1) > d->slotCount) {
        const XWrapperSlot* old = d->slots;
        const unsigned oldCount = d->slotCount;
        d->slotCount = oldCount ? 2 * oldCount : 64;
        d->slots = static_cast<XWrapperSlot*>(XParserPoolAlloc(
            d, d->slotCount * unsigned(sizeof(XWrapperSlot)), true, alignof(XWrapperSlot)));
        // Home slots depend on slotCount, so the entries must be placed anew rather than copied.
        // slotsUsed stays the same, as no entry is added here.
        for (unsigned i = 0; i < oldCount; ++i) {
            if (old[i].node)
                XParserPutSlot(d, old[i].node, old[i].wrapper);
        }
    }
    XParserPutSlot(d, node, wrapper);
    ++d->slotsUsed;
}

// Text children (data and CDATA) become the element's value and leave the
// tree, so that only elements remain as children.
void XParserJoinText(XDocument* d, XNode* node) {
    // An element that already has a value, such as one built by AddChild, keeps it.
    if (node->value_size())
        return;
    unsigned pieces = 0;
    uint64_t total = 0;
    XNode* only = nullptr;
    for (XNode* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata) {
            ++pieces;
            total += child->value_size();
            only = child;
        }
    }
    if (!pieces)
        return;
    if (pieces == 1) {
        // A single piece is used where it stands and costs no memory.
        node->value(only->value(), only->value_size());
    } else {
        // For <c>x<![CDATA[y]]></c> the total is 2, so 3 bytes are taken and the value becomes xy
        // with a terminator.
        auto* joined = static_cast<char*>(XParserPoolAlloc(d, unsigned(total) + 1, false, 1));
        unsigned at = 0;
        for (XNode* child = node->first_node(); child; child = child->next_sibling()) {
            if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata) {
                MemCopy(joined + at, child->value(), child->value_size());
                at += unsigned(child->value_size());
            }
        }
        joined[at] = 0;
        node->value(joined, at);
    }
    for (XNode* child = node->first_node(); child;) {
        // Fetched before the removal, because a removed node has no parent and can no longer be
        // asked for its siblings.
        XNode* next = child->next_sibling();
        if (child->type() != rapidxml::node_element)
            node->remove_node(child);
        child = next;
    }
}

// Answers value, giving its length through valueLength when asked.
const char* XParserValueOut(const char* value, unsigned length, unsigned* valueLength) {
    if (valueLength)
        *valueLength = length;
    return value;
}

// Declared ahead because the wrapper classes below call them, while their definitions need those
// classes complete.
IXElem* XParserElem(XDocument* d, XNode* node);
IXAttr* XParserAttr(XDocument* d, XAttrNode* attr);

XNode* XParserNode(const IXElem* element);

// The members that elements and attributes share.
template <class TInterface, class TNode>
class TXBaseImpl : public TInterface {
public:
    TXBaseImpl(XDocument* doc, TNode* node) : m_doc(doc), m_node(node) {}

    const char* Name() const override { return m_node->name(); }
    unsigned NameLength() const override { return unsigned(m_node->name_size()); }
    const char* Value() const override { return m_node->value(); }
    int ValueInt() const override { return StrToInt(m_node->value(), nullptr, 0); }
    int64_t ValueInt64() const override { return StrToInt64(m_node->value(), nullptr, 0); }
    unsigned ValueLength() const override { return unsigned(m_node->value_size()); }
    // The root's parent is the RapidXml document, which is no element, so the root answers null,
    // as does a removed element.
    IXElem* Parent() const override {
        XNode* parent = m_node->parent();
        return parent && parent->type() == rapidxml::node_element ? XParserElem(m_doc, parent) : nullptr;
    }
    void SetName(const char* name, int length) override {
        m_node->name(name ? name : "", XParserLength(name, length));
    }
    // Each call takes new pool memory for the digits; earlier digits stay there until Reset.
    void SetValueInt(int number) override { SetValue(XParserCopyInt(m_doc, number), -1); }
    void SetValue(const char* value, int length) override {
        m_node->value(value ? value : "", XParserLength(value, length));
    }
    // Only unlinks. The node, its wrapper and everything below it stay usable until the pool is
    // reset, and a second call finds no parent and does nothing.
    void Remove() override {
        if (XNode* parent = m_node->parent())
            Unlink(parent, m_node);
    }

    TNode* Node() const { return m_node; }

protected:
    // RapidXml names the two removals differently; overloading on the node type lets Remove serve
    // both.
    static void Unlink(XNode* parent, XNode* node) { parent->remove_node(node); }
    static void Unlink(XNode* parent, XAttrNode* attr) { parent->remove_attribute(attr); }

    XDocument* m_doc;
    TNode* m_node;
};

class CXAttr final : public TXBaseImpl<IXAttr, XAttrNode> {
public:
    using TXBaseImpl::TXBaseImpl;

    IXAttr* PreviousAttribute() const override {
        return m_node->parent() ? Wrap(m_node->previous_attribute()) : nullptr;
    }
    IXAttr* NextAttribute() const override {
        return m_node->parent() ? Wrap(m_node->next_attribute()) : nullptr;
    }

private:
    IXAttr* Wrap(XAttrNode* attr) const { return attr ? XParserAttr(m_doc, attr) : nullptr; }
};

class CXElem final : public TXBaseImpl<IXElem, XNode> {
public:
    using TXBaseImpl::TXBaseImpl;

    // When the attribute is missing the answer is null and *valueLength is left untouched, so
    // callers must test the pointer first.
    const char* AttributeValue(const char* name, int nameLength, unsigned* valueLength) const override {
        const XAttrNode* attr = FindAttribute(name, nameLength);
        return attr ? XParserValueOut(attr->value(), unsigned(attr->value_size()), valueLength) : nullptr;
    }
    // def stands in only for a missing attribute; one that is present but empty still goes through
    // StrToInt.
    int AttributeInt(const char* name, int nameLength, int def) const override {
        const XAttrNode* attr = FindAttribute(name, nameLength);
        return attr ? StrToInt(attr->value(), nullptr, 0) : def;
    }
    IXAttr* FirstAttribute() const override { return WrapAttr(m_node->first_attribute()); }
    IXAttr* LastAttribute() const override { return WrapAttr(m_node->last_attribute()); }

    IXElem* FirstChild(const char* name, int nameLength) const override {
        return Scan(m_node->first_node(), &XNode::next_sibling, name, nameLength);
    }
    IXElem* LastChild(const char* name, int nameLength) const override {
        return Scan(m_node->last_node(), &XNode::previous_sibling, name, nameLength);
    }
    // An existing but empty child answers an empty string, a missing one null; only in the latter
    // case is *valueLength left untouched.
    const char* ChildValue(const char* name, int nameLength, unsigned* valueLength) const override {
        const IXElem* child = FirstChild(name, nameLength);
        return child ? XParserValueOut(child->Value(), child->ValueLength(), valueLength) : nullptr;
    }
    int ChildInt(const char* name, int nameLength, int def) const override {
        const IXElem* child = FirstChild(name, nameLength);
        return child ? child->ValueInt() : def;
    }
    int64_t ChildInt64(const char* name, int nameLength, int64_t def) const override {
        const IXElem* child = FirstChild(name, nameLength);
        return child ? child->ValueInt64() : def;
    }
    void ChildBase64(const char* name, int nameLength, TFArray<uint8_t>* bytes) const override {
        const IXElem* child = FirstChild(name, nameLength);
        // A missing child and an empty one both leave an empty array, so the caller cannot tell
        // them apart and never sees old bytes.
        if (!child || !child->ValueLength()) {
            bytes->SetCount(0);
            return;
        }
        Base64DecodeToArray(child->Value(), int(child->ValueLength()), bytes);
    }
    IXElem* PreviousSibling(const char* name, int nameLength) const override {
        // RapidXml allows asking for siblings only while a node has a parent; a removed element
        // therefore answers null here.
        if (!m_node->parent())
            return nullptr;
        return Scan(m_node->previous_sibling(), &XNode::previous_sibling, name, nameLength);
    }
    IXElem* NextSibling(const char* name, int nameLength) const override {
        if (!m_node->parent())
            return nullptr;
        return Scan(m_node->next_sibling(), &XNode::next_sibling, name, nameLength);
    }

    IXAttr* SetAttributeInt(const char* name, int number, int nameLength) override {
        return SetAttribute(name, XParserCopyInt(m_doc, number), nameLength, -1);
    }
    // Overwrites an attribute of that name in place, keeping its position, and appends one only
    // when none is found. On <r a='0' b='2'>, setting a to 1 leaves a in front of b.
    IXAttr* SetAttribute(const char* name, const char* value, int nameLength, int valueLength) override {
        XAttrNode* attr = FindAttribute(name, nameLength);
        if (!attr) {
            attr = XParserNew<XAttrNode>(m_doc);
            attr->name(name ? name : "", XParserLength(name, nameLength));
            m_node->append_attribute(attr);
        }
        attr->value(value ? value : "", XParserLength(value, valueLength));
        return XParserAttr(m_doc, attr);
    }
    // Copies the structure but not the characters: the new nodes point at the source's names and
    // values, so the source's text and pool must outlive this tree. It recurses once per level.
    // source must be neither this element nor an ancestor of it, or the walk would run into the
    // growing copy.
    IXElem* AppendCopy(const IXElem* source) override {
        IXElem* copy = AddChild(source->Name(), source->Value(), int(source->NameLength()),
                                int(source->ValueLength()));
        XNode* copyNode = XParserNode(copy);
        for (const IXAttr* attr = source->FirstAttribute(); attr; attr = attr->NextAttribute()) {
            // Added straight to the node: the copy starts without attributes, so no lookup is
            // needed, and no wrapper is made for them until someone asks.
            XAttrNode* added = XParserNew<XAttrNode>(m_doc);
            added->name(attr->Name(), attr->NameLength());
            added->value(attr->Value(), attr->ValueLength());
            copyNode->append_attribute(added);
        }
        for (const IXElem* child = source->FirstChild(); child; child = child->NextSibling())
            copy->AppendCopy(child);
        return copy;
    }
    IXElem* AddChildInt(const char* name, int number, int nameLength) override {
        return AddChild(name, XParserCopyInt(m_doc, number), nameLength, -1);
    }
    IXElem* AddChild(const char* name, const char* value, int nameLength, int valueLength) override {
        XNode* child = XParserNewElement(m_doc, name, nameLength);
        // Set before the wrapper is made, so that XParserJoinText sees a finished value. A null
        // value is left unset and reads as empty.
        if (value)
            child->value(value, XParserLength(value, valueLength));
        m_node->append_node(child);
        return XParserElem(m_doc, child);
    }

private:
    XAttrNode* FindAttribute(const char* name, int nameLength) const {
        const unsigned bytes = XParserLength(name, nameLength);
        for (XAttrNode* attr = m_node->first_attribute(); attr; attr = attr->next_attribute()) {
            // A null name is compared as an empty one; unlike for elements it is no wildcard.
            if (XParserAttrMatches(attr, name ? name : "", bytes))
                return attr;
        }
        return nullptr;
    }
    IXAttr* WrapAttr(XAttrNode* attr) const { return attr ? XParserAttr(m_doc, attr) : nullptr; }
    // The first matching element from node on, stepping with step.
    IXElem* Scan(XNode* node, XNode* (XNode::*step)(const char*, std::size_t, bool) const,
                 const char* name, int nameLength) const {
        // Default arguments do not apply through a member pointer, so all three are passed; the
        // null name makes each step go to the direct neighbour, whatever its name.
        for (; node; node = (node->*step)(nullptr, 0, true)) {
            // Only the match gets a wrapper; elements passed over cost no pool memory and keep
            // their text unjoined.
            if (XParserNameMatches(node, name, nameLength))
                return XParserElem(m_doc, node);
        }
        return nullptr;
    }
};

// Runs once per element, just before its wrapper is made, so no caller can see an element with its
// text still in separate children.
void XParserPrepare(XDocument* d, XNode* node) {
    XParserJoinText(d, node);
}

void XParserPrepare(XDocument*, XAttrNode*) {}

// The node's one wrapper, made on first use.
template <class TWrapper, class TNode>
TWrapper* XParserWrap(XDocument* d, TNode* node) {
    // Reusing the wrapper means the same node always gives the same pointer. Elements and
    // attributes share the table, which works because two live nodes never have the same address,
    // and each node type goes with one wrapper type, so the cast fits.
    if (void* known = XParserFindWrapper(d, node))
        return static_cast<TWrapper*>(known);
    XParserPrepare(d, node);
    auto* wrapper = new (XParserPoolAlloc(d, sizeof(TWrapper), false, alignof(TWrapper))) TWrapper(d, node);
    XParserAddWrapper(d, node, wrapper);
    return wrapper;
}

IXElem* XParserElem(XDocument* d, XNode* node) {
    return XParserWrap<CXElem>(d, node);
}

IXAttr* XParserAttr(XDocument* d, XAttrNode* attr) {
    return XParserWrap<CXAttr>(d, attr);
}

// The cast relies on every IXElem passed in being a CXElem; another implementation of the
// interface would break it.
XNode* XParserNode(const IXElem* element) {
    return static_cast<const CXElem*>(element)->Node();
}

bool XParserIsSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// Stops at the text's terminator too, since that differs from any prefix character, so a text
// shorter than prefix is not overrun.
bool XParserStartsWith(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        if (*text != *prefix)
            return false;
    }
    return true;
}

// Past the first occurrence of terminator at or after text; null when absent.
const char* XParserSkipPast(const char* text, const char* terminator) {
    const char* found = StrStr(text, terminator);
    return found ? found + StrLen(terminator) : nullptr;
}

// Past the '>' that ends a document type declaration, with its bracketed
// internal subset.
const char* XParserSkipDoctype(const char* text) {
    // In <!DOCTYPE r [<!ELEMENT r ANY>]> the first '>' is met at depth 1 and skipped; the one
    // after ']' ends the declaration.
    unsigned depth = 0;
    for (; *text; ++text) {
        if (*text == '[')
            ++depth;
        else if (*text == ']' && depth)
            --depth;
        else if (*text == '>' && !depth)
            return text + 1;
    }
    return nullptr;
}

// Past the '>' of a start tag; quoted attribute values may hold '>'.
// *selfClosing tells whether the tag ends in "/>".
const char* XParserSkipStartTag(const char* text, bool* selfClosing) {
    char last = 0;
    for (; *text; ++text) {
        if (*text == '"' || *text == '\'') {
            const char* close = StrChr(text + 1, *text);
            if (!close)
                return nullptr;
            // Goes on from the closing quote, which then becomes last. So <a b='/'> is not taken
            // for self-closing, whereas in <e/> last is '/' when '>' is met.
            text = close;
        } else if (*text == '>') {
            *selfClosing = last == '/';
            return text + 1;
        }
        last = *text;
    }
    return nullptr;
}

// RapidXml descends once per element level, so the nesting is measured
// before parsing: the tag that opens a level beyond MAX_DEPTH, or null. The
// scan follows the parser's reading of markup; text it cannot follow is
// left to the parser to reject.
const char* XParserTooDeep(const char* text) {
    unsigned depth = 0;
    // A skip that found no end gives null and finishes the scan with no objection.
    for (const char* at = StrChr(text, '<'); at; at = at ? StrChr(at, '<') : nullptr) {
        const char* tag = at;
        // The order of these tests matters: comments, CDATA sections and document types also begin
        // with "<!" and would be cut short at their first '>' by the general case.
        if (XParserStartsWith(tag, "<!--")) {
            at = XParserSkipPast(tag + 4, "-->");
        } else if (XParserStartsWith(tag, "<![CDATA[")) {
            at = XParserSkipPast(tag + 9, "]]>");
        } else if (XParserStartsWith(tag, "<?")) {
            at = XParserSkipPast(tag + 2, "?>");
        } else if (XParserStartsWith(tag, "<!DOCTYPE") && XParserIsSpace(tag[9])) {
            at = XParserSkipDoctype(tag + 10);
        } else if (XParserStartsWith(tag, "<!")) {
            at = XParserSkipPast(tag + 2, ">");
        } else if (tag[1] == '/') {
            // A stray end tag must not take the unsigned depth below zero, where it would count as
            // enormous.
            depth -= depth ? 1 : 0;
            at = XParserSkipPast(tag + 2, ">");
        } else {
            bool selfClosing = false;
            at = XParserSkipStartTag(tag + 1, &selfClosing);
            // Self-closing tags open no level and are not counted.
            if (!selfClosing && ++depth > CXParser::MAX_DEPTH)
                return tag;
        }
    }
    return nullptr;
}

// Runs RapidXml; its error handler jumps back here. Only trivially
// destructible objects live in the frames that the jump leaves.
bool XParserRun(XDocument* d, char* text) {
    // The jump target lives in this frame, so both exits clear s_xparserJump before the frame goes
    // away.
    std::jmp_buf jump;
    s_xparserCurrent = d;
    s_xparserJump = &jump;
    // Answers 0 on the direct call and 1 when parse_error_handler jumps here. d and text are not
    // changed after this point, so they still hold their values after the jump.
    if (setjmp(jump)) {
        s_xparserCurrent = nullptr;
        s_xparserJump = nullptr;
        // Drops the half-built tree, so that a failed parse leaves an empty document. The memory
        // it took stays in the pool.
        d->doc.remove_all_nodes();
        return false;
    }
    d->doc.parse<XPARSER_FLAGS>(text);
    s_xparserCurrent = nullptr;
    s_xparserJump = nullptr;
    return true;
}

void XParserSetError(XDocument* d, const char* message, const char* position) {
    d->errorText = message;
    d->errorPos = position;
}

// Invalidates everything that was cut from the added blocks, RapidXml's own blocks included; the
// document has to be cleared beforehand.
void XParserFreeExtra(XDocument* d) {
    while (XPoolBlock* block = d->extra) {
        d->extra = block->next;
        MemFree(block);
    }
}

}  // namespace

// The constant serves below as the offset of the pool behind the document and is subtracted from
// the caller's block, so a changed Document must be matched by a changed constant.
static_assert(CXParser::DOCUMENT_BYTES == sizeof(CXParser::Document),
              "the exported size of the document part is out of date");

// Uses the caller's memory, which must outlive the parser and is not freed by it. Bytes skipped
// for alignment reduce the pool: a block starting 4 bytes before an aligned address loses 4.
CXParser::CXParser(void* block, unsigned blockBytes, unsigned growBytes) {
    auto* start = static_cast<uint8_t*>(block);
    auto* aligned = XParserAlignUp(start, alignof(Document));
    const unsigned skipped = unsigned(aligned - start);
    const unsigned initChunk = blockBytes > skipped ? blockBytes - skipped : 0;
    const Document* doc = reinterpret_cast<const Document*>(aligned);
    ASSERT(initChunk > sizeof(*doc));
    // Where ASSERT lets execution continue, a block too small for the document is left unused and
    // the parser allocates its own, with an empty first pool.
    if (initChunk <= sizeof(*doc)) {
        Create(nullptr, 0, growBytes);
        return;
    }
    Create(aligned, initChunk - DOCUMENT_BYTES, growBytes);
}

CXParser::CXParser(unsigned firstBlockBytes, unsigned growBytes) {
    Create(nullptr, firstBlockBytes, growBytes);
}

// The document part at the start of block (allocated when null), the pool's
// first poolBytes bytes after it.
void CXParser::Create(uint8_t* block, unsigned poolBytes, unsigned growBytes) {
    const bool owned = !block;
    if (owned)
        block = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, poolBytes + DOCUMENT_BYTES, MEM_CATEGORY_XML));
    Document* d = new (block) Document;
    m_doc = d;
    // Must come before RapidXml's first allocation; it does not accept a change of allocator once
    // it holds blocks.
    d->doc.set_allocator(XParserRapidAlloc, XParserRapidFree);
    d->owned = owned;
    d->errorText = nullptr;
    d->errorPos = nullptr;
    d->growBytes = growBytes;
    d->firstPool = block + DOCUMENT_BYTES;
    d->firstPoolEnd = d->firstPool + poolBytes;
    d->pos = d->firstPool;
    d->end = d->firstPoolEnd;
    d->extra = nullptr;
    d->slots = nullptr;
    d->slotCount = 0;
    d->slotsUsed = 0;
}

CXParser::~CXParser() {
    // Clearing walks RapidXml's chain of blocks, which lie in the pool, so it has to happen before
    // XParserFreeExtra. The document's own destructor then finds nothing left to walk.
    m_doc->doc.clear();
    XParserFreeExtra(m_doc);
    // Read before the destructor call, after which the fields must not be used.
    const bool owned = m_doc->owned;
    m_doc->~Document();
    if (owned)
        MemFree(m_doc);
}

// Memory for the caller with the same lifetime as the tree: it lasts until Reset or destruction. A
// request for 0 bytes is raised to 1, since the pool asserts a positive size.
void* CXParser::Alloc(unsigned bytes, bool zeroFill, unsigned alignment) {
    return XParserPoolAlloc(m_doc, std::max(bytes, 1u), zeroFill, alignment);
}

// Makes every element, attribute and Alloc result of this parser invalid and starts again in the
// first pool; added blocks go back to the heap.
void CXParser::Reset() {
    Document* d = m_doc;
    d->doc.clear();
    XParserFreeExtra(d);
    d->pos = d->firstPool;
    d->end = d->firstPoolEnd;
    // The table lay in the pool and must go with it. Its old entries would also match new nodes
    // placed at the same addresses.
    d->slots = nullptr;
    d->slotCount = 0;
    d->slotsUsed = 0;
    XParserSetError(d, nullptr, nullptr);
}

IXElem* CXParser::Parse(char* text) {
    Document* d = m_doc;
    XParserSetError(d, nullptr, nullptr);
    // Detaches the previous tree but does not rewind the pool, so earlier elements stay readable
    // and repeated parses keep adding memory until Reset is called.
    d->doc.remove_all_nodes();
    // Done before RapidXml writes into the text, so a text refused for its depth is left
    // unchanged.
    if (const char* tooDeep = XParserTooDeep(text)) {
        XParserSetError(d, "elements nested too deeply", tooDeep);
        return nullptr;
    }
    const char* end = text + StrLen(text);  // parsing terminates strings in place
    if (!XParserRun(d, text))
        return nullptr;
    // Top-level CDATA sections are read but are no element.
    XNode* first = d->doc.first_node();
    while (first && first->type() != rapidxml::node_element)
        first = first->next_sibling();
    if (!first) {
        XParserSetError(d, "no data", end);
        return nullptr;
    }
    return XParserElem(d, first);
}

IXElem* CXParser::NewRoot(const char* name, int nameLength) {
    Document* d = m_doc;
    XParserSetError(d, nullptr, nullptr);
    // Like Parse, replaces whatever tree the document held while leaving its memory in the pool.
    d->doc.remove_all_nodes();
    XNode* root = XParserNewElement(d, name, nameLength);
    d->doc.append_node(root);
    return XParserElem(d, root);
}

const char* CXParser::GetErrorText() const {
    return m_doc->errorText ? m_doc->errorText : "";
}

// Null when the last Parse succeeded; otherwise a place in the caller's text, from which an offset
// can be computed by subtraction.
const char* CXParser::GetErrorPos() const {
    return m_doc->errorPos;
}

// Accepts a null element, so lookups through several levels can be nested without testing each
// step.
IXElem* XFirstChild(const IXElem* element, const char* name, int nameLength) {
    return element ? element->FirstChild(name, nameLength) : nullptr;
}

// def covers a missing element or child only; a child without text gives an empty string.
const char* XChildValue(const IXElem* element, const char* name, const char* def) {
    const char* value = element ? element->ChildValue(name) : nullptr;
    return value ? value : def;
}

}  // namespace RapidXml

// Called by RapidXml on a parse error; never returns into the parser.
void rapidxml::parse_error_handler(const char* what, void* where) {
    using namespace RapidXml;
    // Recorded before the jump, because XParserRun only answers false and Parse passes on whatever
    // is stored here.
    XParserSetError(s_xparserCurrent, what, static_cast<const char*>(where));
    std::longjmp(*s_xparserJump, 1);
}
