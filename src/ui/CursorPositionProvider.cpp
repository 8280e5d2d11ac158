/*
 * Reads the global cursor position from QCursor and converts its integer point to QPointF.
 */
#include "ui/CursorPositionProvider.h"

#include <QCursor>

namespace orlamo::ui
{

CursorPositionProvider::CursorPositionProvider(QObject* parent)
    : QObject(parent)
{
}

QPointF CursorPositionProvider::cursorPos()
{
    return QPointF(QCursor::pos());
}

} // namespace orlamo::ui
