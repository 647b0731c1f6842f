import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/morvel/shell"

// The Sync pane: on/off, what to sync, the server, the recovery code and the status line. The model
// decides; this only draws and forwards.
Pane {
    id: pane
    required property var model
    padding: 20
    implicitWidth: 560

    component Note: Label {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        font.pixelSize: 11
        opacity: 0.7
    }
    component Heading: Label {
        textFormat: Text.PlainText
        font.bold: true
        Layout.topMargin: 14
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        Heading { text: pane.model.texts[0]; Layout.topMargin: 0 }
        ToggleSwitch {
            objectName: "syncSwitch"
            text: pane.model.texts[1]
            enabled: !pane.model.busy
            checked: pane.model.syncEnabled
            onToggled: pane.model.syncEnabled = checked
        }
        Note { text: pane.model.texts[2] }

        // Shown once, right after this computer made the sync key.
        Frame {
            objectName: "recoveryCodeBox"
            visible: pane.model.recoveryCode.length > 0
            Layout.fillWidth: true
            ColumnLayout {
                anchors.fill: parent
                Label {
                    text: "Your recovery code. Write it down: your other computers need it to join, and it is not shown again."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                TextField {
                    objectName: "recoveryCode"
                    text: pane.model.recoveryCode
                    readOnly: true
                    selectByMouse: true
                    font.family: "monospace"
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "recoveryCodeSaved"
                    text: "I've written it down"
                    onClicked: pane.model.dismissRecoveryCode()
                }
            }
        }

        Heading { text: "Server" }
        GridLayout {
            columns: 2
            columnSpacing: 10
            Layout.fillWidth: true
            Label { text: "Host" }
            TextField { id: host; objectName: "host"; text: pane.model.host; placeholderText: "sync.example.org"; Layout.fillWidth: true }
            Label { text: "Port" }
            TextField { id: port; objectName: "port"; text: pane.model.port; placeholderText: "5432"; Layout.fillWidth: true }
            Label { text: "Database" }
            TextField { id: database; objectName: "database"; text: pane.model.database; Layout.fillWidth: true }
            Label { text: "User" }
            TextField { id: user; objectName: "user"; text: pane.model.user; Layout.fillWidth: true }
            Label { text: "Password" }
            TextField {
                id: password
                objectName: "password"
                echoMode: TextInput.Password
                placeholderText: "kept in the Secret Service"
                Layout.fillWidth: true
            }
        }
        Button {
            objectName: "saveServer"
            text: "Save server"
            enabled: !pane.model.busy
            onClicked: {
                pane.model.saveServer(host.text, port.text, database.text, user.text, password.text)
                password.text = ""
            }
        }
        Note { text: "Only a server reached through its socket folder (such as /var/run/postgresql) is reached without TLS; any other host, localhost included, only over TLS with its certificate checked." }

        RowLayout {
            visible: pane.model.recoveryCode.length === 0
            Layout.fillWidth: true
            TextField {
                id: joinCode
                objectName: "joinCode"
                placeholderText: "Joining? The recovery code from your other computer"
                Layout.fillWidth: true
            }
            Button {
                objectName: "join"
                text: "Join"
                enabled: !pane.model.busy
                onClicked: if (pane.model.join(joinCode.text)) joinCode.text = ""
            }
        }
        Label {
            objectName: "message"
            visible: text.length > 0
            text: pane.model.message
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: "#c05600"
            Layout.fillWidth: true
        }

        Heading { text: pane.model.texts[3] }
        ColumnLayout {
            enabled: pane.model.syncEnabled
            Layout.fillWidth: true
            RadioButton {
                objectName: "pinboardsOnly"
                text: pane.model.texts[4]
                checked: !pane.model.everything
                onToggled: if (checked) pane.model.everything = false
            }
            RadioButton {
                objectName: "everything"
                text: pane.model.texts[5]
                checked: pane.model.everything
                onToggled: if (checked) pane.model.everything = true
            }
            Note { objectName: "scopeText"; text: pane.model.scopeText }
            ToggleSwitch {
                objectName: "sensitiveSwitch"
                text: pane.model.texts[6]
                checked: pane.model.syncSensitive
                onToggled: pane.model.syncSensitive = checked
            }
            Note { text: pane.model.texts[7] }
        }

        Heading { text: pane.model.texts[8] }
        RowLayout {
            Layout.fillWidth: true
            Label { text: pane.model.texts[9]; textFormat: Text.PlainText }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "status"
                text: pane.model.status
                textFormat: Text.PlainText
                opacity: 0.7
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignRight
                Layout.maximumWidth: 380
            }
        }
        Item { Layout.fillHeight: true }
    }
}
