#pragma once
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace morvel {

class AppDefaults;

// The facts the launch line reports.
struct LaunchFacts {
    QString version;  // empty shows as "?"
    QString build;    // empty shows as "?"
    bool diagnosticBuild = false;
    int osMajor = 0, osMinor = 0, osPatch = 0;
    bool captureEnabled = true;
    QStringList excludedApps;
    bool blockSensitiveClips = true;
    bool historyUnlimited = false;
    long long historyLimit = 50;
    bool accessibilityTrusted = false;
};

// The opt-in diagnostics log: time-stamped lines appended to diagnostics.log in the data folder.
// Whether it is on is decided once, at construction. While it is off, log() costs a flag test:
// the message is never built. Appends run in order on the log's own thread; a file of
// 1,000,001 bytes or more is deleted before the next line. The folder is never created here.
class CaptureLog {
public:
    // dataFolder: the Morvel data folder, or nothing when it is not known.
    CaptureLog(const AppDefaults& defaults, bool diagnosticBuild, std::optional<QString> dataFolder);
    ~CaptureLog();
    CaptureLog(const CaptureLog&) = delete;
    CaptureLog& operator=(const CaptureLog&) = delete;

    // MorvelDiagnosticBuild of this build.
    static bool isDiagnosticBuild();

    bool enabled() const { return enabled_; }
    const QString& path() const { return path_; }

    // Any thread. The message is a callable returning QString, run only when the log is on.
    template <class Message>
    void log(Message&& message)
    {
        if (!enabled_ || path_.isEmpty())
            return;
        append(line(std::forward<Message>(message)()));
    }

    void logLaunchSnapshot(const LaunchFacts& facts);
    static QString launchText(const LaunchFacts& facts);

    // "type(12B), other(empty)": each type with its byte count, or "(empty)" when it has none.
    static QString describe(const QStringList& types,
                            const std::function<std::optional<qint64>(const QString&)>& bytes);

    // Returns once every line queued before the call has been written.
    void drain();

private:
    static QString line(const QString& message);
    void append(QString line);
    void run();
    void write(const QByteArray& bytes) const;

    bool enabled_ = false;
    QString path_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<QString> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}
