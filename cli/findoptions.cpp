#include "findoptions.h"

#include "shortfilters.h"

namespace quarrow {

namespace {

// More readers than this only add memory: each holds its file's buffers and a stack.
constexpr int kMaxJobs = 256;

// Keeps a reference to the list, which must outlive the reader. take() does not check the range,
// so atEnd() has to be asked first.
class ArgumentReader
{
public:
    explicit ArgumentReader(const QStringList &arguments) : args_(arguments) {}

    bool atEnd() const { return next_ >= args_.size(); }
    QString take() { return args_[next_++]; }

    /** The value of option @p name: after "=" in @p arg or the next argument. */
    std::optional<QString> value(const QString &arg, const QString &name)
    {
        // Expects arg to begin with name: "--jobs=4" is longer than "--jobs", and mid(7) gives
        // "4". "--jobs=" gives an empty value, which is not the same as a missing one.
        if (arg.size() > name.size())
            return arg.mid(name.size() + 1);
        if (atEnd())
            return std::nullopt;
        // The next argument is taken whatever it looks like: "--mask --json" makes "--json" the
        // mask.
        return take();
    }

private:
    const QStringList &args_;
    qsizetype next_ = 0;
};

/** Splits "--name=value" into its name, so the caller can match the name. */
QString optionName(const QString &arg)
{
    // Only the first "=" splits, so "--mask=a=b" has the value "a=b".
    const qsizetype eq = arg.indexOf(u'=');
    return eq < 0 ? arg : arg.left(eq);
}

QString missingValue(const QString &name)
{
    return QStringLiteral("option %1 needs a value").arg(name) +
           ShellRedirectionHint(name, QString());
}

/** Sets the switch named @p arg; false when @p arg is no switch. */
bool takeSwitch(const QString &arg, FindOptions &o)
{
    // The whole argument is compared, so "--help=1" does not match here.
    const std::pair<const char16_t *, bool *> switches[] = {
        {u"--help", &o.help},
        {u"-h", &o.help},
        {u"--version", &o.version},
        {u"--header", &o.header},
        {u"--print0", &o.print0},
        {u"-0", &o.print0},
        {u"--strict", &o.strict},
        {u"--print-filters", &o.printFilters},
        {u"--lenient", &o.lenient},
        {u"--explain", &o.explain},
        {u"--stored-size", &o.storedSize},
    };
    for (const auto &[name, flag] : switches) {
        if (arg == name) {
            *flag = true;
            return true;
        }
    }
    if (ShortFilterFlags().contains(arg)) {
        o.commandRows.append({BuildShortFilter(arg, QString()).row, arg});
        return true;
    }
    return false;
}

/** Stores the value of option @p name; an error text when it is refused. */
QString takeValue(const QString &name, const QString &value, FindOptions &o)
{
    if (name == u"--filters") {
        o.filterFiles << value;
    } else if (name == u"--mask") {
        o.masks = value;
    } else if (name == u"--jobs") {
        bool ok = false;
        o.jobs = value.toInt(&ok);
        if (!ok || o.jobs < 1 || o.jobs > kMaxJobs)
            return QStringLiteral("--jobs needs a whole number from 1 to %1, not '%2'")
                .arg(QString::number(kMaxJobs), value);
    } else {
        const ShortFilter built = BuildShortFilter(name, value);
        if (!built.error.isEmpty())
            return built.error;
        o.commandRows.append({built.row, QStringLiteral("%1 '%2'").arg(name, value)});
    }
    return QString();
}

bool takesValue(const QString &name)
{
    return name == u"--filters" || name == u"--mask" || name == u"--jobs" ||
           ShortFilterOptionsWithValue().contains(name);
}

/** The output form that option @p arg asks for, if it asks for one. */
std::optional<FindOutput> outputOption(const QString &arg)
{
    if (arg == u"--props")
        return FindOutput::Props;
    if (arg == u"--json")
        return FindOutput::Json;
    if (arg == u"--csv")
        return FindOutput::Csv;
    return std::nullopt;
}

/** Reads the option @p arg and its values; an error text when they are refused. */
QString takeOption(const QString &arg, ArgumentReader &reader, FindOptions &o)
{
    const QString name = optionName(arg);
    if (takesValue(name)) {
        const std::optional<QString> value = reader.value(arg, name);
        return value ? takeValue(name, *value, o) : missingValue(name);
    }
    if (arg == u"--filter") {
        // Passing arg as its own name makes both lengths equal, so value() skips the "=" form and
        // takes the next argument. The two calls must stay in this order: kind first, then
        // parameters.
        const std::optional<QString> kind = reader.value(arg, arg);
        const std::optional<QString> params = reader.value(arg, arg);
        if (!kind || !params)
            return QStringLiteral("option --filter needs a kind and a parameter string");
        o.commandRows.append({FilterEntry{*kind, *params}, arg});
        return QString();
    }
    if (const std::optional<FindOutput> output = outputOption(arg)) {
        // Paths counts as no form chosen yet. Giving the same form twice is accepted; a second,
        // different one is refused.
        if (o.output != FindOutput::Paths && o.output != *output)
            return QStringLiteral("--props, --json and --csv cannot be combined");
        o.output = *output;
        return QString();
    }
    return QStringLiteral("unknown option %1").arg(arg);
}

/** The usage error of options that do not go together, or an empty text. */
QString conflicts(const FindOptions &o)
{
    if (o.header && o.output != FindOutput::Props)
        return QStringLiteral("--header goes with --props");
    if (o.print0 && o.output == FindOutput::Json)
        return QStringLiteral("--print0 and --json cannot be combined");
    if (o.print0 && o.output == FindOutput::Csv)
        return QStringLiteral("--print0 and --csv cannot be combined");
    if (o.explain && o.output == FindOutput::Props)
        return QStringLiteral("--explain and --props cannot be combined");
    // These three print their answer without walking any path, so they may come without one.
    if (o.paths.isEmpty() && !o.help && !o.version && !o.printFilters)
        return QStringLiteral("no file or folder given");
    return QString();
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
        // A lone "-" is a path, and after "--" so is everything else, even "--json" or a second
        // "--".
        if (optionsEnded || !arg.startsWith(u'-') || arg == u"-") {
            o.paths << arg;
        } else if (arg == u"--") {
            optionsEnded = true;
        } else if (!takeSwitch(arg, o)) {
            if (const QString error = takeOption(arg, reader, o); !error.isEmpty())
                return {o, error};
        }
    }
    parsed.error = conflicts(o);
    return parsed;
}

} // namespace quarrow
