// The signals that end a program from outside (SIGTERM from a kill or a logout, SIGHUP
// from a closed terminal, SIGINT from Ctrl-C) end the player as closing its window
// does: its event loop returns, and main cleans up behind it.
#pragma once

namespace quom {

// From here on, each of those signals makes the application quit. A signal the player
// was started with ignored (nohup) stays ignored.
void QuitOnEndingSignals();

}  // namespace quom
