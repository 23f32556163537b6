/*
 * Holds three fixed tables that pair a caption with file masks, and turns them into the texts that
 * file pickers and filters need. Positions in the first table are the group numbers that
 * FormatGroupOfMask() returns and FormatGroupsMaskList() reads its flags by. The third table feeds
 * the Add Files filter in two notations, and its first entry is also the default drop mask. Mask
 * texts in the first table end with a semicolon while those in the other two do not, and
 * FormatGroupsMaskList() depends on that ending.
 */
#include "formattables.h"

namespace quarrow {

namespace {

// 26 entries
constexpr FormatEntry kFormatGroups[] = {
    {QLatin1String("TIFF Bitmap (*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif)"),
     QLatin1String("*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif;")},
    {QLatin1String("CompuServe Bitmap (*.gif)"), QLatin1String("*.gif;")},
    {QLatin1String("JPEG Bitmap (*.jpg;*.jpeg;*.jpe;*.jif)"),
     QLatin1String("*.jpg;*.jpeg;*.jpe;*.jif;")},
    {QLatin1String("PaintBrush (*.pcx)"), QLatin1String("*.pcx;")},
    {QLatin1String("Windows Bitmap (*.bmp;*.dib;*.rle)"), QLatin1String("*.bmp;*.dib;*.rle;")},
    {QLatin1String("Windows Icon (*.ico)"), QLatin1String("*.ico;")},
    {QLatin1String("Windows Cursor (*.cur)"), QLatin1String("*.cur;")},
    {QLatin1String("Portable Network Graphics (*.png)"), QLatin1String("*.png;")},
    {QLatin1String("Windows Metafile (*.wmf)"), QLatin1String("*.wmf;")},
    {QLatin1String("Enhanced Windows Metafile (*.emf)"), QLatin1String("*.emf;")},
    {QLatin1String("Targa Bitmap (*.tga;*.targa;*.vda;*.icb;*.vst;*.pix)"),
     QLatin1String("*.tga;*.targa;*.vda;*.icb;*.vst;*.pix;")},
    {QLatin1String("Portable Pixmap, GrayMap, BitMap (*.pxm;*.ppm;*.pgm;*.pbm)"),
     QLatin1String("*.pxm;*.ppm;*.pgm;*.pbm;")},
    {QLatin1String("Wireless Bitmap (*.wbmp)"), QLatin1String("*.wbmp;")},
    {QLatin1String("JPEG2000 (*.jp2)"), QLatin1String("*.jp2;")},
    {QLatin1String("JPEG2000 Code Stream (*.j2k;*.jpc;*.j2c)"),
     QLatin1String("*.j2k;*.jpc;*.j2c;")},
    {QLatin1String("Multipage PCX (*.dcx)"), QLatin1String("*.dcx;")},
    {QLatin1String(
         "Camera RAW (*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr)"),
     QLatin1String("*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;")},
    {QLatin1String("Photoshop PSD (*.psd)"), QLatin1String("*.psd;")},
    {QLatin1String("Adobe PDF (*.pdf)"), QLatin1String("*.pdf;")},
    {QLatin1String("PostScript (*.ps)"), QLatin1String("*.ps;")},
    {QLatin1String("Encapsulated PostScript (*.eps)"), QLatin1String("*.eps;")},
    {QLatin1String("Adobe Illustarator (*.ai)"), QLatin1String("*.ai;")},
    {QLatin1String("Printer file (*.prn)"), QLatin1String("*.prn;")},
    {QLatin1String("Video for Windows (*.avi)"), QLatin1String("*.avi;")},
    {QLatin1String("Mpeg (*.mpeg;*.mpg)"), QLatin1String("*.mpeg;*.mpg;")},
    {QLatin1String("Windows Media Video (*.wmv)"), QLatin1String("*.wmv;")},
};
// 28 entries
constexpr FormatEntry kFolderFormats[] = {
    // The caption names no extensions: the masks take far more than a caption could list.
    {QLatin1String("Common Graphic Files (all the formats of this list and more)"),
     // Every extension of the formats the caption names, and all the drop mask takes, so a
     // folder added gives at least the files a drop of it gives.
     QLatin1String(
         "*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif;*.gif;*.jpg;*.jpeg;*.jpe;*.jif;*.pcx;*.bmp;*.dib;"
         "*.rle;*.ico;*.cur;*.png;*.wmf;*.emf;*.tga;*.targa;*.vda;*.icb;*.vst;*.pxm;*.ppm;*.pgm;"
         "*.pbm;*.pnm;*.pam;*.wbmp;*.jp2;*.j2k;*.jpc;*.j2c;*.dcx;*.pdf;*.ps;*.eps;*.ai;*.prn;"
         "*.crw;*.psd;*.avi;*.mpg;*.mpeg;*.wmv;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;"
         "*.srf;*.mrw;*.dcr;*.sr2;*.dng;*.arw;*.rw2;*.rwl;*.pcd;*.dicom;*.dcm;*.cut;*.avs;*.cin;"
         "*.dot;*.dpx;*.fits;*.fpx;*.hdf;*.mat;*.miff;*.mtv;*.palm;*.pcl;*.pict;*.pix;*.pwp;"
         "*.rla;*.sgi;*.sun;*.svg;*.ttf;*.vocar;*.vicar;*.viff;*.xbm;*.xcf;*.xpm;*.dds;*.wdp;"
         "*.jxr;*.hdp;*.heic;*.heif;*.heics;*.avcs;*.heifs;*.avif;*.webp")},
    {QLatin1String("All Files (*.*)"), QLatin1String("*.*")},
    {QLatin1String("TIFF Bitmap (*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif)"),
     QLatin1String("*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif")},
    {QLatin1String("CompuServe Bitmap (*.gif)"), QLatin1String("*.gif")},
    {QLatin1String("JPEG Bitmap (*.jpg;*.jpeg;*.jpe;*.jif)"),
     QLatin1String("*.jpg;*.jpeg;*.jpe;*.jif")},
    {QLatin1String("PaintBrush (*.pcx)"), QLatin1String("*.pcx")},
    {QLatin1String("Windows Bitmap (*.bmp;*.dib;*.rle)"), QLatin1String("*.bmp;*.dib;*.rle")},
    {QLatin1String("Windows Icon (*.ico)"), QLatin1String("*.ico")},
    {QLatin1String("Windows Cursor (*.cur)"), QLatin1String("*.cur")},
    {QLatin1String("Portable Network Graphics (*.png)"), QLatin1String("*.png")},
    {QLatin1String("Windows Metafile (*.wmf)"), QLatin1String("*.wmf")},
    {QLatin1String("Enhanced Windows Metafile (*.emf)"), QLatin1String("*.emf")},
    {QLatin1String("Targa Bitmap (*.tga;*.targa;*.vda;*.icb;*.vst;*.pix)"),
     QLatin1String("*.tga;*.targa;*.vda;*.icb;*.vst;*.pix")},
    {QLatin1String("Portable Pixmap, GrayMap, BitMap (*.pxm;*.ppm;*.pgm;*.pbm)"),
     QLatin1String("*.pxm;*.ppm;*.pgm;*.pbm")},
    {QLatin1String("Wireless Bitmap (*.wbmp)"), QLatin1String("*.wbmp")},
    {QLatin1String("JPEG2000 (*.jp2)"), QLatin1String("*.jp2")},
    {QLatin1String("JPEG2000 Code Stream (*.j2k;*.jpc;*.j2c)"), QLatin1String("*.j2k;*.jpc;*.j2c")},
    {QLatin1String("Multipage PCX (*.dcx)"), QLatin1String("*.dcx")},
    {QLatin1String(
         "Camera RAW (*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr)"),
     QLatin1String("*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr")},
    {QLatin1String("Photoshop PSD (*.psd)"), QLatin1String("*.psd")},
    {QLatin1String("Video for Windows (*.avi)"), QLatin1String("*.avi")},
    {QLatin1String("Mpeg (*.mpeg;*.mpg)"), QLatin1String("*.mpeg;*.mpg")},
    {QLatin1String("Windows Media Video (*.wmv)"), QLatin1String("*.wmv")},
    {QLatin1String("Adobe PDF (PDF)"), QLatin1String("*.pdf")},
    {QLatin1String("PostScript (PS)"), QLatin1String("*.ps")},
    {QLatin1String("Encapsulated PostScript (EPS)"), QLatin1String("*.eps")},
    {QLatin1String("Adobe Illustarator (AI)"), QLatin1String("*.ai")},
    {QLatin1String("Printer file (PRN)"), QLatin1String("*.prn")},
};
// 58 entries
constexpr FormatEntry kAddFilesFormats[] = {
    {QLatin1String("Common Graphic files"),
     QLatin1String("*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif;*.gif;*.jpg;*.jpeg;*.pcx;*.bmp;*.ico;*."
                   "cur;*.png;*.wmf;*.emf;*.tga;*.pxm;*.wbmp;*.dcx;*.pdf;*.ps;*.eps;*.ai;*.prn;*."
                   "crw;*.psd;*.avi;*.mpg;*.wmv;*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*."
                   "orf;*.srf;*.mrw;*.dcr;*.dng;*.arw;*.rw2;*.rwl;*.pcd;*.dicom;*.dcm;*.cut;*.avs;*"
                   ".cin;*.dot;*.dpx;*.fits;*.fpx;*.hdf;*.mat;*.miff;*.mtv;*.palm;*.pcl;*.pict;*."
                   "pix;*.pwp;*.rla;*.sgi;*.sun;*.svg;*.ttf;*.vocar;*.vicar;*.viff;*.xbm;*.xcf;*."
                   "xpm;*.dds;*.wdp;*.jxr;*.hdp;*.heic;*.heif;*.heics;*.avcs;*.heifs;*.webp")},
    {QLatin1String("TIFF Bitmap (*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif)"),
     QLatin1String("*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif")},
    {QLatin1String("CompuServe Bitmap (*.gif)"), QLatin1String("*.gif")},
    {QLatin1String("JPEG Bitmap (*.jpg;*.jpeg;*.jpe;*.jif)"),
     QLatin1String("*.jpg;*.jpeg;*.jpe;*.jif")},
    {QLatin1String("PaintBrush (*.pcx)"), QLatin1String("*.pcx")},
    {QLatin1String("Windows Bitmap (*.bmp;*.dib;*.rle)"), QLatin1String("*.bmp;*.dib;*.rle")},
    {QLatin1String("Windows Icon (*.ico)"), QLatin1String("*.ico")},
    {QLatin1String("Windows Cursor (*.cur)"), QLatin1String("*.cur")},
    {QLatin1String("Portable Network Graphics (*.png)"), QLatin1String("*.png")},
    {QLatin1String("Windows Metafile (*.wmf)"), QLatin1String("*.wmf")},
    {QLatin1String("Enhanced Windows Metafile (*.emf)"), QLatin1String("*.emf")},
    {QLatin1String("Targa Bitmap (*.tga;*.targa;*.vda;*.icb;*.vst;*.pix)"),
     QLatin1String("*.tga;*.targa;*.vda;*.icb;*.vst;*.pix")},
    {QLatin1String("Portable Pixmap, GrayMap, BitMap (*.pxm;*.ppm;*.pgm;*.pbm)"),
     QLatin1String("*.pxm;*.ppm;*.pgm;*.pbm")},
    {QLatin1String("Wireless Bitmap (*.wbmp)"), QLatin1String("*.wbmp")},
    {QLatin1String("JPEG2000 (*.jp2)"), QLatin1String("*.jp2")},
    {QLatin1String("JPEG2000 Code Stream (*.j2k;*.jpc;*.j2c)"), QLatin1String("*.j2k;*.jpc;*.j2c")},
    {QLatin1String("Multipage PCX (*.dcx)"), QLatin1String("*.dcx")},
    {QLatin1String("Camera RAW "
                   "(*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.sr2;"
                   "*.dng;*.arw;*.rw2;*.rwl)"),
     QLatin1String("*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.sr2;*"
                   ".dng;*.arw;*.rw2;*.rwl")},
    {QLatin1String("Photoshop PSD (*.psd)"), QLatin1String("*.psd")},
    {QLatin1String("Video for Windows (*.avi)"), QLatin1String("*.avi")},
    {QLatin1String("Mpeg (*.mpeg;*.mpg)"), QLatin1String("*.mpeg;*.mpg")},
    {QLatin1String("Windows Media Video (*.wmv)"), QLatin1String("*.wmv")},
    {QLatin1String("Adobe PDF (*.pdf)"), QLatin1String("*.pdf")},
    {QLatin1String("PostScript (*.ps)"), QLatin1String("*.ps")},
    {QLatin1String("Encapsulated PostScript (*.eps)"), QLatin1String("*.eps")},
    {QLatin1String("Adobe Illustarator (*.ai)"), QLatin1String("*.ai")},
    {QLatin1String("Printer file (*.prn)"), QLatin1String("*.prn")},
    {QLatin1String("Kodak PCD (*.pcd)"), QLatin1String("*.pcd")},
    {QLatin1String("DICOM Bitmap (dcm,dic,dicom)"), QLatin1String("*.dcm;*.dic;*.dicom")},
    {QLatin1String("JBIG files (jbig,jbg)"), QLatin1String("*.jbig;*.jbg")},
    {QLatin1String("DR HALO CUT (*.cut)"), QLatin1String("*.cut")},
    {QLatin1String("AVS (*.avs)"), QLatin1String("*.avs")},
    {QLatin1String("Kodak Cineon (*.cin)"), QLatin1String("*.cin")},
    {QLatin1String("Graphviz DOT (*.dot)"), QLatin1String("*.dot")},
    {QLatin1String("SMTPE DPX (*.dpx)"), QLatin1String("*.dpx")},
    {QLatin1String("FITS (*.fits)"), QLatin1String("*.fits")},
    {QLatin1String("FlashPIX (*.fpx)"), QLatin1String("*.fpx")},
    {QLatin1String("HDF (*.hdf)"), QLatin1String("*.hdf")},
    {QLatin1String("Matlab (*.mat)"), QLatin1String("*.mat")},
    {QLatin1String("MIFF (*.miff)"), QLatin1String("*.miff")},
    {QLatin1String("MTV Raytracer (*.mtv)"), QLatin1String("*.mtv")},
    {QLatin1String("Palm Pixmap (*.palm)"), QLatin1String("*.palm")},
    {QLatin1String("HP PCL Printer (*.pcl)"), QLatin1String("*.pcl")},
    {QLatin1String("Apple PICT (*.pict)"), QLatin1String("*.pict")},
    {QLatin1String("PIX (*.pix)"), QLatin1String("*.pix")},
    {QLatin1String("PWP (*.pwp)"), QLatin1String("*.pwp")},
    {QLatin1String("RLA (*.rla)"), QLatin1String("*.rla")},
    {QLatin1String("Irix RGB (*.sgi)"), QLatin1String("*.sgi")},
    {QLatin1String("SUN Rasterfile (*.sun)"), QLatin1String("*.sun")},
    {QLatin1String("Scalable Vector Graphic (*.svg)"), QLatin1String("*.svg")},
    {QLatin1String("TrueType/Postscript font (*.ttf)"), QLatin1String("*.ttf")},
    {QLatin1String("VICAR (*.vicar)"), QLatin1String("*.vicar")},
    {QLatin1String("Khoros VIFF (*.viff)"), QLatin1String("*.viff")},
    {QLatin1String("XBM (*.xbm)"), QLatin1String("*.xbm")},
    {QLatin1String("GUMP XCF (*.xcf)"), QLatin1String("*.xcf")},
    {QLatin1String("XPM (*.xpm)"), QLatin1String("*.xpm")},
    {QLatin1String("WIC formats"),
     QLatin1String("*.dds;*.wdp;*.jxr;*.hdp;*.heic;*.heif;*.heics;*.avcs;*.heifs;*.webp")},
    {QLatin1String("All Files (*.*)"), QLatin1String("*.*")},
};

} // namespace

// The span views a constant table that lives as long as the program, so it may be kept and costs
// no copy. An entry's position is its group number, which makes the order matter: a new entry at
// the front would move PNG from 7 to 8 and shift the flags FormatGroupsMaskList() expects.
std::span<const FormatEntry> FormatGroups()
{
    return kFormatGroups;
}

// The first entry has to contain every mask of the first Add Files entry, which is the default of
// DropMask(). An extension added there, say "*.abc", belongs here too; otherwise dropping a folder
// could find files that adding the same folder with the common entry misses.
std::span<const FormatEntry> FolderFormats()
{
    return kFolderFormats;
}

// Entry 0 is more than the first choice in a list: putting another entry in front of it would
// change what a drop accepts by default.
std::span<const FormatEntry> AddFilesFormats()
{
    return kAddFilesFormats;
}

// Compares the mask with each item of each group's list, from group 0 upwards. No mask stands in
// two groups, so the first hit is the only one. "*.jpe" gives 2, the JPEG group; "*.JPE", a bare
// "jpe" and a pair such as "*.jpg;*.jpe" give -1.
int FormatGroupOfMask(QStringView mask)
{
    for (size_t i = 0; i < std::size(kFormatGroups); ++i) {
        // Each list ends with a semicolon, so a plain split would leave an empty last item and an
        // empty mask would be taken for group 0. Skipping empty parts makes the answer -1 instead.
        const QStringList masks = QString(kFormatGroups[i].masks).split(u';', Qt::SkipEmptyParts);
        // Whole items are compared, not substrings: "*.ps" is also the start of "*.psd" in group
        // 17, yet has to be found in group 19.
        if (masks.contains(mask, Qt::CaseSensitive))
            return int(i);
    }
    return -1;
}

// Joins the masks of the ticked groups in table order. With only 1 and 3 ticked the text grows to
// "*.gif;", then "*.gif;*.pcx;", and ends as "*.gif;*.pcx". With nothing ticked it stays empty; no
// mask for all files is put in its place.
QString FormatGroupsMaskList(const QList<bool> &ticked)
{
    QString text;
    // Both limits are needed: a list shorter than the table leaves the remaining groups out, and
    // flags beyond the last group are ignored instead of reading past the table's end.
    for (qsizetype i = 0; i < ticked.size() && i < qsizetype(std::size(kFormatGroups)); ++i) {
        // No separator is added, because each mask text brings its own closing semicolon. A group
        // entered without one would run into the next, as in "*.gif*.pcx;".
        if (ticked[i])
            text += kFormatGroups[i].masks;
    }
    // Only the closing semicolon goes; those between masks stay. The test also covers the empty
    // text, where there is nothing to cut.
    if (text.endsWith(u';'))
        text.chop(1);
    return text;
}

// Builds one flat text in which captions and masks alternate: entry n has its caption in field 2n
// and its masks in field 2n+1, counted from 0, so the 58 entries give 116 fields. This works only
// while no caption or mask contains the bar character itself.
QString AddFilesFilterText()
{
    QStringList parts;
    for (const FormatEntry &e : kAddFilesFormats)
        parts << e.caption << e.masks;
    return parts.join(u'|');
}

// Gives the same entries in the same order as AddFilesFilterText(), but in the form Qt's file
// dialogs take: a description followed by blank-separated patterns in parentheses. The PCX entry
// becomes "PaintBrush (*.pcx) (*.pcx)".
QStringList AddFilesNameFilters()
{
    QStringList filters;
    for (const FormatEntry &e : kAddFilesFormats) {
        QString masks = e.masks;
        masks.replace(u';', u' ');
        // The patterns are appended even when the caption already shows some, because captions
        // cannot stand in for them: "WIC formats" names none, and the DICOM caption lists
        // "dcm,dic,dicom", which are not wildcards.
        filters << QString(e.caption) + QStringLiteral(" (") + masks + u')';
    }
    return filters;
}

// A filter that is set wins and is returned as it is, without being checked or normalised. Only an
// empty one, null included, falls back to the masks of the common entry.
QString DropMask(const QString &dragDropFilter)
{
    if (!dragDropFilter.isEmpty())
        return dragDropFilter;
    // Sections are counted from 0, so section 1 is the mask text of the first entry, starting
    // "*.tif;*.tiff;", while section 0 is its caption.
    return AddFilesFilterText().section(u'|', 1, 1);
}

} // namespace quarrow
