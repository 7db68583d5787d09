#pragma once
// The world-map layout's checks at load.

namespace Content {

class CPool;

// Reports each map entry of the pool's map layouts whose continent
// rectangle holds a value below 0 (one error line per entry); the
// rectangle's accessor reads such a value as 0.
void ContentMapLayoutCheck(const CPool& pool);

}  // namespace Content
