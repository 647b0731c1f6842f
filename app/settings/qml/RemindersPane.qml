import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The Reminders pane: cards or notifications, whether notifications reach the user, the count.
Pane {
    id: pane
    required property QtObject model
    padding: 20

    ColumnLayout {
        width: parent.width
        spacing: 6

        Note { text: "Right-click any clip and choose Remind me, and Morvel brings it back when it's time, ready to paste." }
        SwitchRow {
            objectName: "reminderCards"
            text: "Show reminders from the top of the screen when I'm at my computer"
            on: pane.model.cards
            onFlipped: (on) => pane.model.cards = on
        }
        Note { objectName: "cardsText"; text: pane.model.cardsText }

        Heading { text: "Notifications" }
        Note {
            visible: pane.model.notifications === "unknown"
            text: "Morvel can't tell yet whether desktop notifications reach you."
        }
        Label {
            objectName: "notificationsState"
            visible: pane.model.notifications !== "unknown"
            text: pane.model.notifications === "allowed" ? "\u2714 Morvel can notify you when you're away."
                                                         : "\u26A0 Morvel can't notify you when you're away."
            color: pane.model.notifications === "allowed" ? "#1f7a35" : "#a85400"
        }
        Note {
            visible: pane.model.notifications === "refused"
            text: "Reminders will still drop from the top of the screen while you're at your computer."
        }
        Button {
            visible: pane.model.notifications === "refused"
            text: "Open Notification Settings"
            onClicked: pane.model.openNotificationSettings()
        }

        ColumnLayout {
            visible: pane.model.countText.length > 0
            Layout.fillWidth: true
            Layout.topMargin: 14
            Label { objectName: "reminderCount"; text: pane.model.countText }
            Note { text: "Clips with a reminder are kept when history is trimmed or cleared, until the reminder is done." }
        }
    }
}
