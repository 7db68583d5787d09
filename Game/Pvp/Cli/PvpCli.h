#pragma once
// The competitive-play client as far as the interface asks it: the client
// comes with its issue; until then the player is never in competitive play
// unless a test says so. Client context thread only.

// Whether the player is in competitive play.
bool PvpCliIsInPvp();
void PvpCliSetInPvp(bool inPvp);
// Whether the competitive match holds its players' builds (the state
// lock); false until the competitive client sets it.
bool PvpCliIsStateLocked();
void PvpCliSetStateLocked(bool locked);
