/*
 * Letter has its own size; every other value gets A4's.
 */
#include "map/paper.h"

SheetSize paperSize(Paper paper) {
  return paper == Paper::Letter ? SheetSize{215.9, 279.4} : SheetSize{210, 297};
}
