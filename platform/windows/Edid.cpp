/*
 * Decodes the base block of a monitor's EDID into maker, product, serials and name, and derives a
 * repeatable id from them. parse() refuses the block on a bad size, header or maker code, while a
 * missing descriptor just leaves its text empty. stableId() then works from the parsed fields,
 * falling back on the connector.
 */
#include "platform/windows/Edid.h"

#include <QUuid>

namespace morvel {

namespace {

constexpr int baseSize = 128;
constexpr int descriptorOffsets[] = {54, 72, 90, 108};
constexpr unsigned char nameTag = 0xFC;
constexpr unsigned char serialTag = 0xFF;

// Goes through an unsigned type because char may be signed, and a byte of 0x80 or more would then
// spread its sign bits into the shifts and ORs.
quint8 byteAt(const QByteArray& bytes, int index) { return static_cast<quint8>(bytes[index]); }

// A display descriptor's text: up to 13 bytes, ended by a line feed, padded with spaces.
QString descriptorText(const QByteArray& bytes, int offset)
{
    QByteArray text = bytes.mid(offset + 5, 13);
    if (const auto end = text.indexOf('\n'); end >= 0)
        text.truncate(end);
    return QString::fromLatin1(text).trimmed();
}

}

std::optional<Edid> Edid::parse(const QByteArray& bytes)
{
    // The length is given because the leading zero byte would otherwise end the literal.
    static const QByteArray header("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8);
    if (bytes.size() < baseSize || !bytes.startsWith(header))
        return std::nullopt;
    Edid edid;
    const quint16 maker = static_cast<quint16>(byteAt(bytes, 8) << 8 | byteAt(bytes, 9));
    // Three five-bit letters with A as 1, high byte first: bytes 0x10 0xAC hold 4, 5 and 12, which
    // is DEL.
    for (const int shift : {10, 5, 0}) {
        const int letter = (maker >> shift) & 0x1F;
        if (letter < 1 || letter > 26)
            return std::nullopt;
        edid.manufacturer += QChar(u'A' + letter - 1);
    }
    edid.product = static_cast<quint16>(byteAt(bytes, 10) | byteAt(bytes, 11) << 8);
    edid.serial = static_cast<quint32>(byteAt(bytes, 12)) | static_cast<quint32>(byteAt(bytes, 13)) << 8
                  | static_cast<quint32>(byteAt(bytes, 14)) << 16 | static_cast<quint32>(byteAt(bytes, 15)) << 24;
    for (const int offset : descriptorOffsets) {
        // Display descriptors start with three zero bytes; detailed timings do not.
        if (byteAt(bytes, offset) != 0 || byteAt(bytes, offset + 1) != 0 || byteAt(bytes, offset + 2) != 0)
            continue;
        const quint8 tag = byteAt(bytes, offset + 3);
        if (tag == nameTag)
            edid.name = descriptorText(bytes, offset);
        else if (tag == serialTag)
            edid.serialText = descriptorText(bytes, offset);
    }
    return edid;
}

QString Edid::stableId(const QString& connector) const
{
    // A fixed namespace of ours: the same identity gives the same id on every machine and run.
    static const QUuid space(QStringLiteral("{6c1f7a52-3e0b-4d69-9a7e-2f51c0d8b4e3}"));
    // For product 4660, serial 7 gives DEL:4660:7 and the text serial 7 gives DEL:4660:"7", so the
    // two kinds stay distinct. Changing this layout changes the ids.
    QString identity = manufacturer + u':' + QString::number(product) + u':';
    if (serial != 0)
        identity += QString::number(serial);
    else if (!serialText.isEmpty())
        identity += u'"' + serialText + u'"';
    else
        identity += u'@' + connector;
    return QUuid::createUuidV5(space, identity).toString(QUuid::WithoutBraces).toUpper();
}

}
