/*
 * Works out the pixel size of an SVG picture from the attribute texts of its root element.
 * SvgRoot::set() collects the texts; svgSize() then turns width and height into a Length each and,
 * unless both are in pixels, fills the open sides from the viewBox. takeNumber() parses the
 * numbers of lengths and viewBox alike, and sized() applies the limits to the result. The root
 * holds views, so the attribute text must outlive the call to svgSize().
 */
#include "svglength.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace quarrow::imageinfo {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

struct Length
{
    enum class Kind
    {
        Missing,
        Pixels,
        Percent,
        Invalid
    } kind = Kind::Missing;
    double value = 0;
};

// Names are lower case, because equalsAscii() lowers only its first argument.
struct Unit
{
    std::string_view name;
    double pixels;
};

// CSS pixels: 96 an inch, so 72 points or 6 picas an inch.
constexpr Unit Units[] = {{"", 1},           {"px", 1},         {"pt", 96.0 / 72}, {"pc", 96.0 / 6},
                          {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool equalsAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char lower = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        if (lower != b[i])
            return false;
    }
    return true;
}

/**
 * The number at the start of @p s, which it leaves after it: digits with an optional sign,
 * point and exponent, never "inf" or "nan". Out of range, it is infinite or zero.
 */
std::optional<double> takeNumber(std::string_view &s)
{
    // from_chars takes no leading plus, so it is dropped here; "+-5" keeps its plus and fails the
    // digit check below.
    if (s.starts_with('+') && s.size() > 1 && s[1] != '-')
        s.remove_prefix(1);
    const std::size_t digits = s.starts_with('-') ? 1 : 0;
    // from_chars would accept "inf" and "nan", so a digit or point has to come first.
    if (s.size() <= digits ||
        !(std::isdigit(static_cast<unsigned char>(s[digits])) || s[digits] == '.'))
        return std::nullopt;
    double value = 0;
    // Parsing stops where the number does: "2em" gives 2 and leaves "em", which lengthOf() then
    // finds in no unit.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error == std::errc::invalid_argument)
        return std::nullopt;
    const std::string_view number(s.data(), std::size_t(end - s.data()));
    s.remove_prefix(number.size());
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when out of range, so the text decides: 1e-400 becomes
        // 0 and 1e400 infinity.
        const std::size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && number.substr(e + 1).starts_with('-');
        return tiny ? 0.0 : number.starts_with('-') ? -Infinity : Infinity;
    }
    return value;
}

Length lengthOf(std::optional<std::string_view> written)
{
    std::string_view s = trimmed(written.value_or(""));
    if (s.empty() || equalsAscii(s, "auto"))
        return {};
    const std::optional<double> number = takeNumber(s);
    s = trimmed(s);
    // This also refuses a number that underflowed to 0; an infinite one passes and is left to
    // sized().
    if (!number || !(*number > 0))
        return {Length::Kind::Invalid};
    if (s == "%")
        return {Length::Kind::Percent, *number};
    // The empty name matches a plain number. "72pt" gives 72 * 96 / 72 = 96 pixels.
    for (const Unit &unit : Units) {
        if (equalsAscii(s, unit.name))
            return {Length::Kind::Pixels, *number * unit.pixels};
    }
    return {Length::Kind::Invalid};
}

struct ViewBox
{
    double width, height;
};

// Four numbers apart by whitespace or commas; an unusable box counts as none.
std::optional<ViewBox> viewBoxOf(std::optional<std::string_view> written)
{
    std::string_view s = written.value_or("");
    double values[4];
    // The first two numbers must parse too, though only the last two are used.
    for (double &value : values) {
        while (!s.empty() && (isSpace(s.front()) || s.front() == ','))
            s.remove_prefix(1);
        const std::optional<double> number = takeNumber(s);
        if (!number)
            return std::nullopt;
        value = *number;
    }
    if (!trimmed(s).empty() || !(values[2] > 0 && values[3] > 0) || !std::isfinite(values[2]) ||
        !std::isfinite(values[3]))
        return std::nullopt;
    return ViewBox{values[2], values[3]};
}

// A length written in a unit other than px that lands on a whole pixel must not lose it to
// the rounding of its factor (25.4mm is 96 pixels).
double wholePixels(double pixels)
{
    // The margin is a billionth of the value, so 95.99999999999999 becomes 96 while 99.6 is still
    // cut to 99.
    return std::floor(pixels + 1e-9 * pixels);
}

ProbeResult sized(double width, double height)
{
    // These checks must precede the casts, as converting infinity or NaN to int is undefined.
    // Infinity is caught by the first; NaN compares false and is caught by the second.
    if (width > MaxDimension || height > MaxDimension)
        return unreadable(Unreadable::TooLarge);
    if (!(width >= 1 && height >= 1))
        return unreadable();
    return readable(int(width), int(height), 8, 4);
}

/** A side from its length, or from the viewBox's side when it is a percentage; NaN if open. */
double sideOf(const Length &length, double viewBoxSide)
{
    if (length.kind == Length::Kind::Pixels)
        return wholePixels(length.value);
    if (length.kind == Length::Kind::Percent)
        return std::round(length.value / 100 * viewBoxSide);
    return std::numeric_limits<double>::quiet_NaN();
}

} // namespace

void SvgRoot::set(std::string_view name, std::string_view value)
{
    std::optional<std::string_view> *field = name == "width"     ? &width
                                             : name == "height"  ? &height
                                             : name == "viewBox" ? &viewBox
                                                                 : nullptr;
    if (field && !*field)
        *field = value;
}

ProbeResult svgSize(const SvgRoot &root)
{
    const Length width = lengthOf(root.width), height = lengthOf(root.height);
    if (width.kind == Length::Kind::Invalid || height.kind == Length::Kind::Invalid)
        return unreadable();
    // Two pixel lengths settle the size, so the viewBox is not even parsed here.
    if (width.kind == Length::Kind::Pixels && height.kind == Length::Kind::Pixels)
        return sized(wholePixels(width.value), wholePixels(height.value));
    const std::optional<ViewBox> box = viewBoxOf(root.viewBox);
    if (!box)
        return unreadable();
    double w = sideOf(width, box->width), h = sideOf(height, box->height);
    if (std::isnan(w) && std::isnan(h))
        return sized(std::round(box->width), std::round(box->height));
    // At most one side is still open here, so the other can be scaled from.
    if (std::isnan(w))
        w = std::round(h * box->width / box->height);
    // A width of 200 with a 100 by 50 viewBox gives a height of 200 * 50 / 100 = 100.
    if (std::isnan(h))
        h = std::round(w * box->height / box->width);
    return sized(w, h);
}

} // namespace quarrow::imageinfo
