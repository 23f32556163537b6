#include "findoptions.h"

namespace quarrow {

namespace {

class ArgumentReader
{
public:
    explicit ArgumentReader(const QStringList &arguments) : args_(arguments) {}

    bool atEnd() const { return next_ >= args_.size(); }
    QString take() { return args_[next_++]; }

    /** The value of option @p name: after "=" in @p arg or the next argument. */
    std::optional<QString> value(const QString &arg, const QString &name)
    {
        if (arg.size() > name.size())
            return arg.mid(name.size() + 1);
        if (atEnd())
            return std::nullopt;
        return take();
    }

private:
    const QStringList &args_;
    qsizetype next_ = 0;
};

/** Splits "--name=value" into its name, so the caller can match the name. */
QString optionName(const QString &arg)
{
    const qsizetype eq = arg.indexOf(u'=');
    return eq < 0 ? arg : arg.left(eq);
}

QString missingValue(const QString &name)
{
    return QStringLiteral("option %1 needs a value").arg(name);
}

} // namespace

ParsedFindArguments ParseFindArguments(const QStringList &arguments)
{
    ParsedFindArguments parsed;
    FindOptions &o = parsed.options;
    ArgumentReader reader(arguments);
    bool optionsEnded = false;
    while (!reader.atEnd()) {
        const QString arg = reader.take();
        if (optionsEnded || !arg.startsWith(u'-') || arg == u"-") {
            o.paths << arg;
            continue;
        }
        const QString name = optionName(arg);
        if (arg == u"--") {
            optionsEnded = true;
        } else if (arg == u"--help" || arg == u"-h") {
            o.help = true;
        } else if (arg == u"--version") {
            o.version = true;
        } else if (arg == u"--props") {
            o.props = true;
        } else if (name == u"--filters" || name == u"--mask" || name == u"--jobs") {
            const std::optional<QString> value = reader.value(arg, name);
            if (!value)
                return {o, missingValue(name)};
            if (name == u"--filters") {
                o.filterFiles << *value;
            } else if (name == u"--mask") {
                o.masks = *value;
            } else {
                bool ok = false;
                o.jobs = value->toInt(&ok);
                if (!ok || o.jobs < 1)
                    return {o, QStringLiteral("--jobs needs a whole number above 0, not '%1'")
                                   .arg(*value)};
            }
        } else if (arg == u"--filter") {
            if (reader.atEnd())
                return {o, QStringLiteral("option --filter needs a kind and a parameter string")};
            const QString kind = reader.take();
            if (reader.atEnd())
                return {o, QStringLiteral("option --filter needs a kind and a parameter string")};
            o.extraRows.append(FilterEntry{kind, reader.take()});
        } else {
            return {o, QStringLiteral("unknown option %1").arg(arg)};
        }
    }
    if (o.paths.isEmpty() && !o.help && !o.version)
        return {o, QStringLiteral("no file or folder given")};
    return parsed;
}

QString FindUsage()
{
    return QStringLiteral(
        "Usage: quarrow-find [options] PATH...\n"
        "Finds the image files among PATHs that pass every filter, in list order.\n"
        "A folder PATH is searched with all its sub-folders; a file PATH is taken when it\n"
        "matches the mask list.\n"
        "\n"
        "Options:\n"
        "  --filters FILE       apply the rows of a filter list file (may repeat)\n"
        "  --filter KIND PARAMS apply one row, e.g. --filter Width 'Width1Cond=0;WidthCond=800;'\n"
        "                       (may repeat; applied after the rows of the files)\n"
        "  --mask MASKS         ';'-separated file masks (default: the usual image types)\n"
        "  --props              print, tab-separated, for every file found: path, valid (1/0),\n"
        "                       width, height, bits_per_sample, samples_per_pixel, dpi_x,\n"
        "                       size_bytes\n"
        "  --jobs N             read N files at a time\n"
        "  --help               show this text\n"
        "  --version            show the version\n"
        "\n"
        "Exit status: 0 on success (found or not), 1 when a filter list cannot be read or a\n"
        "parameter cannot be converted, 2 on a usage error.\n");
}

} // namespace quarrow
