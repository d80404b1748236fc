// The page's Beep: the display's bell. Qt GUI has no beep of its own, so the X
// server's bell is rung through the connection the xcb platform already holds.
#pragma once

namespace quom {

// Rings the display's bell; does nothing on a platform without one (offscreen).
void RingBell();

}  // namespace quom
