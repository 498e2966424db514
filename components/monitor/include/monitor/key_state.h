#pragma once

// The key state a key monitor hands to its observers.
using KeyState = int;

namespace key_state {

inline constexpr KeyState idle = 0;
// LinuxKeyMonitor: the key is down and not yet held past the long-press time. The other monitors: a short
// press was released, and the state stays visible for at least the short-hold time.
inline constexpr KeyState pressed = 1;
// Held longer than the long-press time.
inline constexpr KeyState long_press = 2;
// Held longer than the long-long-press time (not reported by LinuxKeyMonitor).
inline constexpr KeyState long_long_press = 3;

}  // namespace key_state
