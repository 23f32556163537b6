#pragma once

#include <optional>
#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <utility>

/**
 * Reads RFC 4180 CSV whose records all end with CR LF, as its grammar has it: a field is
 * either free of quotes, commas, CR and LF, or quoted, with a quote inside written twice.
 * Nothing when @p data breaks the grammar, so a writer that gets the quoting wrong is caught.
 */
inline std::optional<QList<QByteArrayList>> ReadCsv(const QByteArray &data)
{
    QList<QByteArrayList> records;
    QByteArrayList record;
    QByteArray field;
    qsizetype i = 0;
    while (i < data.size()) {
        if (data[i] == '"') {
            ++i;
            for (;; ++i) {
                if (i >= data.size())
                    return std::nullopt; // an unclosed quote
                if (data[i] == '"') {
                    if (i + 1 >= data.size() || data[i + 1] != '"')
                        break;
                    ++i;
                }
                field += data[i];
            }
            ++i;
        } else {
            while (i < data.size() && data[i] != ',' && data[i] != '\r') {
                if (data[i] == '"' || data[i] == '\n')
                    return std::nullopt;
                field += data[i++];
            }
        }
        record << std::exchange(field, {});
        if (data.mid(i, 2) == "\r\n") {
            records << std::exchange(record, {});
            i += 2;
        } else if (i < data.size() && data[i] == ',') {
            ++i;
        } else {
            return std::nullopt; // text after a closing quote, a bare CR, or no CR LF at the end
        }
    }
    if (!record.isEmpty())
        return std::nullopt;
    return records;
}
