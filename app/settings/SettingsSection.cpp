#include "app/settings/SettingsSection.h"

namespace morvel {

QString SettingsSections::title(SettingsSection section)
{
    switch (section) {
    case SettingsSection::general:
        return QStringLiteral("General");
    case SettingsSection::opening:
        return QStringLiteral("Opening Morvel");
    case SettingsSection::appearance:
        return QStringLiteral("Appearance");
    case SettingsSection::jot:
        return QStringLiteral("Jot");
    case SettingsSection::reminders:
        return QStringLiteral("Reminders");
    case SettingsSection::pinboards:
        return QStringLiteral("Pinboards");
    case SettingsSection::privacy:
        return QStringLiteral("Privacy");
    case SettingsSection::intelligence:
        return QStringLiteral("Intelligence");
    case SettingsSection::icloud:
        return QStringLiteral("Sync");
    }
    return {};
}

QString SettingsSections::icon(SettingsSection section)
{
    switch (section) {
    case SettingsSection::general:
        return QStringLiteral("\u2699");  // gear
    case SettingsSection::opening:
        return QStringLiteral("\u2196");  // pointer
    case SettingsSection::appearance:
        return QStringLiteral("\U0001F58C");  // paintbrush
    case SettingsSection::jot:
        return QStringLiteral("\u270E");  // pencil
    case SettingsSection::reminders:
        return QStringLiteral("\u23F0");  // alarm
    case SettingsSection::pinboards:
        return QStringLiteral("\U0001F4CC");  // pin
    case SettingsSection::privacy:
        return QStringLiteral("\U0001F6E1");  // shield
    case SettingsSection::intelligence:
        return QStringLiteral("\u2728");  // sparkle
    case SettingsSection::icloud:
        return QStringLiteral("\u2601");  // cloud
    }
    return {};
}

}
