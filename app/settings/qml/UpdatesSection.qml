import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The updates section at the top of the General pane.
ColumnLayout {
    id: root
    required property QtObject section
    spacing: 8

    Component.onCompleted: root.section.shown()

    Heading { text: "Updates"; Layout.topMargin: 0 }
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 2
        Layout.bottomMargin: 2
        spacing: 10
        Image {
            source: "qrc:/morvel/updates/icon.svg"
            sourceSize: Qt.size(72, 72)
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            smooth: true
            mipmap: true
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                objectName: "updatesTitle"
                text: root.section.title
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "updatesSubtitle"
                text: root.section.subtitle
                textFormat: Text.PlainText
                font.pixelSize: 11
                opacity: 0.65
            }
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
        StatusBadge {
            objectName: "statusBadge"
            status: root.section.status
            title: root.section.badgeTitle
            tone: root.section.badgeTone
        }
    }
    RowLayout {
        visible: root.section.note.length > 0
        Layout.fillWidth: true
        spacing: 10
        Note { objectName: "updatesNote"; text: root.section.note }
        Button {
            objectName: "moveButton"
            visible: root.section.canMove
            text: "Move to Applications"
            highlighted: true
            onClicked: root.section.move()
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Label { text: "Last checked"; Layout.fillWidth: true }
        Label {
            objectName: "lastChecked"
            text: root.section.lastChecked
            textFormat: Text.PlainText
            opacity: 0.65
        }
        Button {
            objectName: "updateAction"
            text: root.section.actionTitle
            // Filled with the accent colour while it installs.
            palette.button: root.section.actionProminent ? "#0a7aff" : undefined
            palette.buttonText: root.section.actionProminent ? "white" : undefined
            enabled: root.section.actionEnabled
            onClicked: root.section.act()
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Label { text: "Release notes"; Layout.fillWidth: true }
        Label {
            objectName: "releaseNotes"
            text: "See what's new \u2197"
            textFormat: Text.PlainText
            color: palette.highlight
            Accessible.role: Accessible.Link
            Accessible.name: "Open release notes"
            Accessible.onPressAction: root.section.openReleaseNotes()
            ToolTip.visible: notesArea.containsMouse
            ToolTip.text: root.section.releaseNotesHelp
            MouseArea {
                id: notesArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.section.openReleaseNotes()
            }
        }
    }
    SwitchRow {
        objectName: "automaticUpdateChecks"
        text: "Check for updates automatically"
        on: root.section.automaticChecks
        onFlipped: (on) => root.section.automaticChecks = on
    }
    Note {
        visible: root.section.automaticChecks
        text: "Morvel checks for updates automatically once a day."
    }
}
