#pragma once
// Content items by the content type of their track group.

#include "Engine/Cinema/CinSceneFormat.h"

namespace Cinema {

class CContent;
class CSequence;

// A new content of the group's type; an unknown type asserts and gives null.
CContent* CinContentCreate(CSequence* sequence, const TrackGroupDataV33* group);

}  // namespace Cinema
