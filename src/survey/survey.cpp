#include "survey/survey.h"

#include "console/runtime_error.h"

void runSurvey(const SurveyOptions&, std::uint64_t) { leaveProgram(0); }
