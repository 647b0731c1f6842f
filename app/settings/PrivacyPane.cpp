/*
 * Backs the privacy switches and the list of ignored programs. The switches and the list live in
 * the settings store, whose notices fire changed; only the name being typed is kept here. A name
 * can come from the field through addTyped() or directly through addExcluded(), and both end in
 * the same trimming and duplicate check. runningAppNames() offers candidates from the open
 * windows, leaving out what is already ignored.
 */
#include "app/settings/PrivacyPane.h"
#include "app/settings/PaneFollow.h"
#include "app/shell/SettingsStore.h"

#include <QCoreApplication>
#include <algorithm>

namespace morvel {

PrivacyPane::PrivacyPane(const SettingsServices& services, QObject* parent) : QObject(parent), services_(services)
{
    const SettingsStore& s = services_.settings;
    const auto refresh = [this] { emit this->changed(); };
    follow(this, s.blockSensitiveClips(), refresh);
    follow(this, s.spotlightIndexingEnabled(), refresh);
    follow(this, s.captureEnabled(), refresh);
    follow(this, s.excludedApps(), refresh);
}

bool PrivacyPane::blockSensitive() const { return services_.settings.blockSensitiveClips().get(); }
void PrivacyPane::setBlockSensitive(bool value) { services_.settings.setBlockSensitiveClips(value); }
bool PrivacyPane::desktopSearch() const { return services_.settings.spotlightIndexingEnabled().get(); }
void PrivacyPane::setDesktopSearch(bool value) { services_.settings.setSpotlightIndexingEnabled(value); }
// The store keeps the opposite meaning, capture enabled, so both the getter and the setter negate.
bool PrivacyPane::capturePaused() const { return !services_.settings.captureEnabled().get(); }
void PrivacyPane::setCapturePaused(bool value) { services_.settings.setCaptureEnabled(!value); }
QStringList PrivacyPane::excludedApps() const { return services_.settings.excludedApps().get(); }

void PrivacyPane::setNewAppName(const QString& value)
{
    // Writing the same text back, as a two-way binding does, stops here and does not signal again.
    if (value == newAppName_)
        return;
    newAppName_ = value;
    emit changed();
}

bool PrivacyPane::canAdd() const
{
    // Only spaces and tabs count as blank here.
    return std::any_of(newAppName_.begin(), newAppName_.end(),
                       [](QChar c) { return c != QLatin1Char(' ') && c != QLatin1Char('\t'); });
}

QStringList PrivacyPane::runningAppNames() const
{
    const QStringList excluded = excludedApps();
    QStringList names;
    for (const ListedWindow& window : services_.openWindows ? services_.openWindows() : std::vector<ListedWindow>()) {
        // Programs' own windows only (no panels or docks), and none of Morvel's.
        const auto name = window.info.name();
        if (window.layer != 0 || !name || window.info.pid == QCoreApplication::applicationPid())
            continue;
        // The same visible name can be encoded in two ways, such as é as one code point or as e
        // plus an accent. Normalizing both sides makes them match, so one program with several
        // windows appears once and an ignored one stays out.
        const QString nfc = QString::fromStdString(*name).normalized(QString::NormalizationForm_C);
        if (nfc.isEmpty() || names.contains(nfc)
            || std::any_of(excluded.begin(), excluded.end(), [&](const QString& listed) {
                   return listed.normalized(QString::NormalizationForm_C) == nfc;
               }))
            continue;
        names << nfc;
    }
    // Comparing QString directly goes by UTF-16 units, which would put U+1F600 (starting with
    // D83D) before U+FF21. Comparing code points puts U+FF21 first.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    return names;
}

void PrivacyPane::addExcluded(const QString& name)
{
    const QString trimmed = name.trimmed();
    QStringList list = excludedApps();
    // The comparison is exact and respects case, so "Notes" and "notes" are two entries.
    if (trimmed.isEmpty() || list.contains(trimmed))
        return;
    list << trimmed;
    services_.settings.setExcludedApps(list);
    emit changed();
}

void PrivacyPane::addTyped()
{
    // The name has to be added before the field is cleared, because it is read from that member.
    // The field empties even when nothing was added.
    addExcluded(newAppName_);
    setNewAppName(QString());
}

void PrivacyPane::removeExcluded(const QString& name)
{
    QStringList list = excludedApps();
    // Only an exact match is removed; the list is written back either way.
    list.removeAll(name);
    services_.settings.setExcludedApps(list);
    emit changed();
}

}
