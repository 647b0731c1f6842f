#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QQmlEngine;
class QQuickView;

namespace morvel {

// "About Morvel": a small window with the program's icon, its name, version and copyright, as the
// status menu opens it. Made on the first showing and kept; a showing while it is open brings it
// forward. Main thread.
class AboutWindow final : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 300;
    static constexpr int height = 236;

    explicit AboutWindow(std::function<QQmlEngine&()> engine, QObject* parent = nullptr);
    ~AboutWindow() override;

    // "Version 0.1.0 (1)": this build's version and build number.
    static QString versionText();
    static QString copyrightText();

    void show();
    // Nothing before the first showing.
    QQuickView* window() const { return window_.get(); }

private:
    std::function<QQmlEngine&()> engine_;
    std::unique_ptr<QQuickView> window_;
};

}
