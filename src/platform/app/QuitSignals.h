#pragma once
// SIGINT and SIGTERM end the program in every state.
//
// While the game loop runs, the first signal asks the game to quit as a quit does: the
// loop notices it before its next frame, and the quit handlers save. Should the loop not
// get there within the grace time (a frame stuck in a read that blocks), the program
// ends then, without saving. Outside the loop (start-up, the notification listing, the
// last tidy-up) there is nothing to save and a signal ends the program at once; so does
// a second signal. Ending at once writes one line to stderr and leaves the signal's own
// exit status.
namespace engine::QuitSignals {

constexpr unsigned kGraceSeconds = 5;

// Catches SIGINT and SIGTERM for the rest of the process; first thing in main.
void Install(unsigned graceSeconds = kGraceSeconds);

// The game loop marks the span in which a signal quits the game instead of ending the
// program.
void SetLoopRunning(bool running);

// The number of the first signal once one has come, else 0.
int Received();

// "SIGINT", "SIGTERM", or "a signal".
const char* Name(int signal);

}  // namespace engine::QuitSignals
