#pragma once
// Events as game code asks about them: an event objective found by its
// composite name, and the composite names of events and quests taken apart.

#include "Core/Basics/StrPtr.h"
#include "Game/Content/ContentInterfaces.h"

#include <cstdint>

struct Guid;

namespace Content {
class CPool;
}

// The part of a composite name after its first `enclosing` colons: the
// record's own name ("Ns.Event:Objective" with 1 gives "Objective",
// "Ns.Quest:Goal:Step" with 2 gives "Step"); null when the name is null or
// has fewer colons.
CStrPtr ContentCompositeShortName(CStrPtr name, unsigned enclosing);

// The definition that holds the record a composite name stands for, and
// the record's GUID: the composite-name table of the common pool, then of
// the map pool (either may be null), gives the GUID, and the owner table of
// the same pool its definition. Null (and a zero GUID) when neither pool
// maps the name.
const Content::IContentDef* ContentCompositeOwner(const Content::CPool* common, const Content::CPool* map,
                                                  CStrPtr name, Guid* guid);

// Whether a record's GUID (null for none) is that GUID.
bool ContentGuidMatches(const Guid* guid, const Guid& other);

// The event objective of that composite name ("Ns.Event:Objective"), null
// when none is known.
const Content::IEventObjective* ContentEventObjectiveFind(const Content::CPool* common, const Content::CPool* map,
                                                          CStrPtr name);
