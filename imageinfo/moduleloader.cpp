#include "moduleloader.h"

#include "probes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <system_error>

namespace quarrow::imageinfo {

namespace {

std::filesystem::path executableFolder()
{
    char *exe = ::realpath("/proc/self/exe", nullptr);
    if (!exe)
        return {};
    const std::filesystem::path path(exe);
    std::free(exe);
    return path.parent_path();
}

// One line naming the file tried and why it failed (the dynamic loader's message, which may
// begin with the file's name already).
void warn(const std::filesystem::path &file, const char *formats, std::string why)
{
    const std::string prefix = file.string() + ": ";
    if (why.starts_with(prefix))
        why.erase(0, prefix.size());
    std::fprintf(stderr, "%s: cannot load %s (%s); %s are left unread\n",
                 program_invocation_short_name, file.c_str(), why.c_str(), formats);
}

// Opened by absolute path only: a bare name would make the dynamic loader search the
// library path, and a relative one would depend on the current folder. Never closed.
// Bound lazily: the general decoder's libraries hold thousands of functions a run never calls,
// and binding them all up front costs more than reading a few thousand headers.
template <typename Table>
const Table *load(const char *fileName, const char *entryName, const char *formats)
{
    const std::filesystem::path folder = moduleFolder();
    const std::filesystem::path file = folder / fileName;
    if (folder.empty()) {
        warn(fileName, formats, "the program's own folder is unknown");
        return nullptr;
    }
    void *handle = ::dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        warn(file, formats, ::dlerror());
        return nullptr;
    }
    using Entry = const Table *(*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, entryName));
    if (!entry) {
        warn(file, formats, ::dlerror());
        return nullptr;
    }
    const Table *table = entry();
    if (!table || table->version != QUARROW_MODULE_VERSION) {
        warn(file, formats,
             "interface version " + std::to_string(table ? table->version : 0) + ", expected " +
                 std::to_string(QUARROW_MODULE_VERSION));
        return nullptr;
    }
    return table;
}

// Called by a module: no exception may cross back into it.
std::uint8_t *resize(void *context, std::size_t size)
{
    auto &bytes = *static_cast<std::vector<std::uint8_t> *>(context);
    try {
        bytes.resize(size);
    } catch (...) {
        return nullptr;
    }
    return bytes.data();
}

} // namespace

ImageProperties propertiesOf(const QuarrowImageFacts &facts)
{
    if (!facts.valid)
        return unreadable();
    if (facts.width == 0 || facts.height == 0 || facts.width > MaxDimension ||
        facts.height > MaxDimension)
        return unreadableBySize(facts.width, facts.height);
    auto p = readable(int(facts.width), int(facts.height), facts.bitsPerSample,
                      facts.samplesPerPixel, facts.dpiX);
    if (facts.orientation >= 1 && facts.orientation <= 8)
        p.orientation = facts.orientation;
    return p;
}

QuarrowBuffer bufferInto(std::vector<std::uint8_t> &bytes)
{
    return {&bytes, resize};
}

std::filesystem::path moduleFolder()
{
    const std::filesystem::path exeFolder = executableFolder();
    if (exeFolder.empty())
        return {};
    const std::filesystem::path installed = exeFolder / QUARROW_INSTALLED_MODULES;
    std::error_code error;
    return std::filesystem::is_directory(installed, error) ? installed.lexically_normal()
                                                           : exeFolder;
}

const QuarrowRawModule *rawModule()
{
    static const QuarrowRawModule *const module = load<QuarrowRawModule>(
        QUARROW_RAW_MODULE_FILE, QUARROW_RAW_MODULE_ENTRY, "camera RAW files");
    return module;
}

const QuarrowMagickModule *magickModule()
{
    static const QuarrowMagickModule *const module = load<QuarrowMagickModule>(
        QUARROW_MAGICK_MODULE_FILE, QUARROW_MAGICK_MODULE_ENTRY, "the formats only it reads");
    return module;
}

} // namespace quarrow::imageinfo
