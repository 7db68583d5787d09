/*
 * Keeps the code and data link behind each token character and converts chat text around them. An
 * entry owns its link and gives it up through Remove, which Set and Clear also use.
 * ChatEditOutgoing restores the brackets that ChatEditLinkCode strips.
 */
#include "Game/Ui/Widgets/Chat/ChatEditText.h"

#include "Core/Common/Assert.h"
#include "Game/DataLink/DlApi.h"

namespace Ui::Chat {

void CChatEditLinks::Set(char16_t token, const std::u16string& code, IDataLink* link) {
    // Releases the link of an earlier entry before it is overwritten.
    Remove(token);
    m_entries[token] = {code, link};
}

void CChatEditLinks::Remove(char16_t token) {
    const auto found = m_entries.find(token);
    if (found == m_entries.end())
        return;
    if (found->second.link)
        found->second.link->Release();
    m_entries.erase(found);
}

void CChatEditLinks::Clear() {
    while (!m_entries.empty())
        Remove(m_entries.begin()->first);
}

const std::u16string* CChatEditLinks::Code(char16_t token) const {
    const auto found = m_entries.find(token);
    return found == m_entries.end() ? nullptr : &found->second.code;
}

std::u16string ChatEditOutgoing(const std::u16string& text, const CChatEditLinks& links) {
    std::u16string out;
    for (const char16_t c : text) {
        if (!ChatEditIsToken(c)) {
            out.push_back(c);
            continue;
        }
        const std::u16string* code = links.Code(c);
        ASSERTMSG(code, "m_data.Contains(ch)");
        // A token without a code adds nothing to the outgoing text.
        if (code)
            out += u"[" + *code + u"]";
    }
    return out;
}

std::u16string ChatEditWithoutTokens(const char16_t* text) {
    std::u16string out = text ? text : u"";
    for (char16_t& c : out) {
        if (ChatEditIsToken(c))
            c = u' ';
    }
    return out;
}

std::u16string ChatEditTrim(const std::u16string& text) {
    const size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos)
        return {};
    // Inner spaces stay: "  Bob " has first 2 and last 4, giving length 3.
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

std::u16string ChatEditLinkCode(const char16_t* text) {
    std::u16string code = text ? text : u"";
    // The length test comes first because front() and back() need a non-empty string.
    if (code.size() >= 2 && code.front() == u'[' && code.back() == u']')
        code = code.substr(1, code.size() - 2);
    return code;
}

}  // namespace Ui::Chat
