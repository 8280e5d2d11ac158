#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QScreen>
#include <QtQml/qqmlregistration.h>

namespace orlamo::ui
{

// The desktop's displays as a list model (one row per screen, the screen in the display role),
// and the mapping between a stored display index and a display.
class ScreenList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("ScreenList class is only for use as a singleton.")

    Q_PROPERTY(QScreen* primaryScreen READ primaryScreen NOTIFY primaryScreenChanged FINAL)
    Q_PROPERTY(QList<QScreen*> screens READ screens NOTIFY screensChanged FINAL)

public:
    explicit ScreenList(QObject* parent = nullptr);
    ~ScreenList() override;

    QScreen* primaryScreen() const;
    const QList<QScreen*>& screens() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Q_INVOKABLE qsizetype indexOf(const QScreen* screen) const;
    Q_INVOKABLE QScreen* screenForIndex(qsizetype index) const;

Q_SIGNALS:
    void screensChanged();
    void primaryScreenChanged(QScreen* primaryScreen);

public Q_SLOTS:
    void onScreensChanged();

private:
    QScreen* lookUpScreen(qsizetype index) const;

    QList<QScreen*> m_screens;
};

} // namespace orlamo::ui
