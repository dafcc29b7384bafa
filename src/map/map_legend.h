// What stands around the grid: the four directions (spinward left,
// trailing right, coreward up, rimward down), and the legend of the marks
// and routes with a scale of one parsec.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "map/map_grid.h"
#include "map/map_svg.h"

// Spinward on the left, trailing on the right, coreward at the top,
// rimward at the bottom, `gap` millimetres from the frame's grid.
void appendDirections(SvgOut& out, const MapFrame& frame, double size, double gap);

enum class LegendItem {
  Water,
  Dry,
  WaterNotKnown,
  Belt,
  Amber,
  Red,
  Naval,
  Scout,
  NonMilitary,
  BaseCode,
  GasGiants,
  Communication,
  Trade,
};

// An item of the legend; a base code's letter with it.
struct LegendEntry {
  LegendItem item = LegendItem::Water;
  char code = 0;
};

// The legend of a frame: every mark of its detail (the overview's without
// the bases and gas giants), and where the worlds of its area show them, a
// disc whose water is not known and each other base code.
std::vector<LegendEntry> legendOf(const MapFrame& frame, const std::vector<SectorWorld>& worlds);

// The legend's items in rows of `columns`, from `at` (millimetres, `columnWidth`
// and `rowStep` apart): each symbol at the map's `scale`, its words beside it
// in `size`; then the scale bar in the next cell.
void appendLegend(SvgOut& out, std::span<const LegendEntry> items, MapPoint at, int columns,
                  double columnWidth, double rowStep, double scale, double size);
// The rows that appendLegend takes for so many items in `columns`.
int legendRows(std::size_t items, int columns);
