#include "judge/commands.h"
namespace judge {
int RunEdges(const EdgesOptions&) { return kExitFailed; }
int RunPattern(const PatternOptions&) { return kExitFailed; }
int RunReport(const ReportOptions&) { return kExitFailed; }
}
