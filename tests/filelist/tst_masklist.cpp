/*
 * Fixes the rules by which a file name is matched against a list of masks separated by semicolons.
 * Each row gives a name, a mask list and the expected answer, and matches() asks for that answer
 * twice: once on the QString and once on the encoded bytes of the same name. The rows therefore
 * hold both entry points to the same rules for case, wildcards, sets and empty pieces.
 */
#include "filename.h"
#include "masklist.h"

#include <QTest>

using namespace quarrow;

class TestMaskList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
};

void TestMaskList::matches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("masks");
    QTest::addColumn<bool>("expected");

    QTest::newRow("extension") << "photo.jpg"
                               << "*.jpg" << true;
    QTest::newRow("other extension") << "photo.jpeg"
                                     << "*.jpg" << false;
    QTest::newRow("a-z ignore case") << "PHOTO.JPG"
                                     << "*.jpg" << true;
    QTest::newRow("mask upper, name lower") << "photo.jpg"
                                            << "*.JPG" << true;
    QTest::newRow("other letters exact")
        << QStringLiteral("\u00c9t\u00e9.jpg") << QStringLiteral("\u00e9t\u00e9.jpg") << false;
    QTest::newRow("other letters equal")
        << QStringLiteral("\u00e9t\u00e9.jpg") << QStringLiteral("\u00e9t\u00e9.JPG") << true;
    QTest::newRow("star crosses backslash") << "C:\\Pics\\A.JPG"
                                            << "*.jpg" << true;
    QTest::newRow("star crosses slash") << "/home/u/pics/a.jpg"
                                        << "*.jpg" << true;
    QTest::newRow("star crosses colon") << "c:x"
                                        << "c*x" << true;
    QTest::newRow("star matches none") << ""
                                       << "*" << true;
    QTest::newRow("star-dot-star needs dot") << "README"
                                             << "*.*" << false;
    QTest::newRow("star-dot-star with dot") << "a.b"
                                            << "*.*" << true;
    // The star must be able to try again: the first "ab" is followed by "c" instead of "d", and
    // the match succeeds only once the star has taken "abcabc".
    QTest::newRow("star back-tracks") << "abcabcabd"
                                      << "*abd" << true;
    // The mask needs three letters "a", as a star may be empty but a literal may not; "aa" runs
    // out before the last one.
    QTest::newRow("stars exhaust name") << "aa"
                                        << "a*a*a" << false;
    QTest::newRow("stars fit name") << "aaa"
                                    << "a*a*a" << true;
    QTest::newRow("question one char") << "a1.jpg"
                                       << "a?.jpg" << true;
    QTest::newRow("question not none") << "a.jpg"
                                       << "a?.jpg" << false;
    QTest::newRow("question not two") << "a12.jpg"
                                      << "a?.jpg" << false;
    // This character takes two UTF-16 units and four UTF-8 bytes, so a question mark has to
    // consume a whole character in either form.
    QTest::newRow("question one emoji") << QStringLiteral("\U0001F600.jpg") << "?.jpg" << true;
    // The byte 0xff is not valid UTF-8. It still counts as one character after decoding, and again
    // when matches() encodes the name back.
    QTest::newRow("question one raw byte") << DecodeFileName("\xff.jpg") << "?.jpg" << true;
    QTest::newRow("set hit") << "b.jpg"
                             << "[abc].jpg" << true;
    QTest::newRow("set miss") << "d.jpg"
                              << "[abc].jpg" << false;
    QTest::newRow("set ignores case") << "B.jpg"
                                      << "[abc].jpg" << true;
    QTest::newRow("range hit") << "m.txt"
                               << "[a-z].txt" << true;
    QTest::newRow("range upper name") << "M.txt"
                                      << "[a-z].txt" << true;
    QTest::newRow("range upper mask") << "m.txt"
                                      << "[A-Z].txt" << true;
    QTest::newRow("range miss") << "5.txt"
                                << "[a-z].txt" << false;
    QTest::newRow("negated set hit") << "5.txt"
                                     << "[!a-z].txt" << true;
    // Case is folded before the negation applies. Otherwise "M" would lie outside a-z and the mask
    // would match.
    QTest::newRow("negated set miss") << "M.txt"
                                      << "[!a-z].txt" << false;
    // A dash with no upper end is an ordinary member, so this set holds "a" and "-".
    QTest::newRow("dash before bracket literal") << "-.jpg"
                                                 << "[a-].jpg" << true;
    QTest::newRow("set then star") << "x123.png"
                                   << "[wxy]*.png" << true;
    // An unclosed bracket is not taken as a literal, so even a name with the same text fails.
    QTest::newRow("unclosed set matches nothing") << "[a.jpg"
                                                  << "[a.jpg" << false;
    // The unclosed set spoils its own piece, not the list: "*.gif" is still tried.
    QTest::newRow("unclosed set, next piece works") << "x.gif"
                                                    << "[a;*.gif" << true;
    QTest::newRow("first piece") << "a.tif"
                                 << "*.tif;*.tiff;*.fax" << true;
    QTest::newRow("last piece") << "a.fax"
                                << "*.tif;*.tiff;*.fax" << true;
    // A piece has to cover the whole name, so "*.tif" does not accept the extra "x".
    QTest::newRow("no piece") << "a.tifx"
                              << "*.tif;*.tiff;*.fax" << false;
    QTest::newRow("empty list") << "a.jpg"
                                << "" << false;
    // An empty list accepts nothing, not even an empty name, whereas the mask "*" accepts one.
    QTest::newRow("empty list, empty name") << ""
                                            << "" << false;
    // The empty piece after the last semicolon must not match. The group masks of the format
    // tables end in a semicolon and depend on this.
    QTest::newRow("trailing separator") << "a.gif"
                                        << "*.jpg;" << false;
    QTest::newRow("empty pieces only") << "x"
                                       << ";;" << false;
    QTest::newRow("empty piece skipped") << "a.gif"
                                         << "*.jpg;;*.gif" << true;
    // The comma does not separate, so this is one mask that needs ".gif," inside the name.
    QTest::newRow("comma is a character") << "a.jpg"
                                          << "*.gif,*.jpg" << false;
    QTest::newRow("comma matched literally") << "a.gif,b.jpg"
                                             << "*.gif,*.jpg" << true;
    // Blanks are not trimmed: the second piece is " *.jpg", which asks for a name that starts with
    // a blank.
    QTest::newRow("blank before mask kept") << "a.jpg"
                                            << "*.gif; *.jpg" << false;
    QTest::newRow("blank after mask kept") << "a.jpg"
                                           << "*.jpg ;*.gif" << false;
    QTest::newRow("exact literal") << "Thumbs.db"
                                   << "thumbs.db" << true;
}

void TestMaskList::matches()
{
    QFETCH(QString, name);
    QFETCH(QString, masks);
    QFETCH(bool, expected);
    // If this comparison fails the function returns, and the byte form is not tried for that row.
    QCOMPARE(MatchesMaskList(name, masks), expected);
    // The same name as the file system stores it.
    QCOMPARE(MaskList(masks).matchesName(EncodeFileName(name).toStdString()), expected);
}

QTEST_GUILESS_MAIN(TestMaskList)
#include "tst_masklist.moc"
