#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/popup/PopupServices.h"
#include "core/hover/NotchApps.h"

#include <optional>

namespace morvel {

class PopupTransition;

// The banners under the popup's header, top to bottom: another notch program to share the top
// of the screen with, pasting switched off (never on the paste board), capture paused, and new
// copies going to a pinboard; each with its buttons. One shows at a time, the first that applies,
// so the popup keeps its height. BannerStack.qml draws them. Main thread only.
class PopupBanners final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the popup view")
    Q_PROPERTY(QString notchAppName READ notchAppName NOTIFY changed)
    Q_PROPERTY(bool showsPasteOff READ showsPasteOffBanner NOTIFY changed)
    Q_PROPERTY(bool pasteAccessFixing READ pasteAccessFixing NOTIFY changed)
    Q_PROPERTY(QString pasteOffTitle READ pasteOffTitle NOTIFY changed)
    Q_PROPERTY(QString pasteOffDetail READ pasteOffDetail NOTIFY changed)
    Q_PROPERTY(bool showsPaused READ showsPausedBanner NOTIFY changed)
    Q_PROPERTY(QString routingPinboard READ routingPinboard NOTIFY changed)
    Q_PROPERTY(QString shownBanner READ shownBanner NOTIFY changed)

public:
    PopupBanners(const PopupServices& services, PopupTransition& transition, bool isPasteBoard,
                 QObject* parent = nullptr);

    // Asks again which notch program to mention, as the popup shows.
    void popupWillShow();
    // Paste access was granted or taken away, or its fixing began.
    void pasteAccessChanged() { emit changed(); }

    QString notchAppName() const;
    bool showsPasteOffBanner() const;
    bool pasteAccessFixing() const;
    QString pasteOffTitle() const;
    QString pasteOffDetail() const;
    bool showsPausedBanner() const;
    QString routingPinboard() const;
    // "notchApp", "pasteOff", "paused" or "routing": the first banner that applies; empty for none.
    QString shownBanner() const;

    Q_INVOKABLE void answerNotchApp(bool useSides);
    Q_INVOKABLE void fixPasteAccess();
    Q_INVOKABLE void resumeCapture();
    Q_INVOKABLE void stopCaptureRoute();

signals:
    void changed();

private:
    const PopupServices& services_;
    PopupTransition& transition_;
    const bool isPasteBoard_;
    std::optional<NotchApps::App> notchAppSuggestion_;
};

}
