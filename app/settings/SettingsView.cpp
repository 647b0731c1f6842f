/*
 * Keeps the chosen section of the settings window and answers its title, QML file and view object.
 * A choice arrives by name in setSection(), which lets the old pane finish, switches, runs
 * sectionShown() for the new one and then emits the one signal those properties share. The pane
 * objects are made with the view, except the Sync object, which waits until its section is first
 * shown.
 */
#include "app/settings/SettingsView.h"
#include "app/settings/AppearancePane.h"
#include "app/settings/BrowserExtensionSection.h"
#include "app/settings/GeneralPane.h"
#include "app/settings/IntelligencePane.h"
#include "app/settings/JotPane.h"
#include "app/settings/OpeningPane.h"
#include "app/settings/PinboardsPane.h"
#include "app/settings/PrivacyPane.h"
#include "app/settings/RemindersPane.h"
#include "app/cards/theme/SymbolTable.h"

#include <QGuiApplication>
#include <QPalette>
#include <QVariantMap>

namespace morvel {

namespace {

// A section's line icon in the text colour (the view dims it), or a plain circle when it cannot be drawn.
QString iconOf(SettingsSection section)
{
    const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
    constexpr int pixels = 34;  // the 17-point frame at twice the density
    const QString picture =
        SymbolTable::dataUrl(SettingsSections::icon(section), QStringLiteral("regular"), ink, pixels);
    return picture.isEmpty() ? SymbolTable::dataUrl(QStringLiteral("circle"), QStringLiteral("regular"), ink, pixels)
                             : picture;
}

QString nameOf(SettingsSection section)
{
    const auto name = SettingsSections::toString(section);
    // A string_view need not end in a NUL, so the length is passed along. The names are plain
    // ASCII, which Latin-1 covers.
    return QString::fromLatin1(name.data(), static_cast<int>(name.size()));
}

}

// Members are initialised in the order of their declaration, not the order written here. services_
// and browserExtension_ are declared ahead of general_, so both are ready when GeneralPane
// receives them.
SettingsView::SettingsView(const SettingsServices& services, MatColorPanel& colourPanel, QObject* parent)
    : QObject(parent)
    , services_(services)
    , browserExtension_(new BrowserExtensionSection(services_, this))
    , general_(new GeneralPane(services_, browserExtension_, this))
    , opening_(new OpeningPane(services_, this))
    , appearance_(new AppearancePane(services_, colourPanel, this))
    , jot_(new JotPane(services_, this))
    , reminders_(new RemindersPane(services_, this))
    , pinboards_(new PinboardsPane(services_, this))
    , privacy_(new PrivacyPane(services_, this))
    , intelligence_(new IntelligencePane(services_, this))
{
    // The view holds both panes, so a history change made in Pinboards reaches General without
    // either knowing the other.
    connect(pinboards_, &PinboardsPane::historyChanged, general_, &GeneralPane::refreshDiskUsage);
    // section_ starts as general, and setSection() returns early for the current section, so
    // General's first refresh has to come from here.
    sectionShown();
}

SettingsView::~SettingsView() = default;

// The property is CONSTANT, so QML gets no notice of a later change in what is listed; the next
// window's view builds the list again.
QVariantList SettingsView::sections() const
{
    QVariantList rows;
    for (const SettingsSection each : SettingsSections::allCases) {
        if (!listed(each))
            continue;
        rows.append(QVariantMap{{QStringLiteral("name"), nameOf(each)},
                                {QStringLiteral("title"), SettingsSections::title(each)},
                                {QStringLiteral("icon"), iconOf(each)}});
    }
    return rows;
}

QString SettingsView::section() const { return nameOf(section_); }

void SettingsView::setSection(const QString& name)
{
    const auto chosen = SettingsSections::fromString(name.toStdString());
    // A valid name is turned down too while its section is not listed: "icloud" changes nothing as
    // long as syncListed answers false. Choosing the current section also stops here, so its pane
    // is neither left nor refreshed.
    if (!chosen || !listed(*chosen) || *chosen == section_)
        return;
    if (section_ == SettingsSection::opening)
        opening_->disappear();
    if (section_ == SettingsSection::appearance)
        appearance_->closeMatColour();
    // The order matters: sectionShown() acts on the new section_, and the signal goes last because
    // QML then reads pane() again, which must already have the Sync object.
    section_ = *chosen;
    sectionShown();
    emit sectionChanged();
}

QString SettingsView::title() const { return SettingsSections::title(section_); }

QString SettingsView::paneSource() const
{
    switch (section_) {
    case SettingsSection::general:
        return QStringLiteral("qrc:/morvel/settings/GeneralPane.qml");
    case SettingsSection::opening:
        return QStringLiteral("qrc:/morvel/settings/OpeningPane.qml");
    case SettingsSection::appearance:
        return QStringLiteral("qrc:/morvel/settings/AppearancePane.qml");
    case SettingsSection::jot:
        return QStringLiteral("qrc:/morvel/settings/JotPane.qml");
    case SettingsSection::reminders:
        return QStringLiteral("qrc:/morvel/settings/RemindersPane.qml");
    case SettingsSection::pinboards:
        return QStringLiteral("qrc:/morvel/settings/PinboardsPane.qml");
    case SettingsSection::privacy:
        return QStringLiteral("qrc:/morvel/settings/PrivacyPane.qml");
    case SettingsSection::intelligence:
        return QStringLiteral("qrc:/morvel/settings/IntelligencePane.qml");
    case SettingsSection::icloud:
        return QStringLiteral("qrc:/morvel/sync/SyncSettingsView.qml");
    }
    return {};
}

QObject* SettingsView::pane() const { return paneOf(section_); }

// For icloud this stays nullptr until sectionShown() has made the object, so listed() cannot judge
// that section by it.
QObject* SettingsView::paneOf(SettingsSection of) const
{
    switch (of) {
    case SettingsSection::general:
        return general_;
    case SettingsSection::opening:
        return opening_;
    case SettingsSection::appearance:
        return appearance_;
    case SettingsSection::jot:
        return jot_;
    case SettingsSection::reminders:
        return reminders_;
    case SettingsSection::pinboards:
        return pinboards_;
    case SettingsSection::privacy:
        return privacy_;
    case SettingsSection::intelligence:
        return intelligence_;
    case SettingsSection::icloud:
        return sync_;
    }
    return nullptr;
}

bool SettingsView::listed(SettingsSection section) const
{
    // The factory and syncListed decide, as the pane object does not exist before the first visit.
    // Asking for makeSyncPane here is also what lets sectionShown() call it without a test of its
    // own.
    if (section == SettingsSection::icloud)
        return services_.makeSyncPane && services_.syncListed && services_.syncListed();
    return paneOf(section) != nullptr;
}

// Runs whichever section is chosen, as the permission may have changed while another program was
// in front.
void SettingsView::applicationActivated() { opening_->refreshAccessibility(); }

void SettingsView::sectionShown()
{
    if (section_ == SettingsSection::general) {
        general_->refreshDiskUsage();
        // Showing General refreshes the Opening pane's object as well; it exists from the start,
        // so it needs no null test.
        opening_->refreshAccessibility();
    }
    if (section_ == SettingsSection::reminders)
        reminders_->refreshPermission();
    // Made once and kept for later visits. If the factory answers nullptr, sync_ stays null and
    // the next visit asks again.
    if (section_ == SettingsSection::icloud && !sync_)
        sync_ = services_.makeSyncPane(this);
}

}
