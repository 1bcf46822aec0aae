/*
 * Builds gnuplot data and scripts as text and runs gnuplot on them. MilestoneData writes the
 * columns that ComparisonPlotScript reads; ModelPlotScript draws two charts from runs.csv and
 * appends ComparisonPlotScript for the model's own milestones. The scripts only name their input
 * files, so runs.csv and milestones.dat must be in the folder before RunGnuplot, which stores the
 * script and starts the program through RunProgram.
 */
#include "sim/Plots.h"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/storage/AtomicFile.h"

namespace game {
namespace {

// A gnuplot single-quoted string: a quote inside is doubled.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// The exit status of a child whose program could not be started (as a shell has it).
constexpr int kNotFound = 127;

constexpr const char* kTerminal = "set terminal pngcairo size 960,540 font 'Sans,11'\n";

}  // namespace

std::string MilestoneData(const std::vector<std::string>& rewardKeys, const std::vector<SimRunRow>& rows) {
  std::string out = "# key index play_minutes world_hours run\n";
  int index = 0;
  for (const std::string& key : rewardKeys) {
    ++index;
    const SimRunRow* first = nullptr;
    for (const SimRunRow& r : rows) {
      // The first match in the order of rows wins, so rows must come in run order for this to be
      // the earliest run with the prize.
      if (r.Prize == key) {
        first = &r;
        break;
      }
    }
    if (first) {
      // PlaySeconds of 90 is written as 1.500 minutes.
      out += fmt::format("{} {} {:.3f} {:.4f} {}\n", key, index, first->PlaySeconds / 60.0, first->WorldHours, first->Run);
    } else {
      // A prize not reached keeps its line and index, so the prizes stay at the same x position in
      // each model's file; gnuplot draws no point for NaN.
      out += fmt::format("{} {} NaN NaN NaN\n", key, index);
    }
  }
  return out;
}

std::string ModelPlotScript(const std::string& folder, const std::string& modelName) {
  const std::string csv = Quoted(folder + "/runs.csv");
  std::string s = kTerminal;
  s += "set datafile separator ','\nset grid\nset key top left\n";
  s += fmt::format("set output {}\n", Quoted(folder + "/distance.png"));
  s += fmt::format("set title {}\n", Quoted("Distance per run: " + modelName));
  s += "set xlabel 'run'\nset ylabel 'distance (m)'\n";
  // "every ::1" skips the heading row. Each grade is plotted by itself, with rows of other grades
  // turned into NaN.
  s += fmt::format(
      "plot for [g in 'Super Good OK Fail'] {} every ::1 using 1:(strcol(3) eq g ? $4 : NaN) with points pt 7 ps 0.6 "
      "title g\n",
      csv);
  s += fmt::format("set output {}\n", Quoted(folder + "/progress.png"));
  s += fmt::format("set title {}\n", Quoted("Money and levels over play time: " + modelName));
  s += "set xlabel 'play time (min)'\nset ylabel 'money after the run'\nset logscale y\n";
  s += "set y2label 'level'\nset y2tics\nset ytics nomirror\n";
  // Column 12 is divided by 60 for minutes. Money of 0 or less becomes NaN, as a logarithmic axis
  // cannot show it; the levels use the second y axis.
  s += fmt::format(
      "plot {0} every ::1 using ($12/60):($6 > 0 ? $6 : NaN) with lines lw 2 title 'money', "
      "'' every ::1 using ($12/60):7 axes x1y2 with steps title 'Jump', "
      "'' every ::1 using ($12/60):8 axes x1y2 with steps title 'Jetpack', "
      "'' every ::1 using ($12/60):9 axes x1y2 with steps title 'Offline'\n",
      csv);
  // gnuplot settings last from one plot to the next in a script, so those of the money chart are
  // undone here.
  s += "unset logscale y\nunset y2tics\nunset y2label\nset ytics mirror\nset datafile separator whitespace\n";
  s += ComparisonPlotScript(folder + "/milestones.png", {folder + "/milestones.dat"}, {modelName});
  return s;
}

std::string ComparisonPlotScript(const std::string& outFile, const std::vector<std::string>& milestoneFiles,
                                 const std::vector<std::string>& names) {
  std::string s = kTerminal;
  s += "set datafile separator whitespace\nset grid\nset key top left\nset logscale y\n";
  s += fmt::format("set output {}\n", Quoted(outFile));
  s += "set title 'Play time to each prize'\nset xlabel 'prize (reward key)'\nset ylabel 'play time (min)'\n";
  s += "set xtics rotate by 90 right font ',8'\n";
  s += "plot ";
  for (size_t i = 0; i < milestoneFiles.size(); ++i) {
    // names is read by the same index as milestoneFiles and must be at least as long. Column 2 is
    // the prize's position, 3 the minutes, and column 1 labels the tick.
    s += fmt::format("{}{} using 2:3:xtic(1) with linespoints pt 7 ps 0.8 title {}", i == 0 ? "" : ", ",
                     Quoted(milestoneFiles[i]), Quoted(names[i]));
  }
  s += "\nunset logscale y\nset xtics norotate\n";
  return s;
}

bool RunProgram(const std::vector<std::string>& argv, std::string& error) {
  // The pointers refer to argv's own strings, and execvp needs the closing null. argv must hold at
  // least the program name.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child only replaces itself with the program (it inherits the environment).
  const pid_t pid = fork();
  if (pid < 0) {
    error = argv[0] + ": cannot start: " + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    execvp(args[0], args.data());
    // Reached only when execvp failed. _exit skips the exit handlers and buffered output copied
    // from the parent, which exit would run and write a second time.
    _exit(kNotFound);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal may interrupt the wait; only other errors end it.
    if (errno != EINTR) {
      error = "waiting for " + argv[0] + ": " + std::strerror(errno);
      return false;
    }
  }
  // Tested before the general failure below, which would take this status too. RunGnuplot looks
  // for the ending of this message, so the two wordings must agree.
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNotFound) {
    error = argv[0] + " is not installed";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // A child ended by a signal has no exit code, so the raw wait status is shown instead.
    error = fmt::format("{} failed (status {})", argv[0], WIFEXITED(status) ? WEXITSTATUS(status) : status);
    return false;
  }
  return true;
}

bool RunGnuplot(const std::string& scriptFile, const std::string& scriptText, std::string& error) {
  // The script is complete under its final name before gnuplot starts, and it stays there
  // afterwards.
  if (!engine::WriteFileAtomically(scriptFile, scriptText, error, engine::FileDurability::RenameOnly)) return false;
  if (RunProgram({"gnuplot", scriptFile}, error)) return true;
  if (error.ends_with("is not installed")) error += " (scripts/bootstrap installs gnuplot-nox)";
  return false;
}

}  // namespace game
