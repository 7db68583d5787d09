#pragma once
// What the skill bar's widgets share: moving a listener from the manager it
// listens to to the one it wants (either may be null). Client context
// thread only.

// The held manager becomes the wanted one; nothing when they are the same.
template <class M, class N>
void SkillbarFollowManager(M** held, M* wanted, N* listener) {
    if (*held == wanted)
        return;
    if (*held)
        (*held)->RemoveNotify(listener);
    *held = wanted;
    if (wanted)
        wanted->AddNotify(listener);
}
