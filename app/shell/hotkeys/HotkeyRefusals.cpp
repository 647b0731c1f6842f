/*
 * Compares the hotkeys refused now with the list told before, stores the new list and words a
 * notice for the additions. It must run after the hotkeys were registered: before that
 * failedActions() is empty, which would clear the stored list and have old refusals told again.
 */
#include "app/shell/hotkeys/HotkeyRefusals.h"
#include "app/defaults/AppDefaults.h"
#include "app/shell/hotkeys/HotkeyManager.h"
#include "core/hotkeys/HotkeyPolicy.h"

#include <QStringList>
#include <algorithm>

namespace morvel {

std::optional<HotkeyRefusals::Notice> HotkeyRefusals::toTell(const HotkeyManager& hotkeys, AppDefaults& defaults,
                                                             const QString& where)
{
    const std::vector<std::string> told = defaults.stringList(toldKey).value_or(std::vector<std::string>{});
    std::vector<std::string> taken;
    QStringList named, combinations;
    for (const HotkeyAction action : allHotkeyActions) {
        if (!hotkeys.failedActions().contains(action))
            continue;
        const std::string combination = HotkeyPolicy::display(hotkeys.combo(action));
        // The combination is part of the entry, so another combination chosen for the same action
        // counts as new if it is refused too.
        const std::string entry = std::string(toString(action)) + ' ' + combination;
        taken.push_back(entry);
        if (std::find(told.begin(), told.end(), entry) != told.end())
            continue;
        combinations << QString::fromStdString(combination);
        named << QStringLiteral("%1 (%2)").arg(combinations.last(), QString::fromUtf8(title(action)));
    }
    // What is grabbed again is forgotten, so that it is told when it is taken anew.
    if (taken != told) {
        // Entries already told stay in the list: with A told and A and B refused now, both are
        // stored but only B is named.
        if (taken.empty())
            defaults.remove(toldKey);
        else
            defaults.set(toldKey, taken);
    }
    if (named.isEmpty())
        return std::nullopt;
    const bool one = named.size() == 1;
    // Two names give "A and B", three give "A, B and C".
    const QString list =
        one ? named.first()
            : named.mid(0, named.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + named.last();
    const QString body =
        list
        + (one ? QStringLiteral(" won't reach Morvel: another app is already using it. Pick another in %1.")
               : QStringLiteral(" won't reach Morvel: other apps are already using them. Pick others in %1."))
              .arg(where);
    return Notice{
        {.title = one ? "A shortcut is taken" : "Shortcuts are taken", .body = body.toStdString(), .actions = {}},
        QStringLiteral("%1 taken by another app: %2").arg(combinations.join(QStringLiteral(", ")), where)};
}

}
