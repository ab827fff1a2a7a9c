// Chooses n-rooks multisample patterns on the 1/16 grid for the sample counts
// that have no standard pattern, and prints them as the table rows of
// platform/d3d9/ref/sample_patterns.cpp.
//
// A pattern puts every sample on its own row and its own column of the 16 x 16
// grid, so near-horizontal and near-vertical edges see N coverage steps. Among
// those, the search keeps the pattern with the smallest worst half-plane
// discrepancy, ties broken by the smallest mean: over straight edges at many
// angles and offsets, |covered samples / N - exact covered area of the pixel|.
// Local search (move a sample to a free row or column, swap two rows) from
// many seeded random starts; fixed seeds make the result reproducible.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kGrid = 16;
constexpr int kAngles = 96;
constexpr int kOffsets = 64;

struct Point {
    int x;  // column, position x / 16 from the pixel's left edge
    int y;  // row
};
using Pattern = std::vector<Point>;

struct Score {
    double worst;
    double mean;
    bool operator<(const Score& o) const {
        if (std::abs(worst - o.worst) > 1e-12) return worst < o.worst;
        return mean < o.mean - 1e-12;
    }
};

// Area of the unit square where nx * x + ny * y <= c.
double CoveredArea(double nx, double ny, double c) {
    std::vector<std::array<double, 2>> poly = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<std::array<double, 2>> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        double da = nx * a[0] + ny * a[1] - c;
        double db = nx * b[0] + ny * b[1] - c;
        if (da <= 0) out.push_back(a);
        if ((da < 0) != (db < 0) && da != db) {
            double t = da / (da - db);
            out.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])});
        }
    }
    double area = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto& a = out[i];
        const auto& b = out[(i + 1) % out.size()];
        area += a[0] * b[1] - a[1] * b[0];
    }
    return std::abs(area) / 2;
}

struct EdgeSet {
    std::vector<double> nx, ny, c, area;
};

EdgeSet MakeEdges() {
    EdgeSet e;
    for (int a = 0; a < kAngles; ++a) {
        double theta = (a + 0.5) * 2 * M_PI / kAngles;
        double nx = std::cos(theta), ny = std::sin(theta);
        double lo = std::min({0.0, nx, ny, nx + ny}), hi = std::max({0.0, nx, ny, nx + ny});
        for (int o = 0; o < kOffsets; ++o) {
            double c = lo + (o + 0.5) * (hi - lo) / kOffsets;
            e.nx.push_back(nx);
            e.ny.push_back(ny);
            e.c.push_back(c);
            e.area.push_back(CoveredArea(nx, ny, c));
        }
    }
    return e;
}

Score Evaluate(const Pattern& p, const EdgeSet& e) {
    Score s{0, 0};
    const double n = static_cast<double>(p.size());
    for (size_t i = 0; i < e.c.size(); ++i) {
        int covered = 0;
        for (const Point& q : p) covered += (e.nx[i] * q.x / kGrid + e.ny[i] * q.y / kGrid <= e.c[i]);
        double d = std::abs(covered / n - e.area[i]);
        s.worst = std::max(s.worst, d);
        s.mean += d;
    }
    s.mean /= static_cast<double>(e.c.size());
    return s;
}

Pattern RandomPattern(int n, std::mt19937& rng) {
    std::array<int, kGrid> xs, ys;
    for (int i = 0; i < kGrid; ++i) xs[i] = ys[i] = i;
    std::shuffle(xs.begin(), xs.end(), rng);
    std::shuffle(ys.begin(), ys.end(), rng);
    Pattern p;
    for (int i = 0; i < n; ++i) p.push_back({xs[i], ys[i]});
    return p;
}

// Every pattern one move away: a sample to a free column, to a free row, or two samples' rows swapped.
std::vector<Pattern> Neighbours(const Pattern& p) {
    std::vector<Pattern> out;
    std::array<bool, kGrid> usedX{}, usedY{};
    for (const Point& q : p) usedX[q.x] = usedY[q.y] = true;
    for (size_t i = 0; i < p.size(); ++i) {
        for (int v = 0; v < kGrid; ++v) {
            if (!usedX[v]) { Pattern m = p; m[i].x = v; out.push_back(m); }
            if (!usedY[v]) { Pattern m = p; m[i].y = v; out.push_back(m); }
        }
        for (size_t j = i + 1; j < p.size(); ++j) {
            Pattern m = p;
            std::swap(m[i].y, m[j].y);
            out.push_back(m);
        }
    }
    return out;
}

Pattern Search(int n, const EdgeSet& e, Score* bestScore) {
    std::mt19937 rng(1000u + static_cast<unsigned>(n));
    Pattern best;
    Score bestS{1e9, 1e9};
    for (int start = 0; start < 24; ++start) {
        Pattern p = RandomPattern(n, rng);
        Score s = Evaluate(p, e);
        for (bool improved = true; improved;) {
            improved = false;
            for (const Pattern& m : Neighbours(p)) {
                Score ms = Evaluate(m, e);
                if (ms < s) { p = m; s = ms; improved = true; }
            }
        }
        if (s < bestS) { best = p; bestS = s; }
    }
    // Sorted by row so the table reads top to bottom.
    std::sort(best.begin(), best.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
    *bestScore = bestS;
    return best;
}

}  // namespace

int main() {
    const EdgeSet edges = MakeEdges();
    for (int n : {3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}) {
        Score s;
        Pattern p = Search(n, edges, &s);
        std::printf("    // %d: searched, worst %.4f, mean %.4f\n    {%d, {", n, s.worst, s.mean, n);
        for (size_t i = 0; i < p.size(); ++i) std::printf("%s{%d, %d}", i ? ", " : "", p[i].x, p[i].y);
        std::printf("}},\n");
    }
    // The standard patterns, scored the same way for comparison.
    const std::vector<std::pair<int, Pattern>> standard = {
        {2, {{12, 12}, {4, 4}}},
        {4, {{6, 2}, {14, 6}, {2, 10}, {10, 14}}},
        {8, {{9, 5}, {7, 11}, {13, 9}, {5, 3}, {3, 13}, {1, 7}, {11, 15}, {15, 1}}},
        {16, {{9, 9}, {7, 5}, {5, 10}, {12, 7}, {3, 6}, {10, 13}, {13, 11}, {11, 3},
              {6, 14}, {8, 1}, {4, 2}, {2, 12}, {0, 8}, {15, 4}, {14, 15}, {1, 0}}},
    };
    for (const auto& [n, p] : standard) {
        Score s = Evaluate(p, edges);
        std::printf("    // %d: standard, worst %.4f, mean %.4f\n", n, s.worst, s.mean);
    }
    return 0;
}
