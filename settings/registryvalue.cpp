/*
 * Converts between texts or numbers and the little-endian bytes of a registry value, whatever the
 * byte order of the machine.
 */
#include "registrystore.h"

#include <QtEndian>

namespace quarrow {

RegistryValue RegistryValue::fromString(const QString &text, quint32 type)
{
    // One zeroed character beyond the text becomes the terminating NUL: "Hi" takes six bytes.
    QByteArray data(qsizetype(text.size() + 1) * 2, '\0');
    qToLittleEndian<char16_t>(text.utf16(), text.size(), data.data());
    return {type, data};
}

RegistryValue RegistryValue::fromDWord(quint32 number)
{
    QByteArray data(4, '\0');
    qToLittleEndian(number, data.data());
    return {RegDWord, data};
}

QString RegistryValue::toString() const
{
    // Halving drops an odd last byte; a missing NUL is accepted.
    QString text(data.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(data.constData(), text.size(), text.data());
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

std::optional<quint32> RegistryValue::toDWord() const
{
    if (type != RegDWord || data.size() != 4)
        return std::nullopt;
    return qFromLittleEndian<quint32>(data.constData());
}

} // namespace quarrow
