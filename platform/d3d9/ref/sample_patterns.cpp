#include "d3d9/ref/sample_patterns.h"

namespace d3d9::ref {

namespace {

// Every pattern the device offers, indexed by sample count. 2, 4, 8 and 16 are
// the standard patterns. The others are n-rooks patterns (each sample on its
// own row and column of the 1/16 grid) chosen by tools/sample_patterns: the
// smallest worst, then mean, half-plane discrepancy |covered samples / N -
// exact covered area| over 96 edge angles x 64 offsets. Scores are (worst, mean).
constexpr SamplePattern kPatterns[kMaxSamples + 1] = {
    {0, {}},
    // 1: the pixel centre.
    {1, {{8, 8}}},
    // 2: standard (0.4547, 0.1196).
    {2, {{12, 12}, {4, 4}}},
    // 3: searched (0.3214, 0.0920).
    {3, {{10, 2}, {11, 10}, {2, 12}}},
    // 4: standard (0.2955, 0.0696).
    {4, {{6, 2}, {14, 6}, {2, 10}, {10, 14}}},
    // 5: searched (0.2178, 0.0605).
    {5, {{11, 2}, {4, 5}, {13, 8}, {3, 12}, {9, 13}}},
    // 6: searched (0.1775, 0.0514).
    {6, {{12, 2}, {3, 3}, {8, 8}, {14, 9}, {2, 12}, {9, 14}}},
    // 7: searched (0.1744, 0.0453).
    {7, {{11, 2}, {3, 3}, {14, 6}, {7, 7}, {2, 11}, {13, 13}, {6, 14}}},
    // 8: standard (0.2228, 0.0438).
    {8, {{9, 5}, {7, 11}, {13, 9}, {5, 3}, {3, 13}, {1, 7}, {11, 15}, {15, 1}}},
    // 9: searched (0.1493, 0.0390).
    {9, {{12, 1}, {2, 3}, {7, 4}, {14, 6}, {8, 9}, {1, 10}, {13, 11}, {4, 13}, {11, 15}}},
    // 10: searched (0.1387, 0.0389).
    {10, {{8, 1}, {0, 2}, {12, 3}, {4, 6}, {14, 7}, {10, 8}, {3, 11}, {9, 12}, {13, 13}, {5, 15}}},
    // 11: searched (0.1251, 0.0350).
    {11, {{1, 1}, {8, 2}, {12, 3}, {6, 6}, {14, 7}, {2, 8}, {9, 9}, {15, 11}, {3, 12}, {7, 14}, {11, 15}}},
    // 12: searched (0.1236, 0.0314).
    {12,
     {{10, 1}, {1, 2}, {15, 3}, {5, 4}, {9, 5}, {11, 8}, {2, 9}, {6, 10}, {14, 11}, {8, 13}, {3, 14}, {13, 15}}},
    // 13: searched (0.1155, 0.0293).
    {13,
     {{3, 1}, {10, 2}, {14, 3}, {7, 4}, {2, 6}, {15, 7}, {8, 8}, {5, 9}, {12, 10}, {1, 12}, {13, 13}, {9, 14},
      {4, 15}}},
    // 14: searched (0.1121, 0.0287).
    {14,
     {{13, 0}, {5, 2}, {2, 3}, {10, 4}, {14, 5}, {6, 6}, {3, 8}, {12, 9}, {8, 10}, {15, 11}, {1, 12}, {7, 13},
      {11, 14}, {4, 15}}},
    // 15: searched (0.1074, 0.0291).
    {15,
     {{11, 0}, {4, 1}, {15, 3}, {6, 4}, {10, 5}, {3, 6}, {13, 7}, {8, 8}, {1, 9}, {5, 10}, {14, 11}, {12, 12},
      {2, 13}, {7, 14}, {9, 15}}},
    // 16: standard (0.1581, 0.0340).
    {16,
     {{9, 9}, {7, 5}, {5, 10}, {12, 7}, {3, 6}, {10, 13}, {13, 11}, {11, 3}, {6, 14}, {8, 1}, {4, 2}, {2, 12},
      {0, 8}, {15, 4}, {14, 15}, {1, 0}}},
};

}  // namespace

UINT SamplesPerPixel(D3DMULTISAMPLE_TYPE type) {
    UINT n = static_cast<UINT>(type);
    return n < 2 ? 1 : n;
}

const SamplePattern& SamplePatternFor(UINT samplesPerPixel) {
    if (samplesPerPixel < 1 || samplesPerPixel > kMaxSamples) return kPatterns[1];
    return kPatterns[samplesPerPixel];
}

}  // namespace d3d9::ref
