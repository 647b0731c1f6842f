/*
 * Writes the diagnostics log through a queue and one worker thread. The calling thread stamps the
 * line and queues it; the worker takes lines from the front and appends them to the file. mutex_
 * guards queue_, writing_ and stopping_, while enabled_ and path_ are set before the worker starts
 * and stay fixed, so they are read without it.
 */
#include "app/shell/CaptureLog.h"
#include "app/defaults/AppDefaults.h"
#include "core/base/UserLocale.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

namespace morvel {

namespace {
constexpr qint64 kRolloverBytes = 1'000'001;
}

CaptureLog::CaptureLog(const AppDefaults& defaults, bool diagnosticBuild, std::optional<QString> dataFolder)
{
    const auto stored = defaults.value("captureDiagnostics");
    // A stored value counts only if it is a boolean; otherwise the kind of build decides.
    enabled_ = stored && stored->is_boolean() ? stored->get<bool>() : diagnosticBuild;
    if (enabled_ && dataFolder)
        path_ = *dataFolder + QStringLiteral("/diagnostics.log");
    // Without a path there is no worker. log() then drops its messages and drain() returns at
    // once, even when enabled_ is true.
    if (!path_.isEmpty())
        worker_ = std::thread([this] { run(); });
}

CaptureLog::~CaptureLog()
{
    if (!worker_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the change cannot fall between the worker's test and its wait
        // and be missed.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

bool CaptureLog::isDiagnosticBuild() { return MORVEL_DIAGNOSTIC_BUILD != 0; }

QString CaptureLog::line(const QString& message)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(UserLocale::current().c_str());
    icu::SimpleDateFormat format(icu::UnicodeString(u"HH:mm:ss.SSS"), locale, status);
    icu::UnicodeString time;
    // If the format could not be set up, the time stays empty and the line starts with the two
    // spaces.
    if (U_SUCCESS(status)) {
        format.format(static_cast<UDate>(QDateTime::currentMSecsSinceEpoch()), time);
    }
    const QString stamp = QString::fromUtf16(time.getBuffer(), time.length());
    return stamp + QStringLiteral("  ") + message + u'\n';
}

void CaptureLog::append(QString text)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(text));
    }
    wake_.notify_one();
}

void CaptureLog::drain()
{
    if (!worker_.joinable())
        return;
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: a line being written has already left it, and writing_ covers
    // that gap.
    drained_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void CaptureLog::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Stopping waits for an empty queue, so lines queued before the destructor ran are still
        // handled.
        if (queue_.empty() && stopping_)
            return;
        const QString text = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        // The lock is released during the file write, so callers can queue lines without waiting
        // for the disk.
        lock.unlock();
        write(text.toUtf8());
        lock.lock();
        writing_ = false;
        if (queue_.empty())
            drained_.notify_all();
    }
}

void CaptureLog::write(const QByteArray& bytes) const
{
    QFile file(path_);
    // The size is tested before the write, so a file of 1,000,000 bytes still takes one more line,
    // whatever its length. A missing file has size 0.
    if (file.size() >= kRolloverBytes)
        file.remove();
    // The permissions apply when the file is created: only its owner can read and write it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;  // no folder: the line is lost
    file.write(bytes);
}

QString CaptureLog::launchText(const LaunchFacts& facts)
{
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    const auto orUnknown = [](const QString& text) { return text.isEmpty() ? QStringLiteral("?") : text; };
    QString text = QStringLiteral("launch: Morvel %1 (%2)").arg(orUnknown(facts.version), orUnknown(facts.build));
    if (facts.diagnosticBuild)
        text += QStringLiteral(" diagnostic");
    text += QStringLiteral(", Linux %1.%2.%3").arg(facts.osMajor).arg(facts.osMinor).arg(facts.osPatch);
    text += QStringLiteral(", saving ") + (facts.captureEnabled ? QStringLiteral("on") : QStringLiteral("PAUSED"));
    text += QStringLiteral(", ignored apps [") + facts.excludedApps.join(QStringLiteral(", ")) + u']';
    text += QStringLiteral(", block sensitive ") + flag(facts.blockSensitiveClips);
    text += QStringLiteral(", history ")
            + (facts.historyUnlimited ? QStringLiteral("unlimited") : QString::number(facts.historyLimit));
    // Linux has no screenshot settings to report; the defaults stand.
    text += QStringLiteral(", Linux screenshots go to file (default) as png (default)");
    text += QStringLiteral(", accessibility ") + flag(facts.accessibilityTrusted);
    return text;
}

void CaptureLog::logLaunchSnapshot(const LaunchFacts& facts)
{
    log([&facts] { return launchText(facts); });
}

QString CaptureLog::describe(const QStringList& types,
                             const std::function<std::optional<qint64>(const QString&)>& bytes)
{
    QStringList pieces;
    for (const QString& type : types) {
        // No count shows as "(empty)", while a count of zero shows as "(0B)".
        const auto count = bytes(type);
        pieces << (count ? QStringLiteral("%1(%2B)").arg(type).arg(*count) : type + QStringLiteral("(empty)"));
    }
    return pieces.join(QStringLiteral(", "));
}

}
