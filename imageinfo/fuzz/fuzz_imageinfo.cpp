#include "registry.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace quarrow::imageinfo;

namespace {

// Besides crashes and sanitizer reports, an answer that claims a readable image with
// impossible values, or an unreadable one without saying why, is a fault.
void check(const ProbeResult &result)
{
    if (!result)
        return;
    if (result->valid != (result->unreadable == quarrow::Unreadable::None))
        std::abort();
    if (!result->valid)
        return;
    const auto &p = *result;
    const bool sane = p.width > 0 && p.height > 0 && std::uint32_t(p.width) <= MaxDimension &&
                      std::uint32_t(p.height) <= MaxDimension && p.bitsPerSample > 0 &&
                      p.samplesPerPixel > 0 && p.dpiX >= 0 && p.orientation >= 0 &&
                      p.orientation <= 8;
    if (!sane)
        std::abort();
}

// One scratch file for the whole run, rewritten with each input, so the probes also read
// through the file path of Source (head buffer, read window, short reads at the end).
const std::string &scratchFile()
{
    static const std::string path = [] {
        const char *tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_imageinfo.XXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            std::abort();
        ::close(fd);
        std::atexit([] { ::unlink(scratchFile().c_str()); });
        return name;
    }();
    return path;
}

ProbeResult probeFile(const std::uint8_t *data, std::size_t size)
{
    const int fd = ::open(scratchFile().c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || ::write(fd, data, size) != ssize_t(size))
        std::abort();
    ::close(fd);
    const auto src = Source::open(scratchFile());
    if (!src)
        std::abort();
    return probeContent(*src);
}

} // namespace

// Every entry of the format registry on its own, then the dispatch over them all, on the
// same memory; then the content probes over the same bytes in a file, which must agree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Source src{std::span(data, size)};
    for (const FormatEntry &entry : formatRegistry())
        check(entry.read(src, "fuzz"));
    check(dispatch(src, "fuzz").result);
    if (probeFile(data, size) != probeContent(src))
        std::abort();
    return 0;
}
