// 100,000 coded strings decoded with a warm string cache (`TextDecodeAsync`
// through substitution and the English fix-up pass, every string held, so
// each decode completes inside the call) against ICU's `MessageFormat`
// building the same texts from patterns parsed once. Three shapes in turn:
// two numbers ("3 of 1,000"), a literal and a nested string ("<Hi|Ann>"),
// and a number with a literal ("Level 12 north"). The characters written
// by each side are reported beside the ratio.

#include "Apps/TextPack/TextPack.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextContext.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextTestUtil.h"

#include "Core/Common/Prop.h"

#include <unicode/msgfmt.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Ids start at 1, and DECODE_BENCH_IDS stays one past the last of them: it bounds the warm-up loop
// and sizes the string file. A new string needs its id below it, and an entry in the table.
enum : uint32_t {
    DECODE_BENCH_STRINGS = 100000,
    DECODE_BENCH_HI = 1,
    DECODE_BENCH_OF = 2,
    DECODE_BENCH_ANGLE = 3,
    DECODE_BENCH_LEVEL = 4,
    DECODE_BENCH_IDS = 5,
};

// Shared by the warm-up and the timed loop. It is a character total and also a completion signal:
// a change across a call shows that the callback ran inside that call.
uint64_t s_decodeBenchChars = 0;

void DecodeBenchResult(uint32_t, const char16_t* text) {
    // The length leaves out the terminator and counts UTF-16 units, as ICU's length() does, so the
    // two sides' totals can be compared.
    s_decodeBenchChars += std::char_traits<char16_t>::length(text);
}

// The strings' table, in English.
STextPackTable DecodeBenchTable() {
    STextPackTable table;
    table.stringsPerFile = DECODE_BENCH_IDS;
    table.strings = {{DECODE_BENCH_HI, 0, TEXTPACK_PLAIN, 0, u"Hi"},
                     {DECODE_BENCH_OF, 0, TEXTPACK_PACKED, 0, u"%num1% of %num2%"},
                     {DECODE_BENCH_ANGLE, 0, TEXTPACK_PLAIN, 0, u"<%str1%|%str2%>"},
                     {DECODE_BENCH_LEVEL, 0, TEXTPACK_PLAIN, 0, u"Level %num1% %str1%"}};
    return table;
}

// The thread's cache over the table's string file in a folder of its own,
// every string held; the manifest, which the cache names files of, is kept.
class CDecodeBenchStrings {
public:
    CDecodeBenchStrings() {
        // mkdtemp writes the name it chose over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/TextDecodeBench.XXXXXX";
        if (!mkdtemp(folder))
            return;
        // Set before the later steps that can fail. Their early returns still leave a constructed
        // object, so the destructor removes the folder; an empty name means there is none to
        // remove.
        m_folder = folder;
        std::vector<uint8_t> file;
        std::string error;
        if (!TextPackWriteStringFile(DecodeBenchTable(), 0, 0, true, &file, &error))
            return;
        m_manifest = TextTestSetupStrings(m_folder + "/en0", file, DECODE_BENCH_IDS);
        m_ready = m_manifest && Warm();
    }
    ~CDecodeBenchStrings() {
        if (m_manifest)
            m_manifest->Release();
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }
    CDecodeBenchStrings(const CDecodeBenchStrings&) = delete;
    CDecodeBenchStrings& operator=(const CDecodeBenchStrings&) = delete;

    bool Ready() const { return m_ready; }

private:
    // Asks for each id once, then probes until a decode completes inside its call. False means the
    // strings never got that far.
    static bool Warm() {
        s_decodeBenchChars = 0;
        for (char16_t id = 1; id < DECODE_BENCH_IDS; ++id) {
            const char16_t coded[] = {char16_t(WORD_VALUE_BASE + id), 0};
            TextDecodeAsync(coded, DecodeBenchResult, 0);
        }
        // A thousand tries with 10 ms between them: about ten seconds before giving up.
        for (unsigned wait = 0; wait < 1000; ++wait) {
            TextAdvance(0);
            const char16_t probe[] = {char16_t(WORD_VALUE_BASE + DECODE_BENCH_HI), 0};
            // Read after TextAdvance, so results delivered there are not taken for the probe's. A
            // completed probe adds the two characters of "Hi".
            const uint64_t before = s_decodeBenchChars;
            TextDecodeAsync(probe, DecodeBenchResult, 0);
            if (s_decodeBenchChars != before)
                return true;  // held: it completed inside the call
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::string m_folder;
    IPackFile* m_manifest = nullptr;
    bool m_ready = false;
};

// One string of each shape: its coded words and ICU's arguments.
struct SDecodeBenchString {
    // The coded words carry the literal with a closing 1; the literal field below keeps the bare
    // text for ICU.
    std::u16string coded;
    unsigned shape;
    int32_t first;
    int32_t second;
    std::u16string literal;
};

// The fixed seed gives the same strings on every run. Shapes go by i % 3 and names by i % 5: i = 1
// is "<Hi|north>", i = 5 is "Level", a number and "Ann". Of 100,000 strings, shape 0 gets 33,334
// and the other two 33,333 each.
std::vector<SDecodeBenchString> DecodeBenchStrings() {
    static const char16_t* const s_names[] = {u"Ann", u"north", u"Bo", u"the gate", u"Kai"};
    std::mt19937 random(141);
    std::vector<SDecodeBenchString> strings;
    for (uint32_t i = 0; i < DECODE_BENCH_STRINGS; ++i) {
        // Braces evaluate left to right, so first (0 to 99,999) is drawn before second (0 to 99).
        // Both are drawn for every shape, used or not.
        SDecodeBenchString string{{}, i % 3, int32_t(random() % 100000), int32_t(random() % 100), s_names[i % 5]};
        const std::u16string literal = string.literal + u'\x0001';
        if (string.shape == 0) {
            // The second number is written first: with first = 1000 and second = 3 the text is "3
            // of 1,000". ICU's argument list keeps the same order.
            string.coded = {char16_t(WORD_VALUE_BASE + DECODE_BENCH_OF), 0x0101};
            TextBuffer words;
            TextWriteNumber(&words, uint32_t(string.second));
            string.coded.append(words.begin(), words.end());
            string.coded += 0x0102;
            // Empties the buffer, so that the next append carries the words of the other number
            // alone.
            words.Trim(0);
            TextWriteNumber(&words, uint32_t(string.first));
            string.coded.append(words.begin(), words.end());
        } else if (string.shape == 1) {
            string.coded = {char16_t(WORD_VALUE_BASE + DECODE_BENCH_ANGLE), 0x010D,
                            char16_t(WORD_VALUE_BASE + DECODE_BENCH_HI), 1, 0x0108};
            string.coded += literal;
        } else {
            string.coded = {char16_t(WORD_VALUE_BASE + DECODE_BENCH_LEVEL), 0x0101};
            TextBuffer words;
            TextWriteNumber(&words, uint32_t(string.second));
            string.coded.append(words.begin(), words.end());
            string.coded += 0x0107;
            string.coded += literal;
        }
        string.coded += u'\0';
        strings.push_back(string);
    }
    return strings;
}

// ICU's side: the same texts as message patterns, the nested string
// formatted first as the decoder substitutes it first.
class CDecodeBenchPeer {
public:
    CDecodeBenchPeer() {
        // One status runs through all four constructors. ICU calls do nothing once it holds a
        // failure, so the single check at the end covers every pattern.
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale english("en_US");
        m_hi = std::make_unique<icu::MessageFormat>(u"Hi", english, status);
        m_of = std::make_unique<icu::MessageFormat>(u"{0,number,integer} of {1,number,integer}", english, status);
        m_angle = std::make_unique<icu::MessageFormat>(u"<{0}|{1}>", english, status);
        m_level = std::make_unique<icu::MessageFormat>(u"Level {0,number,integer} {1}", english, status);
        m_ready = U_SUCCESS(status);
    }

    bool Ready() const { return m_ready; }

    size_t Build(const SDecodeBenchString& string) {
        UErrorCode status = U_ZERO_ERROR;
        // format() appends to its output; without this each length would include all the texts
        // before it.
        m_text.remove();
        const icu::UnicodeString literal(string.literal.data(), int32_t(string.literal.size()));
        if (string.shape == 0) {
            const icu::Formattable args[] = {string.second, string.first};
            m_of->format(args, 2, m_text, m_position, status);
        } else if (string.shape == 1) {
            icu::UnicodeString hi;
            m_hi->format(nullptr, 0, hi, m_position, status);
            const icu::Formattable args[] = {hi, literal};
            m_angle->format(args, 2, m_text, m_position, status);
        } else {
            const icu::Formattable args[] = {string.second, literal};
            m_level->format(args, 2, m_text, m_position, status);
        }
        return size_t(m_text.length());
    }

private:
    std::unique_ptr<icu::MessageFormat> m_hi, m_of, m_angle, m_level;
    icu::UnicodeString m_text;
    icu::FieldPosition m_position;
    bool m_ready = false;
};

void BM_TextDecodeRatio(benchmark::State& state) {
    // The context is set before the cache is built, and the inner block ends the cache before the
    // context is cleared and destroyed.
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(context);
    {
        CDecodeBenchStrings cache;
        CDecodeBenchPeer peer;
        if (!cache.Ready() || !peer.Ready()) {
            // When both sides failed, the strings' message is the one shown.
            state.SkipWithError(cache.Ready() ? "ICU's message patterns did not parse" : "the strings did not load");
        } else {
            // Built ahead of the loop, so that coding the strings is not timed.
            const std::vector<SDecodeBenchString> strings = DecodeBenchStrings();
            uint64_t peerChars = 0;
            auto ours = [&] {
                // Each pass starts from zero, so the reported count is one pass's total however
                // many passes run. It is complete when the loop ends only because held strings
                // decode inside the call.
                s_decodeBenchChars = 0;
                for (const SDecodeBenchString& string : strings)
                    TextDecodeAsync(string.coded.c_str(), DecodeBenchResult, 1);
            };
            auto icu = [&] {
                peerChars = 0;
                for (const SDecodeBenchString& string : strings)
                    peerChars += peer.Build(string);
            };
            BenchRatioLoop(state, ours, icu);
            state.counters["ours_chars"] = double(s_decodeBenchChars);
            state.counters["peer_chars"] = double(peerChars);
        }
    }
    PropContextSet(nullptr);
    PropContextDestroy(context);
}
// No iteration count is fixed, so the library may call the function several times while choosing
// one; each call sets up its own context, folder and cache.
BENCHMARK(BM_TextDecodeRatio)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Decoding coded strings against ICU's MessageFormat (ratio above 1: faster)");
}
