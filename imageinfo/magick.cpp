#include "asciicase.h"
#include "magickpixels.h"
#include "magicksignatures.h"
#include "moduleloader.h"
#include "probes.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>

namespace quarrow::imageinfo {

namespace {

// Enough for the headers of every format let through; a larger file is read only this far.
constexpr std::size_t MaxBlob = 32u << 20;
// What a ping is given first: the headers of nearly every file. A ping that fails on it
// gets the file again, up to MaxBlob.
constexpr std::size_t PingBytes = 256u << 10;
// The bytes ImageMagick looks at to tell a format by its content.
constexpr std::size_t MagicBytes = 8192;
// Longer than any coder name.
constexpr std::size_t CoderNameSize = 64;

// Formats ImageMagick reads with its own code from the bytes given. Coders that call
// external programs (PostScript, PDF, video, camera RAW), fetch other files (SVG, MSL, URL)
// or render text and fonts are left out, as are the formats the probes read themselves.
constexpr std::string_view AllowedCoders[] = {
    "AVS",   "CALS", "CIN", "CUT", "DCM",  "DPX", "FITS", "HDR", "JBIG", "MAT",
    "MIFF",  "MNG",  "MTV", "OTB", "PALM", "PCD", "PCDS", "PDB", "PFM",  "PICT",
    "PIX",   "PWP",  "RAS", "RGF", "RLA",  "SCT", "SFW",  "SGI", "SUN",  "TIM",
    "VICAR", "VIFF", "WPG", "XBM", "XCF",  "XPM", "XWD"};

// Formats the probes read themselves but only ImageMagick decodes among our libraries (for
// thumbnails), each through its own code or a linked library, never another program.
constexpr std::string_view DecodedCoders[] = {
    "BMP", "CUR", "DCX", "DDS", "GIF", "HEIC", "ICO", "J2K", "JP2",  "JPC",  "JPEG", "PAM",
    "PBM", "PCX", "PGM", "PNG", "PNM", "PPM",  "PSD", "TGA", "TIFF", "WBMP", "WEBP"};

// A file name that carries only the extension, as a hint for formats without a signature:
// the real path never reaches ImageMagick, which would read meaning into some names.
std::string hintName(const std::filesystem::path &path)
{
    std::string ext = path.extension().string();
    const bool plain = ext.size() > 1 && ext.size() <= 8 &&
                       std::all_of(ext.begin() + 1, ext.end(),
                                   [](unsigned char c) { return std::isalnum(c) != 0; });
    return plain ? "probe" + ext : "probe";
}

// The coder ImageMagick would pick for these first bytes and name.
std::string detectCoder(const QuarrowMagickModule &module, std::span<const std::uint8_t> head,
                        const std::string &name)
{
    char coder[CoderNameSize] = {};
    module.detectCoder(head.data(), head.size(), name.c_str(), coder, sizeof coder);
    return coder;
}

/** The allowed coder named @p coder (its text lives as long as the program), or nullptr. */
const char *allowed(const std::string &coder)
{
    const auto *found = std::find(std::begin(AllowedCoders), std::end(AllowedCoders), coder);
    return found == std::end(AllowedCoders) ? nullptr : found->data();
}

bool decodable(const std::string &coder)
{
    return allowed(coder) != nullptr ||
           std::find(std::begin(DecodedCoders), std::end(DecodedCoders), coder) !=
               std::end(DecodedCoders);
}

/** The allowed coder the extension of @p name names ("scan.xcf": XCF), or nullptr. */
const char *allowedByExtension(const std::string &name)
{
    std::string extension = std::filesystem::path(name).extension().string();
    if (extension.size() < 2)
        return nullptr;
    extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), AsciiUpper);
    return allowed(extension);
}

// ImageMagick picks a coder by its signature, else by the name's extension: a file that no
// allowed coder can claim either way is never handed to it.
bool claimedByAllowedCoder(const Source &src, const std::string &name)
{
    return hasAllowedCoderSignature(src.head()) || allowedByExtension(name) != nullptr;
}

/** The first bytes of a file, in a buffer the read fills without clearing it first. */
struct Prefix
{
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

std::optional<Prefix> readPrefix(const Source &src, std::size_t limit)
{
    const std::size_t size = std::size_t(std::min<std::uint64_t>(src.size(), limit));
    Prefix prefix{std::make_unique_for_overwrite<std::uint8_t[]>(size), size};
    if (!src.read(0, prefix.bytes.get(), size))
        return std::nullopt;
    return prefix;
}

QuarrowImageFacts pingPrefix(const QuarrowMagickModule &module, const Source &src,
                             const std::string &coder, std::size_t limit)
{
    QuarrowImageFacts f{};
    if (const auto prefix = readPrefix(src, limit))
        module.ping(prefix->bytes.get(), prefix->size, coder.c_str(), &f);
    return f;
}

ImageProperties pingBlob(const QuarrowMagickModule &module, const Source &src,
                         const std::string &coder)
{
    QuarrowImageFacts f = pingPrefix(module, src, coder, PingBytes);
    if (!f.valid && src.size() > PingBytes)
        f = pingPrefix(module, src, coder, MaxBlob);
    return propertiesOf(f);
}

// Without the module the content cannot be told; a name with an allowed coder's extension
// ("scan.xcf") is taken at its word, anything else is left unknown.
ProbeResult withoutMagick(const std::string &name)
{
    const char *format = allowedByExtension(name);
    if (!format)
        return std::nullopt;
    ImageProperties p = unreadable(Unreadable::NoReader);
    p.format = format;
    return p;
}

} // namespace

std::span<const std::string_view> allowedMagickCoders()
{
    return AllowedCoders;
}

ProbeResult readWithMagick(const Source &src, const std::filesystem::path &path)
{
    const std::string name = hintName(path);
    if (src.size() == 0 || !claimedByAllowedCoder(src, name))
        return std::nullopt;
    const auto head = readPrefix(src, MagicBytes);
    if (!head)
        return std::nullopt;
    const QuarrowMagickModule *module = magickModule();
    if (!module)
        return withoutMagick(name);
    const std::string coder = detectCoder(*module, {head->bytes.get(), head->size}, name);
    const char *format = allowed(coder);
    if (!format)
        return std::nullopt;
    ImageProperties p = pingBlob(*module, src, coder);
    p.format = format;
    return p;
}

void prepareMagick()
{
    if (const QuarrowMagickModule *module = magickModule())
        module->prepare();
}

std::optional<DecodedPixels> decodeWithMagick(std::span<const std::uint8_t> bytes,
                                              const std::string &extension, int maxSide)
{
    if (bytes.empty() || maxSide <= 0)
        return std::nullopt;
    const QuarrowMagickModule *module = magickModule();
    if (!module)
        return std::nullopt;
    const std::string coder = detectCoder(*module, bytes.first(std::min(bytes.size(), MagicBytes)),
                                          extension.empty() ? "probe" : "probe." + extension);
    if (!decodable(coder))
        return std::nullopt;
    DecodedPixels pixels;
    QuarrowBuffer rgba = bufferInto(pixels.rgba);
    if (!module->decode(bytes.data(), bytes.size(), coder.c_str(), maxSide, &rgba, &pixels.width,
                        &pixels.height) ||
        pixels.rgba.size() != std::size_t(pixels.width) * std::size_t(pixels.height) * 4)
        return std::nullopt;
    return pixels;
}

} // namespace quarrow::imageinfo
