/*
 * Converts a filter row's values to its parameter string and back. Both readers pass readPairs a
 * callback: readPairs cuts the string into pairs, and the callback decides what a pair means and
 * whether to go on. The number reader puts each value text through StrToInt32, while the format
 * reader keeps it as text. The pieces are views into the caller's string, so names and error texts
 * are copied before they are returned.
 */
#include "filterparams.h"

#include <limits>

namespace quarrow {

QString ParamConversionError::message() const
{
    return QStringLiteral("'%1' is not a valid integer value").arg(valueText);
}

std::optional<int> StrToInt32(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // Catches empty text, spaces alone and a lone sign, which the digit loop would otherwise turn
    // into 0.
    if (i == text.size())
        return std::nullopt;
    // The negative side reaches one further, to 2147483648, a magnitude that needs the 64-bit
    // type.
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min())
                                  : qint64(std::numeric_limits<int>::max());
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Testing after every digit keeps the 64-bit value from overflowing, however long the text
        // is.
        if (value > limit)
            return std::nullopt;
    }
    return int(negative ? -value : value);
}

QString FormatFilterParams(FilterKind kind, const QList<int> &values)
{
    const QStringList &keys = FilterKeys(kind);
    Q_ASSERT(values.size() == keys.size());
    QString text;
    for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i)
        text += keys[i] + u'=' + QString::number(values[i]) + u';';
    return text;
}

namespace {

/**
 * Calls @p visit(pair, valueText) for each pair of @p params ended by ";", up to the first
 * empty pair, while it returns true.
 */
template <typename Visit> void readPairs(QStringView params, Visit visit)
{
    QStringView rest = params;
    // The test covers both -1 (no ";" left) and 0 (an empty pair), so "A=1;;B=2;" yields only
    // "A=1".
    for (qsizetype end = rest.indexOf(u';'); end > 0; end = rest.indexOf(u';')) {
        const QStringView pair = rest.first(end);
        rest = rest.sliced(end + 1);
        const qsizetype eq = pair.indexOf(u'=');
        if (!visit(pair, eq < 0 ? pair : pair.sliced(eq + 1)))
            return;
    }
}

} // namespace

ParsedFilterParams ParseFilterParams(QStringView params, const QStringList &keys)
{
    ParsedFilterParams parsed;
    parsed.values.resize(keys.size());
    readPairs(params, [&](QStringView pair, QStringView valueText) {
        for (qsizetype k = 0; k < keys.size(); ++k) {
            if (!pair.contains(keys[k]))
                continue;
            const std::optional<int> value = StrToInt32(valueText);
            if (!value) {
                parsed.error = ParamConversionError{valueText.toString(), keys[k]};
                return false;
            }
            parsed.values[k] = value;
        }
        return true;
    });
    return parsed;
}

std::optional<QStringList> FilterFormatNames(QStringView params)
{
    const QString &key = FilterKeys(FilterKind::Format).first();
    // Stays unset when the key is missing, which differs from a key with empty text: that gives an
    // empty list.
    std::optional<QStringView> text;
    readPairs(params, [&](QStringView pair, QStringView valueText) {
        if (pair.contains(key))
            text = valueText;
        return true;
    });
    if (!text)
        return std::nullopt;
    QStringList names;
    for (QStringView name : text->split(u',')) {
        if (!name.trimmed().isEmpty())
            names << name.trimmed().toString();
    }
    return names;
}

} // namespace quarrow
