#pragma once

#include <QDebug>
#include <QList>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace orlamo::test
{

// Records the signals of several objects into one ordered log, so that a test can assert the
// exact order in which signals of different objects arrive. Each entry reads
// "label.signalName(arg, ...)" with the arguments as the debug stream prints them.
class SignalRecorder
{
public:
    struct Event
    {
        QString label;
        QByteArray signal;
        QVariantList arguments;
        QString text;
    };

    // Watches every signal the object's class adds to QObject (destroyed and objectNameChanged
    // are left out), or only the named signals when a list is given.
    void watch(const QObject* object, const QString& label, const QList<QByteArray>& signalNames = {})
    {
        const QMetaObject* meta = object->metaObject();
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // A signal with default arguments has cloned methods that fire with the original.
            if (method.methodType() != QMetaMethod::Signal || (method.attributes() & QMetaMethod::Cloned) != 0) {
                continue;
            }
            if (!signalNames.isEmpty() && !signalNames.contains(method.name())) {
                continue;
            }
            m_taps.push_back(std::make_unique<Tap>(this, object, method, label));
        }
    }

    const QList<Event>& events() const { return m_events; }

    QStringList texts() const
    {
        QStringList result;
        for (const Event& event : m_events) {
            result << event.text;
        }
        return result;
    }

    // Only "label.signalName" per entry, for order checks that do not care about values.
    QStringList names() const
    {
        QStringList result;
        for (const Event& event : m_events) {
            result << event.label + QLatin1Char('.') + QString::fromLatin1(event.signal);
        }
        return result;
    }

    qsizetype count() const { return m_events.size(); }
    bool isEmpty() const { return m_events.isEmpty(); }
    void clear() { m_events.clear(); }

private:
    class Tap : public QObject
    {
    public:
        Tap(SignalRecorder* recorder, const QObject* sender, const QMetaMethod& signal, const QString& label)
            : m_recorder(recorder)
            , m_signal(signal)
            , m_label(label)
        {
            QMetaObject::connect(sender, signal.methodIndex(), this, QObject::staticMetaObject.methodCount(),
                                 Qt::DirectConnection, nullptr);
        }

        int qt_metacall(QMetaObject::Call call, int methodId, void** arguments) override
        {
            methodId = QObject::qt_metacall(call, methodId, arguments);
            if (methodId < 0) {
                return methodId;
            }
            if (call == QMetaObject::InvokeMetaMethod) {
                if (methodId == 0) {
                    record(arguments);
                }
                --methodId;
            }
            return methodId;
        }

    private:
        void record(void** arguments)
        {
            Event event;
            event.label = m_label;
            event.signal = m_signal.name();
            QStringList shown;
            for (int i = 0; i < m_signal.parameterCount(); ++i) {
                QMetaType type = m_signal.parameterMetaType(i);
                event.arguments << QVariant(type, arguments[i + 1]);
                QString text;
                QDebug stream(&text);
                stream.noquote().nospace();
                if (!type.isValid() || !type.debugStream(stream, arguments[i + 1])) {
                    stream << "?";
                }
                shown << text;
            }
            event.text = m_label + QLatin1Char('.') + QString::fromLatin1(event.signal) + QLatin1Char('(')
                         + shown.join(QStringLiteral(", ")) + QLatin1Char(')');
            m_recorder->m_events << event;
        }

        SignalRecorder* m_recorder;
        QMetaMethod m_signal;
        QString m_label;
    };

    std::vector<std::unique_ptr<Tap>> m_taps;
    QList<Event> m_events;
};

} // namespace orlamo::test
