/*
 * Checks that translation files are read, looked up, normalised and saved as the program expects,
 * by feeding small texts to the functions and comparing exact results. Qt Test runs a slot once
 * per row of its matching _data slot, and a slot without one just once. Parsing and line-break
 * rows work on strings alone, while most other tests write a file into one shared temporary folder
 * and read it back through the real loader. The lookup tests also cover the parsed copy kept
 * between calls, and one test sets the process-wide message translator and clears it again.
 */
#include "lngdocument.h"
#include "lngmessage.h"
#include "lngnormalize.h"
#include "lngtestfile.h"
#include "lngtext.h"
#include "translatemessage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace quarrow;

class TestLngFile : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and rows of this run and deleted with the object. Rows of one test write
    // the same file name again, so different tests must use different names to stay independent.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void lineBreakMarkers_data();
    void lineBreakMarkers();
    void parse_data();
    void parse();
    void keysKeepFileOrderAndFirstWins();
    void decodes_data();
    void decodes();
    void messageLookup_data();
    void messageLookup();
    void messageWithoutFile();
    void editedFileIsReadAgain();
    void activeTranslator();
    void normalise_data();
    void normalise();
    void normaliseLeavesUnmarkedFileAlone();
    void translateStrings();
    void thousandsOfKeys();
    void savedDocumentReadsBack();
};

void TestLngFile::lineBreakMarkers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("removed");
    QTest::newRow("crlf") << "a\r\nb"
                          << "a{\\n}b";
    QTest::newRow("lone lf kept") << "a\nb"
                                  << "a\nb";
    QTest::newRow("lone cr kept") << "a\rb"
                                  << "a\rb";
    // Only a carriage return directly before the line feed belongs to the pair. The first \r stays
    // as it is, giving a, \r, marker, b.
    QTest::newRow("cr cr lf") << "a\r\r\nb"
                              << "a\r{\\n}b";
    QTest::newRow("two") << "\r\n\r\n"
                         << "{\\n}{\\n}";
}

// Every row is run in both directions, so a text belongs in this table only if the marker form
// restores to exactly the same characters. A text already holding a marker would not: it would
// come back as \r\n.
void TestLngFile::lineBreakMarkers()
{
    QFETCH(QString, text);
    QFETCH(QString, removed);
    QCOMPARE(RemoveEnter(text), removed);
    QCOMPARE(RestoreEnter(removed), text);
}

void TestLngFile::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // "<none>" when the key must not be found
    const QString none = QStringLiteral("<none>");
    QTest::newRow("plain") << "[LngCaptions]\r\nCancel=Abbrechen\r\n"
                           << "LngCaptions"
                           << "Cancel"
                           << "Abbrechen";
    QTest::newRow("keys and sections ignore case") << "[lngcaptions]\nCANCEL=Abbrechen"
                                                   << "LngCaptions"
                                                   << "cancel"
                                                   << "Abbrechen";
    // Lines here end in a lone \r. Together with the \r\n and \n rows this covers the three line
    // ends the parser must accept.
    QTest::newRow("trimmed around =") << "[S]\r  Key  =  Value \t\r"
                                      << "S"
                                      << "Key"
                                      << "Value";
    QTest::newRow("value keeps later =") << "[S]\na=b=c"
                                         << "S"
                                         << "a"
                                         << "b=c";
    QTest::newRow("section name trimmed") << "[  S  ]\na=1"
                                          << "S"
                                          << "a"
                                          << "1";
    // A key needs a section to belong to, so a=1 is dropped and does not slip into the [S] that
    // follows.
    QTest::newRow("before first section ignored") << "a=1\n[S]\nb=2"
                                                  << "S"
                                                  << "a" << none;
    QTest::newRow("comment line") << "[S]\n;a=1"
                                  << "S"
                                  << ";a" << none;
    QTest::newRow("line without = matches nothing") << "[S]\nHello"
                                                    << "S"
                                                    << "Hello" << none;
    QTest::newRow("empty key matches nothing") << "[S]\n=x"
                                               << "S"
                                               << "" << none;
    QTest::newRow("empty value") << "[S]\nHello="
                                 << "S"
                                 << "Hello"
                                 << "";
    QTest::newRow("missing section") << "[S]\na=1"
                                     << "T"
                                     << "a" << none;
    // The second [S] adds to the first one. A parser that kept only the first block would lose b.
    QTest::newRow("repeated section continues") << "[S]\na=1\n[T]\n[S]\nb=2"
                                                << "S"
                                                << "b"
                                                << "2";
    // Without a closing bracket the line is no section header. It is split at = like other lines,
    // giving key "[T" and value "1", and section S stays current.
    QTest::newRow("bracket line without close") << "[S]\n[T=1"
                                                << "S"
                                                << "[T"
                                                << "1";
}

void TestLngFile::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const auto found = LngDocument::Parse(text).Find(section, key);
    QCOMPARE(found.value_or(QStringLiteral("<none>")), expected);
}

// Keys() and lookup differ on purpose. The list has an entry for each line in file order, with an
// empty name for "Text only" and the repeated B in its own spelling, while Value() ignores case
// and stops at b=1, so the later 3 is never seen.
void TestLngFile::keysKeepFileOrderAndFirstWins()
{
    const LngDocument doc = LngDocument::Parse("[S]\nb=1\na=2\nText only\nB=3\n");
    QCOMPARE(doc.Keys("S"), QStringList({"b", "a", "", "B"}));
    QCOMPARE(doc.Value("S", "b", "?"), QString("1"));
}

void TestLngFile::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("value"); // value of key a in section S, "<none>" if absent
    const QString text = QStringLiteral("[S]\r\na=Größe\r\n");
    // QStringEncoder writes no byte order mark unless asked to, so these bytes are bare and the
    // rows add the mark themselves where they want one.
    const QByteArray le = QStringEncoder(QStringConverter::Utf16LE).encode(text);
    const QByteArray be = QStringEncoder(QStringConverter::Utf16BE).encode(text);
    const QByteArray u8 = text.toUtf8();
    QTest::newRow("utf-16 le with mark") << QByteArray("\xFF\xFE" + le) << "Größe";
    QTest::newRow("utf-16 le without mark") << le << "Größe";
    QTest::newRow("utf-16 be with mark") << QByteArray("\xFE\xFF" + be) << "Größe";
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF" + u8) << "Größe";
    QTest::newRow("utf-8 without mark") << u8 << "Größe";
    QTest::newRow("empty file") << QByteArray() << "<none>";
    QTest::newRow("only a mark") << QByteArray("\xFF\xFE") << "<none>";
    // The extra byte is half of a UTF-16 unit. It must be dropped without harming the complete
    // value before it.
    QTest::newRow("cut mid character") << QByteArray("\xFF\xFE" + le + "\x41") << "Größe";
    // The text ends in ß, e, \r, \n at two bytes each. Taking off seven bytes removes e, \r, \n
    // and one half of ß, so the remaining half is dropped and "Grö" is left, with no replacement
    // character and no line end.
    QTest::newRow("cut mid value") << QByteArray("\xFF\xFE" + le.left(le.size() - 7)) << "Grö";
}

// Goes through a real file because Load() does the decoding. Each row overwrites decode.lng, so
// nothing of the previous row may survive in it.
void TestLngFile::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, value);
    QVERIFY(WriteBytes(path("decode.lng"), bytes));
    const LngDocument doc = LngDocument::Load(path("decode.lng"));
    QCOMPARE(doc.Find("S", "a").value_or(QStringLiteral("<none>")), value);
}

void TestLngFile::messageLookup_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    // "Files" is present in both sections with different texts, which shows that [Messages] is
    // asked before [LngCaptions].
    QTest::newRow("messages first") << "Files"
                                    << "Dateien (Meldung)";
    QTest::newRow("captions second") << "Cancel"
                                     << "Abbrechen";
    QTest::newRow("case ignored") << "cancel"
                                  << "Abbrechen";
    QTest::newRow("not found comes back as given") << " Unknown  "
                                                   << " Unknown  ";
    // The lookup uses the trimmed text, then the two leading blanks and the one trailing blank are
    // put back around the translation.
    QTest::newRow("blanks kept around translation") << "  Files "
                                                    << "  Dateien (Meldung) ";
    // The \r\n becomes {\n} to match the key in the file, and the {\n} in the translation becomes
    // \r\n again on the way out.
    QTest::newRow("line break looked up as marker") << "Line one\r\nLine two"
                                                    << "Zeile eins\r\nZeile zwei";
    QTest::newRow("lone lf not converted") << "Line one\nLine two"
                                           << "Line one\nLine two";
    QTest::newRow("only blanks") << "   "
                                 << "   ";
    QTest::newRow("empty") << ""
                           << "";
    // The file does hold #note=Notiz, so getting the message back proves that such keys are
    // skipped and not merely absent.
    QTest::newRow("comment key of captions ignored") << "#note"
                                                     << "#note";
    // A key with an empty value counts as found, so the result is empty and does not fall back to
    // the message.
    QTest::newRow("empty translation") << "Hello"
                                       << "";
}

void TestLngFile::messageLookup()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    const QString file = path("messages.lng");
    QVERIFY(
        WriteLngFile(file, QStringLiteral("[LngCaptions]\r\n"
                                          "Files=Dateien\r\n"
                                          "Cancel=Abbrechen\r\n"
                                          "#note=Notiz\r\n"
                                          "Hello=\r\n"
                                          "[Messages]\r\n"
                                          "Files=Dateien (Meldung)\r\n"
                                          "Line one{\\n}Line two=Zeile eins{\\n}Zeile zwei\r\n")));
    QCOMPARE(LngTranslateMessage(file, message), expected);
}

// With no file name the text still has its markers turned into line breaks. A name whose file does
// not exist gives the message back, blanks included.
void TestLngFile::messageWithoutFile()
{
    QCOMPARE(LngTranslateMessage(QString(), "A{\\n}B"), QString("A\r\nB"));
    QCOMPARE(LngTranslateMessage(path("missing.lng"), " Files "), QString(" Files "));
}

// Messages come from a parsed copy of the file, but an edit must show at the next lookup, even
// one that keeps the file's size.
void TestLngFile::editedFileIsReadAgain()
{
    const QString file = path("edited.lng");
    QVERIFY(WriteLngFile(file, QStringLiteral("[Messages]\r\nFiles=Datei1\r\n")));
    QCOMPARE(LngTranslateMessage(file, "Files"), QString("Datei1"));
    // The repeated call is the one that can be answered from the parsed copy, and it must give the
    // same text.
    QCOMPARE(LngTranslateMessage(file, "Files"), QString("Datei1"));

    QFile edited(file);
    // Datei1 and Datei2 have the same length, so only the modification time can reveal the edit.
    // Two quick writes may get the same time stamp, so the new time is set one second past the old
    // one.
    const QDateTime before = QFileInfo(file).lastModified();
    QVERIFY(WriteLngFile(file, QStringLiteral("[Messages]\r\nFiles=Datei2\r\n")));
    // ReadWrite opens the file without emptying it, and setFileTime() needs an open file.
    QVERIFY(edited.open(QIODevice::ReadWrite));
    QVERIFY(edited.setFileTime(before.addSecs(1), QFileDevice::FileModificationTime));
    edited.close();
    QCOMPARE(LngTranslateMessage(file, "Files"), QString("Datei2"));

    // One character longer than before, so this edit shows in the size as well.
    QVERIFY(WriteLngFile(file, QStringLiteral("[Messages]\r\nFiles=Dateien\r\n")));
    QCOMPARE(LngTranslateMessage(file, "Files"), QString("Dateien"));
    // Once the file is gone the parsed copy must not be used either, so the message comes back
    // untranslated.
    QVERIFY(QFile::remove(file));
    QCOMPARE(LngTranslateMessage(file, "Files"), QString("Files"));
}

// The translator stays set after the call that installs it. Passing an empty function removes it,
// and the last check makes sure that text then passes through unchanged, as it did at the start.
void TestLngFile::activeTranslator()
{
    QCOMPARE(TranslateMessage("Files"), QString("Files"));
    SetMessageTranslator([](const QString &t) { return t + QStringLiteral("!"); });
    QCOMPARE(TranslateMessage("Files"), QString("Files!"));
    SetMessageTranslator({});
    QCOMPARE(TranslateMessage("Files"), QString("Files"));
}

void TestLngFile::normalise_data()
{
    QTest::addColumn<QByteArray>("bom");
    QTest::addColumn<int>("codec");
    QTest::newRow("utf-16 le") << QByteArray("\xFF\xFE") << int(QStringConverter::Utf16LE);
    QTest::newRow("utf-16 be") << QByteArray("\xFE\xFF") << int(QStringConverter::Utf16BE);
    QTest::newRow("utf-8") << QByteArray("\xEF\xBB\xBF") << int(QStringConverter::Utf8);
}

// The input mixes the cases: "  Hello  " is trimmed and gains an =, #comment gains one too, A=B
// and the empty line stay, and the lone \n after [Messages] becomes \r\n. The byte order mark must
// survive, since it tells the next reader the encoding.
void TestLngFile::normalise()
{
    QFETCH(QByteArray, bom);
    QFETCH(int, codec);
    const auto encoding = QStringConverter::Encoding(codec);
    const QString file = path("normalise.lng");
    const QString before = QStringLiteral("[LngCaptions]\r\n  Hello  \r\n#comment\r\nA=B\r\n"
                                          "\r\n[Messages]\n");
    // The encoder adds no mark, so the file starts with exactly one.
    QVERIFY(WriteBytes(file, bom + QStringEncoder(encoding).encode(before)));
    QVERIFY(NormalizeLangFile(file));
    const QByteArray after = ReadBytes(file);
    QVERIFY(after.startsWith(bom));
    QCOMPARE(QStringDecoder(encoding).decode(after.mid(bom.size())),
             QStringLiteral("[LngCaptions]\r\nHello=\r\n#comment=\r\nA=B\r\n\r\n[Messages]\r\n"));
    // Before normalising, Hello was a line without a key. Now it can be found, with an empty value
    // waiting for a translation.
    QCOMPARE(LngDocument::Load(file).Find("LngCaptions", "Hello"), std::optional<QString>(""));

    const QByteArray settled = ReadBytes(file); // a second run finds nothing to change
    QVERIFY(NormalizeLangFile(file));
    QCOMPARE(ReadBytes(file), settled);
}

// A file without a byte order mark is left byte for byte as it was, even though Hello has no =.
// The result is still true, as it is for a missing file, so true does not mean that something was
// changed.
void TestLngFile::normaliseLeavesUnmarkedFileAlone()
{
    const QString file = path("unmarked.lng");
    const QByteArray bytes = QStringLiteral("[S]\nHello\n").toUtf8();
    QVERIFY(WriteBytes(file, bytes));
    QVERIFY(NormalizeLangFile(file));
    QCOMPARE(ReadBytes(file), bytes);
    QVERIFY(NormalizeLangFile(path("missing.lng")));
}

void TestLngFile::translateStrings()
{
    const QString file = path("strings.lng");
    QVERIFY(WriteLngFile(file, QStringLiteral("[Help]\r\nFirst line\r\n{enter}\r\n"
                                              "Two{\\n}lines=\r\n")));
    QStringList lines{"unchanged"};
    LngTranslateStrings(path("missing.lng"), lines, "Help");
    QCOMPARE(lines, QStringList{"unchanged"});
    // The section replaces the old content of the list. An empty value falls back to the key, so
    // "Two{\n}lines=" yields the key with a real line break, while {enter} stands for an empty
    // line.
    LngTranslateStrings(file, lines, "Help");
    QCOMPARE(lines, QStringList({"", "", "Two\r\nlines"})); // text-only lines have no key yet
    QVERIFY(NormalizeLangFile(file));
    // Normalising turned "First line" into a key with an empty value, so its text now appears
    // through the same fallback.
    LngTranslateStrings(file, lines, "Help");
    QCOMPARE(lines, QStringList({"First line", "", "Two\r\nlines"}));
}

// Guards against size limits in parsing and lookup: the last of 20000 keys is found, in another
// case, and a value of 200000 characters comes back uncut.
void TestLngFile::thousandsOfKeys()
{
    QString text = QStringLiteral("[LngCaptions]\r\n");
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("Key %1=Value %1\r\n").arg(i);
    text += QStringLiteral("Long=") + QString(200000, u'x') + QStringLiteral("\r\n");
    const QString file = path("large.lng");
    QVERIFY(WriteLngFile(file, text));
    QCOMPARE(LngTranslateMessage(file, "key 19999"), QString("Value 19999"));
    QCOMPARE(LngTranslateMessage(file, "Long").size(), 200000);
}

void TestLngFile::savedDocumentReadsBack()
{
    LngDocument doc;
    doc.SetValue("Translations", "Form.Label.text", "Größe{\\n}Breite");
    // Names the same entry in another case. The value is replaced, but the spelling of the first
    // call stays and no second key is added, as the checks after loading show.
    doc.SetValue("translations", "FORM.LABEL.TEXT", "replaced");
    doc.SetValue("LngControls", "Title_lng.text", "T");
    QVERIFY(doc.Save(path("saved.lng")));
    // Saved files are UTF-16 little endian and start with the mark, which lets Load() recognise
    // them.
    QVERIFY(ReadBytes(path("saved.lng")).startsWith("\xFF\xFE"));
    const LngDocument back = LngDocument::Load(path("saved.lng"));
    QCOMPARE(back.Keys("Translations"), QStringList{"Form.Label.text"});
    QCOMPARE(back.Value("Translations", "Form.Label.text", "?"), QString("replaced"));
    QCOMPARE(back.Value("LngControls", "Title_lng.text", "?"), QString("T"));
}

// Starts a QCoreApplication only, so the tests need no display. The moc output is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestLngFile)
#include "tst_lngfile.moc"
