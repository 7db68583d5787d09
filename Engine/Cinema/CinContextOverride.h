#pragma once
// The cinema context as the client's callers reach it: the cinema's own
// (CinemaContextGet) unless a test put a context of its own in its place.
// Client context thread only.

namespace Cinema {
class IContext;
}

// The context in use (never null).
Cinema::IContext* CinemaContextInUse();
// Tests: puts the context in place of the cinema's own (null: the own one
// again); answers the previous one (null for the own one).
Cinema::IContext* CinemaContextOverride(Cinema::IContext* context);
