/*
 * Turns the answer ids of the player's biography into question and answer pairs of the content's
 * MadLib definition, and composes the biography's coded text from them. SetAnswers resolves the
 * ids and fills a list and a map by question name; the lookups and BuildBiographyText then read
 * those two. Setting and composing each fetch the definition anew through ChCliMadLibFindDef,
 * which gives null unless the content holds exactly one. The stored pointers refer to content
 * objects and are not owned, so the content must outlive the answers.
 */
#include "Game/Char/Cli/ChCliMadLibMgr.h"

#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"

namespace CharClient {

namespace {

constexpr uint32_t MAD_LIB_CONTENT_TYPE = 82;

// The answer of the id in the question, or null.
const Content::IMadLibAnswer* ChCliMadLibFindAnswer(const Content::IMadLibQuestion* question, uint32_t answerId) {
    for (uint32_t i = 0; i < question->GetAnswerCount(); ++i) {
        const Content::IMadLibAnswer* answer = question->GetAnswer(i);
        if (answer && static_cast<uint32_t>(answer->GetId()) == answerId)
            return answer;
    }
    return nullptr;
}

}  // namespace

const Content::IMadLibDef* ChCliMadLibFindDef() {
    const Content::CContext* content = CnContextGet();
    const bool single = content && content->GetCount(MAD_LIB_CONTENT_TYPE) == 1;
    ASSERTMSG(single, "ContentContext()->Count(Content::CONTENT_TYPE_MAD_LIB) == 1");
    if (!single)
        return nullptr;
    uint32_t cursor = 0;
    return static_cast<const Content::IMadLibDef*>(content->GetNext(MAD_LIB_CONTENT_TYPE, &cursor));
}

void CMadLibMgr::Clear() {
    m_answersByName.clear();
    m_answers.clear();
}

void CMadLibMgr::SetAnswers(const uint8_t* answerIds, uint32_t count) {
    // Clearing comes before the checks, so a missing definition or a null id array leaves no
    // answers rather than the former ones.
    Clear();
    const Content::IMadLibDef* madLib = ChCliMadLibFindDef();
    ASSERTMSG(madLib, "madLib");
    if (!madLib || !answerIds)
        return;
    for (uint32_t n = 0; n < count; ++n) {
        // The first question that has the id takes it and ends the search. With the ids 21, 200
        // and 11, of which 200 names no answer, two pairs are stored, in the order 21, 11.
        for (uint32_t q = 0; q < madLib->GetQuestionCount(); ++q) {
            const Content::IMadLibQuestion* question = madLib->GetQuestion(q);
            const Content::IMadLibAnswer* answer = question ? ChCliMadLibFindAnswer(question, answerIds[n]) : nullptr;
            if (!answer)
                continue;
            const char16_t* name = question->GetName().m_str;
            ASSERTMSG(name, "questionName");
            if (name) {
                m_answersByName[name] = answer;
                m_answers.emplace_back(question, answer);
            }
            break;
        }
    }
}

const Content::IMadLibAnswer* CMadLibMgr::GetAnswer(const Content::IMadLibQuestion* question) const {
    // Questions are matched by address, so the caller must pass the content's own question object,
    // not a copy.
    for (const auto& [asked, answer] : m_answers) {
        if (asked == question)
            return answer;
    }
    return nullptr;
}

const Content::IMadLibAnswer* CMadLibMgr::GetAnswerByName(const char16_t* questionLocalName) const {
    ASSERTMSG(questionLocalName, "questionLocalName");
    if (!questionLocalName)
        return nullptr;
    const auto found = m_answersByName.find(questionLocalName);
    return found == m_answersByName.end() ? nullptr : found->second;
}

const char16_t* CMadLibMgr::BuildBiographyText(uint32_t race, uint32_t profession) const {
    const Content::IMadLibDef* madLib = ChCliMadLibFindDef();
    ASSERTMSG(madLib, "madLib");
    if (!madLib)
        return nullptr;
    const char16_t* text = TextGetCoded(MAD_LIB_TEXT_START);
    // The walk follows the definition's questions, not the stored answers, so the order in which
    // the ids came does not change the text.
    for (uint32_t q = 0; q < madLib->GetQuestionCount(); ++q) {
        const Content::IMadLibQuestion* question = madLib->GetQuestion(q);
        if (!question || CharShowFlagsExcludes(question->GetFlags(), race, profession))
            continue;
        const Content::IMadLibAnswer* answer = GetAnswer(question);
        if (!answer)
            continue;
        text = TextConcat(text, answer->GetTextMadLib(), TEXT_PARAM_SEGMENT1, TextGetCoded(answer->GetTextAnswer()),
                          TEXT_PARAM_END);
        text = TextConcatId(text, MAD_LIB_TEXT_SEPARATOR);
    }
    return text;
}

}  // namespace CharClient
