/*
 * Checks two classes of icon URL constants against the SVG files in the resources, in both
 * directions: a property must lead to a file, and a file must have its property. holders() does
 * the main work. It gets a Holder for the class named in its data row, then walks the class's own
 * properties through the meta-object and works out from the file name what each should be called.
 * The other tests pin single names, URLs and positions, so a mistake shared by the rule here and
 * by the classes still shows. They also check that each file can be drawn.
 */
#include "support/TestHarness.h"
#include "ui/icons/FontAwesomeIcons.h"
#include "ui/icons/OrlamoIcons.h"

#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

#include <functional>
#include <memory>

using orlamo::ui::FontAwesomeIcons;
using orlamo::ui::OrlamoIcons;

namespace
{

// The ":/" form is the one that QFile and QDir open. The constants hold the URL form, which
// holders() gets by putting "qrc" in front. File names are appended directly, so the closing slash
// is required.
const QString FontAwesomeFolder = QStringLiteral(":/icons/FontAwesome/");
const QString OrlamoFolder = QStringLiteral(":/icons/Orlamo/");

// The naming rule, written independently of the build's generator: the stem split at "-", each
// part with its first character upper-cased, joined.
QString fontAwesomeName(const QString& fileName)
{
    QString name;
    // Cuts off ".svg" by length, without checking that it is there. QString::chopped() requires a
    // name of at least four characters.
    const QString stem = fileName.chopped(4);
    for (const QString& part : stem.split(QLatin1Char('-'))) {
        // Only the first character changes, and a digit has no upper case, so "arrow-down-1-9"
        // gives Arrow, Down, 1 and 9, joined to ArrowDown19. The dashes are lost: "arrow-down-19"
        // would give the same name, so a file name cannot be recovered from a property name.
        name += part.left(1).toUpper() + part.mid(1);
    }
    return name;
}

// Cuts the last four characters and the first five, ".svg" and "Tile_", then puts "Tile" back, so
// in effect only the underscore goes. Neither end is checked.
QString orlamoName(const QString& fileName)
{
    // "Tile_QuarterEmpty.svg" gives TileQuarterEmpty.
    return QStringLiteral("Tile") + fileName.chopped(4).mid(5);
}

// What holders() needs to know about a class, so that one test body serves both.
struct Holder
{
    // Points to a static object of the class, so it stays valid without an instance.
    const QMetaObject* metaObject;
    // Reading a property through the meta-object needs an object, even for a constant.
    std::function<std::unique_ptr<QObject>()> make;
    QString folder;
    std::function<QString(const QString&)> nameOf;
    // The exact number of icons. It catches an icon that goes missing together with its property,
    // which comparing the two sides with each other would not show. Adding or removing an icon
    // means changing the number in holder().
    int count;
};

Holder holder(const QString& name)
{
    // Any other name falls through to OrlamoIcons, so a third class needs its own branch here as
    // well as a row in holders_data().
    if (name == QLatin1String("FontAwesomeIcons")) {
        return {&FontAwesomeIcons::staticMetaObject, [] { return std::make_unique<FontAwesomeIcons>(); },
                FontAwesomeFolder, fontAwesomeName, 1380};
    }
    return {&OrlamoIcons::staticMetaObject, [] { return std::make_unique<OrlamoIcons>(); }, OrlamoFolder,
            orlamoName, 31};
}

QStringList propertyNames(const QMetaObject* metaObject)
{
    QStringList names;
    // Starting at propertyOffset() skips what is inherited, such as objectName of QObject. The
    // names come in declaration order, which propertyOrder() relies on.
    for (int i = metaObject->propertyOffset(); i < metaObject->propertyCount(); ++i) {
        names << QString::fromLatin1(metaObject->property(i).name());
    }
    return names;
}

} // namespace

class TestIconConstants : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holders_data()
    {
        QTest::addColumn<QString>("holderName");
        QTest::newRow("FontAwesomeIcons") << QStringLiteral("FontAwesomeIcons");
        QTest::newRow("OrlamoIcons") << QStringLiteral("OrlamoIcons");
    }

    // Each property is a read-only constant whose URL names a resource file, one file per property,
    // named by the rule and ordered by the byte order of the file names.
    void holders()
    {
        QFETCH(QString, holderName);
        const Holder h = holder(holderName);
        const std::unique_ptr<QObject> instance = h.make();
        // "qrc" and ":/icons/Orlamo/" make "qrc:/icons/Orlamo/", the start that the URLs of that
        // class must have.
        const QString urlPrefix = QStringLiteral("qrc") + h.folder;

        QStringList fileNamesInPropertyOrder;
        for (int i = h.metaObject->propertyOffset(); i < h.metaObject->propertyCount(); ++i) {
            const QMetaProperty property = h.metaObject->property(i);
            const QString name = QString::fromLatin1(property.name());
            QCOMPARE(property.metaType(), QMetaType::fromType<QString>());
            QVERIFY2(property.isReadable() && property.isConstant() && property.isFinal(), qPrintable(name));
            QVERIFY2(!property.isWritable() && !property.hasNotifySignal(), qPrintable(name));

            const QString url = property.read(instance.get()).toString();
            QVERIFY2(url.startsWith(urlPrefix), qPrintable(name + QLatin1String(": ") + url));
            const QString fileName = url.mid(urlPrefix.size());
            // Looks the file up by its ":/" path, since QFile does not open "qrc:" URLs.
            QVERIFY2(QFile::exists(h.folder + fileName), qPrintable(name + QLatin1String(": ") + url));
            QCOMPARE(name, h.nameOf(fileName));
            fileNamesInPropertyOrder << fileName;
        }

        const QStringList files = QDir(h.folder).entryList(QDir::Files);
        QCOMPARE(files.size(), h.count);
        QCOMPARE(fileNamesInPropertyOrder.size(), h.count);
        // Together with the two counts this proves one file per property. If two properties shared
        // a file, 31 properties would give a set of 30 names, which cannot equal the set of 31
        // files.
        QCOMPARE(QSet<QString>(fileNamesInPropertyOrder.begin(), fileNamesInPropertyOrder.end()),
                 QSet<QString>(files.begin(), files.end()));

        // Compares neighbours as UTF-8 bytes, so the result does not depend on a locale. The
        // strict comparison rejects equal neighbours too.
        for (qsizetype i = 1; i < fileNamesInPropertyOrder.size(); ++i) {
            const QByteArray previous = fileNamesInPropertyOrder.at(i - 1).toUtf8();
            const QByteArray current = fileNamesInPropertyOrder.at(i).toUtf8();
            QVERIFY2(previous < current, previous + " comes before " + current);
        }
    }

    void iconsAreDrawable_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("FontAwesome") << FontAwesomeFolder;
        QTest::newRow("Orlamo") << OrlamoFolder;
    }

    void iconsAreDrawable()
    {
        QFETCH(QString, folder);
        const QStringList files = QDir(folder).entryList(QDir::Files);
        // Without this an empty or misspelt folder would pass, as the loop would have nothing to
        // check.
        QVERIFY(!files.isEmpty());
        for (const QString& file : files) {
            QSvgRenderer renderer(folder + file);
            QVERIFY2(renderer.isValid(), qPrintable(file));
            // Both sets share the height of 512. The width is left open for FontAwesome, while the
            // Orlamo tiles must be square and start at the origin.
            QCOMPARE(renderer.viewBoxF().height(), 512.0);
            if (folder == OrlamoFolder) {
                QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 512, 512));
            }
        }
    }

    void nameRule_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("name");
        QTest::newRow("two parts") << QStringLiteral("address-book") << QStringLiteral("AddressBook");
        QTest::newRow("one letter") << QStringLiteral("a") << QStringLiteral("A");
        QTest::newRow("digit parts") << QStringLiteral("arrow-down-1-9") << QStringLiteral("ArrowDown19");
        QTest::newRow("digits inside a part") << QStringLiteral("dice-d20") << QStringLiteral("DiceD20");
        QTest::newRow("digit between parts") << QStringLiteral("money-bill-1-wave") << QStringLiteral("MoneyBill1Wave");
        QTest::newRow("two-digit part") << QStringLiteral("stopwatch-20") << QStringLiteral("Stopwatch20");
        QTest::newRow("seven parts")
            << QStringLiteral("down-left-and-up-right-to-center") << QStringLiteral("DownLeftAndUpRightToCenter");
        QTest::newRow("used by the player") << QStringLiteral("play") << QStringLiteral("Play");
        QTest::newRow("used by the playlist") << QStringLiteral("trash-can") << QStringLiteral("TrashCan");
    }

    void nameRule()
    {
        QFETCH(QString, stem);
        QFETCH(QString, name);
        FontAwesomeIcons icons;
        // An unknown name gives an invalid QVariant, which turns into an empty string and fails
        // the comparison below.
        const QVariant value = icons.property(name.toLatin1().constData());
        QCOMPARE(value.toString(), QStringLiteral("qrc:/icons/FontAwesome/") + stem + QStringLiteral(".svg"));
    }

    void staticMembersHoldTheUrls()
    {
        // Reads the static members directly, with no object and no meta-object, so this covers the
        // C++ side that the property tests do not touch.
        QCOMPARE(FontAwesomeIcons::A, QStringLiteral("qrc:/icons/FontAwesome/a.svg"));
        QCOMPARE(FontAwesomeIcons::ArrowDown19, QStringLiteral("qrc:/icons/FontAwesome/arrow-down-1-9.svg"));
        QCOMPARE(FontAwesomeIcons::Play, QStringLiteral("qrc:/icons/FontAwesome/play.svg"));
        QCOMPARE(OrlamoIcons::TileThirdNumberedCornersFirst,
                 QStringLiteral("qrc:/icons/Orlamo/Tile_ThirdNumberedCornersFirst.svg"));
        QCOMPARE(OrlamoIcons::TileQuarterEmpty, QStringLiteral("qrc:/icons/Orlamo/Tile_QuarterEmpty.svg"));
    }

    void propertyOrder()
    {
        const QStringList fontAwesome = propertyNames(&FontAwesomeIcons::staticMetaObject);
        QCOMPARE(fontAwesome.mid(0, 4), (QStringList{"A", "AddressBook", "AddressCard", "AlignCenter"}));
        QCOMPARE(fontAwesome.mid(fontAwesome.size() - 3), (QStringList{"YenSign", "YinYang", "Z"}));
        // The file name decides, extension included: "anchor-lock.svg" < "anchor.svg".
        QCOMPARE(fontAwesome.indexOf("AnchorLock") + 1, fontAwesome.indexOf("Anchor"));
        // A missing name cannot slip through: indexOf() would give -1, and adding 1 gives 0, which
        // is the place of "A".
        QCOMPARE(fontAwesome.indexOf("XmarksLines") + 1, fontAwesome.indexOf("Y"));

        const QStringList orlamo = propertyNames(&OrlamoIcons::staticMetaObject);
        QCOMPARE(orlamo.first(), QStringLiteral("TileCenter"));
        // "Tile_Center.svg" comes before "Tile_CenterAndCornersNumbered.svg" because "." sorts
        // below "A" in byte order.
        QCOMPARE(orlamo.at(1), QStringLiteral("TileCenterAndCornersNumbered"));
        QCOMPARE(orlamo.last(), QStringLiteral("TileThirdUpperRight"));
    }

    // Names that begin with a digit cannot be properties, so those icons are not carried at all.
    void digitNamedIconsAreLeftOut()
    {
        const QStringList files = QDir(FontAwesomeFolder).entryList(QDir::Files);
        for (const QString& file : files) {
            QVERIFY2(!file.front().isDigit(), qPrintable(file));
        }
        QVERIFY(!QFile::exists(FontAwesomeFolder + QStringLiteral("0.svg")));
        QVERIFY(!QFile::exists(FontAwesomeFolder + QStringLiteral("9.svg")));
    }

    void usedIconsArePresent()
    {
        // These are property names, not file names. A missing property reads as undefined in QML,
        // so a dropped or renamed icon is better caught here by name.
        const QStringList used{"ArrowsSpin", "BackwardStep", "Check",      "Clone",         "Crop",   "Expand",
                               "ForwardStep", "Maximize",     "Minus",      "Pause",         "PenToSquare",
                               "Play",        "Plus",         "Repeat",     "Shuffle",       "Stop",   "TrashCan",
                               "VolumeHigh",  "VolumeXmark",  "WindowRestore", "Xmark"};
        const QStringList names = propertyNames(&FontAwesomeIcons::staticMetaObject);
        for (const QString& name : used) {
            QVERIFY2(names.contains(name), qPrintable(name));
        }
    }
};

// The include that follows brings in the moc output, which is needed because the Q_OBJECT class is
// declared in a .cpp file.
ORLAMO_TEST_MAIN(TestIconConstants)
#include "tst_IconConstants.moc"
