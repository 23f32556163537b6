#pragma once

#include "filterentry.h"

#include <QString>
#include <QStringList>

namespace quarrow {

/** The row a short filter option builds, or why its value was refused. */
struct ShortFilter
{
    FilterEntry row;
    QString error; ///< empty when the row was built
};

/** The short filter options that take a value: --width, --height, --size, --dpi, ... */
const QStringList &ShortFilterOptionsWithValue();

/** The short filter options without a value: --landscape and --portrait. */
const QStringList &ShortFilterFlags();

/**
 * Builds the row of short filter option @p option (one of the two lists above) with @p value
 * (ignored for the flags), through the same builders as the filter dialogs: "--width >800" is
 * the Width row "Larger than 800"; "--size <2M" the FileSize row "Smaller than 2048 kB", sizes
 * in bytes (suffix k, M, G: units of 1024) rounded up to whole kB as the filter counts them;
 * "--dimensions =32x32" the WidthHeight row; "--colors 24" the ColorFormat row of 24 bits;
 * "--megapixels >2.5" the Megapixels row of 25 tenths; "--aspect =16:9" the AspectRatio row
 * with the default tolerance; "--format jpeg,png" the Format row "JPEG,PNG" (known names, or
 * common other names such as jpg, tif and heic, written as the reader names them). A refused
 * value that looks as if the shell took its > or < as a redirection says to quote it.
 */
ShortFilter BuildShortFilter(const QString &option, const QString &value);

/**
 * For a refused @p value of @p option (empty when it had none), a note to append to the error
 * when the shell seems to have taken its > or < as a redirection: "--size >2M" unquoted writes
 * a file named 2M and leaves the option the next argument, or nothing. Empty otherwise.
 */
QString ShellRedirectionHint(const QString &option, const QString &value);

} // namespace quarrow
