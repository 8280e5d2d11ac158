/*
 * Lets playlist tests write and check a playlist as short comma-separated text. Names go in
 * through fill(), which builds new entries and moves them into the model, and names() and
 * trackNumbers() read the model back in row order in the same form. The free function describe()
 * does the like for signals: it turns each event of a SignalRecorder into one string, with
 * describeArgument() rendering the values, so whole signal sequences compare as a string list.
 */
#pragma once

#include "data/state/PlaylistEntry.h"
#include "data/state/PlaylistEntryList.h"
#include "data/state/PlaylistState.h"
#include "SignalRecorder.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QModelIndex>
#include <QStringList>
#include <QUrl>

namespace orlamo::test
{

// A playlist under QAbstractItemModelTester, with entries named by short texts: the entry "a" is
// the file a.mp4 in the folder given, so its display name is "a".
class PlaylistFixture
{
public:
    explicit PlaylistFixture(const QString& folder = QStringLiteral("/media"))
        : m_folder(folder)
    {
    }

    state::PlaylistState playlist;
    // Declared after playlist because members are built in order and destroyed in reverse: the
    // tester needs a living model at both ends. A broken model rule is reported as a failure of
    // the running test.
    QAbstractItemModelTester tester{&playlist, QAbstractItemModelTester::FailureReportingMode::QtTest};

    QUrl url(const QString& name) const { return QUrl::fromLocalFile(QDir(m_folder).filePath(name + ".mp4")); }

    // New, parentless entries, as the file discrimination hands them over.
    state::PlaylistEntryList make(const QString& names) const
    {
        state::PlaylistEntryList list;
        for (const QString& name : split(names)) {
            list << QPointer<state::PlaylistEntry>(new state::PlaylistEntry(nullptr, url(name), QString(), {}));
        }
        return list;
    }

    void fill(const QString& names)
    {
        state::PlaylistEntryList list = make(names);
        playlist.moveEntriesFrom(list);
    }

    // The row must exist, since QList::at() does not accept an index out of range. The result is
    // null when the entry at that row has been deleted.
    state::PlaylistEntry* at(int row) const { return playlist.entries().at(row).data(); }

    QString names() const
    {
        QStringList result;
        for (const QPointer<state::PlaylistEntry>& entry : playlist.entries()) {
            // An entry that was deleted while still listed shows as x, so a list of three whose
            // middle entry is gone reads "a,x,c".
            result << (entry ? entry->displayName() : QStringLiteral("x"));
        }
        return result.join(QLatin1Char(','));
    }

    QString trackNumbers() const
    {
        QStringList result;
        for (const QPointer<state::PlaylistEntry>& entry : playlist.entries()) {
            result << (entry ? QString::number(entry->trackNumber()) : QStringLiteral("x"));
        }
        return result.join(QLatin1Char(','));
    }

    static QStringList split(const QString& names)
    {
        // Splitting an empty string would give one empty name, and make("") would then build an
        // entry for ".mp4" instead of an empty list.
        return names.isEmpty() ? QStringList{} : names.split(QLatin1Char(','));
    }

    // Runs the deletions that deleteLater queued.
    static void releaseDeleted() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private:
    QString m_folder;
};

// The check for PlaylistEntry pointers must come before the general QObject one, which would match
// them too and print only "object". Lists recurse, so nested values follow the same rules, as in
// "[a,null]".
inline QString describeArgument(const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<state::PlaylistEntry*>()) {
        const auto* entry = value.value<state::PlaylistEntry*>();
        return entry != nullptr ? entry->displayName() : QStringLiteral("null");
    }
    if (type == QMetaType::fromType<QModelIndex>()) {
        const auto index = value.value<QModelIndex>();
        return index.isValid() ? QString::number(index.row()) : QStringLiteral("root");
    }
    if (type == QMetaType::fromType<QVariantList>()) {
        QStringList parts;
        for (const QVariant& element : value.toList()) {
            parts << describeArgument(element);
        }
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (type == QMetaType::fromType<bool>()) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (type.flags() & QMetaType::PointerToQObject) {
        return value.value<QObject*>() != nullptr ? QStringLiteral("object") : QStringLiteral("null");
    }
    return value.toString();
}

// "label.signal(arguments)" per recorded signal, without the label of the object watched as ""
// and without the role lists of dataChanged; entries appear by their display names.
inline QStringList describe(const SignalRecorder& recorder)
{
    QStringList result;
    for (const SignalRecorder::Event& event : recorder.events()) {
        QStringList arguments;
        for (const QVariant& argument : event.arguments) {
            if (argument.metaType() == QMetaType::fromType<QList<int>>()) {
                continue;
            }
            arguments << describeArgument(argument);
        }
        const QString name = event.label.isEmpty() ? QString::fromLatin1(event.signal)
                                                    : event.label + QLatin1Char('.') + QString::fromLatin1(event.signal);
        result << name + QLatin1Char('(') + arguments.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return result;
}

} // namespace orlamo::test
