// Each figure of a comparison judged against the same figure of the column
// it is set against: better, worse or the same within a relative tolerance.
// What guards a driver update or a change to the reference device in CI.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "judge/output/comparison.h"

namespace judge {

// Within 2% of the baseline's figure a figure counts as the same: the same
// program on the same device reproduces every figure exactly, while a driver
// that changes how it rounds moves edge errors by far more.
constexpr double kDefaultTolerance = 0.02;

enum class Verdict { Same, Better, Worse };

struct JudgedFigure {
    std::size_t column = 0;   // into Comparison::columns
    std::size_t against = 0;  // the column it is judged against
    std::string what;         // "edges, 4 samples, mean error"
    double baseline = 0.0;
    double value = 0.0;
    Verdict verdict = Verdict::Same;
};

struct Regressions {
    double tolerance = kDefaultTolerance;
    std::vector<JudgedFigure> figures;
    int worse = 0;
    int better = 0;
    int same = 0;

    // The verdict on one figure of a column; Same where it was not judged.
    Verdict Of(std::size_t column, const std::string& what) const;

    std::map<std::pair<std::size_t, std::string>, Verdict> byFigure;
};

// Lower errors are better; sharpness is better nearer 1, flicker nearer 0,
// more coverage levels better, and a sample count refused where it was
// offered is worse. The limit columns are no one's figures and never count.
// A figure is the same when it moved by at most `tolerance` times the
// baseline's value.
Regressions JudgeRegressions(const Comparison& comparison, double tolerance);

// "3 worse, 2 better, 76 the same"
std::string TallyLine(const Regressions& regressions);

// The figures that are not the same, one line each:
// "worse: run 2 HAL, edges, 4 samples, mean error 0.0720 -> 0.0800 (run 1 HAL)".
std::vector<std::string> ChangedFigureLines(const Comparison& comparison, const Regressions& regressions);

// The words of the figure names, for the tables' cells to look their verdicts up.
std::string EdgeFigureName(int samples, const char* figure);
std::string FilterFigureName(const std::string& mode, const char* figure);
std::string LevelFigureName(TextureFilter filter, const char* figure);
std::string CrawlFigureName(int samples, const char* figure);
std::string ShimmerFigureName(const std::string& mode, const char* figure);

}  // namespace judge
