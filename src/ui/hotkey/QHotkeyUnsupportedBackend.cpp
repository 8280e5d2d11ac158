/*
 * Turns every registration request down with Refused after logging the platform name and the
 * combination, so nothing is ever held and there is no state to undo.
 */
#include "ui/hotkey/QHotkeyUnsupportedBackend.h"

#include <QKeySequence>
#include <QLoggingCategory>

#include <utility>

namespace orlamo
{
Q_LOGGING_CATEGORY(_logger_orlamo_ui_QHotkeyUnsupportedBackend, "orlamo.ui.QHotkeyUnsupportedBackend")
}

QHotkeyUnsupportedBackend::QHotkeyUnsupportedBackend(QString platformName, QObject* parent)
    : QHotkeyBackend(parent)
    , m_platformName(std::move(platformName))
{
}

QHotkeyBackend::Result QHotkeyUnsupportedBackend::registerKey(QKeyCombination combination)
{
    qCInfo(orlamo::_logger_orlamo_ui_QHotkeyUnsupportedBackend)
        << "Global hotkeys are not available on platform" << m_platformName << "- cannot register"
        << QKeySequence(combination).toString(QKeySequence::PortableText);
    // Refused rather than Unmappable, since QHotkey keeps a refused combination but drops an
    // unmappable one.
    return Result::Refused;
}

// Empty because registerKey() never leaves a registration behind.
void QHotkeyUnsupportedBackend::unregisterKey()
{
}
