#pragma once
#include "app/settings/SettingsSection.h"
#include "app/settings/SettingsServices.h"

#include <QObject>
#include <QString>
#include <QVariantList>

namespace morvel {

class AppearancePane;
class BrowserExtensionSection;
class GeneralPane;
class IntelligencePane;
class JotPane;
class MatColorPanel;
class OpeningPane;
class PinboardsPane;
class PrivacyPane;
class RemindersPane;

// The settings window's root: the sidebar's sections, the chosen one, and one view object per pane.
// A new window gets a new view, so typed text and rows being edited start afresh.
class SettingsView final : public QObject {
    Q_OBJECT
    // [{name, title, icon}] in sidebar order.
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    Q_PROPERTY(QString section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(QString title READ title NOTIFY sectionChanged)
    Q_PROPERTY(QString paneSource READ paneSource NOTIFY sectionChanged)
    Q_PROPERTY(QObject* pane READ pane NOTIFY sectionChanged)

public:
    SettingsView(const SettingsServices& services, MatColorPanel& colourPanel, QObject* parent = nullptr);
    ~SettingsView() override;

    QVariantList sections() const;
    QString section() const;
    // A name that is no listed section changes nothing.
    void setSection(const QString& name);
    QString title() const;
    // The QML file that draws the chosen pane, and the object it draws.
    QString paneSource() const;
    QObject* pane() const;
    // The pane object of a section (nullptr for one not built, and for Sync until it is first shown:
    // its model reads the sync key from the Secret Service).
    QObject* paneOf(SettingsSection of) const;

    // The application came to the front.
    void applicationActivated();

private:
    bool listed(SettingsSection section) const;
    void sectionShown();

    SettingsServices services_;
    SettingsSection section_ = SettingsSection::general;
    BrowserExtensionSection* browserExtension_;
    GeneralPane* general_;
    OpeningPane* opening_;
    AppearancePane* appearance_;
    JotPane* jot_;
    RemindersPane* reminders_;
    PinboardsPane* pinboards_;
    PrivacyPane* privacy_;
    IntelligencePane* intelligence_;
    QObject* sync_ = nullptr;

signals:
    void sectionChanged();
};

}
