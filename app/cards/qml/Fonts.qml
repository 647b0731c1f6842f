pragma Singleton
import QtQml

// The bundled families: the interface face and the monospaced face.
QtObject {
    readonly property string ui: "Inter"
    readonly property string mono: "JetBrains Mono"
}
