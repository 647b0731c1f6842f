#pragma once
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QSocketNotifier;

namespace morvel {

// Tells when the system's wall clock is set (a timerfd that the kernel cancels when the realtime
// clock jumps) and when the local time zone changes (/etc/localtime is replaced). Main thread.
class WallClockWatch final : public QObject {
    Q_OBJECT
public:
    explicit WallClockWatch(QObject* parent = nullptr);
    ~WallClockWatch() override;

    // False where the kernel offers no such timer; then no clockSet() comes.
    bool watchesClock() const { return fd_ >= 0; }

signals:
    void clockSet();
    void timeZoneChanged();

private:
    void armTimer();
    void readTimer();
    void checkZone();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QFileSystemWatcher* zoneWatch_ = nullptr;
    QString zone_;
};

}
