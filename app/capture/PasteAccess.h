#pragma once
#include "app/capture/CaptureServices.h"
#include "platform/time/Scheduler.h"

#include <QObject>

namespace morvel {

// Whether pasting into other windows is allowed, kept current for the views: re-checked every
// 2 s while it is not, with the "Fix" road that the popup's banner offers. Main thread only.
class PasteAccess final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool allowed READ allowed NOTIFY allowedChanged)
    Q_PROPERTY(bool fixing READ fixing NOTIFY fixingChanged)
    Q_PROPERTY(QString explanation READ explanation NOTIFY allowedChanged)
public:
    static constexpr double recheckInterval = 2.0;

    explicit PasteAccess(CaptureServices services, QObject* parent = nullptr);
    ~PasteAccess() override;

    bool allowed() const { return allowed_; }
    bool fixing() const { return fixing_; }
    // Why pasting is off, in a few words; empty while it is allowed.
    QString explanation() const { return explanation_; }
    bool isWatching() const { return timer_ != 0; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void fix();

signals:
    void allowedChanged();
    void fixingChanged();

private:
    void watch();
    void setFixing(bool value);

    CaptureServices services_;
    bool allowed_ = false;
    bool fixing_ = false;
    QString explanation_;
    Scheduler::Token timer_ = 0;
};

// The notice shown when a paste finds pasting off: the clip is on the clipboard all the same.
class AccessibilityPrompt {
public:
    AccessibilityPrompt(CaptureServices services, PasteAccess& access);
    void showIfNeeded();

private:
    CaptureServices services_;
    PasteAccess& access_;
};

}
