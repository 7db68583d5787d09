// Line by line over the text copy: every name and value is cut out in place
// by writing a terminator behind it. Carriage returns become terminators and
// tabs spaces before a line is read.
#include "Services/Config/ConfigInt.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"

namespace {

bool ConfigIsTrimmed(char16_t ch) {
    return ch == u' ' || (ch >= 0x09 && ch <= 0x0D);
}

// The terminated text without leading and trailing blanks; the end is cut
// in place.
char16_t* ConfigTrim(char16_t* text) {
    while (ConfigIsTrimmed(*text))
        ++text;
    unsigned length = StrLen(text);
    while (length && ConfigIsTrimmed(text[length - 1]))
        --length;
    text[length] = 0;
    return text;
}

// Where the quote opened at text[0] closes (a doubled quote stands for one),
// or null.
const char16_t* ConfigClosingQuote(const char16_t* text) {
    for (const char16_t* ch = text + 1; *ch; ++ch) {
        if (*ch != u'"')
            continue;
        if (ch[1] != u'"')
            return ch;
        ++ch;
    }
    return nullptr;
}

// A value in closed quotes becomes their content with doubled quotes made
// single; what follows the closing quote is dropped. Any other value stays.
char16_t* ConfigUnquote(char16_t* text) {
    if (text[0] != u'"')
        return text;
    const char16_t* close = ConfigClosingQuote(text);
    if (!close)
        return text;
    char16_t* out = text + 1;
    for (const char16_t* ch = text + 1; ch < close; ++ch) {
        *out++ = *ch;
        if (*ch == u'"')
            ++ch;
    }
    *out = 0;
    return text + 1;
}

class CConfigParser {
public:
    explicit CConfigParser(CConfig& config)
        : m_config(config), m_text(config.m_text.Ptr()), m_end(config.m_text.Count() - 1) {}

    void Run() {
        for (unsigned pos = 1; pos < m_end; ++m_lineNumber) {
            const unsigned lineEnd = PrepareLine(pos);
            m_lastLine = lineEnd == m_end;
            ParseLine(pos, lineEnd);
            pos = lineEnd + 1;
        }
    }

private:
    // The end of the line at pos (its line feed or the end of the text),
    // with its carriage returns and tabs replaced.
    unsigned PrepareLine(unsigned pos) {
        for (; pos < m_end && m_text[pos] != u'\n'; ++pos) {
            if (m_text[pos] == u'\r')
                m_text[pos] = 0;
            else if (m_text[pos] == u'\t')
                m_text[pos] = u' ';
        }
        return pos;
    }

    // Where ch first stands in [pos, end), or end.
    unsigned Find(unsigned pos, unsigned end, char16_t ch) const {
        while (pos < end && m_text[pos] != ch)
            ++pos;
        return pos;
    }

    void ParseLine(unsigned pos, unsigned end) {
        while (pos < end && (m_text[pos] == u' ' || !m_text[pos]))
            ++pos;
        if (pos == end || m_text[pos] == u';')
            return;
        if (m_text[pos] == u'[')
            ParseSection(pos + 1, end);
        else
            ParseKey(pos, end);
    }

    void ParseSection(unsigned pos, unsigned end) {
        const unsigned close = Find(pos, end, u']');
        if (close == end) {
            FaultUnlessCut(u"Config: bad section at %s:%u");
            return;
        }
        m_text[close] = 0;
        m_section = m_config.FindOrAddSection(m_text + pos);
    }

    void ParseKey(unsigned pos, unsigned end) {
        const unsigned equals = Find(pos, end, u'=');
        if (equals == end) {
            FaultUnlessCut(u"Config: bad key at %s:%u");
            return;
        }
        if (!m_section) {
            Fault(u"Config: no section for key at %s:%u");
            return;
        }
        m_text[equals] = 0;
        CConfigKey* key = m_section->FindOrAddKey(ConfigTrim(m_text + pos));
        ParseValues(key->AddLine(m_lineNumber), equals + 1, end);
    }

    // Comma-separated values up to a semicolon outside quotes or the line's
    // end; a line that ends inside quotes loses its last value.
    void ParseValues(CConfigLine* line, unsigned pos, unsigned end) {
        unsigned start = pos;
        bool quoted = false;
        for (; pos < end; ++pos) {
            const char16_t ch = m_text[pos];
            if (ch == u'"') {
                quoted = !quoted;
            } else if (!quoted && (ch == u',' || ch == u';')) {
                AddValue(line, start, pos);
                if (ch == u';')
                    return;
                start = pos + 1;
            }
        }
        if (quoted && !m_lastLine)
            Fault(u"Config: unterminated quote at %s:%u");
        else
            AddValue(line, start, end);
    }

    void AddValue(CConfigLine* line, unsigned start, unsigned end) {
        m_text[end] = 0;
        line->m_values.Add(ConfigUnquote(ConfigTrim(m_text + start)));
    }

    void Fault(const char16_t* format) const {
        LogMsg(LOG_SEVERITY_ERROR, format, m_config.m_fileName, m_lineNumber);
    }
    // An unfinished last line is dropped quietly.
    void FaultUnlessCut(const char16_t* format) const {
        if (!m_lastLine)
            Fault(format);
    }

    CConfig& m_config;
    char16_t* m_text;
    unsigned m_end;  // the terminator's index
    unsigned m_lineNumber = 1;
    bool m_lastLine = false;  // the line ends with the text, not a line feed
    CConfigSection* m_section = nullptr;
};

}  // namespace

void ConfigParse(CConfig& config) {
    CConfigParser(config).Run();
}
