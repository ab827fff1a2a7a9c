// Whole-frame comparison with small reference pictures kept in reference/.
//
// A frame is reduced by averaging 5 x 5 pixel blocks (800 x 600 gives
// 160 x 120) and compared per channel. Tolerance: no channel of any reduced
// pixel may differ by more than 12 (about one fully changed pixel in its
// block), and the mean difference must stay below 0.25. Set
// SERRIVUE_UPDATE_REFERENCES=1 to write the pictures anew instead (and then
// look at them before committing).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_fixture.h"

testing::AssertionResult MatchesReference(const std::string& name, const testsupport::Frame& frame);
