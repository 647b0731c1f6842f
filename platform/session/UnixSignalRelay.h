#pragma once
#include "platform/session/QuitSignals.h"

#include <QObject>

class QSocketNotifier;

namespace morvel {

// SIGTERM, SIGINT and SIGHUP through a self-pipe to the thread that made the relay. One per
// process; the default actions come back when it ends.
class UnixSignalRelay final : public QObject, public QuitSignals {
    Q_OBJECT
public:
    explicit UnixSignalRelay(QObject* parent = nullptr);
    ~UnixSignalRelay() override;

    void onQuit(std::function<void(int signal)> quit) override { quit_ = std::move(quit); }

private:
    QSocketNotifier* notifier_ = nullptr;
    std::function<void(int)> quit_;
};

}
