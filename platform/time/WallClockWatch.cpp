#include "platform/time/WallClockWatch.h"

#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimeZone>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>
#include <sys/timerfd.h>
#include <unistd.h>

namespace morvel {

WallClockWatch::WallClockWatch(QObject* parent)
    : QObject(parent)
    , fd_(timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (fd_ >= 0) {
        armTimer();
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &WallClockWatch::readTimer);
    }
    // localtime is a link that gets replaced, so the folder is watched rather than the file.
    zone_ = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    zoneWatch_ = new QFileSystemWatcher(this);
    zoneWatch_->addPath(QStringLiteral("/etc"));
    connect(zoneWatch_, &QFileSystemWatcher::directoryChanged, this, &WallClockWatch::checkZone);
}

WallClockWatch::~WallClockWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// An absolute expiry far ahead: it never expires, and the kernel cancels it when the clock is set.
void WallClockWatch::armTimer()
{
    itimerspec spec{};
    spec.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);
}

void WallClockWatch::readTimer()
{
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(fd_, &expirations, sizeof expirations);
    if (n < 0 && errno == EAGAIN)
        return;
    armTimer();
    if (n < 0 && errno == ECANCELED)
        emit clockSet();
}

void WallClockWatch::checkZone()
{
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (zone == zone_)
        return;
    zone_ = zone;
    emit timeZoneChanged();
}

}
