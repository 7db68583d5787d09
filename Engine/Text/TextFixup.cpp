/*
 * Resolves the bracketed grammar tags of a text, such as articles, plural endings and Korean
 * particles, and removes escapes and segment marks. Run drives three passes over one span array:
 * Split cuts the source into tags, words and the rest, FindRows attaches a table row to each known
 * tag, and Produce writes the result. Most tags write nothing themselves; they are attributes that
 * other tags look for among the spans before or after them. The spans point into the source, which
 * must therefore stay unchanged until Run returns.
 */
#include "Engine/Text/TextFixup.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr unsigned FIXUP_SPAN_GROW = 16;
constexpr unsigned FIXUP_LOG_TAG_CHARS = 16;

// The values index TextFixupArticle::gender.
enum : unsigned { FIXUP_MASCULINE, FIXUP_FEMININE, FIXUP_NEUTER };

// An article's texts; a null plural gives nothing and drops the next space.
struct TextFixupArticle {
    uint32_t hash;
    // An indefinite article can turn into the definite one this way: FIXUP_HASH_UN becomes
    // FIXUP_HASH_LE.
    uint32_t properAs;  // the article used before a proper name, or 0
    bool elides;        // l' before a vowel
    const char16_t* plural;
    const char16_t* gender[3];  // FIXUP_MASCULINE..FIXUP_NEUTER
};

// GenderAfter answers neuter when it finds no gender tag, so the third French form is the open
// one, such as "un(e)", while the third German form is the real neuter.
constexpr TextFixupArticle s_textFixupArticles[] = {
    {FIXUP_HASH_UN, FIXUP_HASH_LE, false, u"des", {u"un", u"une", u"un(e)"}},
    {FIXUP_HASH_LE, 0, true, u"les", {u"le", u"la", u"le(la)"}},
    {FIXUP_HASH_DER, 0, false, u"die", {u"der", u"die", u"das"}},
    {FIXUP_HASH_DEN, 0, false, u"die", {u"den", u"die", u"das"}},
    {FIXUP_HASH_DEM, 0, false, u"den", {u"dem", u"der", u"dem"}},
    {FIXUP_HASH_DES, 0, false, u"der", {u"des", u"der", u"des"}},
    {FIXUP_HASH_EIN, FIXUP_HASH_DER, false, nullptr, {u"ein", u"eine", u"ein"}},
    {FIXUP_HASH_EINEN, FIXUP_HASH_DEN, false, nullptr, {u"einen", u"eine", u"ein"}},
    {FIXUP_HASH_EINEM, FIXUP_HASH_DEM, false, nullptr, {u"einem", u"einer", u"einem"}},
    {FIXUP_HASH_EINES, FIXUP_HASH_DES, false, nullptr, {u"eines", u"einer", u"eines"}},
};

// A Korean particle after a final consonant, after a vowel, and otherwise.
struct TextFixupParticle {
    uint32_t hash;
    // Indexed by the answer of TextFixupSyllable.
    const char16_t* form[3];
};

constexpr TextFixupParticle s_textFixupParticles[] = {
    {FIXUP_HASH_I_GA, {u"이", u"가", u"이(가)"}},
    {FIXUP_HASH_EUL_REUL, {u"을", u"를", u"을(를)"}},
    {FIXUP_HASH_EUN_NEUN, {u"은", u"는", u"은(는)"}},
    {FIXUP_HASH_GWA_WA, {u"과", u"와", u"과(와)"}},
    {FIXUP_HASH_EURO_RO, {u"으로", u"로", u"(으)로"}},
};

struct TextFixupSuffix {
    uint32_t hash;
    const char16_t* text;
};

constexpr TextFixupSuffix s_textFixupSuffixes[] = {
    {FIXUP_HASH_S, u"s"}, {FIXUP_HASH_X, u"x"},   {FIXUP_HASH_E, u"e"},
    {FIXUP_HASH_N, u"n"}, {FIXUP_HASH_EN, u"en"}, {FIXUP_HASH_ER, u"er"},
};

// The French plural of a word ending in "al" (cheval, chevaux).
constexpr const char16_t* FIXUP_AL_PLURAL = u"ux";

// Answers null for a hash the table does not hold; callers then write nothing for the tag.
template <class T, size_t N>
const T* TextFixupFind(const T (&table)[N], uint32_t hash) {
    for (const T& entry : table) {
        if (entry.hash == hash)
            return &entry;
    }
    return nullptr;
}

// Digits, Latin letters and every character from 192 on.
constexpr auto s_textFixupWordChars = [] {
    // Built at compile time. Entry 0 is false, which is what stops the word scans at the end of a
    // text.
    std::array<bool, 192> word{};
    for (unsigned ch = 0; ch < word.size(); ++ch)
        word[ch] = !(ch <= 47 || (ch >= 58 && ch <= 64) || (ch >= 91 && ch <= 96) || ch >= 123);
    return word;
}();

bool TextFixupIsWordChar(char16_t ch) {
    // The size test comes first and keeps the index inside the table.
    return ch >= s_textFixupWordChars.size() || s_textFixupWordChars[ch];
}

// Characters that leave the splitter's state as it is and join the open
// span: inside a tag all but its close, a new open, an escape and the
// segment marks; inside markup all but its close, a tag and an escape;
// elsewhere all but words, tags, markup and escapes. 0 never does.
bool TextFixupKeepsTag(char16_t ch) {
    // Segment marks must stop a tag run, because Split puts them in a span of another type. The
    // two tests below may run over them, as the span there has the same type either way.
    return ch && ch != TERM_INTERMEDIATE && ch != CONCAT_LITERAL && ch != u']' && ch != u'[' && ch != u'\\';
}
bool TextFixupKeepsMarkup(char16_t ch) {
    return ch && ch != u'>' && ch != u'[' && ch != u'\\';
}
bool TextFixupKeepsOther(char16_t ch) {
    return ch && ch != u'[' && ch != u'<' && ch != u'\\' && !TextFixupIsWordChar(ch);
}

// Whether ch, in lower case, is one of letters. Folding the accented
// capitals as well would change nothing: none of them folds into letters.
bool TextFixupBeginsWith(char16_t ch, const char16_t* letters) {
    if (ch >= u'A' && ch <= u'Z')
        ch = char16_t(ch + (u'a' - u'A'));
    // NextWord answers 0 when no word follows, and that begins with none of the letters.
    return ch && StrChr(letters, ch);
}

// 0 after a final consonant, 1 after a vowel, 2 otherwise.
unsigned TextFixupSyllable(char16_t ch) {
    // Hangul syllables are laid out in groups of 28 that differ in their final consonant, the
    // first of each group having none. U+AC00 gives 0, a vowel ending; U+AC01 gives 1, a final
    // consonant.
    if (ch >= 0xAC00 && ch <= 0xD7A3)
        return (ch - 0xAC00) % 28 ? 0 : 1;
    // Digits go by their Korean reading: 1 (il) ends in a consonant, 2 (i) in a vowel.
    if (ch >= u'0' && ch <= u'9')
        return StrChr(u"013678", ch) ? 0 : 1;
    return 2;
}

// Accepts the null row of a span that is not a known tag, so the searches can test each span
// without a check of their own.
bool TextFixupIsAttribute(const TextFixupRow* row, uint32_t hash) {
    return row && row->type == FIXUP_TYPE_ATTRIBUTE && row->hash == hash;
}

// Articles and breaks end the searches for a tag's noun.
bool TextFixupIsStop(const TextFixupRow* row) {
    return row && (row->type == FIXUP_TYPE_ARTICLE || row->type == FIXUP_TYPE_BREAK);
}

// PM, PF and PN are also read by GenderAfter, so one tag can give both number and gender.
bool TextFixupIsPluralMark(const TextFixupRow* row) {
    return TextFixupIsAttribute(row, FIXUP_HASH_P) || TextFixupIsAttribute(row, FIXUP_HASH_PM) ||
           TextFixupIsAttribute(row, FIXUP_HASH_PF) || TextFixupIsAttribute(row, FIXUP_HASH_PN);
}

// A tag's text is hashed up to its first quote when it ends with a quoted
// text; an empty text has hash 0.
uint32_t TextFixupTagHash(const char16_t* text, const char16_t* end) {
    // Tags that differ only in their quoted text thus share one hash, and one table row: x"abc" is
    // hashed as x". A single quote on its own is hashed whole.
    if (end - text >= 2 && end[-1] == u'"')
        end = StrChr(text, u'"', unsigned(end - text)) + 1;
    return end > text ? StrHashI(text, unsigned(end - text)) : 0;
}

}  // namespace

CTextFixup::CTextFixup() {
    m_spanArray.SetGrowSize(FIXUP_SPAN_GROW);
}

void CTextFixup::Run(TextBuffer* dest, const char16_t* source, unsigned language, bool female) {
    // The spans are a member reused from call to call, so Run must not be entered again on the
    // same object before it has returned.
    ASSERT(!m_spanArray.Count());
    m_spanArray.Trim(0);
    dest->Trim(0);
    m_dropped = 0;
    // Without a '[' no span is a tag: the text is one copy.
    const char16_t* end = source;
    while (*end && *end != u'[')
        ++end;
    if (*end) {
        Split(source);
        FindRows(source, language);
        Produce(dest, language, female);
    } else if (end != source) {
        Copy(dest, source, end - 1);
    }
    TextPush(dest, char16_t(TERM_FINAL));
    // Cleared so that no span outlives the source it points into, and so that the assertion above
    // holds on the next call.
    m_spanArray.Trim(0);
    if (m_dropped)
        LogMsg(LOG_SEVERITY_ERROR, u"%u characters below 10 dropped from text string \"%s\"",
               m_dropped, source);
}

// Extends the open span through last, or closes it and opens one of
// [first, last].
inline void CTextFixup::AddRun(Span* span, const char16_t* first, const char16_t* last, uint32_t type,
                               bool tagStart) {
    // A null first means that no span is open yet. Neighbouring runs of one type merge, except
    // that a tag start opens a span of its own, so two adjacent tags stay apart.
    if (span->first && !tagStart && span->type == type) {
        span->last = last;
        return;
    }
    if (span->first)
        TextPush(&m_spanArray, *span);
    *span = Span{type, first, last, nullptr};
}

// The order of the tests sets the precedence: segment marks, escapes, tags, markup, words, the
// rest. inTag and inMarkup survive an escape or a mark, so a tag cut by one goes on afterwards in
// a second span that does not begin with '['.
void CTextFixup::Split(const char16_t* source) {
    bool inTag = false;
    bool inMarkup = false;
    unsigned escape = 0;
    Span span{SPAN_TYPE_OTHER, nullptr, nullptr, nullptr};
    for (const char16_t* ch = source; *ch; ++ch) {
        // Tested before the escape counter moves, so a mark between a backslash and its character
        // does not use up the escape. Copy keeps to the same rule.
        if (*ch == TERM_INTERMEDIATE || *ch == CONCAT_LITERAL) {
            AddRun(&span, ch, ch, SPAN_TYPE_OTHER, false);
            continue;
        }
        if (escape)
            --escape;
        if (escape || *ch == u'\\') {
            // The backslash sets 2, the next character lowers it to 1 and still counts as escaped,
            // and the one after that reaches 0 and is read normally. A second backslash finds 1
            // and keeps it, so it is escaped and starts no new escape.
            escape = escape ? escape : 2;
            AddRun(&span, ch, ch, SPAN_TYPE_OTHER, false);
        } else if (inTag || *ch == u'[') {
            // After an interruption the tag can resume right at its ']', which then ends it at
            // once.
            inTag = *ch != u']';
            const char16_t* const first = ch;
            while (inTag && TextFixupKeepsTag(ch[1]))
                ++ch;
            // A close right after the run joins it and ends the tag.
            if (inTag && ch[1] == u']') {
                ++ch;
                inTag = false;
            }
            AddRun(&span, first, ch, SPAN_TYPE_FIXUP, *first == u'[');
        } else if (inMarkup || *ch == u'<') {
            // Letters inside markup become part of an OTHER span, so the searches for a
            // neighbouring word never take a markup name for one.
            inMarkup = *ch != u'>';
            const char16_t* const first = ch;
            while (inMarkup && TextFixupKeepsMarkup(ch[1]))
                ++ch;
            AddRun(&span, first, ch, SPAN_TYPE_OTHER, false);
        } else if (TextFixupIsWordChar(*ch)) {
            // The word characters after it meet the same state: one step
            // takes them all (the terminating 0 is no word character).
            const char16_t* const first = ch;
            while (TextFixupIsWordChar(ch[1]))
                ++ch;
            AddRun(&span, first, ch, SPAN_TYPE_WORD, false);
        } else {
            const char16_t* const first = ch;
            while (TextFixupKeepsOther(ch[1]))
                ++ch;
            AddRun(&span, first, ch, SPAN_TYPE_OTHER, false);
        }
    }
    // The last span is still open when the text ends, as AddRun stores a span only when the next
    // one begins.
    if (span.first)
        TextPush(&m_spanArray, span);
}

// Looks every closed tag up; a tag the table does not know stays as written.
void CTextFixup::FindRows(const char16_t* source, unsigned language) {
    // Tells the lookup whether the tag directly follows a word. Tags leave it unchanged, so all
    // tags in a row after one word are looked up as following it.
    unsigned position = TEXT_FIXUP_POSITION_APART;
    bool logged = false;
    for (Span& span : m_spanArray) {
        if (span.type != SPAN_TYPE_FIXUP) {
            position = span.type == SPAN_TYPE_WORD ? TEXT_FIXUP_POSITION_AFTER
                                                   : TEXT_FIXUP_POSITION_APART;
            continue;
        }
        // Fails for a tag that never ends and for both pieces of a tag cut by an escape or a
        // segment mark. Such spans get no row and are copied as text.
        const bool closed = *span.first == u'[' && span.last > span.first && *span.last == u']';
        const char16_t* const text = span.first + (*span.first == u'[');
        const char16_t* const textEnd = closed ? span.last : span.last + 1;
        const uint32_t hash = TagHash(text, textEnd);
        if (closed)
            span.fixupData = TextFixupLookup(hash, language, position);
        // Language 0 serves as the fallback for a tag that the text's own language does not have.
        if (closed && !span.fixupData && language)
            span.fixupData = TextFixupLookup(hash, 0, position);
        // Only the first unknown tag of a text is logged, but the lookups go on for the rest.
        if (span.fixupData || logged)
            continue;
        const unsigned chars = unsigned(textEnd - text);
        LogMsg(LOG_SEVERITY_ERROR, u"Invalid text fixup %.*s hash %u language %u position %u",
               int(chars < FIXUP_LOG_TAG_CHARS ? chars : FIXUP_LOG_TAG_CHARS), text, hash,
               language, position);
        LogMsg(LOG_SEVERITY_ERROR, u"in text string \"%s\"", source);
        logged = true;
    }
}

// Remembers recent hashes in a small table with one candidate slot per text, picked from its
// length and first character. Length and characters are both compared, so texts that share a slot
// only replace each other and never get a wrong hash. Empty and long texts bypass it.
uint32_t CTextFixup::TagHash(const char16_t* text, const char16_t* end) {
    const unsigned chars = unsigned(end - text);
    if (!chars || chars > TAG_MEMO_CHARS)
        return TextFixupTagHash(text, end);
    STagHash& memo = m_tagHashes[(chars + *text) % TAG_MEMO_SLOTS];
    if (memo.chars == chars && std::equal(text, end, memo.text))
        return memo.hash;
    memo.hash = TextFixupTagHash(text, end);
    memo.chars = chars;
    std::copy(text, end, memo.text);
    return memo.hash;
}

const TextFixupRow* CTextFixup::Row(unsigned index) const {
    return m_spanArray[index].fixupData;
}

// Spans without a known tag follow each other in the source: each run of
// them is copied in one step (an escape never ends a span).
void CTextFixup::Produce(TextBuffer* dest, unsigned language, bool female) {
    bool dropSpace = false;
    const Span* const spans = m_spanArray.Ptr();
    const unsigned count = m_spanArray.Count();
    for (unsigned index = 0; index < count; ++index) {
        const Span& span = spans[index];
        const char16_t* first = span.first;
        // Drops one space at most, and only in the span right after the tag. If the span was just
        // that space, first now lies beyond last and Copy appends nothing from it.
        if (dropSpace && span.type == SPAN_TYPE_OTHER && *first == u' ')
            ++first;
        if (span.fixupData) {
            dropSpace = Fixup(dest, index, language, female);
            continue;
        }
        // Extends the copy up to the next known tag. The skipped spans need no look of their own,
        // since dropSpace concerns only the first of them.
        while (index + 1 < count && !spans[index + 1].fixupData)
            ++index;
        Copy(dest, first, spans[index].last);
        dropSpace = false;
    }
}

// Writes a known tag's text; answers whether the space after it is dropped.
bool CTextFixup::Fixup(TextBuffer* dest, unsigned index, unsigned language, bool female) {
    if (m_spanArray[index].fixupData->language == TEXT_FIXUP_ANY_LANGUAGE) {
        Form(dest, index, language, female);
        return false;
    }
    return Grammar(dest, index);
}

// Escapes, separators and quoted forms, the same in every language.
void CTextFixup::Form(TextBuffer* dest, unsigned index, unsigned language, bool female) {
    switch (m_spanArray[index].fixupData->hash) {
        case FIXUP_HASH_LBRACKET: TextPush(dest, u'['); break;
        case FIXUP_HASH_RBRACKET: TextPush(dest, u']'); break;
        case FIXUP_HASH_SEP:
            if (!NoSeparator(index))
                TextPush(dest, language < 2 ? u',' : u'.');
            break;
        case FIXUP_HASH_FEMININE_QUOTED:
            if (Feminine(female))
                ReplaceWord(dest, index);
            break;
        case FIXUP_HASH_QUOTED:
        case FIXUP_HASH_PLURAL_QUOTED:
            if (PluralBefore(index))
                ReplaceWord(dest, index);
            break;
        default: break;
    }
}

bool CTextFixup::Grammar(TextBuffer* dest, unsigned index) {
    const TextFixupRow* const row = m_spanArray[index].fixupData;
    switch (row->type) {
        case FIXUP_TYPE_PLURAL: Suffix(dest, index); return false;
        case FIXUP_TYPE_PARTICLE: Particle(dest, index); return false;
        case FIXUP_TYPE_ARTICLE:
            // The language of the row counts, not that of the text: an article found through the
            // fallback to language 0 follows the English rules.
            return row->language == 0 ? EnglishArticle(dest, index) : Article(dest, index);
        // Attributes and breaks write nothing; they only steer the searches of other tags.
        default: return false;
    }
}

bool CTextFixup::EnglishArticle(TextBuffer* dest, unsigned index) {
    // No article is written here, and answering true drops the space that would have followed it.
    if (TagAfter(index, FIXUP_HASH_PROPER) || TagAfter(index, FIXUP_HASH_U))
        return true;
    if (m_spanArray[index].fixupData->hash == FIXUP_HASH_THE) {
        TextAppend(dest, u"the");
    } else {
        const char16_t next = NextWord(index);
        // Without a following word the choice stays open as "a(n)". The digit 8 counts as a vowel
        // because it is read "eight".
        TextAppend(dest, !next ? u"a(n)" : TextFixupBeginsWith(next, u"aeiou8") ? u"an" : u"a");
    }
    return false;
}

bool CTextFixup::Article(TextBuffer* dest, unsigned index) {
    const TextFixupArticle* article =
        TextFixupFind(s_textFixupArticles, m_spanArray[index].fixupData->hash);
    if (!article)
        return false;
    if (TagAfter(index, FIXUP_HASH_U))
        return true;
    // The replacement brings its own rules along: FIXUP_HASH_UN before a proper name acts as
    // FIXUP_HASH_LE and can then elide. The lookup succeeds because every properAs hash has a row
    // in the same table.
    if (article->properAs && TagAfter(index, FIXUP_HASH_PROPER))
        article = TextFixupFind(s_textFixupArticles, article->properAs);
    // Number is settled before elision, so a plural before a vowel gives "les" and not "l'".
    if (PluralAfter(index)) {
        if (!article->plural)
            return true;
        TextAppend(dest, article->plural);
        return false;
    }
    if (article->elides && TextFixupBeginsWith(NextWord(index), u"aeiouy")) {
        TextAppend(dest, u"l'");
        // The space is dropped so that the article touches its word, as in "l'arbre".
        return true;
    }
    TextAppend(dest, article->gender[GenderAfter(index)]);
    return false;
}

void CTextFixup::Suffix(TextBuffer* dest, unsigned index) {
    if (!PluralBefore(index))
        return;
    const uint32_t hash = m_spanArray[index].fixupData->hash;
    if (hash == FIXUP_HASH_AL) {
        // Looks at the text written so far, not at the source. "cheval" loses its l and gains
        // "ux", giving "chevaux"; a word with another ending stays unchanged.
        if (dest->Count() && dest->Ptr()[dest->Count() - 1] == u'l') {
            dest->Trim(dest->Count() - 1);
            TextAppend(dest, FIXUP_AL_PLURAL);
        }
    } else if (const TextFixupSuffix* suffix = TextFixupFind(s_textFixupSuffixes, hash)) {
        TextAppend(dest, suffix->text);
    }
}

void CTextFixup::Particle(TextBuffer* dest, unsigned index) {
    const TextFixupParticle* const particle =
        TextFixupFind(s_textFixupParticles, m_spanArray[index].fixupData->hash);
    if (particle)
        TextAppend(dest, particle->form[TextFixupSyllable(LastSyllable(index))]);
}

// Replaces the word before a quoted form with its quoted text.
void CTextFixup::ReplaceWord(TextBuffer* dest, unsigned index) {
    const Span& span = m_spanArray[index];
    // The word has already been written, so it is taken back off the end of dest. If dest does not
    // end in a word character, nothing is removed and the quoted text is simply added.
    unsigned count = dest->Count();
    while (count && TextFixupIsWordChar(dest->Ptr()[count - 1]))
        --count;
    dest->Trim(count);
    // A known tag ends with ']', so the closing quote is the character before it. The search for
    // the opening quote stops short of close, so a single quote is not taken for both. Empty
    // quotes make the range empty, and the word just disappears.
    const char16_t* const close = span.last - 1;
    const char16_t* const open = StrChr(span.first, u'"', unsigned(close - span.first));
    if (open && *close == u'"')
        Copy(dest, open + 1, close - 1);
}

// Copies characters without segment marks and unescaped backslashes, run
// by run.
void CTextFixup::Copy(TextBuffer* dest, const char16_t* first, const char16_t* last) {
    bool escaped = false;
    // Start of the kept characters not yet appended. For x\[y the backslash flushes "x" and moves
    // run to '[', and the final append adds "[y".
    const char16_t* run = first;
    for (const char16_t* ch = first; ch <= last; ++ch) {
        // Outside an escape the characters kept as they are go in one scan.
        while (!escaped && ch < last && *ch >= STRING_CHAR_FIRST && *ch != u'\\')
            ++ch;
        if (*ch >= STRING_CHAR_FIRST && (*ch != u'\\' || escaped)) {
            escaped = false;
            continue;
        }
        TextAppend(dest, run, unsigned(ch - run));
        run = ch + 1;
        // Leaves escaped as it is, so the escape still reaches the character after the mark.
        if (*ch == TERM_INTERMEDIATE || *ch == CONCAT_LITERAL)
            continue;
        if (*ch == u'\\') {
            escaped = true;
            continue;
        }
        escaped = false;
        // Counts the other low characters for the single log line that Run writes at the end.
        ++m_dropped;
    }
    TextAppend(dest, run, unsigned(last + 1 - run));
}

// The first marker tag of the text decides; without one the default does.
bool CTextFixup::Feminine(bool female) const {
    // Searches the whole text from its start, so a marker counts even when it stands after the tag
    // that asks.
    for (unsigned index = 0; index < m_spanArray.Count(); ++index) {
        const TextFixupRow* const row = Row(index);
        if (TextFixupIsAttribute(row, FIXUP_HASH_FEMININE_MARKER))
            return true;
        if (TextFixupIsAttribute(row, FIXUP_HASH_MASCULINE_MARKER))
            return false;
    }
    return female;
}

bool CTextFixup::NoSeparator(unsigned index) const {
    // Runs from the span before index down to 0. The backward searches below use the same form and
    // never look at the tag itself.
    while (index--) {
        const TextFixupRow* const row = Row(index);
        // Any OTHER span ends the search, so the marker must be joined to the separator by words
        // and tags alone, without a space between.
        if (m_spanArray[index].type == SPAN_TYPE_OTHER || (row && row->type == FIXUP_TYPE_BREAK))
            return false;
        if (TextFixupIsAttribute(row, FIXUP_HASH_NOSEP))
            return true;
    }
    return false;
}

bool CTextFixup::PluralBefore(unsigned index) const {
    while (index--) {
        const TextFixupRow* const row = Row(index);
        // The nearest deciding tag wins, and an article or break shuts off whatever lies before
        // it.
        if (TextFixupIsStop(row) || TextFixupIsAttribute(row, FIXUP_HASH_SING))
            return false;
        if (TextFixupIsPluralMark(row) || TextFixupIsAttribute(row, FIXUP_HASH_PLUR))
            return true;
    }
    return false;
}

bool CTextFixup::PluralAfter(unsigned index) const {
    bool word = false;
    for (++index; index < m_spanArray.Count(); ++index) {
        const Span& span = m_spanArray[index];
        const TextFixupRow* const row = Row(index);
        if (TextFixupIsStop(row) || TextFixupIsAttribute(row, FIXUP_HASH_SING))
            return false;
        if (TextFixupIsPluralMark(row))
            return true;
        // This tag counts only ahead of the noun. After "5" it makes the article plural, as a word
        // starting with a digit is not taken for the noun; once another word has passed, it
        // answers false. The plural marks above count on either side.
        if (TextFixupIsAttribute(row, FIXUP_HASH_PLUR))
            return !word;
        word = word || (span.type == SPAN_TYPE_WORD && !(*span.first >= u'0' && *span.first <= u'9'));
    }
    return false;
}

unsigned CTextFixup::GenderAfter(unsigned index) const {
    for (++index; index < m_spanArray.Count(); ++index) {
        const TextFixupRow* const row = Row(index);
        if (TextFixupIsStop(row))
            break;
        if (TextFixupIsAttribute(row, FIXUP_HASH_M) || TextFixupIsAttribute(row, FIXUP_HASH_PM))
            return FIXUP_MASCULINE;
        if (TextFixupIsAttribute(row, FIXUP_HASH_F) || TextFixupIsAttribute(row, FIXUP_HASH_PF))
            return FIXUP_FEMININE;
        if (TextFixupIsAttribute(row, FIXUP_HASH_N) || TextFixupIsAttribute(row, FIXUP_HASH_PN))
            return FIXUP_NEUTER;
    }
    // Also the answer when a stop or the end of the text comes before any gender tag.
    return FIXUP_NEUTER;
}

bool CTextFixup::TagAfter(unsigned index, uint32_t hash) const {
    for (++index; index < m_spanArray.Count(); ++index) {
        const TextFixupRow* const row = Row(index);
        // The search ends at the next article or break, so an attribute of a later noun does not
        // affect this tag.
        if (TextFixupIsStop(row))
            return false;
        if (TextFixupIsAttribute(row, hash))
            return true;
    }
    return false;
}

// Unlike the tag searches, this one does not stop at articles or breaks; it passes over everything
// but words.
char16_t CTextFixup::NextWord(unsigned index) const {
    for (++index; index < m_spanArray.Count(); ++index) {
        if (m_spanArray[index].type == SPAN_TYPE_WORD)
            return *m_spanArray[index].first;
    }
    return 0;
}

char16_t CTextFixup::LastSyllable(unsigned index) const {
    while (index--) {
        // A word span ends with its last character, which for Korean is a whole syllable and is
        // what TextFixupSyllable needs.
        if (m_spanArray[index].type == SPAN_TYPE_WORD)
            return *m_spanArray[index].last;
    }
    return 0;
}
