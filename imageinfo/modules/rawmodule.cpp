#include "clocalescope.h"
#include "moduleabi.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <libraw/libraw.h>
#include <memory>
#include <utility>

// The camera RAW module: everything that calls LibRaw, loaded by the image reader only when
// a run meets a RAW file.
namespace {

void ignoreDataError(void *, const char *, int) {}
void ignoreMemoryError(void *, const char *, const char *) {}

// One LibRaw per thread, made when the thread first meets a RAW file: the object is large
// and the reentrant build keeps no state between threads.
LibRaw &threadLibRaw()
{
    thread_local std::unique_ptr<LibRaw> raw;
    if (!raw) {
        raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
        raw->set_dataerror_handler(ignoreDataError, nullptr);
        raw->set_memerror_handler(ignoreMemoryError, nullptr);
    }
    return *raw;
}

// LibRaw's input: the file the reader already holds open, read through its bounded reads, so
// the path is never opened a second time (it may have become a pipe since).
class ReaderStream final : public LibRaw_abstract_datastream
{
public:
    explicit ReaderStream(const QuarrowByteReader &reader) : m_reader(reader) {}

    int valid() override { return 1; }
    INT64 size() override { return INT64(m_reader.size); }
    INT64 tell() override { return INT64(m_pos); }
    int eof() override { return m_pos >= m_reader.size; }
    void *make_jas_stream() override { return nullptr; }

    int read(void *dst, size_t itemSize, size_t count) override
    {
        if (itemSize == 0 || count == 0 || m_pos >= m_reader.size)
            return 0;
        const std::uint64_t left = m_reader.size - m_pos;
        const std::uint64_t items = std::min<std::uint64_t>(count, left / itemSize);
        if (items == 0 || !readAt(m_pos, dst, std::size_t(items * itemSize)))
            return 0;
        m_pos += items * itemSize;
        return int(items);
    }

    int seek(INT64 offset, int whence) override
    {
        const INT64 from = whence == SEEK_CUR   ? INT64(m_pos)
                           : whence == SEEK_END ? INT64(m_reader.size)
                                                : 0;
        if (offset < -from || (offset > 0 && from > INT64_MAX - offset))
            return -1;
        m_pos = std::uint64_t(from + offset);
        return 0;
    }

    int get_char() override
    {
        const int c = byteAt(m_pos);
        if (c >= 0)
            ++m_pos;
        return c;
    }

    // As fgets: up to size - 1 bytes, through the first newline.
    char *gets(char *line, int size) override
    {
        if (size <= 0 || m_pos >= m_reader.size)
            return nullptr;
        int n = 0;
        for (int c; n < size - 1 && (c = get_char()) >= 0;) {
            line[n++] = char(c);
            if (c == '\n')
                break;
        }
        line[n] = 0;
        return line;
    }

    // As fscanf with one conversion: blanks skipped, then one word converted.
    int scanf_one(const char *format, void *value) override
    {
        int c;
        while ((c = byteAt(m_pos)) >= 0 && std::isspace(c))
            ++m_pos;
        if (c < 0)
            return -1;
        char word[64];
        int n = 0;
        for (; n < int(sizeof word) - 1 && (c = byteAt(m_pos)) >= 0 && !std::isspace(c); ++m_pos)
            word[n++] = char(c);
        word[n] = 0;
        return std::sscanf(word, format, value);
    }

private:
    bool readAt(std::uint64_t offset, void *dst, std::size_t n) const
    {
        return m_reader.read(m_reader.context, offset, dst, n) == 1;
    }

    int byteAt(std::uint64_t offset) const
    {
        std::uint8_t c;
        return offset < m_reader.size && readAt(offset, &c, 1) ? c : -1;
    }

    const QuarrowByteReader &m_reader;
    std::uint64_t m_pos = 0;
};

// LibRaw's flip as an EXIF orientation: its upright, half and quarter turns; a mirrored or
// unknown flip gives none.
int orientationOfFlip(int flip)
{
    switch (flip) {
    case 0:
        return 1;
    case 3:
        return 3;
    case 5:
        return 8;
    case 6:
        return 6;
    default:
        return 0;
    }
}

// The developed image's size as LibRaw reports it, turned back when LibRaw has already
// swapped the sides for a camera held upright: the size is given as stored, the turn as the
// orientation.
int readSize(const QuarrowByteReader *reader, QuarrowImageFacts *facts)
{
    *facts = {};
    const CLocaleScope cLocale;
    LibRaw &raw = threadLibRaw();
    ReaderStream stream(*reader);
    try {
        if (raw.open_datastream(&stream) == LIBRAW_SUCCESS && raw.adjust_sizes_info_only() == 0) {
            const auto &s = raw.imgdata.sizes;
            int w = s.iwidth, h = s.iheight;
            if (s.flip & 4)
                std::swap(w, h);
            const int orientation = orientationOfFlip(s.flip);
            if (w > 0 && h > 0)
                *facts = {1, std::uint64_t(w), std::uint64_t(h), 8, 3, 0, orientation};
        }
    } catch (...) {
        *facts = {};
    }
    raw.recycle();
    return facts->valid;
}

int readPreview(const char *path, size_t maxBytes, QuarrowBuffer *jpeg,
                QuarrowRawPreviewFacts *facts)
{
    *facts = {};
    const CLocaleScope cLocale;
    LibRaw &raw = threadLibRaw();
    int found = 0;
    try {
        if (raw.open_file(path) == LIBRAW_SUCCESS && raw.unpack_thumb() == LIBRAW_SUCCESS) {
            const libraw_thumbnail_t &t = raw.imgdata.thumbnail;
            const auto &s = raw.imgdata.sizes;
            std::uint8_t *copy = nullptr;
            if (t.tformat == LIBRAW_THUMBNAIL_JPEG && t.thumb && t.tlength > 0 &&
                t.tlength <= maxBytes && (copy = jpeg->allocate(jpeg->context, t.tlength))) {
                std::memcpy(copy, t.thumb, t.tlength);
                *facts = {t.tlength, s.width, s.height, s.flip};
                found = 1;
            }
        }
    } catch (...) {
        found = 0;
    }
    raw.recycle();
    return found;
}

constexpr QuarrowRawModule Module{QUARROW_MODULE_VERSION, readSize, readPreview};

} // namespace

extern "C" __attribute__((visibility("default"))) const QuarrowRawModule *quarrow_raw_module()
{
    return &Module;
}
