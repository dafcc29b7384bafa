// What stands around the grid: the four directions (spinward left,
// trailing right, coreward up, rimward down), and the legend of the marks
// and routes with a scale of one parsec.
#pragma once

#include <span>
#include <string>

#include "map/map_grid.h"
#include "map/map_svg.h"

// Spinward on the left, trailing on the right, coreward at the top,
// rimward at the bottom, `gap` millimetres from the frame's grid.
void appendDirections(SvgOut& out, const MapFrame& frame, double size, double gap);

enum class LegendItem {
  Water,
  Dry,
  Belt,
  Amber,
  Red,
  Naval,
  Scout,
  NonMilitary,
  GasGiants,
  Communication,
  Trade,
};

// Every mark, for a map in full detail; the overview's, without the bases
// and gas giants.
inline constexpr LegendItem kFullLegend[] = {
    LegendItem::Water,     LegendItem::Dry,           LegendItem::Belt,  LegendItem::Amber,
    LegendItem::Red,       LegendItem::Naval,         LegendItem::Scout, LegendItem::NonMilitary,
    LegendItem::GasGiants, LegendItem::Communication, LegendItem::Trade,
};
inline constexpr LegendItem kOverviewLegend[] = {
    LegendItem::Water, LegendItem::Dry,           LegendItem::Belt,  LegendItem::Amber,
    LegendItem::Red,   LegendItem::Communication, LegendItem::Trade,
};

// The legend's items in rows of `columns`, from `at` (millimetres, `columnWidth`
// and `rowStep` apart): each symbol at the map's `scale`, its words beside it
// in `size`; then the scale bar in the next cell.
void appendLegend(SvgOut& out, std::span<const LegendItem> items, MapPoint at, int columns,
                  double columnWidth, double rowStep, double scale, double size);
