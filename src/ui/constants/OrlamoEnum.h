#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orlamo::ui
{

// The window arrangement enums shared by QML and the state classes.
class OrlamoEnum : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Class is only for exposing enums to QML.")

public:
    // The tile one player window is moved to, as fractions of its display's available geometry.
    enum class ArrangeWindowMode : int
    {
        Invalid = 0,
        TileUpperHalf = 1,
        TileLowerHalf = 2,
        TileLeftHalf = 3,
        TileRightHalf = 4,
        TileUpperLeft = 5,
        TileUpperRight = 6,
        TileLowerLeft = 7,
        TileLowerRight = 8,
        TileUpperLeftThird = 9,
        TileUpperCenterThird = 10,
        TileUpperRightThird = 11,
        TileMiddleLeftThird = 12,
        TileMiddleCenterThird = 13,
        TileMiddleRightThird = 14,
        TileLowerLeftThird = 15,
        TileLowerCenterThird = 16,
        TileLowerRightThird = 17,
        Center = 18,
    };
    Q_ENUM(ArrangeWindowMode)

    // The layout given to all player windows of one display at once.
    enum class ArrangeAllWindowsMode : int
    {
        TileHalfVertically = 0,
        TileHalfHorizontally = 1,
        TileQuarters = 2,
        TileThirdsLeftToRight = 3,
        TileThirdsTopToBottom = 4,
        TileThirdsCornersFirst = 5,
        TileCenterAndCorners = 6,
    };
    Q_ENUM(ArrangeAllWindowsMode)

    explicit OrlamoEnum(QObject* parent = nullptr);
};

} // namespace orlamo::ui
