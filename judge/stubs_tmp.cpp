#include "judge/commands.h"
namespace judge {
int RunPattern(const PatternOptions&) { return kExitFailed; }
int RunReport(const ReportOptions&) { return kExitFailed; }
}
