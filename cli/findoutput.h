#pragma once

#include "findoptions.h"
#include "searchrun.h"

#include <cstdio>
#include <optional>
#include <QByteArray>
#include <QByteArrayView>

namespace quarrow {

/**
 * @p name (a file name's bytes) made safe to show on a terminal, in the manner of "ls -b":
 * control characters (C0, DEL, C1) become \\n, \\t, \\r ... or \\ooo, every byte that is not
 * part of valid UTF-8 becomes \\ooo, and a backslash becomes \\\\. Other text is kept.
 */
QByteArray TerminalSafeName(QByteArrayView name);

/**
 * One JSON object (no line end) with the fields of --props plus "format" and "orientation" (the
 * EXIF value 1 to 8, null when the file gives none). A name that is not
 * valid UTF-8 is written in "path" with U+FFFD for its bad bytes and, exactly, in base64 in
 * "path_base64"; that field is there only for such names.
 */
QByteArray JsonRecord(QByteArrayView name, const FileFacts &facts);

/** How a file fared in a search, for --explain. */
struct FindVerdict
{
    std::optional<int> failedRow; ///< the row (0-based) that dropped the file; none: it passed
    QString kind;                 ///< that row's kind
};

/**
 * JsonRecord() with the fields of --explain: "passed", "failed_row" (1-based, null when the
 * file passed) and "unreadable" (UnreadableReason(), null when the properties were read).
 */
QByteArray JsonRecord(QByteArrayView name, const FileFacts &facts, const FindVerdict &verdict);

/** The header line of --props (no line end). */
QByteArray PropsHeader();

/** Writes the records of quarrow-find in the form the options ask for, and counts them. */
class FindPrinter
{
public:
    /** @p terminal: @p out is a terminal, so names are shown escaped (TerminalSafeName). */
    FindPrinter(const FindOptions &options, std::FILE *out, bool terminal);

    void printHeader();
    void printPath(QByteArrayView name);
    void printFacts(QByteArrayView name, const FileFacts &facts);
    /**
     * A record of --explain: the file's facts (as --json or --csv asks) and its verdict. The
     * plain record is "NAME<TAB>kept" or "NAME<TAB>dropped<TAB>ROW<TAB>KIND[<TAB>WHY]" with the
     * name escaped as TerminalSafeName() does; with -0 every field ends with a NUL instead, the
     * name is written as for printPath() and a dropped record always has WHY (maybe empty).
     */
    void printVerdict(QByteArrayView name, const FileFacts &facts, const FindVerdict &verdict);

    /** The number of files printed so far. */
    qsizetype printed() const { return printed_; }

private:
    QByteArray shownName(QByteArrayView name) const;
    void writeName(QByteArrayView name);
    void writeRecord(const QByteArray &record);
    void endLine();
    void endRecord();

    FindOutput output_;
    bool header_;
    bool explain_;
    char terminator_;
    std::FILE *out_;
    bool terminal_;
    qsizetype printed_ = 0;
};

} // namespace quarrow
