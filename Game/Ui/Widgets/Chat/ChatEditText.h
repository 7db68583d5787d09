#pragma once
// The edit line's texts: the links shown as tokens in the message field
// (token character -> the link's chat code and its decoded link), the
// outgoing text with every token replaced by its bracketed code, and the
// small text rules. Client context thread only.

#include <cstdint>
#include <map>
#include <string>

class IDataLink;

namespace Ui::Chat {

// The private-use characters that the message field shows links as.
inline constexpr char16_t CHAT_TOKEN_FIRST = 0xE000;
inline constexpr char16_t CHAT_TOKEN_LAST = 0xF8FF;
inline constexpr bool ChatEditIsToken(char16_t c) {
    return c >= CHAT_TOKEN_FIRST && c <= CHAT_TOKEN_LAST;
}

// The links of the tokens in the field; each entry holds one reference of
// its link, released when the entry goes.
class CChatEditLinks {
public:
    CChatEditLinks() = default;
    CChatEditLinks(const CChatEditLinks&) = delete;
    CChatEditLinks& operator=(const CChatEditLinks&) = delete;
    ~CChatEditLinks() { Clear(); }

    // Takes the reference of link; replaces the token's entry.
    void Set(char16_t token, const std::u16string& code, IDataLink* link);
    void Remove(char16_t token);
    void Clear();
    bool Contains(char16_t token) const { return m_entries.count(token) != 0; }
    // The token's chat code; null for an unknown token.
    const std::u16string* Code(char16_t token) const;
    size_t Count() const { return m_entries.size(); }

private:
    struct Entry {
        std::u16string code;
        IDataLink* link;
    };
    std::map<char16_t, Entry> m_entries;
};

// The text with every token replaced by "[" + its code + "]"; a token
// without an entry asserts and is left out.
std::u16string ChatEditOutgoing(const std::u16string& text, const CChatEditLinks& links);
// A restored text: its tokens (their links are gone) as spaces.
std::u16string ChatEditWithoutTokens(const char16_t* text);
// Without leading and trailing spaces.
std::u16string ChatEditTrim(const std::u16string& text);
// The link code of an inserted text: without its brackets when it has them.
std::u16string ChatEditLinkCode(const char16_t* text);

}  // namespace Ui::Chat
