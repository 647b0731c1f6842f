/*
 * Makes, shows and lowers the settings window. show() either replaces the view and window as a
 * pair or keeps the visible pair, and in both cases sets the window's level and brings it forward.
 * The window reads the view through an initial property, so the view is made before it and
 * destroyed after it.
 */
#include "app/settings/SettingsPanel.h"
#include "app/settings/MatColorPanel.h"
#include "app/settings/SettingsView.h"
#include "app/settings/SettingsWindow.h"
#include "app/shell/WindowLevels.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>

namespace morvel {

SettingsPanel::SettingsPanel(SettingsServices services, std::function<QQmlEngine&()> engine, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , engine_(std::move(engine))
    , colourPanel_(std::make_unique<MatColorPanel>())
{
    // A closed window keeps its pointers set, so its visibility has to be asked as well.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && view_ && window_ && window_->isVisible())
            view_->applicationActivated();
    });
}

SettingsPanel::~SettingsPanel()
{
    // Members are destroyed in reverse order of declaration, which would take view_ before
    // window_.
    window_.reset();
    view_.reset();
}

void SettingsPanel::show()
{
    if (!window_ || !window_->isVisible()) {
        // The old window goes before its view: its items still read the view while they are destroyed.
        window_.reset();
        view_ = std::make_unique<SettingsView>(services_, *colourPanel_);
        window_ = std::make_unique<SettingsWindow>(engine_());
        // Set before setSource(), which creates the root object that needs the view.
        window_->setInitialProperties({{QStringLiteral("view"), QVariant::fromValue<QObject*>(view_.get())}});
        window_->setSource(QUrl(QStringLiteral("qrc:/morvel/settings/SettingsWindow.qml")));
        window_->resize(720, 520);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            window_->setPosition(area.center() - QPoint(360, 260));
        }
    }
    // Done for a visible window too, since lower() may have put it at the normal level.
    WindowLevels::set(*window_, SettingsWindow::level);
    window_->show();
    window_->raise();
    window_->requestActivate();
    WindowLevels::orderFront(*window_);
}

void SettingsPanel::lower()
{
    if (window_)
        WindowLevels::set(*window_, WindowLevels::normal);
}

}
