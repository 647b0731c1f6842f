/*
 * Gives the title and the icon name that the sidebar shows for a section. Both are separate from
 * the names in the header, so a title can be reworded without touching what is stored or passed by
 * name.
 */
#include "app/settings/SettingsSection.h"

namespace morvel {

QString SettingsSections::title(SettingsSection section)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a section is added.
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
    // The title need not resemble the name: "icloud" is shown as Sync.
    case SettingsSection::icloud:
        return QStringLiteral("Sync");
    }
    // Reached only by a value outside the enum, for example one cast from an integer.
    return {};
}

QString SettingsSections::icon(SettingsSection section)
{
    switch (section) {
    case SettingsSection::general:
        return QStringLiteral("phosphor.gear");
    case SettingsSection::opening:
        return QStringLiteral("phosphor.cursorClick");
    case SettingsSection::appearance:
        return QStringLiteral("phosphor.paintbrush");
    case SettingsSection::jot:
        return QStringLiteral("phosphor.notePencil");
    case SettingsSection::reminders:
        return QStringLiteral("alarm");
    case SettingsSection::pinboards:
        return QStringLiteral("phosphor.pin");
    case SettingsSection::privacy:
        return QStringLiteral("phosphor.shield");
    case SettingsSection::intelligence:
        return QStringLiteral("phosphor.sparkle");
    case SettingsSection::icloud:
        return QStringLiteral("icloud");
    }
    return {};
}

}
