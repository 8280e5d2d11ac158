/*
 * Compares the table that sequenceFor() returns for each layout with rows written out by hand.
 * tables_data() supplies a layout number and the expected pairs of tile mode and z, and tables()
 * runs once per row.
 */
#include "data/state/ArrangeAllModeMapping.h"
#include "support/TestHarness.h"
#include "ui/constants/OrlamoEnum.h"

#include <QTest>

#include <cstdint>
#include <vector>

namespace Mapping = orlamo::state::ArrangeAllModeMapping;
using orlamo::ui::OrlamoEnum;
using Layout = OrlamoEnum::ArrangeAllWindowsMode;

using Rows = std::vector<std::pair<std::int32_t, std::int32_t>>;
// Needed to carry the rows through a QTest data column. The alias keeps the comma inside the pair
// type from splitting the macro's argument.
Q_DECLARE_METATYPE(Rows)

namespace
{

// Rows written as the numbers of the tile modes, z -1 unless given.
Rows tiles(std::initializer_list<std::int32_t> modes, std::int32_t z = -1)
{
    Rows rows;
    for (const std::int32_t mode : modes) {
        rows.emplace_back(mode, z);
    }
    return rows;
}

} // namespace

// The whole-display layouts are plain data; a wrong number here puts a window in the wrong tile.
class TestArrangeAllModeMapping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tables_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<Rows>("expected");

        QTest::newRow("halves vertically") << int(Layout::TileHalfVertically) << tiles({3, 4});
        QTest::newRow("halves horizontally") << int(Layout::TileHalfHorizontally) << tiles({1, 2});
        QTest::newRow("quarters") << int(Layout::TileQuarters) << tiles({5, 6, 7, 8});
        QTest::newRow("thirds left to right")
            << int(Layout::TileThirdsLeftToRight) << tiles({9, 10, 11, 12, 13, 14, 15, 16, 17});
        QTest::newRow("thirds top to bottom")
            << int(Layout::TileThirdsTopToBottom) << tiles({9, 12, 15, 10, 13, 16, 11, 14, 17});
        QTest::newRow("thirds corners first")
            << int(Layout::TileThirdsCornersFirst) << tiles({9, 11, 15, 17, 13, 10, 12, 14, 16});
        // The centre comes first and has z 2, the four corners follow with z 1, so this table
        // cannot be built by a single tiles() call.
        Rows centreAndCorners{{18, 2}};
        for (const auto& row : tiles({9, 11, 15, 17}, 1)) {
            centreAndCorners.push_back(row);
        }
        QTest::newRow("centre and corners") << int(Layout::TileCenterAndCorners) << centreAndCorners;
        // Numbers that name no layout are cast all the same in tables(), and must give an empty
        // table.
        QTest::newRow("no such layout, below") << -1 << Rows{};
        QTest::newRow("no such layout, above") << 7 << Rows{};
    }

    void tables()
    {
        QFETCH(int, layout);
        QFETCH(Rows, expected);

        const auto table = Mapping::sequenceFor(static_cast<Layout>(layout));
        // Copied into the type of the expected column so that QCOMPARE can compare them, order
        // included.
        const Rows actual(table.begin(), table.end());
        QCOMPARE(actual, expected);
    }
};

ORLAMO_TEST_MAIN(TestArrangeAllModeMapping)
#include "tst_ArrangeAllModeMapping.moc"
