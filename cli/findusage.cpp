/*
 * Builds the help text of quarrow-find as one string from three parts: fixed text, the wrapped
 * list of default masks, and fixed text on the exit status. The mask list is made anew from
 * DropMask at each call and so follows that function, while options, ranges and row keys are typed
 * in by hand and have to be changed together with the code they describe. Nothing is printed here;
 * the caller gets the whole text, which ends with a line end.
 */
#include "findoptions.h"
#include "formattables.h"

namespace quarrow {

namespace {

/** The default masks, wrapped to lines of at most @p width characters after @p indent. */
QString defaultMasks(qsizetype indent, qsizetype width)
{
    // Empty pieces are skipped, so a doubled or trailing ';' leaves no empty mask that would add a
    // stray space to a line.
    QStringList masks = DropMask(QString()).split(u';', Qt::SkipEmptyParts);
    // The first of several equal masks keeps its place, so the order stays as it was. The
    // comparison is case-sensitive: '*.tif' and '*.TIF' would both be printed.
    masks.removeDuplicates();
    // Finished lines collect in text with their indent and line end; line is the one being filled,
    // still without indent, so that its size compares directly with width.
    QString text;
    QString line;
    for (const QString &mask : masks) {
        // The 1 counts the space that joins the mask to the line. With width 78, a line of 70
        // characters takes a mask of 7 (70 + 1 + 7 = 78) but not one of 8 (79). An empty line
        // takes its mask whatever the length, so a mask wider than width stands uncut on its own
        // line with no blank line before it.
        if (!line.isEmpty() && line.size() + 1 + mask.size() > width) {
            // The indent comes on top of width: with 2 and 78 a full line has 80 characters.
            text += QString(indent, u' ') + line + u'\n';
            line.clear();
        }
        // The mask that caused a wrap is added here too, as the first of the new line. Putting the
        // space before a mask, not after it, leaves no space at the line's end.
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + mask;
    }
    // The loop writes a line only when the next mask does not fit, so the last one is still
    // pending here. With no masks the result is one line holding just the indent.
    return text + QString(indent, u' ') + line + u'\n';
}

} // namespace

// The result has to be output as data, not used as a printf format: it holds bare percent signs,
// as in '(within 1%)'.
QString FindUsage()
{
    // The compiler joins adjacent literals, so line breaks in the output come from the written
    // line ends alone, and backslashes meant for the reader are doubled. Some numbers mirror code
    // in shortfilters.cpp: the codes C are the positions of the signs in comparison(), and '>2.5'
    // megapixels is stored as MegapixelsVal=25. The range 1 to 100000 of RW:RH is plain text,
    // whereas aspectRow asks FilterValueLimits, so a changed limit has to be entered here as well.
    return QStringLiteral(
               "Usage: quarrow-find [options] PATH...\n"
               "Prints the image files among PATHs that pass every filter, in list order.\n"
               "A folder PATH is searched with all its sub-folders; a file PATH is taken when "
               "it\nmatches the mask list.\n"
               "\n"
               "Filters (each adds one row; rows apply in command-line order, after the rows "
               "of\n--filters files):\n"
               "  --width COND         width in pixels:  --width '>800', '<800' or '=800'\n"
               "  --height COND        height in pixels: --height '<600'\n"
               "  --dimensions COND    both sides, either orientation: --dimensions "
               "'>1920x1080'\n"
               "  --size COND          file size in bytes, or with k, M, G (units of 1024):\n"
               "                       --size '>2M'; counted in whole kB, rounded up\n"
               "  --dpi COND           horizontal resolution; a file without one counts as 96:\n"
               "                       --dpi '<300'\n"
               "  --megapixels COND    width x height in megapixels, one decimal allowed:\n"
               "                       --megapixels '>2.5' keeps more than 2,500,000 pixels\n"
               "  --aspect COND        long side : short side, either orientation:\n"
               "                       --aspect '=16:9' (within 1%), '>3:2' (beyond 1%)\n"
               "  --format NAMES       the format found from the content (not the extension),\n"
               "                       one of the ','-separated names, case ignored:\n"
               "                       --format jpeg,png; names as --json's \"format\",\n"
               "                       or jpg, tif, heic, jp2 and other common names\n"
               "  --landscape          width >= height (a square is both)\n"
               "  --portrait           width <= height\n"
               "  --colors BITS        bits per pixel: 32, 24, 8 (256 colours or grey) or 1\n"
               "  --filter KIND PARAMS one row as the window stores it (see below)\n"
               "  --filters FILE       the rows of a filter list file (*.filters, *.txt)\n"
               "  COND is >, < or = and a value. Comparisons are strict: '>799' is 800 or more.\n"
               "  Sizes are judged as the picture is shown: an EXIF orientation that turns it\n"
               "  a quarter swaps width and height.\n"
               "\n"
               "Other options:\n"
               "  --mask MASKS         ';'-separated file masks; '*' takes every file\n"
               "  --props              print for every file found one tab-separated line: path,\n"
               "                       valid (1/0), width, height, bits_per_sample,\n"
               "                       samples_per_pixel, dpi_x, size_bytes\n"
               "  --header             with --props: a first line naming the fields\n"
               "  --json               print one JSON object per file: the fields of --props "
               "and\n"
               "                       \"format\" and \"orientation\" (EXIF, 1 to 8, null when\n"
               "                       none); a name that is not UTF-8 also in \"path_base64\"\n"
               "  --csv                print the files found as CSV (RFC 4180, CRLF line ends):\n"
               "                       a header, then path, format, width, height,\n"
               "                       bits_per_sample, samples_per_pixel, dpi_x, size_bytes,\n"
               "                       modified (ISO 8601, UTC), last orientation (EXIF,\n"
               "                       1 to 8, empty when none); fields not read are empty,\n"
               "                       a name is written as its bytes, also when not UTF-8\n"
               "  --explain            print every file, not only those that pass, with its\n"
               "                       verdict: PATH<TAB>kept, or\n"
               "                       PATH<TAB>dropped<TAB>ROW<TAB>KIND[<TAB>WHY]\n"
               "                       (ROW counts from 1, WHY when the properties could not\n"
               "                       be read; names escaped as on a terminal; with -0 every\n"
               "                       field ends with NUL instead, names are kept as they\n"
               "                       are, and WHY is always there, empty when read);\n"
               "                       with --json the fields \"passed\",\n"
               "                       \"failed_row\" and \"unreadable\" (null when none), with\n"
               "                       --csv the columns passed, failed_row and unreadable.\n"
               "                       Reads the properties of every file; the files each\n"
               "                       filter kept, and how many files could not be read,\n"
               "                       go to standard error. WHY: unknown_format, damaged,\n"
               "                       no_reader, too_large, no_permission, gone\n"
               "  -0, --print0         end every name or line with a NUL byte (for xargs -0)\n"
               "  --print-filters      print the rows as a filter list file and exit\n"
               "  --strict             rows that let every file pass are errors, not warnings\n"
               "  --lenient            a row with an unknown kind or a missing key lets every\n"
               "                       file pass (a warning), instead of stopping the run\n"
               "  --stored-size        judge sizes as the file stores them, without the EXIF\n"
               "                       orientation (the sizes printed are always these)\n"
               "  --jobs N             read N files at a time (1 to 256)\n"
               "  --help, --version\n"
               "Names are printed as the file system holds them; on a terminal, control\n"
               "characters are shown escaped (\\n, \\t, \\033 ...), as are bytes that are\n"
               "not UTF-8.\n"
               "\n"
               "Examples:\n"
               "  quarrow-find --dimensions '>3999x2999' --landscape ~/Pictures\n"
               "  quarrow-find --dpi '<300' --mask '*.tif;*.tiff;*.png' scans/\n"
               "  quarrow-find --dimensions '=32x32' -0 icons/ | xargs -0 ls -l\n"
               "\n"
               "Rows written by hand (--filter KIND PARAMS, and filter list files) hold\n"
               "KEY=VALUE; pairs, each ended by ';', kinds and keys written exactly:\n"
               "  WidthHeight        WidthHeightCond=C;WidthCond=W;HeightCond=H;\n"
               "  Width              Width1Cond=C;WidthCond=W;\n"
               "  Height             Height1Cond=C;HeightCond=H;\n"
               "  LandscapePortrait  Orientation=O;\n"
               "  ColorFormat        Color=K;\n"
               "  FileSize           FileSizeCond=C;FileSizeVal=KB;\n"
               "  Resolution         ResolutCond=C;ResolutVal=DPI;\n"
               "  Megapixels         MegapixelsCond=C;MegapixelsVal=MP10;\n"
               "  AspectRatio        AspectCond=C;AspectW=RW;AspectH=RH;AspectTol=PCT;\n"
               "  Format             Formats=NAMES;\n"
               "  C: 0 = larger than, 1 = smaller than, 2 = equals\n"
               "  O: 0 = landscape, 1 = portrait\n"
               "  K: 0 = 32 bits per pixel, 1 = 24, 2 = 8 (256 colours or grey),\n"
               "     3 = 1 (black and white)\n"
               "  W, H: pixels; KB: units of 1024 bytes; DPI: dots per inch\n"
               "  MP10: tenths of a megapixel; RW:RH: the ratio (1 to 100000 each);\n"
               "  PCT: the tolerance of equals in percent (0 to 100)\n"
               "  NAMES: format names separated by ',', e.g. JPEG,PNG; a file whose format\n"
               "  was not found fails the row\n"
               "A row with an unknown kind, a missing key, a code out of range or no format\n"
               "name lets every file pass (a warning says so); a value that is not a whole\n"
               "number stops the run.\n"
               "\n"
               "Default masks (the window's, for drops and its command line); files of other\n"
               "types (JPEG 2000, PNM, AVIF, CR3 and more) need --mask, or --mask '*' for all:\n") +
           defaultMasks(2, 78) +
           QStringLiteral(
               "\n"
               "Exit status: 0 when a file passed (and was printed), 1 when none passed or a\n"
               "row cannot be applied, 2 on a usage error, a PATH that is missing or cannot be\n"
               "read, or a filter list that cannot be read.\n");
}

} // namespace quarrow
