#pragma once

#include "imageproperties.h"
#include "searchrun.h"

#include <QDateTime>
#include <QString>

namespace quarrow {

/** What the search learnt about one result file: its size, its date and its properties. */
struct ResultFacts
{
    bool known = false; ///< false when the search read nothing for this file
    qint64 size = 0;
    QDateTime modified;
    ImageProperties properties;
};

/** The facts a search read about a file, as the result shows them; unknown for a missing file. */
ResultFacts ResultFactsOf(const FileFacts &facts);

/** @p facts as the search core gives them, for writers shared with the command line. */
FileFacts FileFactsOf(const ResultFacts &facts);

/** A byte count in the units people read: "512 bytes", "1.2 MB". */
QString ReadableSize(qint64 bytes);

/**
 * "1920 x 1080" as the picture is shown (its orientation applied); why the properties could not
 * be read when the reader gave a reason, else an
 * empty text when they are not known.
 */
QString DimensionsText(const ResultFacts &facts);

/** "1920 x 1080, 1.2 MB"; the size after the reason, or alone, when the dimensions are not known.
 */
QString DimensionsAndSizeText(const ResultFacts &facts);

/** The modification date as "2026-12-14 18:05", or an empty text. */
QString DateText(const ResultFacts &facts);

/**
 * Why a file could not be read, in a few words of the interface language ("Damaged or cut
 * short"); an empty text for Unreadable::None.
 */
QString UnreadableText(Unreadable reason);

/**
 * The hover hint of a result: file name, folder, format, dimensions, bits per pixel,
 * resolution, size and date, from the facts the search read (the file is not opened); why
 * the image could not be read, when it could not.
 */
QString ResultHint(const QString &path, const ResultFacts &facts);

} // namespace quarrow
