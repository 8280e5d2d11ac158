/*
 * Builds screen configurations as JSON and hands them to the offscreen platform plugin while the
 * application runs. A test reads the base configuration from a file, derives variants with the
 * with... and without... helpers, applies one, and then looks up the resulting QScreen by name.
 * The helpers take the configuration by value, so the caller's object stays unchanged and variants
 * can be chained.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>

// Screen set-ups of the offscreen platform: the test starts with the configuration file given in
// QT_QPA_PLATFORM and changes it through the platform's own configuration hook.
namespace offscreen
{

// Gives an empty object when the file cannot be opened, and also when its content does not parse
// as a JSON object.
inline QJsonObject configurationFile()
{
    QFile file(QStringLiteral(ORLAMO_TEST_SOURCE_DIR "/twoScreens.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Adds, removes and reshapes screens so that the set matches the configuration.
inline bool applyConfiguration(const QJsonObject& configuration)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr) {
        return false;
    }
    using Setter = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    // The hook is found by name at run time and comes back as an untyped pointer, so the Setter
    // signature has to match the plugin's function exactly. A null result means that the platform
    // has no such hook.
    auto setter = reinterpret_cast<Setter>(native->nativeResourceForIntegration(QByteArrayLiteral("setConfiguration")));
    if (setter == nullptr) {
        return false;
    }
    setter(configuration, native);
    return true;
}

inline QJsonObject withScreen(QJsonObject configuration, const QJsonObject& screen)
{
    QJsonArray screens = configuration.value(QStringLiteral("screens")).toArray();
    screens.append(screen);
    configuration.insert(QStringLiteral("screens"), screens);
    return configuration;
}

inline QJsonObject withoutScreen(QJsonObject configuration, const QString& name)
{
    QJsonArray screens = configuration.value(QStringLiteral("screens")).toArray();
    // Going backwards keeps the indexes still to be visited valid: going forwards, removing index
    // 0 would move the next screen into its place and skip it.
    for (qsizetype i = screens.size() - 1; i >= 0; --i) {
        if (screens.at(i).toObject().value(QStringLiteral("name")).toString() == name) {
            screens.removeAt(i);
        }
    }
    configuration.insert(QStringLiteral("screens"), screens);
    return configuration;
}

inline QJsonObject withScreenWidth(QJsonObject configuration, const QString& name, int width)
{
    QJsonArray screens = configuration.value(QStringLiteral("screens")).toArray();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        // at() and toObject() give a copy, so the changed screen has to be put back with
        // replace().
        QJsonObject screen = screens.at(i).toObject();
        if (screen.value(QStringLiteral("name")).toString() == name) {
            screen.insert(QStringLiteral("width"), width);
            screens.replace(i, screen);
        }
    }
    configuration.insert(QStringLiteral("screens"), screens);
    return configuration;
}

inline QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            return screen;
        }
    }
    return nullptr;
}

} // namespace offscreen
