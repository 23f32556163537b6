// Writes a UTF-8 language source as a language file: UTF-16 little-endian with a byte-order
// mark and CR LF line ends.
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Exit code 2 means wrong usage, 1 a failed read, decode or write.
    if (argc != 3) {
        QTextStream(stderr) << "usage: quarrow_lngencode SOURCE.utf8 TARGET.lng\n";
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << in.fileName() << ": " << in.errorString() << '\n';
        return 1;
    }
    // Stateless makes a sequence cut off at the end of the input an error instead of keeping it
    // for a later call.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decode(in.readAll());
    if (decode.hasError()) {
        QTextStream(stderr) << in.fileName() << ": not valid UTF-8\n";
        return 1;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Existing CR LF pairs shrink to LF first; otherwise the next step would turn them into CR CR
    // LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    // The encoder writes no byte-order mark by default, so the two bytes are put in front.
    const QByteArray data = "\xFF\xFE" + QStringEncoder(QStringConverter::Utf16LE).encode(text);
    // The target is replaced only by commit(), so a failed write leaves an existing file as it
    // was.
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        QTextStream(stderr) << out.fileName() << ": " << out.errorString() << '\n';
        return 1;
    }
    return 0;
}
