#include "magicksignatures.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace quarrow::imageinfo {

namespace {

using namespace std::string_view_literals;

struct Signature
{
    const char *coder; // the allowed coder ImageMagick names for it
    std::size_t offset;
    std::string_view bytes;
};

// ImageMagick's own signatures of the allowed coders (its built-in table, which it looks at in
// the first 8 KiB); the other allowed coders have none and are known by their extension.
constexpr Signature Signatures[] = {
    {"CALS", 0, "srcdocid:"sv},
    {"CALS", 8, "rorient:"sv},
    {"CALS", 9, "srcdocid:"sv},
    {"CALS", 21, "version: MIL-STD-1840"sv},
    {"CIN", 0, "\x80*_\xd7"sv},
    {"DCM", 128, "DICM"sv},
    {"DPX", 0, "SDPX"sv},
    {"DPX", 0, "XPDS"sv},
    {"FITS", 0, "SIMPLE"sv},
    {"FITS", 0, "IT0"sv},
    {"HDR", 0, "#?RADIANCE"sv},
    {"HDR", 0, "#?RGBE"sv},
    {"MAT", 0, "MATLAB 5.0 MAT-file,"sv},
    {"MIFF", 0, "Id=ImageMagick"sv},
    {"MIFF", 0, "id=ImageMagick"sv},
    {"MNG", 0, "\x8aMNG\r\n\x1a\n"sv},
    {"PCD", 2048, "PCD_"sv},
    {"PDB", 60, "vIMGView"sv},
    {"PFM", 0, "PF"sv},
    {"PFM", 0, "Pf"sv},
    {"PICT", 0, "PICT"sv},
    {"PICT", 522, "\0\x11\x02\xff\x0c\0"sv},
    {"PWP", 0, "SFW95"sv},
    {"SCT", 0, "CT"sv},
    {"SFW", 0, "SFW94"sv},
    {"SGI", 0, "\x01\xda"sv},
    {"SUN", 0, "Y\xa6j\x95"sv},
    {"VICAR", 0, "LBLSIZE"sv},
    {"VICAR", 0, "NJPL1I"sv},
    {"VIFF", 0, "\xab\x01"sv},
    {"WPG", 0, "\xffWPC"sv},
    {"XBM", 0, "#define"sv},
    {"XCF", 0, "gimp xcf"sv},
    {"XPM", 1, "* XPM *"sv},
};

bool carries(std::span<const std::uint8_t> head, const Signature &s)
{
    return head.size() >= s.offset + s.bytes.size() &&
           std::memcmp(head.data() + s.offset, s.bytes.data(), s.bytes.size()) == 0;
}

} // namespace

bool hasAllowedCoderSignature(std::span<const std::uint8_t> head)
{
    return std::any_of(std::begin(Signatures), std::end(Signatures),
                       [head](const Signature &s) { return carries(head, s); });
}

} // namespace quarrow::imageinfo
