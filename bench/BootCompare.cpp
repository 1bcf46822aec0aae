// Boot against its floor, measured as processes, side by side in one run: the game from
// its start to its "Home screen ready" line (the first interactive home frame is out),
// and dogjump_boot_floor (the same GL context, one cleared frame read back) to its
// "Floor frame ready" line. At that line the child's peak resident memory (VmHWM) is
// read, then it is told to end. Headless always; in a window too when a display is set
// (under Xvfb: xvfb-run -a dogjump_boot_compare). Each program runs --runs times,
// alternating; the medians and their ratios are printed, with the asset bytes the game
// read by then (its line says how many).
//
//   dogjump_boot_compare [--runs N] [--game PATH] [--floor PATH]   (both default to
//   the programs beside this one)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Sample {
  double seconds = 0.0;
  double peakMiB = 0.0;
  double assetMiB = 0.0;
};

// The child's peak resident memory so far, from /proc.
double PeakMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0.0;
}

// Runs the program until a line holding the marker appears; null (with the output so
// far) when it ends or times out first.
std::optional<Sample> RunOnce(const std::vector<std::string>& args, const std::string& marker, std::string& output) {
  int out[2], in[2];
  if (pipe(out) != 0 || pipe(in) != 0) return std::nullopt;
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  std::optional<Sample> sample;
  std::string pending;
  char buffer[4096];
  const auto deadline = start + std::chrono::seconds(60);
  while (!sample && Clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t eol; !sample && (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1)) {
      const std::string line = pending.substr(0, eol);
      output += line + "\n";
      const size_t at = line.find(marker);
      if (at == std::string::npos) continue;
      sample = Sample{};
      sample->seconds = std::chrono::duration<double>(Clock::now() - start).count();
      sample->peakMiB = PeakMiB(pid);
      // "Home screen ready (N bytes of assets read)"
      if (const size_t open = line.find('(', at); open != std::string::npos) {
        sample->assetMiB = std::strtod(line.c_str() + open + 1, nullptr) / (1024.0 * 1024.0);
      }
    }
  }
  // The floor ends when its input closes; the game quits as on a quit.
  close(in[1]);
  kill(pid, SIGTERM);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    // Keep its output flowing, so that it never blocks on a full pipe.
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    ended = waitpid(pid, nullptr, WNOHANG) == pid;
    if (!ended) usleep(50000);
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(out[0]);
  return sample;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

struct Medians {
  double seconds, peakMiB, assetMiB;
};

Medians Of(const std::vector<Sample>& samples) {
  std::vector<double> s, p, a;
  for (const Sample& x : samples) {
    s.push_back(x.seconds);
    p.push_back(x.peakMiB);
    a.push_back(x.assetMiB);
  }
  return {Median(s), Median(p), Median(a)};
}

// Runs floor and game alternately; false when either never reached its line.
bool Compare(const char* mode, bool window, const std::string& game, const std::string& floor, int runs) {
  std::vector<Sample> floors, games;
  for (int i = 0; i < runs; ++i) {
    std::string output;
    std::vector<std::string> floorArgs{floor};
    if (window) floorArgs.push_back("--window");
    const auto f = RunOnce(floorArgs, "Floor frame ready", output);
    if (!f) {
      std::fprintf(stderr, "%s: the floor never drew its frame:\n%s", mode, output.c_str());
      return false;
    }
    floors.push_back(*f);

    std::string folder = (fs::temp_directory_path() / "dogjump_boot_XXXXXX").string();
    if (!mkdtemp(folder.data())) return false;
    std::vector<std::string> gameArgs{
        game, "--data-dir", folder, "--seed", "1", "--clock", "2026-12-22T09:00:00+08:00"};
    if (!window) gameArgs.insert(gameArgs.end(), {"--headless", "--seconds", "600"});
    output.clear();
    const auto g = RunOnce(gameArgs, "Home screen ready", output);
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (!g) {
      std::fprintf(stderr, "%s: the game never reached its home screen:\n%s", mode, output.c_str());
      return false;
    }
    games.push_back(*g);
  }
  const Medians f = Of(floors), g = Of(games);
  std::printf("%-9s floor    %7.3f s  %7.1f MiB\n", mode, f.seconds, f.peakMiB);
  std::printf("%-9s game     %7.3f s  %7.1f MiB  (%.1f MiB of assets read)\n", mode, g.seconds, g.peakMiB, g.assetMiB);
  // The memory target is against the floor with the game's asset bytes on top of it.
  std::printf("%-9s ratios   boot %.2fx (at most 3x)   memory against floor plus assets %.2fx (at most 1.5x)\n",
              mode, g.seconds / f.seconds, g.peakMiB / (f.peakMiB + g.assetMiB));
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::error_code ec;
  const fs::path here = fs::read_symlink("/proc/self/exe", ec).parent_path();
  std::string game = (here / "dogjump").string();
  std::string floor = (here / "dogjump_boot_floor").string();
  int runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") {
      runs = std::max(1, std::atoi(argv[i + 1]));
    } else if (option == "--game") {
      game = argv[i + 1];
    } else if (option == "--floor") {
      floor = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: dogjump_boot_compare [--runs N] [--game PATH] [--floor PATH]\n");
      return 2;
    }
  }
  std::printf("Boot to the first interactive home frame and the peak resident memory there, median of %d runs\n", runs);
  bool ok = Compare("headless", false, game, floor, runs);
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    ok = Compare("window", true, game, floor, runs) && ok;
  } else {
    std::printf("window    not measured: no display (run under xvfb-run -a)\n");
  }
  return ok ? 0 : 1;
}
