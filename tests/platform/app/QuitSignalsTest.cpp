// SIGINT and SIGTERM sent to a real child process: in each state the child is in, the
// signal ends it the way the game needs (at once, or through the game loop's quit).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/QuitSignals.h"

namespace engine {
namespace {

enum class ChildDoes {
  BlockInRead,  // a read that never returns, as on a pipe no one writes to
  PollTheFlag,  // a game loop: ends itself, with the signal's number, once it sees one
};

struct Ending {
  bool Signalled = false;  // killed by a signal, or exited with a code
  int Number = 0;          // the signal, or the exit code
  std::string Stderr;
};

// Runs the child, sends it the signals once it is ready, and waits (a minute at most)
// for it to end.
Ending RunChild(bool loopRunning, ChildDoes does, unsigned graceSeconds, const std::vector<int>& signals) {
  int ready[2], stuck[2], err[2];
  if (pipe(ready) != 0 || pipe(stuck) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], STDERR_FILENO);
    QuitSignals::Install(graceSeconds);
    QuitSignals::SetLoopRunning(loopRunning);
    if (write(ready[1], "r", 1) != 1) _exit(100);
    if (does == ChildDoes::BlockInRead) {
      char byte;
      const ssize_t got = read(stuck[0], &byte, 1);
      _exit(got < 0 ? 101 : 102);  // neither should happen: the signal ends the child
    }
    while (QuitSignals::Received() == 0) usleep(1000);
    _exit(QuitSignals::Received());
  }
  close(err[1]);
  close(ready[1]);
  char byte;
  EXPECT_EQ(read(ready[0], &byte, 1), 1) << "the child did not start";
  for (const int signal : signals) {
    kill(pid, signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the child was still running a minute after the signal";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Ending ending;
  ending.Signalled = WIFSIGNALED(status);
  ending.Number = ending.Signalled ? WTERMSIG(status) : WEXITSTATUS(status);
  char buffer[512];
  ssize_t count = 0;
  while ((count = read(err[0], buffer, sizeof buffer)) > 0) ending.Stderr.append(buffer, static_cast<size_t>(count));
  for (const int fd : {ready[0], stuck[0], stuck[1], err[0]}) close(fd);
  return ending;
}

TEST(QuitSignalsTest, EachStateEndsAsTheGameNeeds) {
  const struct {
    const char* State;
    bool LoopRunning;
    ChildDoes Does;
    unsigned GraceSeconds;
    std::vector<int> Signals;
    Ending Expected;
  } cases[] = {
      // Start-up (a script or log read from a FIFO): nothing to save, so at once.
      {"start-up, blocked in a read",
       false,
       ChildDoes::BlockInRead,
       30,
       {SIGTERM},
       {true, SIGTERM, "dogjump: SIGTERM outside the game loop: ending at once\n"}},
      {"start-up, busy",
       false,
       ChildDoes::PollTheFlag,
       30,
       {SIGINT},
       {true, SIGINT, "dogjump: SIGINT outside the game loop: ending at once\n"}},
      // In the loop the signal is only noted: the loop quits the game (and saves) itself.
      {"loop", true, ChildDoes::PollTheFlag, 30, {SIGINT}, {false, SIGINT, ""}},
      {"loop", true, ChildDoes::PollTheFlag, 30, {SIGTERM}, {false, SIGTERM, ""}},
      // A frame stuck in a read: the grace time ends it.
      {"loop, blocked in a read",
       true,
       ChildDoes::BlockInRead,
       1,
       {SIGTERM},
       {true, SIGTERM, "dogjump: SIGTERM: the game did not quit in time: ending at once\n"}},
      // A second signal does not wait for the grace time.
      {"loop, blocked in a read, twice",
       true,
       ChildDoes::BlockInRead,
       30,
       {SIGTERM, SIGINT},
       {true, SIGINT, "dogjump: SIGINT again: ending at once\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.State) + ", first signal " + QuitSignals::Name(c.Signals.front()));
    const Ending ending = RunChild(c.LoopRunning, c.Does, c.GraceSeconds, c.Signals);
    EXPECT_EQ(ending.Signalled, c.Expected.Signalled);
    EXPECT_EQ(ending.Number, c.Expected.Number);
    EXPECT_EQ(ending.Stderr, c.Expected.Stderr);
  }
}

}  // namespace
}  // namespace engine
