#include "propertiescsv.h"

#include <QDateTime>

namespace quarrow {

namespace {

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray modifiedUtc(FileTime modified)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(modified.milliseconds(), Qt::UTC);
    return time.toString(Qt::ISODate).toLatin1();
}

/** @p field as a CSV field: quoted, with quotes doubled, when it holds , " CR or LF. */
QByteArray CsvField(QByteArrayView field)
{
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r') &&
        !field.contains('\n'))
        return field.toByteArray();
    // For example, a"b becomes "a""b".
    QByteArray quoted = field.toByteArray().replace('"', "\"\"");
    return '"' + quoted + '"';
}

/**
 * @p name as a path that no spreadsheet takes for a formula: one starting with = + - @ tab or CR
 * gets "./" in front, which names the same file (an absolute path starts with "/").
 */
QByteArray InertPath(QByteArrayView name)
{
    if (!name.isEmpty() && QByteArrayView("=+-@\t\r").contains(name.front()))
        return "./" + name.toByteArray();
    return name.toByteArray();
}

QByteArray propertyFields(QByteArrayView name, const FileFacts &facts)
{
    const ImageProperties &p = facts.properties;
    QByteArray record = CsvField(InertPath(name)) + ',';
    if (p.format)
        record += CsvField(p.format);
    record += ',';
    if (p.valid)
        record += number(p.width) + ',' + number(p.height) + ',' + number(p.bitsPerSample) + ',' +
                  number(p.samplesPerPixel) + ',' + number(p.dpiX);
    else
        record += ",,,,";
    record += ',';
    if (facts.exists)
        record += number(facts.size) + ',' + modifiedUtc(facts.modified);
    else
        record += ',';
    return record;
}

/** The last field, the EXIF orientation: empty when the file gives none. */
QByteArray orientationField(const ImageProperties &p)
{
    // The separating comma comes with the field, so callers append it directly.
    return p.valid && p.orientation != 0 ? ',' + number(p.orientation) : QByteArray(",");
}

} // namespace

QByteArray PropertiesCsvHeader(bool withVerdict)
{
    QByteArray header =
        "path,format,width,height,bits_per_sample,samples_per_pixel,dpi_x,size_bytes,modified";
    if (withVerdict)
        header += ",passed,failed_row,unreadable";
    return header + ",orientation";
}

QByteArray PropertiesCsvRecord(QByteArrayView name, const FileFacts &facts)
{
    return propertyFields(name, facts) + orientationField(facts.properties);
}

QByteArray PropertiesCsvRecord(QByteArrayView name, const FileFacts &facts,
                               std::optional<int> failedRow)
{
    QByteArray record = propertyFields(name, facts);
    // Rows count from 0 inside and from 1 in the output: failed row 0 is written as false,1.
    record += failedRow ? ",false," + number(*failedRow + 1) : QByteArray(",true,");
    record += ',';
    if (const std::optional<const char *> reason = UnreadableReason(facts))
        record += *reason;
    return record + orientationField(facts.properties);
}

} // namespace quarrow
