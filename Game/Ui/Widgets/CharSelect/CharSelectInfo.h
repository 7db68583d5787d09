#pragma once
// The info panel of the character-select screen: the selected character's
// name, its level, race and profession, its progress, its guild (while the
// guild client knows it, following the guild's changes) and its location.
// The scene creates it with child code CHAR_SELECT_INFO_CHILD_CODE and calls
// SetCharacter at every new selection of the list. Client context thread
// only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectText.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Net/GcTrans.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectSummaryWrite.h"

#include <cstdint>

namespace Ui {

enum : uint32_t {
    CHAR_SELECT_INFO_CHILD_CODE = 7,
    CHAR_SELECT_INFO_CHILD_GUILD = 0,
    CHAR_SELECT_INFO_CHILD_NAME = 1,
    CHAR_SELECT_INFO_CHILD_LOCATION = 2,
    CHAR_SELECT_INFO_CHILD_PROGRESS = 3,
    CHAR_SELECT_INFO_CHILD_LEVEL = 4,
    CHAR_SELECT_INFO_CHILDREN = 5,
};

// The race before any character was shown.
inline constexpr uint32_t CHAR_SELECT_INFO_NO_RACE = 5;

// The texts of the lines (tags: level n1, race l1, profession l2; progress
// n1; guild name s1, bracketed tag s2; map name s1).
enum : uint32_t {
    CHAR_SELECT_TEXT_LEVEL_LINE = 52610,
    CHAR_SELECT_TEXT_PROGRESS_LINE = 52611,
    CHAR_SELECT_TEXT_GUILD_LINE = 52612,
    CHAR_SELECT_TEXT_LOCATION_LINE = 52613,
};

// The race word of race 0..4 and the profession word of profession 1..8;
// empty for any other.
const char16_t* CharSelectRaceWord(uint32_t race);
const char16_t* CharSelectProfessionWord(uint32_t profession);

class ICharSelectInfo {
public:
    // The guild id it shows, all zero for none.
    virtual const uint8_t* GetGuildId() = 0;
    virtual uint32_t GetRace() = 0;
    // Null hides every line.
    virtual void SetCharacter(const GcCharacter* record) = 0;

protected:
    ~ICharSelectInfo() = default;
};

class CCharSelectInfo final : public TFrame<CCharSelectInfo, ICharSelectInfo>,
                              public CCharSelectTextListener,
                              public GuildClient::IGuildNotify {
public:
    ~CCharSelectInfo();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    const uint8_t* GetGuildId() override { return m_guildId; }
    uint32_t GetRace() override { return m_race; }
    void SetCharacter(const GcCharacter* record) override;

    // GuildClient::IGuildNotify
    void OnTagChanged(GuildClient::IGuild* guild) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

private:
    bool HasGuildId() const;
    void StopListening();
    void SetGuildLine();
    void Restack();
    // The children in stacking order; the guild line only with a guild id.
    uint32_t StackedChildren(uint32_t children[CHAR_SELECT_INFO_CHILDREN]) const;

    uint8_t m_guildId[CHAR_SELECT_GUILD_ID_BYTES] = {};
    uint32_t m_race = CHAR_SELECT_INFO_NO_RACE;
};

}  // namespace Ui

void CharSelectInfoProc(const FrameMsgHdr* hdr, void* param, void* out);
// The panel as child CHAR_SELECT_INFO_CHILD_CODE of parent.
uint32_t CharSelectInfoCreate(uint32_t parent);
