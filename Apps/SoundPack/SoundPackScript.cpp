/*
 * Compiles the text of a script block into a binary record tree and saves it as a chunk. Parse
 * first builds a tree of SSoundPackNode from the lines; Fill then walks a record's PackTypeDef
 * table and matches nodes to fields by name, calling itself through Field, Array and Record for
 * nested records. The records live in the writer's heap, so the writer must outlive the save.
 * Settings are sorted only after the whole tree is filled, and the first fault writes the message
 * and ends the work.
 */
#include "Apps/SoundPack/SoundPack.h"
#include "Apps/SoundPack/SoundPackInt.h"
#include "Apps/ToolFiles.h"

#include "Engine/Audio/AuScriptFormat.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

using namespace NPackFile;

namespace {

// One line of a script block: a field and its value, or a block of the
// field's record ("name {" to "}"), whose raw lines byte code reads.
struct SSoundPackNode {
    std::string name;
    std::string value;
    unsigned line = 0;
    bool block = false;
    std::vector<SSoundPackNode> children;
    // The trimmed lines directly inside the block, without blank and comment lines.
    // SoundPackAssemble counts from the first of these, so its line numbers are relative to the
    // block and skip the dropped lines.
    std::vector<std::string> lines;
};

class CSoundPackScriptWriter {
public:
    explicit CSoundPackScriptWriter(std::string* error) : m_error(error) {}
    bool Parse(const std::vector<std::string>& lines, SSoundPackNode* root);
    bool Fill(const PackTypeDef* def, uint8_t* record, const SSoundPackNode& node);
    CRecordHeap& Heap() { return m_heap; }

private:
    // Returns false so that callers can report and leave in one statement.
    bool Fail(unsigned line, const std::string& what) {
        *m_error = "script line " + std::to_string(line) + ": " + what;
        return false;
    }
    bool Field(const PackTypeDef& field, uint8_t* at, const std::vector<const SSoundPackNode*>& nodes);
    bool Primitive(uint32_t type, uint8_t* at, const SSoundPackNode& node);
    bool Array(const PackTypeDef& field, uint8_t* at, std::vector<const SSoundPackNode*> nodes);
    uint8_t* Record(const PackTypeDef* def, const SSoundPackNode& node);

    std::string* m_error;
    CRecordHeap m_heap;
};

bool CSoundPackScriptWriter::Parse(const std::vector<std::string>& lines, SSoundPackNode* root) {
    // The chain of blocks still open, root first. The pointers into children stay valid because
    // only the innermost open block gains children, and a block is popped before its parent's
    // vector can grow again.
    std::vector<SSoundPackNode*> open{root};
    for (size_t i = 0; i < lines.size(); ++i) {
        const unsigned number = unsigned(i + 1);
        const std::string text = SoundPackTrim(lines[i]);
        if (text.empty())
            continue;
        if (text == "}") {
            // The root is not opened by a line, so no "}" may close it.
            if (open.size() == 1)
                return Fail(number, "\"}\" without a block");
            open.pop_back();
            continue;
        }
        open.back()->lines.push_back(text);
        SSoundPackNode node;
        node.line = number;
        std::istringstream in(text);
        in >> node.name;
        // The value is the rest of the line with its inner blanks, so "position 1 2 3" gives "1 2
        // 3". A line with a name alone leaves it empty.
        std::getline(in >> std::ws, node.value);
        // A block starts only when "{" is all that follows the name.
        node.block = node.value == "{";
        if (node.block)
            node.value.clear();
        open.back()->children.push_back(std::move(node));
        if (open.back()->children.back().block)
            open.push_back(&open.back()->children.back());
    }
    return open.size() == 1 ? true : Fail(unsigned(lines.size()), "a block is not closed");
}

// The UTF-16 form of an ASCII name.
const char16_t* SoundPackWide(CRecordHeap& heap, const std::string& text) {
    std::u16string wide(text.begin(), text.end());
    return heap.StrDup(wide.c_str());
}

bool CSoundPackScriptWriter::Primitive(uint32_t type, uint8_t* at, const SSoundPackNode& node) {
    char* end = nullptr;
    const char* text = node.value.c_str();
    switch (PACK_DEF_TYPE(type)) {
        case PACK_TYPE_QWORD: {
            // The bits above the low 16 of the type carry a hint: with the token hint the text is
            // hashed, otherwise it is read as a number. Hashing leaves end null, which the check
            // below accepts, so only numbers are tested for leftover characters.
            const uint64_t value = (type & ~0xFFFFu) == PACK_HINT_TOKEN ? Token64FromStr(text)
                                                                        : std::strtoull(text, &end, 0);
            std::memcpy(at, &value, sizeof(value));
            return node.value.size() && (!end || !*end) ? true : Fail(node.line, "bad value of " + node.name);
        }
        case PACK_TYPE_DWORD:
        case PACK_TYPE_BYTE: {
            const unsigned long value = std::strtoul(text, &end, 0);
            const bool isByte = PACK_DEF_TYPE(type) == PACK_TYPE_BYTE;
            if (node.value.empty() || *end || value > (isByte ? 0xFFul : 0xFFFFFFFFul))
                return Fail(node.line, "bad value of " + node.name);
            const uint32_t word = uint32_t(value);
            // A byte field copies only the first byte of word, its low byte on a little-endian
            // machine, and so leaves the field after it alone.
            std::memcpy(at, &word, isByte ? 1 : 4);
            return true;
        }
        case PACK_TYPE_FLOAT:
        case PACK_TYPE_FLOAT3: {
            const unsigned count = PACK_DEF_TYPE(type) == PACK_TYPE_FLOAT ? 1 : 3;
            for (unsigned i = 0; i < count; ++i) {
                // Each parse resumes where the last one stopped. For three floats, "1 2" fails in
                // the third round because nothing is consumed, and "1 2 3 4" fails after the loop
                // because " 4" is left.
                const float value = std::strtof(text, &end);
                if (end == text)
                    return Fail(node.line, "bad value of " + node.name);
                std::memcpy(at + 4 * i, &value, 4);
                text = end;
            }
            return *end ? Fail(node.line, "bad value of " + node.name) : true;
        }
        case PACK_TYPE_FILENAME: PackPtrStore(at, m_heap.StrDup(ToolFileName(node.value).c_str())); return true;
        case PACK_TYPE_WSTRING: PackPtrStore(at, SoundPackWide(m_heap, node.value)); return true;
        default: return Fail(node.line, "field " + node.name + " cannot be written");
    }
}

// Null means that Fill failed and has already set the message.
uint8_t* CSoundPackScriptWriter::Record(const PackTypeDef* def, const SSoundPackNode& node) {
    auto* record = static_cast<uint8_t*>(m_heap.Alloc(PackDefSize(def)));
    return Fill(def, record, node) ? record : nullptr;
}

// The engine finds a script's handlers, meta sounds and trigger keys by
// binary search over their names (the 64-bit token's order), so those
// arrays are written sorted; other arrays keep the description's order.
bool SoundPackSortedByName(const char* field) {
    for (const char* sorted : {"handler", "metaSound", "triggerKey"})
        if (std::strcmp(field, sorted) == 0)
            return true;
    return false;
}

// A node without a name counts as 0, which sorts before the other names.
uint64_t SoundPackNameOf(const SSoundPackNode& node) {
    for (const SSoundPackNode& child : node.children)
        if (child.name == "name")
            return Token64FromStr(child.value.c_str());
    return 0;
}

bool CSoundPackScriptWriter::Array(const PackTypeDef& field, uint8_t* at,
                                   std::vector<const SSoundPackNode*> nodes) {
    // The nodes are a copy of the list, so sorting changes the order of the written elements but
    // not the parsed tree. Equal names keep the order of the description.
    if (SoundPackSortedByName(field.name))
        std::stable_sort(nodes.begin(), nodes.end(), [](const SSoundPackNode* a, const SSoundPackNode* b) {
            return SoundPackNameOf(*a) < SoundPackNameOf(*b);
        });
    const PackTypeDef* element = PackDefReference(&field);
    std::vector<uint8_t> plain;  // byte code, or the floats of one line
    uint32_t count = uint32_t(nodes.size());
    uint8_t* data = nullptr;
    if (element == PackDefByte || element == PackDefFloat) {
        // Bytes and floats are given once, not one node per element: byte code must be a block and
        // floats must be a line. The list is never empty here, since Fill skips fields without
        // nodes.
        if (nodes.size() != 1 || (element == PackDefByte) != nodes[0]->block)
            return Fail(nodes[0]->line, std::string("bad value of ") + field.name);
        if (element == PackDefByte) {
            if (!SoundPackAssemble(nodes[0]->lines, &plain, m_error))
                return false;
        } else {
            std::istringstream in(nodes[0]->value);
            for (float value; in >> value;)
                plain.insert(plain.end(), reinterpret_cast<uint8_t*>(&value), reinterpret_cast<uint8_t*>(&value) + 4);
        }
        // The count is in elements, not bytes: the line "1 2.5" gives 8 bytes and a count of 2.
        // Empty data is stored as count 0 with a null pointer.
        count = uint32_t(element == PackDefByte ? plain.size() : plain.size() / 4);
        data = plain.empty() ? nullptr : static_cast<uint8_t*>(m_heap.Dup(plain.data(), unsigned(plain.size())));
    } else {
        const unsigned size = PackDefSize(element);
        data = static_cast<uint8_t*>(m_heap.Alloc(size * count));
        // The records lie side by side, element i at size * i, and each is filled in place.
        for (uint32_t i = 0; i < count; ++i) {
            if (!nodes[i]->block)
                return Fail(nodes[i]->line, std::string(field.name) + " needs a block");
            if (!Fill(element, data + size * i, *nodes[i]))
                return false;
        }
    }
    // An array field is a 32-bit count followed by the data pointer at offset 4.
    PackWriteU32(at, count);
    PackPtrStore(at + 4, data);
    return true;
}

bool CSoundPackScriptWriter::Field(const PackTypeDef& field, uint8_t* at,
                                   const std::vector<const SSoundPackNode*>& nodes) {
    const uint32_t kind = PACK_DEF_TYPE(field.type);
    if (kind == PACK_TYPE_ARRAY)
        return Array(field, at, nodes);
    // Only arrays may repeat a name, where each further block is a further element.
    if (nodes.size() > 1)
        return Fail(nodes[1]->line, std::string(field.name) + " given twice");
    const SSoundPackNode& node = *nodes[0];
    // Structs and pointers need a block, and all other kinds here need a plain value.
    if ((kind == PACK_TYPE_STRUCT || kind == PACK_TYPE_POINTER) != node.block)
        return Fail(node.line, std::string(field.name) + (node.block ? " takes a value" : " needs a block"));
    // A struct is part of its parent's record and is filled there; a pointer gets a record of its
    // own from the heap.
    if (kind == PACK_TYPE_STRUCT)
        return Fill(PackDefReference(&field), at, node);
    if (kind == PACK_TYPE_POINTER) {
        uint8_t* target = Record(PackDefReference(&field), node);
        PackPtrStore(at, target);
        return target != nullptr;
    }
    return Primitive(field.type, at, node);
}

bool CSoundPackScriptWriter::Fill(const PackTypeDef* def, uint8_t* record, const SSoundPackNode& node) {
    // Marks the children that some field has claimed, so that a misspelt name is reported below
    // and not dropped in silence.
    std::vector<bool> used(node.children.size(), false);
    unsigned offset = 0;
    const PackTypeDef* field = def;
    for (; field->type != PACK_TYPE_TERMINATOR; ++field) {
        std::vector<const SSoundPackNode*> nodes;
        for (size_t i = 0; i < node.children.size(); ++i) {
            if (node.children[i].name == field->name) {
                nodes.push_back(&node.children[i]);
                used[i] = true;
            }
        }
        if (!nodes.empty() && !Field(*field, record + offset, nodes))
            return false;
        // The offset moves on for absent fields too. The table's order alone sets the layout, so
        // the description may give fields in any order.
        offset += PackDefFieldSize(field);
    }
    for (size_t i = 0; i < node.children.size(); ++i) {
        // The loop above left field at the terminator, whose name stands for the record in the
        // message.
        if (!used[i])
            return Fail(node.children[i].line, "no field " + node.children[i].name + " in " + field->name);
    }
    return true;
}

}  // namespace

std::string SoundPackTrim(const std::string& text) {
    const std::string code = text.substr(0, text.find('#'));
    // "\r" counts as a blank, so lines ending in "\r\n" read the same: "  max 3 # loud\r" gives
    // "max 3".
    const size_t first = code.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return code.substr(first, code.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> SoundPackLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool SoundPackWriteScript(const std::vector<std::string>& lines, std::vector<uint8_t>* file, std::string* error) {
    CSoundPackScriptWriter writer(error);
    SSoundPackNode root;
    if (!writer.Parse(lines, &root))
        return false;
    uint32_t version = Audio::SCRIPT_CHUNK_VERSION;
    // The version line belongs to the chunk and not to the record, so it is taken out before Fill
    // matches the names. Leaving the loop right after erase is required, as erase invalidates the
    // iterator.
    for (auto it = root.children.begin(); it != root.children.end(); ++it) {
        if (it->name != "version")
            continue;
        version = uint32_t(std::strtoul(it->value.c_str(), nullptr, 10));
        if (version > Audio::SCRIPT_CHUNK_VERSION) {
            *error = "script line " + std::to_string(it->line) + ": no version " + it->value;
            return false;
        }
        root.children.erase(it);
        break;
    }
    // The records are filled by the same definition for each version; the number matters only to
    // SoundPackSaveChunk.
    auto* record = static_cast<uint8_t*>(writer.Heap().Alloc(sizeof(Audio::ScriptFileData)));
    if (!writer.Fill(Audio::g_scriptFileDataDef, record, root))
        return false;
    // Has to follow Fill, which creates the entries to be sorted, and precede the save, which
    // writes them in their final order.
    SoundPackSortSettings(writer.Heap(), reinterpret_cast<Audio::ScriptFileData*>(record));
    *file = SoundPackSaveChunk(Audio::SCRIPT_FILE_TYPE, Audio::SCRIPT_CHUNK, version, Audio::g_scriptFileDataDef,
                               record);
    return true;
}
