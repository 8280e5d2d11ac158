/*
 * Gives QML the addresses of the tile icons as read-only strings on a singleton. Each icon appears
 * twice, as a property that QML sees and as a static member that holds the text, and moc's
 * generated code joins the two by the MEMBER name. C++ code can read the static members without an
 * instance. A new icon therefore needs its property, its member and its file in the resources,
 * with both lists kept in the same order.
 */
#pragma once

#include "core/StringUtil.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orlamo::ui
{

// URLs of the program's own tile icons, one constant property per file under ":/icons/Orlamo/", in
// the byte order of the file names. The properties read the static members directly (MEMBER of a
// CONSTANT property is never written).
class OrlamoIcons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Class is only for exposing constants to QML.")

    Q_PROPERTY(QString TileCenter MEMBER TileCenter CONSTANT FINAL)
    Q_PROPERTY(QString TileCenterAndCornersNumbered MEMBER TileCenterAndCornersNumbered CONSTANT FINAL)
    Q_PROPERTY(QString TileEmpty MEMBER TileEmpty CONSTANT FINAL)
    Q_PROPERTY(QString TileHalfHorizontalBottom MEMBER TileHalfHorizontalBottom CONSTANT FINAL)
    Q_PROPERTY(QString TileHalfHorizontalEmpty MEMBER TileHalfHorizontalEmpty CONSTANT FINAL)
    Q_PROPERTY(QString TileHalfHorizontalNumbered MEMBER TileHalfHorizontalNumbered CONSTANT FINAL)
    Q_PROPERTY(QString TileHalfHorizontalTop MEMBER TileHalfHorizontalTop CONSTANT FINAL)
    Q_PROPERTY(QString TileHalfVerticalEmpty MEMBER TileHalfVerticalEmpty CONSTANT FINAL)
    Q_PROPERTY(QString TileHalfVerticalLeft MEMBER TileHalfVerticalLeft CONSTANT FINAL)
    Q_PROPERTY(QString TileHalfVerticalNumbered MEMBER TileHalfVerticalNumbered CONSTANT FINAL)
    Q_PROPERTY(QString TileHalfVerticalRight MEMBER TileHalfVerticalRight CONSTANT FINAL)
    Q_PROPERTY(QString TileIdentify MEMBER TileIdentify CONSTANT FINAL)
    Q_PROPERTY(QString TileQuarterEmpty MEMBER TileQuarterEmpty CONSTANT FINAL)
    Q_PROPERTY(QString TileQuarterLowerLeft MEMBER TileQuarterLowerLeft CONSTANT FINAL)
    Q_PROPERTY(QString TileQuarterLowerRight MEMBER TileQuarterLowerRight CONSTANT FINAL)
    Q_PROPERTY(QString TileQuarterNumbered MEMBER TileQuarterNumbered CONSTANT FINAL)
    Q_PROPERTY(QString TileQuarterUpperLeft MEMBER TileQuarterUpperLeft CONSTANT FINAL)
    Q_PROPERTY(QString TileQuarterUpperRight MEMBER TileQuarterUpperRight CONSTANT FINAL)
    Q_PROPERTY(QString TileThirdEmpty MEMBER TileThirdEmpty CONSTANT FINAL)
    Q_PROPERTY(QString TileThirdLowerCenter MEMBER TileThirdLowerCenter CONSTANT FINAL)
    Q_PROPERTY(QString TileThirdLowerLeft MEMBER TileThirdLowerLeft CONSTANT FINAL)
    Q_PROPERTY(QString TileThirdLowerRight MEMBER TileThirdLowerRight CONSTANT FINAL)
    Q_PROPERTY(QString TileThirdMiddleCenter MEMBER TileThirdMiddleCenter CONSTANT FINAL)
    Q_PROPERTY(QString TileThirdMiddleLeft MEMBER TileThirdMiddleLeft CONSTANT FINAL)
    Q_PROPERTY(QString TileThirdMiddleRight MEMBER TileThirdMiddleRight CONSTANT FINAL)
    Q_PROPERTY(QString TileThirdNumberedCornersFirst MEMBER TileThirdNumberedCornersFirst CONSTANT FINAL)
    Q_PROPERTY(QString TileThirdNumberedLeftToRight MEMBER TileThirdNumberedLeftToRight CONSTANT FINAL)
    Q_PROPERTY(QString TileThirdNumberedTopToBottom MEMBER TileThirdNumberedTopToBottom CONSTANT FINAL)
    Q_PROPERTY(QString TileThirdUpperCenter MEMBER TileThirdUpperCenter CONSTANT FINAL)
    Q_PROPERTY(QString TileThirdUpperLeft MEMBER TileThirdUpperLeft CONSTANT FINAL)
    Q_PROPERTY(QString TileThirdUpperRight MEMBER TileThirdUpperRight CONSTANT FINAL)

public:
    // The default argument makes the class default-constructible, so that the QML engine can
    // create the singleton itself; there is no static create() function to do it.
    explicit OrlamoIcons(QObject* parent = nullptr);

    // The text starts with "qrc:", the URL form that QML loads from; QFile would want the same
    // path starting with ":/". Being inline, each member is one object for the whole program and
    // needs no definition in the source file. The strings are built during static initialization,
    // where an escaping exception would end the program.
    inline static const QString TileCenter = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_Center.svg");
    // Follows TileCenter because the file names are compared with their extension: after
    // "Tile_Center" comes "." (0x2e) in one and "A" (0x41) in the other.
    inline static const QString TileCenterAndCornersNumbered = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_CenterAndCornersNumbered.svg");
    // The member name is the file name without underscore and extension, so Tile_Empty.svg becomes
    // TileEmpty. The compiler does not check the path: a misspelt one shows only when the icon is
    // loaded.
    inline static const QString TileEmpty = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_Empty.svg");
    // The HalfHorizontal names precede the HalfVertical ones, as "H" sorts before "V"; within the
    // group the order is Bottom, Empty, Numbered, Top.
    inline static const QString TileHalfHorizontalBottom = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_HalfHorizontalBottom.svg");
    inline static const QString TileHalfHorizontalEmpty = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_HalfHorizontalEmpty.svg");
    inline static const QString TileHalfHorizontalNumbered = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_HalfHorizontalNumbered.svg");
    inline static const QString TileHalfHorizontalTop = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_HalfHorizontalTop.svg");
    // Same scheme for HalfVertical, but here Empty comes first, because the position names begin
    // with "L" and "R" instead of "B" and "T".
    inline static const QString TileHalfVerticalEmpty = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_HalfVerticalEmpty.svg");
    inline static const QString TileHalfVerticalLeft = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_HalfVerticalLeft.svg");
    inline static const QString TileHalfVerticalNumbered = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_HalfVerticalNumbered.svg");
    inline static const QString TileHalfVerticalRight = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_HalfVerticalRight.svg");
    // Stands alone between the Half and Quarter groups, since "I" lies between "H" and "Q".
    inline static const QString TileIdentify = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_Identify.svg");
    // Byte order puts the Lower names before the Upper ones, with Numbered between them, so the
    // list does not follow the positions from top to bottom.
    inline static const QString TileQuarterEmpty = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_QuarterEmpty.svg");
    inline static const QString TileQuarterLowerLeft = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_QuarterLowerLeft.svg");
    inline static const QString TileQuarterLowerRight = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_QuarterLowerRight.svg");
    inline static const QString TileQuarterNumbered = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_QuarterNumbered.svg");
    inline static const QString TileQuarterUpperLeft = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_QuarterUpperLeft.svg");
    inline static const QString TileQuarterUpperRight = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_QuarterUpperRight.svg");
    // The largest group, ordered Empty, Lower, Middle, Numbered, Upper. Within each of the three
    // rows the order is Center, Left, Right, again alphabetical rather than by position.
    inline static const QString TileThirdEmpty = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_ThirdEmpty.svg");
    inline static const QString TileThirdLowerCenter = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_ThirdLowerCenter.svg");
    inline static const QString TileThirdLowerLeft = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_ThirdLowerLeft.svg");
    inline static const QString TileThirdLowerRight = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_ThirdLowerRight.svg");
    inline static const QString TileThirdMiddleCenter = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_ThirdMiddleCenter.svg");
    inline static const QString TileThirdMiddleLeft = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_ThirdMiddleLeft.svg");
    inline static const QString TileThirdMiddleRight = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_ThirdMiddleRight.svg");
    // The three numbered variants sit between Middle and Upper and are sorted by their endings:
    // "C", "L", "T".
    inline static const QString TileThirdNumberedCornersFirst = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_ThirdNumberedCornersFirst.svg");
    inline static const QString TileThirdNumberedLeftToRight = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_ThirdNumberedLeftToRight.svg");
    inline static const QString TileThirdNumberedTopToBottom = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_ThirdNumberedTopToBottom.svg");
    inline static const QString TileThirdUpperCenter = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_ThirdUpperCenter.svg");
    inline static const QString TileThirdUpperLeft = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_ThirdUpperLeft.svg");
    // Last by byte order; a name sorting after "Tile_ThirdUpperRight.svg" goes below it, and its
    // property goes at the end of the list above.
    inline static const QString TileThirdUpperRight = StringUtil::safeStaticString("qrc:/icons/Orlamo/Tile_ThirdUpperRight.svg");
};

} // namespace orlamo::ui
