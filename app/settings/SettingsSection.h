/*
 * Defines the settings sections and converts them to and from their names. The list of cases and
 * both conversions come from one table, settingsSectionNames, so they cannot disagree about a
 * name.
 */
#pragma once
#include "core/base/NamedEnum.h"

#include <QString>
#include <array>
#include <optional>
#include <string_view>

namespace morvel {

// The sections of the settings window's sidebar, in their order; stored and passed by name.
enum class SettingsSection { general, opening, appearance, jot, reminders, pinboards, privacy, intelligence, icloud };

// A new section needs a row here and the count raised both here and in allCases. Renaming a string
// cuts off values that were stored under the old one.
inline constexpr EnumNames<SettingsSection, 9> settingsSectionNames{{
    {SettingsSection::general, "general"},
    {SettingsSection::opening, "opening"},
    {SettingsSection::appearance, "appearance"},
    {SettingsSection::jot, "jot"},
    {SettingsSection::reminders, "reminders"},
    {SettingsSection::pinboards, "pinboards"},
    {SettingsSection::privacy, "privacy"},
    {SettingsSection::intelligence, "intelligence"},
    {SettingsSection::icloud, "icloud"},
}};

struct SettingsSections {
    static constexpr std::array<SettingsSection, 9> allCases = casesOf(settingsSectionNames);

    static constexpr std::string_view toString(SettingsSection section)
    {
        return nameOf(settingsSectionNames, section);
    }
    // An empty optional means the name is unknown; SettingsView::setSection() then changes
    // nothing.
    static constexpr std::optional<SettingsSection> fromString(std::string_view raw)
    {
        return caseNamed(settingsSectionNames, raw);
    }
    static QString title(SettingsSection section);
    // The sidebar's icon: a name of the symbol table (app/cards/theme/SymbolTable).
    static QString icon(SettingsSection section);
};

}
