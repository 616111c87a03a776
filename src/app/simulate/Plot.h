#pragma once
// The report drawn as a PNG: the money trajectory over the rounds (mean, with the band from the
// 10th to the 90th percentile across players) above a histogram of the rounds' profits.
#include <string>
#include <vector>

#include "app/simulate/Report.h"

namespace App::Sim {

// The PNG file's bytes. Labels need DejaVu Sans (fonts-dejavu-core); without it the plot is
// drawn unlabelled.
std::string DrawPlot(const Report& report);

// Where an axis from lo to hi is marked: round steps (1, 2 or 5 times a power of ten; `whole`:
// at least 1), at most `most` of them, each a whole multiple of the step, none outside lo..hi.
std::vector<double> AxisTicks(double lo, double hi, int most, bool whole);

}  // namespace App::Sim
