import QtQuick
import QtMultimedia
import Morvel.Cards

// Plays a video clip's file: paused at its start until the user plays it, with a small bar to
// play, pause and seek. Black while there is no file. Going off screen pauses and lets the file go.
Rectangle {
    id: root
    property string file
    readonly property alias player: player
    color: "black"

    MediaPlayer {
        id: player
        source: root.file.length > 0 ? "file://" + root.file : ""
        videoOutput: output.videoSink
        audioOutput: AudioOutput {}
    }
    VideoFrameView {
        id: output
        anchors.fill: parent
    }
    Component.onDestruction: {
        player.pause()
        player.source = ""
    }

    function time(ms) {
        const s = Math.floor(ms / 1000)
        const h = Math.floor(s / 3600), m = Math.floor((s % 3600) / 60), r = s % 60
        return (h > 0 ? h + ":" + String(m).padStart(2, "0") : m) + ":" + String(r).padStart(2, "0")
    }

    // The controls, over the bottom of the video.
    Rectangle {
        visible: root.file.length > 0
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 10 }
        height: 30
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.55)
        Symbol {
            id: playButton
            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
            name: player.playbackState === MediaPlayer.PlayingState ? "pause.circle.fill" : "play.fill"
            pointSize: 13
            color: "white"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                onClicked: player.playbackState === MediaPlayer.PlayingState ? player.pause() : player.play()
            }
        }
        Text {
            id: clock
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            text: root.time(player.position) + " / " + root.time(player.duration)
            font.family: Fonts.mono
            font.pixelSize: 10
            color: "white"
        }
        Rectangle {
            id: track
            anchors { left: playButton.right; leftMargin: 10; right: clock.left; rightMargin: 10 }
            anchors.verticalCenter: parent.verticalCenter
            height: 4
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.3)
            Rectangle {
                width: player.duration > 0 ? parent.width * player.position / player.duration : 0
                height: parent.height
                radius: 2
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                onClicked: (mouse) => {
                    if (player.duration > 0)
                        player.setPosition(Math.max(0, Math.min(1, mouse.x / track.width)) * player.duration)
                }
            }
        }
    }
}
