// The ways a program ends other than by its own choice, and what the player does then.
//
// The signals that end a program from outside (SIGTERM from a kill or a logout, SIGHUP
// from a closed terminal, SIGINT from Ctrl-C) end the player as closing its window
// does: its event loop returns, and main cleans up behind it.
#pragma once

namespace quom {

// From here on, each of those signals makes the application quit. A signal the player
// was started with ignored (nohup) stays ignored.
void QuitOnEndingSignals();

// From here on, a fatal message of Qt, after which Qt ends the program at once (as it
// does when no display can be opened, before main goes on), is passed on as before and
// then last_words runs. May be called before the application exists.
void OnFatalMessage(void (*last_words)());

}  // namespace quom
