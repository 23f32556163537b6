/*
 * Pins down the three tables of file formats and the mask that filters dropped files. A slot
 * ending in _data fills a table of rows, and Qt Test runs the slot of the same name once per row;
 * the other slots loop over whole tables themselves. Single entries are compared as exact text,
 * while the remaining tests check rules between entries: no mask in two groups, and a common
 * folder entry that covers what a drop accepts. The tests work on strings alone, so the paths in
 * them need not exist.
 */
#include "formattables.h"
#include "masklist.h"

#include <algorithm>
#include <QSet>
#include <QTest>

using namespace quarrow;

class TestFormatTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entries_data();
    void entries();
    void groupMasksAreDistinct();
    void folderCommonEntryTakesWholeFormats();
    void dropMask_data();
    void dropMask();
};

// Texts are compared character by character, so the closing semicolon counts: masks of table 0 end
// in one, those of tables 1 and 2 do not. Moving an entry within a table means changing the index
// here too.
void TestFormatTables::entries_data()
{
    QTest::addColumn<int>("table"); // 0 groups, 1 folder combo, 2 Add Files
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("masks");

    QTest::newRow("group tiff") << 0 << 0 << "TIFF Bitmap (*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif)"
                                << "*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif;";
    QTest::newRow("group illustrator") << 0 << 21 << "Adobe Illustarator (*.ai)"
                                       << "*.ai;";
    QTest::newRow("group wmv") << 0 << 25 << "Windows Media Video (*.wmv)"
                               << "*.wmv;";
    // The neighbouring literals join into one string without a separator, so each piece but the
    // last has to end in its own semicolon.
    QTest::newRow("folder common")
        << 1 << 0 << "Common Graphic Files (all the formats of this list and more)"
        << "*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif;*.gif;*.jpg;*.jpeg;*.jpe;*.jif;*.pcx;*.bmp;*.dib;"
           "*.rle;*.ico;*.cur;*.png;*.wmf;*.emf;*.tga;*.targa;*.vda;*.icb;*.vst;*.pxm;*.ppm;*.pgm;"
           "*.pbm;*.pnm;*.pam;*.wbmp;*.jp2;*.j2k;*.jpc;*.j2c;*.dcx;*.pdf;*.ps;*.eps;*.ai;*.prn;"
           "*.crw;*.psd;*.avi;*.mpg;*.mpeg;*.wmv;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;"
           "*.srf;*.mrw;*.dcr;*.sr2;*.dng;*.arw;*.rw2;*.rwl;*.pcd;*.dicom;*.dcm;*.cut;*.avs;*.cin;"
           "*.dot;*.dpx;*.fits;*.fpx;*.hdf;*.mat;*.miff;*.mtv;*.palm;*.pcl;*.pict;*.pix;*.pwp;"
           "*.rla;*.sgi;*.sun;*.svg;*.ttf;*.vocar;*.vicar;*.viff;*.xbm;*.xcf;*.xpm;*.dds;*.wdp;"
           "*.jxr;*.hdp;*.heic;*.heif;*.heics;*.avcs;*.heifs;*.avif;*.webp";
    QTest::newRow("folder all") << 1 << 1 << "All Files (*.*)"
                                << "*.*";
    QTest::newRow("folder pdf") << 1 << 23 << "Adobe PDF (PDF)"
                                << "*.pdf";
    QTest::newRow("folder prn") << 1 << 27 << "Printer file (PRN)"
                                << "*.prn";
    QTest::newRow("add files common") << 2 << 1 << "Common Graphic files"
                                      << "*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif;*.gif;*.jpg;"
                                         "*.jpeg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.wmf;*.emf;"
                                         "*.tga;*.pxm;*.wbmp;*.dcx;*.pdf;*.ps;*.eps;*.ai;*.prn;"
                                         "*.crw;*.psd;*.avi;*.mpg;*.wmv;*.crw;*.cr2;*.nef;*.raw;"
                                         "*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.dng;"
                                         "*.arw;*.rw2;*.rwl;*.pcd;*.dicom;*.dcm;*.cut;*.avs;"
                                         "*.cin;*.dot;*.dpx;*.fits;*.fpx;*.hdf;*.mat;*.miff;"
                                         "*.mtv;*.palm;*.pcl;*.pict;*.pix;*.pwp;*.rla;*.sgi;"
                                         "*.sun;*.svg;*.ttf;*.vocar;*.vicar;*.viff;*.xbm;*.xcf;"
                                         "*.xpm;*.dds;*.wdp;*.jxr;*.hdp;*.heic;*.heif;*.heics;"
                                         "*.avcs;*.heifs;*.webp";
    QTest::newRow("add files raw")
        << 2 << 18
        << "Camera RAW (*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;"
           "*.sr2;*.dng;*.arw;*.rw2;*.rwl)"
        << "*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.sr2;*.dng;"
           "*.arw;*.rw2;*.rwl";
    QTest::newRow("add files dicom") << 2 << 29 << "DICOM Bitmap (dcm,dic,dicom)"
                                     << "*.dcm;*.dic;*.dicom";
    QTest::newRow("add files gump") << 2 << 55 << "GUMP XCF (*.xcf)"
                                    << "*.xcf";
    QTest::newRow("add files wic") << 2 << 57 << "WIC formats"
                                   << "*.dds;*.wdp;*.jxr;*.hdp;*.heic;*.heif;*.heics;*.avcs;"
                                      "*.heifs;*.webp";
    QTest::newRow("add files all") << 2 << 58 << "All Files (*.*)"
                                   << "*.*";
}

void TestFormatTables::entries()
{
    QFETCH(int, table);
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, masks);

    // The position in this array is what the "table" column means, so the order must match the
    // numbers used in entries_data().
    const std::span<const FormatEntry> tables[] = {FormatGroups(), FolderFormats(),
                                                   AddFilesFormats()};
    // The sizes come before the lookup because a failed QCOMPARE leaves the function, so a
    // shortened table is reported rather than read past its end. The highest rows just fit: 25 of
    // 26, 27 of 28, and entry 58, read at position 57.
    QCOMPARE(FormatGroups().size(), 26u);
    QCOMPARE(FolderFormats().size(), 28u);
    QCOMPARE(AddFilesFormats().size(), 58u);
    // The Add Files entries are numbered from 1.
    const FormatEntry &e = tables[table][size_t(table == 2 ? index - 1 : index)];
    QCOMPARE(QString(e.caption), caption);
    QCOMPARE(QString(e.masks), masks);
}

// One set is kept across all groups, so a mask is refused whether it comes back in the same group
// or in another one.
void TestFormatTables::groupMasksAreDistinct()
{
    QSet<QString> seen;
    int total = 0;
    for (const FormatEntry &g : FormatGroups()) {
        // The next step cuts off the last character without looking at it, so it has to be the
        // semicolon. Left in place, it would make split() return an empty last mask, and the
        // second group's empty mask would count as a repeat.
        QVERIFY2(QString(g.masks).endsWith(u';'), g.caption.data());
        const QStringList masks = QString(g.masks).chopped(1).split(u';');
        for (const QString &m : masks) {
            QVERIFY2(!seen.contains(m), qPrintable(m));
            seen.insert(m);
            ++total;
        }
    }
    // Counts masks, not entries: the TIFF group adds 6, the Illustrator group 1. A mask added to
    // or taken from a group changes this number.
    QCOMPARE(total, 58);
}

void TestFormatTables::folderCommonEntryTakesWholeFormats()
{
    const FormatEntry &common = FolderFormats()[0];
    const QStringList masks = QString(common.masks).split(u';');
    // A set drops repeats, so the sizes agree only when each mask is listed once.
    QCOMPARE(QSet<QString>(masks.begin(), masks.end()).size(), masks.size());
    const QString caption(common.caption);
    // A format the caption names by one extension comes with all of its extensions.
    for (const FormatEntry &format : FolderFormats().subspan(2)) {
        // The first two entries are skipped: the common one itself and "All Files", whose "*.*" is
        // no format.
        const QStringList extensions = QString(format.masks).split(u';');
        // One mask of the format found as text in the caption is enough to require all of them in
        // the common list; a format with none there passes.
        const bool named = std::any_of(extensions.begin(), extensions.end(),
                                       [&](const QString &m) { return caption.contains(m); });
        for (const QString &m : extensions)
            QVERIFY2(!named || masks.contains(m), qPrintable(format.caption + u' ' + m));
    }
    // A folder added gives at least the files a drop of the same folder gives.
    for (const QString &m : DropMask(QString()).split(u';'))
        QVERIFY2(masks.contains(m), qPrintable(m));
    // Goes through the matcher instead of comparing list texts, so "a.JPE" also shows that "*.jpe"
    // matches in any case.
    for (const char *name : {"a.jpeg", "a.JPE", "a.tiff", "a.webp", "a.heic", "a.avif", "a.sr2"})
        QVERIFY2(MatchesMaskList(QString::fromLatin1(name), QString(common.masks)), name);
}

// An empty filter stands for the default mask. The names carry a folder, so the rows also show
// that a full path can be judged.
void TestFormatTables::dropMask_data()
{
    QTest::addColumn<QString>("dragDropFilter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("default takes jpg") << ""
                                       << "/p/A.JPG" << true;
    QTest::newRow("default takes webp") << ""
                                        << "/p/a.webp" << true;
    QTest::newRow("default refuses txt") << ""
                                         << "/p/notes.txt" << false;
    // The folder list takes "*.jpe" and the default drop mask does not, which is why the two are
    // compared in one direction only.
    QTest::newRow("default refuses jpe") << ""
                                         << "/p/a.jpe" << false;
    QTest::newRow("chosen filter") << "*.png"
                                   << "/p/a.png" << true;
    // A chosen filter replaces the default instead of adding to it: the jpg taken above is refused
    // here.
    QTest::newRow("chosen filter refuses jpg") << "*.png"
                                               << "/p/a.jpg" << false;
}

void TestFormatTables::dropMask()
{
    QFETCH(QString, dragDropFilter);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(MatchesMaskList(name, DropMask(dragDropFilter)), accepted);
}

QTEST_GUILESS_MAIN(TestFormatTables)
#include "tst_formattables.moc"
