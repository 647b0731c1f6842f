#pragma once
#include "app/settings/SettingsServices.h"
#include "app/store/ClipboardStore.h"

#include <QObject>
#include <QString>
#include <optional>

namespace morvel {

// The General pane: how much history is kept and what it takes on disk, the general switches,
// the pace of pasting several clips, and Clear History. Every control writes its setting at once.
class GeneralPane final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int historyLimit READ historyLimit WRITE setHistoryLimit NOTIFY changed)
    Q_PROPERTY(bool historyUnlimited READ historyUnlimited WRITE setHistoryUnlimited NOTIFY changed)
    Q_PROPERTY(QString historyText READ historyText NOTIFY changed)
    Q_PROPERTY(QString storeUsage READ storeUsage NOTIFY changed)
    Q_PROPERTY(QString imagesUsage READ imagesUsage NOTIFY changed)
    Q_PROPERTY(QString videosUsage READ videosUsage NOTIFY changed)
    Q_PROPERTY(QString totalUsage READ totalUsage NOTIFY changed)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY changed)
    Q_PROPERTY(bool tipsEnabled READ tipsEnabled WRITE setTipsEnabled NOTIFY changed)
    Q_PROPERTY(bool linkPreviewsEnabled READ linkPreviewsEnabled WRITE setLinkPreviewsEnabled NOTIFY changed)
    Q_PROPERTY(double pace READ pace WRITE setPace NOTIFY changed)
    Q_PROPERTY(QString paceText READ paceText NOTIFY changed)
    Q_PROPERTY(bool canClear READ canClear NOTIFY changed)
    Q_PROPERTY(QObject* browserExtension READ browserExtension CONSTANT)
    // The updates section's view object (null: none in this build of the window).
    Q_PROPERTY(QObject* updates READ updates CONSTANT)

public:
    static constexpr int limitStep = 25;

    GeneralPane(const SettingsServices& services, QObject* browserExtension, QObject* parent = nullptr);

    int historyLimit() const;
    // Rounded to the stepper's steps of 25; the store clamps it into its range.
    void setHistoryLimit(int value);
    bool historyUnlimited() const;
    void setHistoryUnlimited(bool value);
    QString historyText() const;
    QString storeUsage() const;
    QString imagesUsage() const;
    QString videosUsage() const;
    QString totalUsage() const;
    bool launchAtLogin() const;
    void setLaunchAtLogin(bool value);
    bool tipsEnabled() const;
    void setTipsEnabled(bool value);
    bool linkPreviewsEnabled() const;
    void setLinkPreviewsEnabled(bool value);
    double pace() const;
    // Snapped to 0.25 within 0.5...3.
    void setPace(double value);
    QString paceText() const;
    bool canClear() const { return services_.store && services_.store(); }
    QObject* browserExtension() const { return browserExtension_; }
    QObject* updates() const { return updates_; }

    // Measures the history on disk; the figures change when the answer comes.
    Q_INVOKABLE void refreshDiskUsage();
    // Asks, then clears the history and measures again.
    Q_INVOKABLE void clearHistory();

    // "…" for no count, else the byte count in SI units.
    static QString usageText(std::optional<std::int64_t> bytes);
    // Two significant digits and "×": 1.25 gives "1.2×".
    static QString paceText(double value);

signals:
    void changed();

private:
    SettingsServices services_;
    QObject* browserExtension_;
    QObject* updates_ = nullptr;
    std::optional<ClipboardStore::HistoryUsage> usage_;
};

}
