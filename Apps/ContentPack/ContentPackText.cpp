/*
 * Turns the tool's line-based text into a ContentPackSource in a single pass. ContentPackTextRead
 * runs a CContentPackTextReader over a local source and hands it over only on success. Outside a
 * document, Line picks a handler by the first word; between "document" and "end", raw lines are
 * gathered and then parsed as XML. Namespaces must be declared before a parent reference or a
 * document names them. Finish makes the checks that need the whole text and writes the manifest
 * from the declared tree. A failing step stores its reason, and Read adds the line number.
 */
#include "Apps/ContentPack/ContentPackText.h"

#include "Apps/ToolFiles.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentTokens.h"
#include "Services/Xml/Xml.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

// The manifest's domain tokens, as the loader reads them.
const Content::CTokenTable* ContentPackTextDomains() {
    const Content::CTokenTable* table = Content::ContentTokenTableFind(u"ContentDomain");
    ASSERT(table);
    return table;
}

constexpr char CONTENT_PACK_TEXT_UTF8_MARK[] = "\xEF\xBB\xBF";

std::string ContentPackTextTrim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Blank text is handled apart, since there is no first character to start the substring from.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The first word and the rest of the line after it, trimmed.
void ContentPackTextSplit(const std::string& line, std::string* word, std::string* rest) {
    // Without a blank the whole line is the word and rest is empty: "file" gives "file" and "",
    // which the handlers then refuse or accept.
    const size_t space = line.find_first_of(" \t");
    *word = line.substr(0, space);
    *rest = space == std::string::npos ? std::string() : ContentPackTextTrim(line.substr(space));
}

// Whole UTF-8 only: the converter drops ill-formed bytes, which would
// change the name.
bool ContentPackTextWiden(const std::string& text, std::u16string* wide) {
    // UTF-16 never needs more units than UTF-8 needs bytes (three bytes make one unit, four make
    // two), so the byte count plus a terminator is enough.
    std::vector<char16_t> buffer(text.size() + 1);
    const unsigned chars = StrUtf8ToUnicode(buffer.data(), text.c_str(), unsigned(buffer.size()), unsigned(text.size()));
    wide->assign(buffer.data(), chars);
    std::vector<char> back(StrUtf8Bytes(wide->c_str()));
    StrUnicodeToUtf8(back.data(), wide->c_str(), unsigned(back.size()));
    // The round trip shows whether anything was lost. "Kx2.\xff" comes back as "Kx2." and is
    // refused.
    return text == back.data();
}

std::u16string ContentPackTextToken(const char16_t* text) {
    char16_t token[Content::MANGLE_TOKEN_CHARS + 1] = {};
    Content::ContentNameToken(text, token, Content::MANGLE_TOKEN_CHARS + 1);
    return token;
}

// The Name of an element, an attribute or a child element's text, replaced
// by its token.
void ContentPackTextMangleName(IXmlNode* node) {
    if (const char16_t* value = node->GetAttributeValue(u"Name", nullptr)) {
        // The token goes in through "%ls", so a percent sign in it is not taken for a format. When
        // the attribute is present a Name child is left alone.
        node->SetAttribute(u"Name", u"%ls", ContentPackTextToken(value).c_str());
        return;
    }
    int32_t index = -1;
    IXmlNode* child = node->FindChild(u"Name", &index);
    if (child && child->GetText())
        child->SetText(ContentPackTextToken(child->GetText()).c_str());
}

bool ContentPackTextIsDefinition(const char16_t* elementName) {
    const std::u16string name = elementName;
    // Something must stand before the suffix: "ConfigurationDef" is a definition, while "Def"
    // alone and "Other" are not. Case counts.
    return name.size() > 3 && name.compare(name.size() - 3, 3, u"Def") == 0;
}

// The document as UTF-8 text with its mark.
std::string ContentPackTextWrite(const IXmlNode* root) {
    TFArray<char> text;
    root->WriteText(text, 2, UINT32_MAX, false);
    // The last array element, the terminator, is not part of the document. The test for an empty
    // array keeps Count() - 1 from wrapping.
    return CONTENT_PACK_TEXT_UTF8_MARK + std::string(text.Ptr(), text.Count() ? text.Count() - 1 : 0);
}

// Text with bytes above ASCII and no mark of its own gets the UTF-8 mark:
// the XML reader reads unmarked text as ASCII.
std::string ContentPackTextMarked(const std::string& text) {
    const bool marked = text.rfind(CONTENT_PACK_TEXT_UTF8_MARK, 0) == 0 || text.rfind("\xFF\xFE", 0) == 0 ||
                        text.rfind("\xFE\xFF", 0) == 0;
    // The cast matters where char is signed: there 0xC3 is -61 and would pass for ASCII.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; });
    return marked || ascii ? text : CONTENT_PACK_TEXT_UTF8_MARK + text;
}

struct ContentPackTextNamespace {
    std::u16string name;  // plain
    uint32_t domain;
    // Smaller than the node's own index, because a parent has to be declared on an earlier line.
    int parent;           // index, -1 for the manifest's root
    bool hasDocument = false;
};

class CContentPackTextReader {
public:
    explicit CContentPackTextReader(ContentPackSource* source) : m_source(source) {}

    bool Read(const std::string& text, std::string* error) {
        std::istringstream lines(text);
        std::string raw;
        while (std::getline(lines, raw)) {
            ++m_line;
            // Document lines are taken before trimming and before the comment test, so a line in
            // the XML that starts with "#" or "map" stays document text.
            if (m_document) {
                if (!DocumentLine(raw))
                    return Fail(error);
                continue;
            }
            const std::string line = ContentPackTextTrim(raw);
            if (!line.empty() && line[0] != '#' && !Line(line))
                return Fail(error);
        }
        // A check that fails in Finish carries the last line's number, unless Finish sets m_line
        // itself.
        return Finish() || Fail(error);
    }

private:
    bool Line(const std::string& line) {
        std::string word, rest;
        ContentPackTextSplit(line, &word, &rest);
        if (word == "options")
            return Options(rest);
        if (word == "key")
            return Key(rest);
        if (word == "namespace")
            return Namespace(rest);
        if (word == "document")
            return Document(rest);
        if (word == "file")
            return File(rest);
        if (word == "map")
            return Map(rest);
        return Reason("unknown line \"" + word.substr(0, 32) + "\"");
    }

    bool Options(const std::string& rest) {
        std::istringstream words(rest);
        std::string word;
        while (words >> word) {
            // Options are only ever switched on, so several lines add up, and a bare "options" is
            // valid.
            if (word == "enciphered")
                m_source->enciphered = true;
            else if (word == "mangled")
                m_source->namesMangled = true;
            else
                return Reason("unknown option \"" + word.substr(0, 32) + "\" (enciphered, mangled)");
        }
        return true;
    }

    bool Key(const std::string& rest) {
        if (!m_source->key.empty())
            return Reason("the content key is given twice");
        return ContentPackTextKey(rest, &m_source->key) || Reason("a key is 64 hex digits (32 bytes)");
    }

    bool Name(const std::string& text, std::u16string* name) {
        if (text.empty())
            return Reason("a full name is missing");
        if (!ContentPackTextWiden(text, name))
            return Reason("a name is no whole UTF-8");
        return name->size() <= CONTENT_PACK_TEXT_NAME_CHARS || Reason("a full name is longer than 511 characters");
    }

    bool Namespace(const std::string& rest) {
        std::string domainWord, names;
        ContentPackTextSplit(rest, &domainWord, &names);
        std::u16string wideWord;
        uint32_t domain = 0;
        const Content::CTokenTable* domains = ContentPackTextDomains();
        if (!domains || domainWord.empty() || !ContentPackTextWiden(domainWord, &wideWord) ||
            !Content::ContentTokenParseEnum(*domains, wideWord.c_str(), &domain))
            return Reason("\"" + domainWord.substr(0, 32) +
                          "\" is no domain (System, Game, Common, Template, World, Continent, Region, Map, "
                          "Section)");
        // The first " under " splits the names, so a full name can hold spaces but not that word
        // between two spaces. The 7 below is the length of the separator.
        const size_t under = names.find(" under ");
        ContentPackTextNamespace node{{}, domain, -1};
        if (!Name(ContentPackTextTrim(names.substr(0, under)), &node.name))
            return false;
        if (under != std::string::npos) {
            std::u16string parent;
            if (!Name(ContentPackTextTrim(names.substr(under + 7)), &parent))
                return false;
            const auto found = m_byName.find(parent);
            if (found == m_byName.end())
                return Reason("the parent namespace is not declared above");
            node.parent = found->second;
        }
        // The index is the place the node gets from the push_back below. A repeated name fails
        // here before the list grows.
        if (!m_byName.emplace(node.name, int(m_namespaces.size())).second)
            return Reason("the namespace is declared twice");
        m_namespaces.push_back(node);
        return true;
    }

    bool Document(const std::string& rest) {
        std::u16string name;
        if (!Name(rest, &name))
            return false;
        const auto found = m_byName.find(name);
        if (found == m_byName.end())
            return Reason("the document's namespace is not declared above");
        ContentPackTextNamespace& node = m_namespaces[size_t(found->second)];
        if (node.hasDocument)
            return Reason("the namespace has a document already");
        node.hasDocument = true;
        // Points into m_namespaces. It stays valid because no namespace line is handled until
        // "end", so the vector cannot grow meanwhile.
        m_document = &node;
        m_documentLine = m_line;
        m_documentText.clear();
        return true;
    }

    bool DocumentLine(const std::string& raw) {
        // Blanks around "end" do not matter, so a document cannot hold a line with just that word.
        if (ContentPackTextTrim(raw) != "end") {
            m_documentText += raw + "\n";
            return true;
        }
        // A document that cannot be taken is named by its document line.
        const unsigned line = m_line;
        m_line = m_documentLine;
        if (!TakeDocument())
            return false;
        m_line = line;
        m_document = nullptr;
        return true;
    }

    bool TakeDocument() {
        const std::string text = ContentPackTextMarked(m_documentText);
        IXmlNode* root = XmlLoadMemory(uint32_t(text.size()), text.data());
        if (!root)
            return Reason("the document is no readable XML");
        // Without mangling the bytes are kept as written, apart from an added mark. With mangling
        // the document is written anew from the tree, so its layout may change.
        std::string document = text;
        if (m_source->namesMangled) {
            ContentPackTextMangleName(root);
            // Only the root's direct children are looked at; elements nested deeper keep their
            // names.
            for (unsigned i = 0; i < root->GetChildCount(); ++i) {
                IXmlNode* child = root->GetChild(i);
                if (ContentPackTextIsDefinition(child->GetName()))
                    ContentPackTextMangleName(child);
            }
            document = ContentPackTextWrite(root);
        }
        XmlFree(root);
        // Records follow the order of the document lines. A namespace without a document gets no
        // record and appears in the manifest only.
        m_source->namespaces.push_back({StoredName(m_document->name), m_document->domain, std::move(document)});
        return true;
    }

    bool File(const std::string& rest) {
        std::u16string reference;
        if (rest.empty() || !ContentPackTextWiden(rest, &reference))
            return Reason("a file reference is a text of whole UTF-8");
        m_source->fileRefs.push_back(reference);
        return true;
    }

    bool Map(const std::string& rest) {
        std::string idWord, typeWord;
        ContentPackTextSplit(rest, &idWord, &typeWord);
        uint32_t id = 0, type = 0;
        if (!ToolReadNumber(idWord, 0xFFFF, &id) || !ToolReadNumber(typeWord, 0xFF, &type))
            return Reason("a map line is \"map <map id 0..65535> <map type 0..255>\"");
        const bool twice = std::any_of(m_source->maps.begin(), m_source->maps.end(),
                                       [&](const auto& map) { return map.first == id; });
        if (twice)
            return Reason("map " + idWord + " is given twice");
        m_source->maps.emplace_back(uint16_t(id), uint8_t(type));
        return true;
    }

    // The manifest, and the checks that need the whole text.
    bool Finish() {
        if (m_document) {
            m_line = m_documentLine;
            return Reason("the document has no line \"end\"");
        }
        // Checked last because the key line may follow the options line. The size is compared
        // since the caller may have brought the key.
        if (m_source->enciphered && m_source->key.size() != CONTENT_PACK_TEXT_KEY_BYTES)
            return Reason("enciphered packs need a key line (or the tool's --key-file)");
        // Plain names are already distinct through m_byName, but two of them could share a token,
        // and their records could not be told apart.
        std::vector<std::u16string> stored;
        for (const ContentPackTextNamespace& node : m_namespaces)
            stored.push_back(StoredName(node.name));
        std::sort(stored.begin(), stored.end());
        if (std::adjacent_find(stored.begin(), stored.end()) != stored.end())
            return Reason("two namespaces have the same mangled name");
        m_source->manifest = Manifest();
        return true;
    }

    std::string Manifest() const {
        IXmlNode* root = XmlCreate();
        root->SetName(u"Manifest");
        // nodes[i] is the element of m_namespaces[i]. Parents come first in that list, so
        // nodes[parent] exists when a child asks for it.
        std::vector<IXmlNode*> nodes;
        for (const ContentPackTextNamespace& node : m_namespaces) {
            IXmlNode* parent = node.parent < 0 ? root : nodes[size_t(node.parent)];
            IXmlNode* element = parent->InsertChild(u"Namespace", UINT32_MAX);
            // A domain was read through the same table.
            const char16_t* domain = u"";
            ContentPackTextDomains()->FindString(int(node.domain), &domain);
            element->SetAttribute(u"Domain", u"%ls", domain);
            element->SetAttribute(u"Name", u"%ls", StoredName(node.name).c_str());
            nodes.push_back(element);
        }
        std::string text = ContentPackTextWrite(root);
        XmlFree(root);
        return text;
    }

    // The manifest, the records and the duplicate check all take names from here, which keeps them
    // in agreement.
    std::u16string StoredName(const std::u16string& name) const {
        return m_source->namesMangled ? ContentPackTextToken(name.c_str()) : name;
    }

    // Returns false so that a handler can end with "return Reason(...)" or "check || Reason(...)".
    bool Reason(const std::string& reason) {
        m_reason = reason;
        return false;
    }
    bool Fail(std::string* error) const {
        *error = "line " + std::to_string(m_line) + ": " + m_reason;
        return false;
    }

    ContentPackSource* m_source;
    unsigned m_line = 0;
    std::string m_reason;
    std::vector<ContentPackTextNamespace> m_namespaces;
    // Indices into m_namespaces, which stay right when the vector moves its elements.
    std::map<std::u16string, int> m_byName;
    ContentPackTextNamespace* m_document = nullptr;  // whose lines are being read
    unsigned m_documentLine = 0;
    std::string m_documentText;
};

}  // namespace

bool ContentPackTextKey(const std::string& text, std::vector<uint8_t>* key) {
    const std::string digits = ContentPackTextTrim(text);
    uint8_t bytes[CONTENT_PACK_TEXT_KEY_BYTES];
    const char* cursor = digits.c_str();
    // The length is tested first, then that the conversion used up every digit. *key is written
    // only after both, so a failure leaves it alone.
    if (digits.size() != 2 * CONTENT_PACK_TEXT_KEY_BYTES ||
        !StrHexToBytes(&cursor, CONTENT_PACK_TEXT_KEY_BYTES, bytes, nullptr) || *cursor)
        return false;
    key->assign(bytes, bytes + CONTENT_PACK_TEXT_KEY_BYTES);
    return true;
}

bool ContentPackTextRead(const std::string& text, ContentPackSource* source, std::string* error) {
    ContentPackSource read;
    // Only the key is carried over. On success everything else in *source is replaced, not added
    // to.
    read.key = source->key;
    CContentPackTextReader reader(&read);
    if (!reader.Read(text, error))
        return false;
    *source = std::move(read);
    return true;
}
