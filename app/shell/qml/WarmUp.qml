import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The controls the windows are made of, each made once by QmlWarmUp, a piece a turn.
QtObject {
    property list<Component> pieces: [
        Component { Label { text: "Morvel" } },
        Component { Button { text: "Morvel" } },
        Component { TextField { text: "Morvel" } },
        Component { Switch {} },
        Component { ToolButton {} },
        Component { ComboBox { model: ["Morvel"] } },
        Component { Slider {} },
        Component { ScrollView {} },
        Component { Pane { RowLayout { ColumnLayout {} } } }
    ]
}
