#pragma once
// The report drawn as a PNG: the money trajectory over the rounds (mean, with the band from the
// 10th to the 90th percentile across players) above a histogram of the rounds' profits.
#include <filesystem>
#include <string>

#include "app/simulate/Report.h"

namespace App::Sim {

// "" when written; otherwise why not. Labels need DejaVu Sans (fonts-dejavu-core); without
// it the plot is drawn unlabelled.
std::string WritePlot(const Report& report, const std::filesystem::path& file);

}  // namespace App::Sim
