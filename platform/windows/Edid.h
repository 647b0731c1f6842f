#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace morvel {

// What a monitor's EDID block says about who it is: enough to know the same monitor again on any
// port and after a restart.
struct Edid {
    QString manufacturer;  // three letters, "DEL"
    quint16 product = 0;
    quint32 serial = 0;  // 0 when the maker left it out
    QString serialText;  // the serial-number descriptor, empty when absent
    QString name;        // the monitor-name descriptor, empty when absent

    // None unless the block has the EDID header and at least the base 128 bytes.
    static std::optional<Edid> parse(const QByteArray& bytes);

    // An upper-case UUID from the identity. The connector joins it only when the monitor has no
    // serial of either kind, so that two such monitors of one model stay apart.
    QString stableId(const QString& connector) const;
};

}
