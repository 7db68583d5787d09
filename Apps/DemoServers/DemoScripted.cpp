/*
 * Builds the scripted player's answer: leading spaces are dropped, the first word is compared with
 * the greetings, and the listener's name goes into one of two sentences. The conversions size
 * their buffer for the worst case and then cut it to the length returned.
 */
#include "Apps/DemoServers/DemoScripted.h"

#include "Core/Basics/Str.h"

namespace {

bool DemoScriptedStartsWithWord(const std::u16string& line, const char16_t* word) {
    const size_t length = std::char_traits<char16_t>::length(word);
    if (line.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        // Only the line is lowered, and only A to Z, so word must be given in lower case.
        const char16_t unit = line[i] >= u'A' && line[i] <= u'Z' ? char16_t(line[i] + 32) : line[i];
        if (unit != word[i])
            return false;
    }
    // The end of the line counts as a space, so "hi" alone matches, as does "Hi!", while "high"
    // fails on its g.
    const char16_t next = line.size() > length ? line[length] : u' ';
    return !((next >= u'a' && next <= u'z') || (next >= u'A' && next <= u'Z'));
}

std::u16string DemoScriptedTrim(const std::u16string& text) {
    const size_t first = text.find_first_not_of(u' ');
    return first == std::u16string::npos ? std::u16string() : text.substr(first);
}

}  // namespace

std::string DemoScriptedUtf8(const std::u16string& text) {
    // One UTF-16 unit takes at most three UTF-8 bytes; a surrogate pair takes four for its two
    // units.
    std::string utf8(text.size() * 3 + 1, '\0');
    utf8.resize(StrUnicodeToUtf8(utf8.data(), text.c_str(), unsigned(utf8.size()), unsigned(text.size())));
    return utf8;
}

std::u16string DemoScriptedWide(const std::string& text) {
    std::u16string wide(text.size() + 1, u'\0');
    wide.resize(StrUtf8ToUnicode(wide.data(), text.c_str(), unsigned(wide.size()), unsigned(text.size())));
    return wide;
}

std::u16string DemoScriptedAnswer(const std::u16string& line, const std::u16string& listener) {
    const std::u16string said = DemoScriptedTrim(line);
    for (const char16_t* greeting : {u"hello", u"hi", u"hey"}) {
        if (DemoScriptedStartsWithWord(said, greeting))
            return u"Hello, " + listener + u"! Well met in the valley.";
    }
    return u"I hear you, " + listener + u".";
}

