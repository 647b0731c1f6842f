#pragma once
#include <QObject>

class QSocketNotifier;

namespace morvel {

// Turns SIGTERM, SIGINT and SIGHUP (logout, `systemctl --user stop`, Ctrl+C) into a normal quit
// of the event loop, so the stop sequence and the final saves run. One per process.
class UnixSignalRelay final : public QObject {
    Q_OBJECT
public:
    explicit UnixSignalRelay(QObject* parent = nullptr);
    ~UnixSignalRelay() override;

signals:
    void received(int signal);

private:
    QSocketNotifier* notifier_ = nullptr;
};

}
