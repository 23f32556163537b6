/*
 * Converts what the search read about a file into the form the results keep, and words it for
 * cells, hints and accessibility texts. The text functions build on each other: ResultHint uses
 * DimensionsText, ReadableSize, DateText and UnreadableText, and DimensionsAndSizeText joins the
 * first two. They work from the stored facts alone, without opening the file. Two flags steer
 * them: known covers size and date, while properties.valid covers the picture's dimensions.
 */
#include "resultfacts.h"

#include "translatemessage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace quarrow {

ResultFacts ResultFactsOf(const FileFacts &facts)
{
    // Size and date stay at their defaults, but the reason is carried over so that the hint can
    // still tell why the file could not be read.
    if (!facts.exists) {
        ResultFacts unknown;
        unknown.properties.unreadable = facts.properties.unreadable;
        return unknown;
    }
    // In UTC: a local time costs a time-zone lookup per file, and is made where it is shown.
    const QDateTime modified =
        QDateTime::fromMSecsSinceEpoch(facts.modified.milliseconds(), Qt::UTC);
    return {true, facts.size, modified, facts.properties};
}

// An invalid date becomes a default FileTime. The last value is true when the properties are valid
// or a reason was recorded, since either shows that a read was tried.
FileFacts FileFactsOf(const ResultFacts &facts)
{
    const ImageProperties &p = facts.properties;
    const FileTime modified = facts.modified.isValid()
                                  ? FileTime::fromMilliseconds(facts.modified.toMSecsSinceEpoch())
                                  : FileTime{};
    return {facts.known, facts.size, modified, p, p.valid || p.unreadable != Unreadable::None};
}

namespace {

QString Labelled(const QString &label, const QString &value)
{
    return label + QStringLiteral(": ") + value;
}

} // namespace

QString ReadableSize(qint64 bytes)
{
    // Small counts are shown exactly, without a decimal.
    if (bytes < 1000)
        return QString::number(bytes) + u' ' + TranslateMessage(QStringLiteral("bytes"));
    // Decimal units with one decimal, as file managers show them ("1.2 MB").
    const QString units[] = {
        TranslateMessage(QStringLiteral("kB")), TranslateMessage(QStringLiteral("MB")),
        TranslateMessage(QStringLiteral("GB")), TranslateMessage(QStringLiteral("TB"))};
    double value = double(bytes) / 1000;
    int unit = 0;
    // The limit is 999.95 because one decimal is shown: 999,950 bytes would round to "1000.0 kB",
    // so they are divided once more and give "1.0 MB", while 999,949 bytes stay "999.9 kB". The
    // second condition stops at the last unit, so larger values keep counting in TB.
    while (value >= 999.95 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    return MessageLocale().toString(value, 'f', 1) + u' ' + units[unit];
}

QString DimensionsText(const ResultFacts &facts)
{
    if (!facts.properties.valid)
        return UnreadableText(facts.properties.unreadable);
    return QStringLiteral("%1 x %2")
        .arg(facts.properties.shownWidth())
        .arg(facts.properties.shownHeight());
}

QString DimensionsAndSizeText(const ResultFacts &facts)
{
    const QString dimensions = DimensionsText(facts);
    // The size of an unknown file is only the default 0, so just the reason, or an empty text, is
    // returned.
    if (!facts.known)
        return dimensions;
    const QString size = ReadableSize(facts.size);
    return dimensions.isEmpty() ? size : dimensions + QStringLiteral(", ") + size;
}

QString DateText(const ResultFacts &facts)
{
    if (!facts.known || !facts.modified.isValid())
        return {};
    // The stored time is UTC and becomes local only here. The C locale keeps the digits the same
    // in every interface language.
    return QLocale::c().toString(facts.modified.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString UnreadableText(Unreadable reason)
{
    // Without a default case, a compiler that checks enum switches can point out a newly added
    // reason; the return at the end covers values outside the enumeration.
    switch (reason) {
    case Unreadable::None:
        return {};
    case Unreadable::UnknownFormat:
        return TranslateMessage(QStringLiteral("Not an image format Quarrow knows"));
    case Unreadable::Damaged:
        return TranslateMessage(QStringLiteral("Damaged or cut short"));
    case Unreadable::NoReader:
        return TranslateMessage(QStringLiteral("Its reader is not installed"));
    case Unreadable::TooLarge:
        return TranslateMessage(QStringLiteral("Too large to read safely"));
    case Unreadable::NoPermission:
        return TranslateMessage(QStringLiteral("No permission to read it"));
    case Unreadable::Gone:
        return TranslateMessage(QStringLiteral("No longer there"));
    }
    return {};
}

QString ResultHint(const QString &path, const ResultFacts &facts)
{
    const QFileInfo info(path);
    QStringList lines{info.fileName(), Labelled(TranslateMessage(QStringLiteral("Folder")),
                                                QDir::toNativeSeparators(info.absolutePath()))};
    // The format the content declared, never the name's: a text file named notes.jpg has none.
    if (facts.properties.format)
        lines << Labelled(TranslateMessage(QStringLiteral("Format")),
                          QString::fromLatin1(facts.properties.format));
    const ImageProperties &p = facts.properties;
    // Added before the test of known, so a file that is missing still gets its reason in the hint.
    if (p.unreadable != Unreadable::None)
        lines << Labelled(TranslateMessage(QStringLiteral("The image cannot be read")),
                          UnreadableText(p.unreadable));
    // From here on the lines need the size and date that only a known file has.
    if (!facts.known)
        return lines.join(u'\n');
    if (p.valid) {
        // As the picture is shown; the stored sides too when its orientation turns them.
        lines << Labelled(TranslateMessage(QStringLiteral("Dimensions")), DimensionsText(facts));
        if (p.turnedQuarter())
            lines << Labelled(TranslateMessage(QStringLiteral("Stored dimensions")),
                              QStringLiteral("%1 x %2").arg(p.width).arg(p.height));
        lines << Labelled(TranslateMessage(QStringLiteral("Bits per pixel")),
                          QString::number(p.bitsPerPixel()));
        // A resolution of 0 means there is none to show. Only the horizontal value is printed.
        if (p.dpiX > 0)
            lines << Labelled(TranslateMessage(QStringLiteral("Resolution")),
                              QString::number(p.dpiX) + QStringLiteral(" dpi"));
    } else if (p.unreadable == Unreadable::None) {
        // Reached when the properties are neither valid nor explained; with a reason, the line
        // above has already said it.
        lines << TranslateMessage(QStringLiteral("The image cannot be read."));
    }
    lines << Labelled(TranslateMessage(QStringLiteral("File size")), ReadableSize(facts.size));
    lines << Labelled(TranslateMessage(QStringLiteral("Modified")), DateText(facts));
    return lines.join(u'\n');
}

} // namespace quarrow
