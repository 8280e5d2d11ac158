#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace orlamo::ui
{

// Gives the QML the global cursor position, which it has no way of its own to read.
class CursorPositionProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Class is only for exposing utility functions to QML.")

public:
    explicit CursorPositionProvider(QObject* parent = nullptr);

    // In the virtual desktop's coordinates.
    Q_INVOKABLE static QPointF cursorPos();
};

} // namespace orlamo::ui
