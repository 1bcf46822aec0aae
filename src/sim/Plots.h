#pragma once
// The simulator's plots: a gnuplot script written beside the data, run by gnuplot as a
// separate program (its arguments are our own file names, never a shell line). Without
// gnuplot the data stays and one line says why no plot was drawn.
#include <string>
#include <vector>

#include "sim/SimReport.h"

namespace game {

// milestones.dat of one simulation: per reward key in table order, its index and the
// play minutes and world hours to it ("NaN" for never), for the comparison chart.
std::string MilestoneData(const std::vector<std::string>& rewardKeys, const std::vector<SimRunRow>& rows);

// The script for one model's folder: distance.png, progress.png, milestones.png.
std::string ModelPlotScript(const std::string& folder, const std::string& modelName);
// The script that puts several models' milestones.dat on one chart.
std::string ComparisonPlotScript(const std::string& outFile, const std::vector<std::string>& milestoneFiles,
                                 const std::vector<std::string>& names);

// Runs a program (looked up on PATH) with these arguments, no shell between, and waits
// for it; false with a reason when it cannot start or does not exit with 0.
bool RunProgram(const std::vector<std::string>& argv, std::string& error);

// Writes the script to scriptFile and runs gnuplot on it; false with a reason when
// gnuplot is missing or failed.
bool RunGnuplot(const std::string& scriptFile, const std::string& scriptText, std::string& error);

}  // namespace game
