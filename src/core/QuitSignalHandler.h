#pragma once

#include <QObject>

namespace orlamo
{

// Turns SIGINT and SIGTERM into an ordinary quit of the event loop, so that the program ends by
// the same road as when its window closes: jobs cancelled, threads stopped, extracted bundles and
// temporary folders removed. A second signal while the first is pending ends the process at once.
// Elsewhere than on Unix it does nothing.
class QuitSignalHandler : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignalHandler(QObject* parent = nullptr);
    ~QuitSignalHandler() override;

    QuitSignalHandler(const QuitSignalHandler&) = delete;
    QuitSignalHandler& operator=(const QuitSignalHandler&) = delete;

private:
    void onSignalled();

    int m_readEnd = -1;
};

} // namespace orlamo
