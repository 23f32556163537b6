/*
 * Turns a file's name and facts into the bytes of one output record and writes them to a stream as
 * a plain path, tab-separated fields, JSON, CSV or a verdict line. The free functions build text
 * without a line end; the printer picks the form from the options fixed at construction and adds
 * the end itself. Names arrive as raw bytes, and each form has its own way to keep odd bytes from
 * breaking a record. A header, if wanted, has to be printed before the first record.
 */
#include "findoutput.h"

#include "filename.h"
#include "propertiescsv.h"

#include <QStringDecoder>

namespace quarrow {

namespace {

void appendOctal(QByteArray &out, uchar byte)
{
    // Three digits are written even for small values, so a digit that follows in the name cannot
    // be read as part of the escape. Byte 0x9b gives 2, 3, 3, that is \233.
    out += '\\';
    out += char('0' + (byte >> 6));
    out += char('0' + ((byte >> 3) & 7));
    out += char('0' + (byte & 7));
}

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

/** The short escape of a control character, as C writes it, or 0. */
char shortEscape(char16_t c)
{
    switch (c) {
    case u'\a':
        return 'a';
    case u'\b':
        return 'b';
    case u'\t':
        return 't';
    case u'\n':
        return 'n';
    case u'\v':
        return 'v';
    case u'\f':
        return 'f';
    case u'\r':
        return 'r';
    default:
        return 0;
    }
}

/** @p text as a JSON string; controls and the two JavaScript line ends escaped. */
void appendJsonString(QByteArray &out, QStringView text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += u'"';
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const char e = shortEscape(c);
        if (c == u'"' || c == u'\\')
            escaped.append(u'\\').append(ch);
        else if (e && e != 'a' && e != 'v')
            escaped.append(u'\\').append(QLatin1Char(e));
        else if (isControl(c) || c == 0x2028 || c == 0x2029)
            escaped += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        else
            escaped += ch;
    }
    escaped += u'"';
    out += escaped.toUtf8();
}

} // namespace

QByteArray TerminalSafeName(QByteArrayView name)
{
    const QString text = DecodeFileName(name);
    QByteArray out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Real pairs must be taken before the lone low surrogate test, or the second half of an
        // emoji would be shown as a stray byte. The i++ skips that second half.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text.sliced(i++, 2).toUtf8();
        } else if (QChar::isLowSurrogate(c)) {
            // The low bits of the surrogate carry the original byte: 0xdcff gives 0xff, shown as
            // \377.
            appendOctal(out, uchar(c - 0xdc00)); // a byte that is not UTF-8
        } else if (c == u'\\') {
            // Doubling keeps the result unambiguous: a name with a backslash followed by n shows
            // two backslashes, a name with a newline shows one.
            out += "\\\\";
        } else if (const char e = shortEscape(c)) {
            out += '\\';
            out += e;
        } else if (isControl(c)) {
            // The escape covers the UTF-8 bytes, not the code point, so U+0085 becomes \302\205
            // and the name's exact bytes can be rebuilt.
            for (const char byte : text.sliced(i, 1).toUtf8())
                appendOctal(out, uchar(byte));
        } else {
            out += text.sliced(i, 1).toUtf8();
        }
    }
    return out;
}

QByteArray JsonRecord(QByteArrayView name, const FileFacts &facts)
{
    // Stateless makes a sequence cut off at the end of the name count as an error at once, instead
    // of being held back for a next call. hasError() below depends on this and must be read after
    // decode().
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(name);
    const ImageProperties &p = facts.properties;
    QByteArray out = "{\"path\":";
    appendJsonString(out, text);
    if (utf8.hasError())
        out += ",\"path_base64\":\"" + name.toByteArray().toBase64() + '"';
    // The name is appended outside this template, as a "%1" inside it would be replaced by the
    // chained arg() calls.
    out += QStringLiteral(",\"valid\":%1,\"width\":%2,\"height\":%3,\"bits_per_sample\":%4,"
                          "\"samples_per_pixel\":%5,\"dpi_x\":%6,\"size_bytes\":%7,\"format\":")
               .arg(p.valid ? u"true" : u"false")
               .arg(p.width)
               .arg(p.height)
               .arg(p.bitsPerSample)
               .arg(p.samplesPerPixel)
               .arg(p.dpiX)
               .arg(facts.size)
               .toUtf8();
    if (p.format)
        appendJsonString(out, QString::fromLatin1(p.format));
    else
        out += "null";
    // An orientation of 0 stands for none given and is written as null, as is that of a file whose
    // properties are not valid.
    out += ",\"orientation\":" +
           (p.valid && p.orientation != 0 ? QByteArray::number(p.orientation) : "null");
    out += '}';
    return out;
}

QByteArray JsonRecord(QByteArrayView name, const FileFacts &facts, const FindVerdict &verdict)
{
    QByteArray out = JsonRecord(name, facts);
    // Takes off the closing brace so that the verdict fields join the same object; this relies on
    // the shorter JsonRecord() ending in exactly that one byte.
    out.chop(1);
    out += verdict.failedRow
               ? ",\"passed\":false,\"failed_row\":" + QByteArray::number(*verdict.failedRow + 1)
               : QByteArray(",\"passed\":true,\"failed_row\":null");
    // The reason is put between quotes as it is, without appendJsonString(), so its text must need
    // no JSON escaping.
    const std::optional<const char *> reason = UnreadableReason(facts);
    out += ",\"unreadable\":" + (reason ? '"' + QByteArray(*reason) + '"' : QByteArray("null"));
    out += '}';
    return out;
}

QByteArray PropsHeader()
{
    // The columns must stay in the order in which printFacts() writes its fields.
    return "path\tvalid\twidth\theight\tbits_per_sample\tsamples_per_pixel\tdpi_x\tsize_bytes";
}

// CSV output turns the header on by itself, without --header. The stream is only borrowed: nothing
// here closes it.
FindPrinter::FindPrinter(const FindOptions &options, std::FILE *out, bool terminal)
    : output_(options.output), header_(options.header || options.output == FindOutput::Csv),
      explain_(options.explain), terminator_(options.print0 ? '\0' : '\n'), out_(out),
      terminal_(terminal)
{
}

void FindPrinter::printHeader()
{
    if (!header_)
        return;
    // explain_ is passed on so that the CSV header can match records that carry a verdict.
    const QByteArray header =
        output_ == FindOutput::Csv ? PropertiesCsvHeader(explain_) : PropsHeader();
    std::fwrite(header.constData(), 1, std::size_t(header.size()), out_);
    endLine();
}

void FindPrinter::printPath(QByteArrayView name)
{
    writeName(name);
    endRecord();
}

void FindPrinter::printFacts(QByteArrayView name, const FileFacts &facts)
{
    // JSON gets the raw name even on a terminal, since its own string escaping deals with
    // controls; escaping twice would change the path. CSV takes the shown name.
    if (output_ == FindOutput::Json) {
        writeRecord(JsonRecord(name, facts));
        return;
    }
    if (output_ == FindOutput::Csv) {
        writeRecord(PropertiesCsvRecord(shownName(name), facts));
        return;
    }
    const ImageProperties &p = facts.properties;
    writeName(name);
    std::fprintf(out_, "\t%d\t%d\t%d\t%d\t%d\t%d\t%lld", p.valid ? 1 : 0, p.width, p.height,
                 p.bitsPerSample, p.samplesPerPixel, p.dpiX, static_cast<long long>(facts.size));
    endRecord();
}

void FindPrinter::printVerdict(QByteArrayView name, const FileFacts &facts,
                               const FindVerdict &verdict)
{
    if (output_ == FindOutput::Json) {
        writeRecord(JsonRecord(name, facts, verdict));
        return;
    }
    if (output_ == FindOutput::Csv) {
        writeRecord(PropertiesCsvRecord(shownName(name), facts, verdict.failedRow));
        return;
    }
    // Fields end at a tab and records at a newline, so a name holding either is shown escaped;
    // with NUL ends the name is kept as it is and every dropped record has all five fields.
    const bool nulEnds = terminator_ == '\0';
    const char separator = nulEnds ? '\0' : '\t';
    QByteArray record = nulEnds ? shownName(name) : TerminalSafeName(name);
    // A kept record stops after its second field, so a reader of NUL-separated output must look at
    // that field to know whether three more follow.
    if (!verdict.failedRow) {
        record += separator + QByteArray("kept");
    } else {
        // Only a row of a known kind drops files, so the kind is plain text.
        record += separator + QByteArray("dropped") + separator +
                  QByteArray::number(*verdict.failedRow + 1) + separator + verdict.kind.toUtf8();
        // With tabs, a dropped file that was readable simply has no fifth field; with NUL ends an
        // empty one is written to keep the count fixed.
        const std::optional<const char *> reason = UnreadableReason(facts);
        if (reason || nulEnds)
            record += separator + QByteArray(reason.value_or(""));
    }
    writeRecord(record);
}

QByteArray FindPrinter::shownName(QByteArrayView name) const
{
    return terminal_ ? TerminalSafeName(name) : name.toByteArray();
}

void FindPrinter::writeName(QByteArrayView name)
{
    const QByteArray shown = shownName(name);
    std::fwrite(shown.constData(), 1, std::size_t(shown.size()), out_);
}

void FindPrinter::writeRecord(const QByteArray &record)
{
    std::fwrite(record.constData(), 1, std::size_t(record.size()), out_);
    endRecord();
}

void FindPrinter::endLine()
{
    // CSV ignores terminator_ and ends its lines with CR LF. The other forms use fputc because
    // fputs could not write a NUL.
    if (output_ == FindOutput::Csv)
        std::fputs("\r\n", out_);
    else
        std::fputc(terminator_, out_);
}

void FindPrinter::endRecord()
{
    // Records are counted here and not in endLine(), which printHeader() also calls, so the header
    // never adds to printed().
    endLine();
    ++printed_;
}

} // namespace quarrow
