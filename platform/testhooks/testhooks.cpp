/*
 * Keeps process-wide switches and records in plain variables: a test sets the switches, platform
 * code asks for them as it runs and writes back what it did, and the test reads that. No lock
 * guards them, so two threads must not use them at once. Settings outlast the test that made them
 * until ResetAll puts them back.
 */
#include "testhooks/testhooks.h"

#include <array>
#include <set>

namespace testhooks {
namespace {

struct FaultState {
    int failNext = 0;
    bool failAlways = false;
};

// Sized by Fault::Count, so Count must stay the last enumerator.
std::array<FaultState, static_cast<size_t>(Fault::Count)> faults;
std::set<int> failingResetSamples;
bool answerMessageBoxes = false;
std::vector<MessageBoxRecord> messageBoxes;
std::optional<std::uint32_t> clock;

std::array<std::optional<int>, 3> swapIntervals;  // by device type
PresentPath presentPath = PresentPath::NotPresented;
bool pretendRetrace = false;

FaultState& StateOf(Fault fault) { return faults[static_cast<size_t>(fault)]; }

}  // namespace

// Replaces the remaining count rather than adding to it: 2 and then 1 leaves 1, and 0 cancels.
void FailNext(Fault fault, int times) { StateOf(fault).failNext = times; }

void FailAlways(Fault fault, bool on) { StateOf(fault).failAlways = on; }

// FailAlways is looked at first and uses up no counted failure: with 2 pending, both are still due
// once it is turned off.
bool ShouldFail(Fault fault) {
    FaultState& state = StateOf(fault);
    if (state.failAlways) return true;
    if (state.failNext > 0) {
        --state.failNext;
        return true;
    }
    return false;
}

void FailResetWithSamples(int samples, bool on) {
    if (on)
        failingResetSamples.insert(samples);
    else
        failingResetSamples.erase(samples);
}

bool ResetFailsWithSamples(int samples) { return failingResetSamples.count(samples) != 0; }

void AnswerMessageBoxes(bool on) { answerMessageBoxes = on; }
bool MessageBoxesAnswered() { return answerMessageBoxes; }
void RecordMessageBox(MessageBoxRecord record) { messageBoxes.push_back(std::move(record)); }
// The reference is to the live list: a later record can move its elements, and ResetAll empties
// it.
const std::vector<MessageBoxRecord>& MessageBoxes() { return messageBoxes; }

void SetClock(std::optional<std::uint32_t> milliseconds) { clock = milliseconds; }
std::optional<std::uint32_t> Clock() { return clock; }

void RecordSwapInterval(int deviceType, int interval) {
    if (deviceType >= 0 && deviceType < static_cast<int>(swapIntervals.size())) swapIntervals[deviceType] = interval;
}
std::optional<int> SwapIntervalAsked(int deviceType) {
    if (deviceType < 0 || deviceType >= static_cast<int>(swapIntervals.size())) return std::nullopt;
    return swapIntervals[deviceType];
}
void RecordPresentPath(PresentPath path) { presentPath = path; }
PresentPath LastPresentPath() { return presentPath; }
void PretendDisplayRetrace(bool on) { pretendRetrace = on; }
bool DisplayRetracePretended() { return pretendRetrace; }

// A variable added above needs its line here, or its value leaks into the next test.
void ResetAll() {
    faults = {};
    failingResetSamples.clear();
    answerMessageBoxes = false;
    messageBoxes.clear();
    clock.reset();
    swapIntervals = {};
    presentPath = PresentPath::NotPresented;
    pretendRetrace = false;
}

}  // namespace testhooks
