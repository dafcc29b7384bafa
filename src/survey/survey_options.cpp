/*
 * Picks a batch's hexes: every mode but Sector, even None, yields a subsector.
 */
#include "survey/survey_options.h"

HexArea surveyArea(const SurveyOptions& survey) {
  return survey.mode == SurveyMode::Sector ? sectorArea() : subsectorArea(survey.subsector);
}
