// The chat filter's trie generator: reads the word table (UTF-8 lines of a
// word and its action at the filter levels 1, 2 and 3; docs/chat-filter.md)
// and writes the trie of the normalised words for the constants module.
//
//   FilterTrie <word table> <out folder>
//
// writes <out folder>/ConstFilterWords.h (the node count, the root's child
// count and the longest word's units) and ConstFilterWords.cpp (the nodes,
// the root's children first, every node's children consecutive and sorted
// ascending). A faulty table writes nothing: each fault is one line,
// "file:line: message", and the tool exits with 1.

#include "Core/Basics/Str.h"
#include "Game/Const/ConstFilter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t FILTER_TRIE_MAX_NODES = 0xFFFF;
constexpr char16_t FILTER_TRIE_VOICED_MARK = 0x309B;       // what the half-width voiced mark reads as
constexpr char16_t FILTER_TRIE_SEMI_VOICED_MARK = 0x309C;  // and the half-width semi-voiced mark

struct FilterWord {
    std::string text;  // as the table writes it
    unsigned line;
    uint8_t level[3];
};

struct FilterTable {
    std::string path;
    std::map<std::u16string, FilterWord> spellings;  // by normalised units
    size_t words = 0;
    std::vector<std::string> errors;

    void Fault(unsigned line, const std::string& message) {
        errors.push_back(path + ":" + std::to_string(line) + ": " + message);
    }
};

// The UTF-16 units of a UTF-8 word; false when it is no UTF-8.
bool FilterTrieDecode(const std::string& text, std::u16string* units) {
    for (size_t i = 0; i < text.size();) {
        char32_t point = 0;
        const unsigned bytes = StrUtf8DecodeChar(text.data() + i, unsigned(text.size() - i), &point);
        const bool surrogate = point >= 0xD800 && point <= 0xDFFF;  // the decoder lets them stand
        if (!bytes || point == STR_INVALID_CHAR || point > 0x10FFFF || surrogate)
            return false;
        if (point >= 0x10000) {
            units->push_back(char16_t(0xD800 + ((point - 0x10000) >> 10)));
            units->push_back(char16_t(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            units->push_back(char16_t(point));
        }
        i += bytes;
    }
    return true;
}

// A voiced or semi-voiced hiragana as its plain kana and the mark that
// half-width text writes after it; false for every other unit.
bool FilterTrieDecompose(char16_t unit, char16_t* base, char16_t* mark) {
    if ((unit >= 0x304C && unit <= 0x3062 && (unit - 0x304B) % 2) || unit == 0x3065 || unit == 0x3067 ||
        unit == 0x3069 || (unit >= 0x3070 && unit <= 0x307D && (unit - 0x306F) % 3 == 1)) {
        *base = char16_t(unit - 1);
        *mark = FILTER_TRIE_VOICED_MARK;
        return true;
    }
    if (unit >= 0x3071 && unit <= 0x307D && (unit - 0x306F) % 3 == 2) {
        *base = char16_t(unit - 2);
        *mark = FILTER_TRIE_SEMI_VOICED_MARK;
        return true;
    }
    if (unit == 0x3094) {
        *base = 0x3046;
        *mark = FILTER_TRIE_VOICED_MARK;
        return true;
    }
    return false;
}

// The word's spellings as the filter reads them: as written, and with every
// choice of its voiced kana written as half-width text writes them (the
// plain kana and the mark).
std::vector<std::u16string> FilterTrieSpellings(const std::u16string& word) {
    std::vector<std::u16string> spellings = {u""};
    for (char16_t unit : word) {
        char16_t base, mark;
        const bool decomposes = FilterTrieDecompose(unit, &base, &mark);
        const size_t count = spellings.size();
        for (size_t i = 0; i < count; ++i) {
            if (decomposes)
                spellings.push_back(spellings[i] + base + mark);
            spellings[i] += unit;
        }
    }
    return spellings;
}

bool FilterTrieReadAction(const std::string& field, uint8_t* action) {
    if (field.size() != 1 || field[0] < '0' || field[0] >= char('0' + CONST_FILTER_ACTIONS))
        return false;
    *action = uint8_t(field[0] - '0');
    return true;
}

// The normalised word; a fault when a unit is a control unit or reads as a
// space (the matcher skips spaces, so such a word never matches).
bool FilterTrieNormalize(FilterTable* table, unsigned line, const std::string& field, std::u16string* word) {
    std::u16string units;
    if (!FilterTrieDecode(field, &units)) {
        table->Fault(line, "the word is not UTF-8");
        return false;
    }
    for (char16_t unit : units) {
        const char16_t normal = ConstFilterNormalizeUnit(unit);
        if (normal < 0x20) {
            table->Fault(line, field + " holds a control character");
            return false;
        }
        if (normal == u' ') {
            table->Fault(line, field + " holds a unit that the filter reads as a space");
            return false;
        }
        *word += normal;
    }
    return true;
}

void FilterTrieReadLine(FilterTable* table, unsigned line, std::string text) {
    text = text.substr(0, text.find('#'));
    std::istringstream in(text);
    std::vector<std::string> fields;
    for (std::string field; in >> field;)
        fields.push_back(field);
    if (fields.empty())
        return;
    if (fields.size() != 4) {
        table->Fault(line, "a line is \"<word> <action at level 1> <at level 2> <at level 3>\"");
        return;
    }
    FilterWord entry{fields[0], line, {}};
    for (size_t i = 0; i < 3; ++i) {
        if (!FilterTrieReadAction(fields[i + 1], &entry.level[i])) {
            table->Fault(line, "an action is a digit from 0 to 4: " + fields[i + 1]);
            return;
        }
    }
    if (!entry.level[0] && !entry.level[1] && !entry.level[2]) {
        table->Fault(line, entry.text + " is masked at no level");
        return;
    }
    std::u16string word;
    if (!FilterTrieNormalize(table, line, entry.text, &word))
        return;
    for (const std::u16string& spelling : FilterTrieSpellings(word)) {
        const auto [it, added] = table->spellings.emplace(spelling, entry);
        if (!added) {
            table->Fault(line, entry.text + " reads as the word of line " + std::to_string(it->second.line));
            return;
        }
    }
    ++table->words;
}

void FilterTrieRead(FilterTable* table, const std::string& text) {
    std::istringstream in(text);
    unsigned line = 0;
    for (std::string row; std::getline(in, row);)
        FilterTrieReadLine(table, ++line, row);
    if (table->errors.empty() && table->spellings.empty())
        table->errors.push_back(table->path + ": the table holds no word");
}

// The trie in the order of the nodes' indices: breadth first, so that the
// root's children come first and every node's children lie side by side.
class CFilterTrie {
public:
    explicit CFilterTrie(const FilterTable& table) {
        m_nodes.emplace_back();
        for (const auto& [spelling, entry] : table.spellings) {
            size_t node = 0;
            for (char16_t unit : spelling)
                node = Child(node, unit);
            for (size_t i = 0; i < 3; ++i)
                m_nodes[node].level[i] = entry.level[i];
            m_longest = std::max(m_longest, spelling.size());
        }
        for (const auto& child : m_nodes[0].children)
            m_order.push_back(child.second);
        for (size_t i = 0; i < m_order.size(); ++i) {
            Node& node = m_nodes[m_order[i]];
            node.firstChild = node.children.empty() ? 0 : m_order.size();
            for (const auto& child : node.children)
                m_order.push_back(child.second);
        }
    }

    size_t Nodes() const { return m_order.size(); }

    std::string Header(const std::string& tablePath) const {
        std::ostringstream out;
        out << "#pragma once\n// Written by Apps/FilterTrie from " << tablePath
            << "; edit the table, not this file.\n\n#include \"Game/Const/ConstFilter.h\"\n\n#include <cstdint>\n\n"
            << "enum : uint32_t {\n"
            << "    CONST_FILTER_NODES = " << m_order.size() << ",\n"
            << "    // The first nodes: the words' first units.\n"
            << "    CONST_FILTER_ROOT_CHILDREN = " << m_nodes[0].children.size() << ",\n"
            << "    // The units of the longest word, and so the matcher's cursors.\n"
            << "    CONST_FILTER_WORD_UNITS = " << m_longest << ",\n};\n\n"
            << "extern const FilterRec g_filterRecs[CONST_FILTER_NODES];\n";
        return out.str();
    }

    std::string Source(const std::string& tablePath, const FilterTable& table) const {
        std::ostringstream out;
        out << "// Written by Apps/FilterTrie from " << tablePath
            << "; edit the table, not this file.\n\n#include \"Game/Const/ConstFilterWords.h\"\n\n"
            << "// " << table.words << " words in " << table.spellings.size() << " spellings.\n"
            << "const FilterRec g_filterRecs[CONST_FILTER_NODES] = {\n";
        for (size_t index : m_order) {
            const Node& node = m_nodes[index];
            char line[80];
            snprintf(line, sizeof(line), "    {0x%04X, %zu, %zu, {%u, %u, %u}},\n", unsigned(node.character),
                     node.firstChild, node.children.size(), node.level[0], node.level[1], node.level[2]);
            out << line;
        }
        out << "};\n";
        return out.str();
    }

private:
    struct Node {
        char16_t character = 0;
        uint8_t level[3] = {};
        std::map<char16_t, size_t> children;
        size_t firstChild = 0;
    };

    size_t Child(size_t node, char16_t unit) {
        const auto found = m_nodes[node].children.find(unit);
        if (found != m_nodes[node].children.end())
            return found->second;
        m_nodes.emplace_back();
        m_nodes.back().character = unit;
        m_nodes[node].children.emplace(unit, m_nodes.size() - 1);
        return m_nodes.size() - 1;
    }

    std::vector<Node> m_nodes;   // as inserted; 0 is the root
    std::vector<size_t> m_order;  // the written nodes, in index order
    size_t m_longest = 0;
};

// Written to a neighbour first, so that a failed write leaves no half file.
bool FilterTrieWrite(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".new";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out || std::rename(temporary.c_str(), path.c_str()) != 0) {
        fprintf(stderr, "FilterTrie: cannot write %s\n", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Prints the table's faults; the exit code of a faulty table.
int FilterTrieReport(const FilterTable& table) {
    for (const std::string& error : table.errors)
        fprintf(stderr, "%s\n", error.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: FilterTrie <word table> <out folder>\n");
        return 2;
    }
    FilterTable table;
    table.path = argv[1];
    std::ifstream in(table.path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "FilterTrie: cannot read %s\n", table.path.c_str());
        return 2;
    }
    FilterTrieRead(&table, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    if (!table.errors.empty())
        return FilterTrieReport(table);
    const CFilterTrie trie(table);
    if (trie.Nodes() > FILTER_TRIE_MAX_NODES) {
        table.errors.push_back(table.path + ": the words take " + std::to_string(trie.Nodes()) +
                               " trie nodes, more than " + std::to_string(FILTER_TRIE_MAX_NODES));
        return FilterTrieReport(table);
    }
    const std::string folder = argv[2];
    const bool written = FilterTrieWrite(folder + "/ConstFilterWords.h", trie.Header(table.path)) &&
                         FilterTrieWrite(folder + "/ConstFilterWords.cpp", trie.Source(table.path, table));
    return written ? 0 : 2;
}
