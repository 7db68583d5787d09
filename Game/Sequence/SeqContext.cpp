/*
 * Keeps the players in one array split by a count: the active ones in front, the others behind.
 * Starting and stopping move a player across that border by a swap, and Advance walks the front
 * part, where a player may stop itself through StopPlayer.
 */
#include "Game/Sequence/SeqContextInt.h"

#include "Core/Common/Assert.h"

namespace Sequence {

CContext::CContext() : m_players(MEM_ARENA_DEFAULT) {
    m_players.SetGrowSize(SEQ_GROWTH);
}

// The players still made by the context go with it.
CContext::~CContext() {
    for (unsigned index = 0; index < m_players.Count(); ++index)
        delete m_players[index];
    m_players.Free();
}

// Each active player is advanced once: walking down from the last, a
// player that stops itself swaps with one that has already had its turn.
void CContext::Advance(uint32_t ms) {
    for (unsigned index = m_activeCount; index-- > 0;) {
        // The count can shrink during the walk; a position at or past it is no longer active.
        if (index < m_activeCount)
            m_players[index]->Advance(ms);
    }
}

IPlayer* CContext::CreatePlayer() {
    CPlayer* player = new CPlayer(this);
    m_players.Add(player);
    return player;
}

void CContext::DestroyPlayer(IPlayer* player) {
    ASSERTMSG(player, "player");
    const unsigned index = Find(player);
    if (index == m_players.Count())
        return;
    CPlayer* owned = m_players[index];
    m_players.Delete(index);
    // The later players close up by one, so the border must follow: with [a b | c], destroying b
    // leaves [a | c].
    if (index < m_activeCount)
        --m_activeCount;
    delete owned;
}

void CContext::StartPlayer(IPlayer* player) {
    ASSERTMSG(player, "player");
    const unsigned index = Find(player);
    if (index == m_players.Count() || index < m_activeCount)
        return;
    std::swap(m_players[index], m_players[m_activeCount]);
    ++m_activeCount;
}

void CContext::StopPlayer(IPlayer* player) {
    ASSERTMSG(player, "player");
    const unsigned index = Find(player);
    // Find gives the array's count for a player it lacks, which is not below the active count, so
    // foreign and null players return here too.
    if (index >= m_activeCount)
        return;
    // Counting down first makes the count the position of the last active player.
    --m_activeCount;
    std::swap(m_players[index], m_players[m_activeCount]);
}

bool CContext::IsActive(const IPlayer* player) const {
    return player && Find(player) < m_activeCount;
}

unsigned CContext::Find(const IPlayer* player) const {
    unsigned index = 0;
    while (index < m_players.Count() && m_players[index] != player)
        ++index;
    return index;
}

}  // namespace Sequence

Sequence::IContext* SeqContextGet() {
    static Sequence::CContext s_context;
    return &s_context;
}
