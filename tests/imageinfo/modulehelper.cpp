#include "imageproperties.h"
#include "magickpixels.h"
#include "rawpreview.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Reads the files named on the command line as the programs do, one line each ("valid JPEG
// 4x3", "invalid RAW no_reader"; with --thumbnails also what the thumbnail paths got), then names
// the reader's modules mapped into the process. tst_imageinfo_modules runs it from folders with and
// without the modules. With --pixels MAXSIDE FILE it writes what the general decoder made of FILE
// instead: a line "WIDTHxHEIGHT", then the RGBA samples (tst_imageinfo_libraries compares runs).
namespace {

// A module counts as mapped with its own file or the library it wraps.
std::string mappedModules()
{
    std::ifstream maps("/proc/self/maps");
    const std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    const auto mapped = [&](const char *file) { return all.find(file) != std::string::npos; };
    std::string names;
    if (mapped("/quarrow_raw.so\n") || mapped("/libraw_r.so"))
        names = "raw";
    if (mapped("/quarrow_magick.so\n") || mapped("/libMagickCore"))
        names += names.empty() ? "magick" : " magick";
    return names.empty() ? "none" : names;
}

std::vector<std::uint8_t> bytesOf(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void readThumbnailSources(const char *path)
{
    quarrow::imageinfo::prepareMagick();
    const auto pixels = quarrow::imageinfo::decodeWithMagick(bytesOf(path), "", 64);
    const auto preview = quarrow::imageinfo::readRawPreview(path);
    std::printf("  %s, %s\n", pixels ? "decoded" : "not decoded",
                preview ? "preview" : "no preview");
}

int writeDecodedPixels(const char *maxSide, const char *path)
{
    const std::string name = path;
    const std::size_t dot = name.rfind('.');
    const auto pixels = quarrow::imageinfo::decodeWithMagick(
        bytesOf(path), dot == std::string::npos ? "" : name.substr(dot + 1), std::atoi(maxSide));
    if (!pixels)
        return 1;
    std::printf("%dx%d\n", pixels->width, pixels->height);
    std::fwrite(pixels->rgba.data(), 1, pixels->rgba.size(), stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--pixels") == 0)
        return writeDecodedPixels(argv[2], argv[3]);
    const bool thumbnails = argc > 1 && std::strcmp(argv[1], "--thumbnails") == 0;
    for (int i = thumbnails ? 2 : 1; i < argc; ++i) {
        const quarrow::ImageProperties p = quarrow::ReadImageProperties(argv[i]);
        std::printf("%s %s", p.valid ? "valid" : "invalid", p.format ? p.format : "-");
        if (p.valid)
            std::printf(" %dx%d", p.width, p.height);
        else
            std::printf(" %s", quarrow::UnreadableKey(p.unreadable));
        std::printf("\n");
        if (thumbnails)
            readThumbnailSources(argv[i]);
    }
    std::printf("modules: %s\n", mappedModules().c_str());
    return 0;
}
