/*
 * Moves the system cursor and checks that the class reports the new place as a QPointF; the second
 * move shows that the position is read anew on each call.
 */
#include "support/TestHarness.h"
#include "ui/CursorPositionProvider.h"

#include <QCursor>
#include <QTest>

using orlamo::ui::CursorPositionProvider;

class TestCursorPositionProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheGlobalCursorPosition()
    {
        QCursor::setPos(QPoint(123, 45));
        QCOMPARE(CursorPositionProvider::cursorPos(), QPointF(123.0, 45.0));
        QCursor::setPos(QPoint(7, 300));
        QCOMPARE(CursorPositionProvider::cursorPos(), QPointF(7.0, 300.0));
    }
};

ORLAMO_TEST_MAIN(TestCursorPositionProvider)
#include "tst_CursorPositionProvider.moc"
