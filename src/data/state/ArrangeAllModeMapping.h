/*
 * Compile-time tables that spread players over the display, and a lookup that returns the table
 * for a layout. Tables differ in length, from two rows to nine, so code walking one must stop at
 * its end: players past the last row have no tile in that layout. Apart from the layout with a
 * centre window, the tables leave stacking alone because their tiles do not depend on a z level.
 */
#pragma once

#include "ui/constants/OrlamoEnum.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>

// The whole-display layouts as tables: row r is meant for the player whose list index is r + 1 and
// holds the tile that player's window takes and its z level (-1 leaves the z level as it is).
namespace orlamo::state::ArrangeAllModeMapping
{

using Row = std::pair<std::int32_t, std::int32_t>;

namespace detail
{
using Tile = ui::OrlamoEnum::ArrangeWindowMode;

// Packs a tile as its integer value. Without a second argument z is -1, so row(TileLeftHalf) keeps
// the window's level, while row(Center, 2) sets it to 2.
constexpr Row row(Tile tile, std::int32_t z = -1)
{
    return {static_cast<std::int32_t>(tile), z};
}
} // namespace detail

// The dividing line is vertical: list index 1 stands to the left of list index 2.
inline constexpr std::array<Row, 2> TileHalfVerticallySequence{
    detail::row(detail::Tile::TileLeftHalf),
    detail::row(detail::Tile::TileRightHalf),
};

// The dividing line is horizontal: list index 1 sits above list index 2.
inline constexpr std::array<Row, 2> TileHalfHorizontallySequence{
    detail::row(detail::Tile::TileUpperHalf),
    detail::row(detail::Tile::TileLowerHalf),
};

// Reading order, left to right and then down, so list index 3 starts the lower line.
inline constexpr std::array<Row, 4> TileQuartersSequence{
    detail::row(detail::Tile::TileUpperLeft),
    detail::row(detail::Tile::TileUpperRight),
    detail::row(detail::Tile::TileLowerLeft),
    detail::row(detail::Tile::TileLowerRight),
};

// Fills the grid line by line. List index 4 takes row 3 of the table, which is the middle left
// tile.
inline constexpr std::array<Row, 9> TileThirdsLeftToRightSequence{
    detail::row(detail::Tile::TileUpperLeftThird),  detail::row(detail::Tile::TileUpperCenterThird),
    detail::row(detail::Tile::TileUpperRightThird), detail::row(detail::Tile::TileMiddleLeftThird),
    detail::row(detail::Tile::TileMiddleCenterThird), detail::row(detail::Tile::TileMiddleRightThird),
    detail::row(detail::Tile::TileLowerLeftThird),  detail::row(detail::Tile::TileLowerCenterThird),
    detail::row(detail::Tile::TileLowerRightThird),
};

// Fills the same grid column by column. List index 2 gets the middle left tile here, where the
// table above gives it upper centre, and list index 4 starts the second column.
inline constexpr std::array<Row, 9> TileThirdsTopToBottomSequence{
    detail::row(detail::Tile::TileUpperLeftThird),   detail::row(detail::Tile::TileMiddleLeftThird),
    detail::row(detail::Tile::TileLowerLeftThird),   detail::row(detail::Tile::TileUpperCenterThird),
    detail::row(detail::Tile::TileMiddleCenterThird), detail::row(detail::Tile::TileLowerCenterThird),
    detail::row(detail::Tile::TileUpperRightThird),  detail::row(detail::Tile::TileMiddleRightThird),
    detail::row(detail::Tile::TileLowerRightThird),
};

// Corners, then the centre, then the edges. Four players take just the corners, and a fifth lands
// in the middle.
inline constexpr std::array<Row, 9> TileThirdsCornersFirstSequence{
    detail::row(detail::Tile::TileUpperLeftThird),   detail::row(detail::Tile::TileUpperRightThird),
    detail::row(detail::Tile::TileLowerLeftThird),   detail::row(detail::Tile::TileLowerRightThird),
    detail::row(detail::Tile::TileMiddleCenterThird), detail::row(detail::Tile::TileUpperCenterThird),
    detail::row(detail::Tile::TileMiddleLeftThird),  detail::row(detail::Tile::TileMiddleRightThird),
    detail::row(detail::Tile::TileLowerCenterThird),
};

// The centre window on top of the four corners.
inline constexpr std::array<Row, 5> TileCenterAndCornersSequence{
    detail::row(detail::Tile::Center, 2),
    detail::row(detail::Tile::TileUpperLeftThird, 1),
    detail::row(detail::Tile::TileUpperRightThird, 1),
    detail::row(detail::Tile::TileLowerLeftThird, 1),
    detail::row(detail::Tile::TileLowerRightThird, 1),
};

// The table of a layout; empty for a value that names no layout.
constexpr std::span<const Row> sequenceFor(ui::OrlamoEnum::ArrangeAllWindowsMode mode)
{
    using Mode = ui::OrlamoEnum::ArrangeAllWindowsMode;
    // There is no default label, so compilers can warn when an enumerator has no case. A new
    // layout needs both a table and a case here; without the case it ends in the empty span.
    switch (mode) {
    case Mode::TileHalfVertically:
        // The array converts to a span over static storage, so nothing is copied and the result
        // stays valid after the call.
        return TileHalfVerticallySequence;
    case Mode::TileHalfHorizontally:
        return TileHalfHorizontallySequence;
    case Mode::TileQuarters:
        return TileQuartersSequence;
    case Mode::TileThirdsLeftToRight:
        return TileThirdsLeftToRightSequence;
    case Mode::TileThirdsTopToBottom:
        return TileThirdsTopToBottomSequence;
    case Mode::TileThirdsCornersFirst:
        return TileThirdsCornersFirstSequence;
    case Mode::TileCenterAndCorners:
        return TileCenterAndCornersSequence;
    }
    return {};
}

} // namespace orlamo::state::ArrangeAllModeMapping
