/*
 * Defines RunReport to fail for whatever options it is given.
 */
#include "judge/commands.h"
namespace judge {
int RunReport(const ReportOptions&) { return kExitFailed; }
}
