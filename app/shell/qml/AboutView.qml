import QtQuick

// About Morvel: the program's icon, its name, the version and the copyright, centred.
Rectangle {
    id: view

    required property string version
    required property string copyright

    implicitWidth: 300
    implicitHeight: 236
    color: system.window

    SystemPalette {
        id: system
        colorGroup: SystemPalette.Active
    }

    Column {
        anchors.centerIn: parent
        spacing: 6

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            sourceSize: Qt.size(144, 144)
            source: "qrc:/morvel/shell/icon.svg"
            Accessible.ignored: true
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "name"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Morvel"
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: system.windowText
        }
        Text {
            objectName: "version"
            anchors.horizontalCenter: parent.horizontalCenter
            text: view.version
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: system.windowText
            opacity: 0.7
        }
        Text {
            objectName: "copyright"
            anchors.horizontalCenter: parent.horizontalCenter
            text: view.copyright
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: system.windowText
            opacity: 0.55
        }
    }
}
