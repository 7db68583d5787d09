/*
 * Tries the sources of a name in turn and returns coded text from the first that has one, or a
 * lone terminator when none does.
 */
#include "Game/Ui/Widgets/Common/CharacterName.h"

#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"

namespace {

constexpr uint32_t CHARACTER_NAME_TEXT_LITERAL = 49787;  // tag 7: a literal
constexpr char16_t CHARACTER_NAME_NONE[] = {TERM_FINAL};

}  // namespace

const char16_t* UiCharacterCodedName(const CharClient::CCharacter& character) {
    if (!character.GetCodedName().empty())
        return character.GetCodedName().c_str();
    CharClient::CPlayer* player = character.GetPlayer();
    if (!player && CharClientContext())
        player = CharClientContext()->GetControlledPlayer();
    const char16_t* name = player ? player->GetName() : nullptr;
    // Null and empty names are treated alike, so the formatter gets at least one character.
    if (!name || !*name)
        return CHARACTER_NAME_NONE;
    return TextFormat(CHARACTER_NAME_TEXT_LITERAL, TEXT_PARAM_LITERAL1, name, TEXT_PARAM_END);
}
