// Dropping the player's input that arrived while a long handler held the window's thread.
#pragma once

namespace zorvant {

// Delivers every event that is waiting (repaints, window-system and timer events, queued calls)
// except mouse button presses, releases and double clicks and key presses and releases, which
// are dropped: the window took no input while the handler ran, so none of it is replayed.
void DiscardWaitingInput();

}  // namespace zorvant
