#include "platform/app/QuitSignals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace engine::QuitSignals {
namespace {

// Everything the handlers touch: lock-free atomics and async-signal-safe calls only.
std::atomic<int> g_first{0};
std::atomic<bool> g_loopRunning{false};
std::atomic<unsigned> g_graceSeconds{kGraceSeconds};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<unsigned>::is_always_lock_free);

void WriteError(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  const ssize_t written = write(STDERR_FILENO, text, length);
  (void)written;
}

void Say(int signal, const char* what) {
  WriteError("dogjump: ");
  WriteError(Name(signal));
  WriteError(what);
}

// Ends the process by the signal itself, so that the parent sees what ended it.
[[noreturn]] void EndNow(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void OnQuitSignal(int signal) {
  int none = 0;
  if (!g_first.compare_exchange_strong(none, signal)) {
    Say(signal, " again: ending at once\n");
    EndNow(signal);
  }
  if (!g_loopRunning.load()) {
    Say(signal, " outside the game loop: ending at once\n");
    EndNow(signal);
  }
  // The loop quits before its next frame; a frame that never comes back is cut short.
  alarm(g_graceSeconds.load());
}

void OnGraceOver(int) {
  const int first = g_first.load();
  Say(first, ": the game did not quit in time: ending at once\n");
  EndNow(first != 0 ? first : SIGTERM);
}

void Catch(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // One handler at a time on a thread; calls it interrupts go on (a blocked read stays
  // blocked, nothing else sees EINTR), which is what the grace time is for.
  sigemptyset(&action.sa_mask);
  for (const int blocked : {SIGINT, SIGTERM, SIGALRM}) sigaddset(&action.sa_mask, blocked);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void Install(unsigned graceSeconds) {
  g_graceSeconds = graceSeconds > 0 ? graceSeconds : 1;
  Catch(SIGALRM, OnGraceOver);
  Catch(SIGINT, OnQuitSignal);
  Catch(SIGTERM, OnQuitSignal);
}

void SetLoopRunning(bool running) { g_loopRunning = running; }

int Received() { return g_first.load(); }

const char* Name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "a signal";
  }
}

}  // namespace engine::QuitSignals
