/*
 * Gives bounds-checked reads from one open file or one memory block, and integers of either byte
 * order built on them. loadHead() runs once when a source is made; after that read() checks the
 * range, then serves it from the head, the memory block, the window or a direct pread, tried in
 * that order. A move takes over the descriptor, the head and what is left of the structure budget,
 * but not the window.
 */
#include "source.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quarrow::imageinfo {

namespace {

FileStatus statusOf(const struct stat &st)
{
    return {std::uint64_t(st.st_size),
            {std::int64_t(st.st_mtim.tv_sec), std::int32_t(st.st_mtim.tv_nsec)},
            std::uint64_t(st.st_dev),
            std::uint64_t(st.st_ino),
            {std::int64_t(st.st_ctim.tv_sec), std::int32_t(st.st_ctim.tv_nsec)}};
}

} // namespace

std::optional<FileStatus> regularFileStatus(const std::filesystem::path &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return statusOf(st);
}

std::optional<Source> Source::open(const std::filesystem::path &path, FileStatus *status,
                                   int *error)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before the check below
    // could turn it away; on a regular file the flag changes nothing. The status is taken
    // from the open file, so what is read is what was checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A failing fstat reports 0 too, just like a path that is not a regular file.
        if (error)
            *error = 0;
        ::close(fd);
        return std::nullopt;
    }
    if (status)
        *status = statusOf(st);
    Source s;
    s.m_fd = fd;
    s.m_size = std::uint64_t(st.st_size);
    // Needs m_fd and m_size set. It may lower m_size, while the status given out above keeps
    // fstat's size.
    s.loadHead();
    return s;
}

Source::Source(std::span<const std::uint8_t> memory)
    : m_memory(memory.data()), m_size(memory.size())
{
    loadHead();
}

// The member defaults hold -1 as descriptor, so the assignment finds nothing to close.
Source::Source(Source &&other) noexcept
{
    *this = std::move(other);
}

Source &Source::operator=(Source &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        // The other source keeps -1, so its destructor cannot close the descriptor taken here.
        m_fd = std::exchange(other.m_fd, -1);
        m_memory = other.m_memory;
        m_size = other.m_size;
        m_headLen = other.m_headLen;
        std::memcpy(m_head, other.m_head, m_headLen);
        m_windowLen = 0;
        m_structureBytesLeft = other.m_structureBytesLeft;
    }
    return *this;
}

Source::~Source()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Source::loadHead()
{
    const std::size_t want = m_size < HeadSize ? std::size_t(m_size) : HeadSize;
    m_headLen = 0;
    if (m_memory) {
        std::memcpy(m_head, m_memory, want);
        m_headLen = want;
        return;
    }
    // pread may return less than asked, so it is repeated until the head is full. An empty memory
    // block with a null pointer gets here too, but wants 0 bytes.
    while (m_headLen < want) {
        const ssize_t got = ::pread(m_fd, m_head + m_headLen, want - m_headLen, off_t(m_headLen));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        m_headLen += std::size_t(got);
    }
    // A file that shrank since fstat: trust what could be read.
    if (m_headLen < want)
        m_size = m_headLen;
}

bool Source::read(std::uint64_t offset, void *dst, std::size_t n) const
{
    // Subtracting avoids a sum that could wrap: with a size of 100, 10 bytes at 90 pass and 11
    // fail.
    if (offset > m_size || n > m_size - offset)
        return false;
    if (n == 0) // the caller's buffer may be null then
        return true;
    // A read across the head's end, such as 10 bytes at 4090, is left whole to the paths below.
    if (offset + n <= m_headLen) {
        std::memcpy(dst, m_head + offset, n);
        return true;
    }
    if (m_memory) {
        std::memcpy(dst, m_memory + offset, n);
        return true;
    }
    if (n <= WindowSize)
        return readThroughWindow(offset, dst, n);
    return readFile(offset, static_cast<std::uint8_t *>(dst), n);
}

bool Source::readThroughWindow(std::uint64_t offset, void *dst, std::size_t n) const
{
    // After a fill at 5000 a full window ends before 9096, so 8 bytes at 9090 do not fit and the
    // window is filled again from 9090.
    const bool inWindow = offset >= m_windowOffset && offset - m_windowOffset <= m_windowLen &&
                          n <= m_windowLen - (offset - m_windowOffset);
    if (!inWindow) {
        const std::uint64_t left = m_size - offset;
        const std::size_t want = left < WindowSize ? std::size_t(left) : WindowSize;
        // Emptied first, since a failed fill may have overwritten part of the old bytes.
        m_windowLen = 0;
        if (!readFile(offset, m_window, want))
            return false;
        m_windowOffset = offset;
        m_windowLen = want;
    }
    std::memcpy(dst, m_window + (offset - m_windowOffset), n);
    return true;
}

bool Source::readFile(std::uint64_t offset, std::uint8_t *dst, std::size_t n) const
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(m_fd, dst + done, n - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

bool Source::spendStructureBytes(std::uint64_t n) const
{
    // Tested before subtracting, because the unsigned remainder would wrap round to a huge budget.
    if (n > m_structureBytesLeft)
        return false;
    m_structureBytesLeft -= n;
    return true;
}

std::optional<std::uint8_t> Source::u8(std::uint64_t offset) const
{
    std::uint8_t b;
    if (!read(offset, &b, 1))
        return std::nullopt;
    return b;
}

std::optional<std::uint16_t> Source::u16(std::uint64_t offset, Endian e) const
{
    std::uint8_t b[2];
    if (!read(offset, b, 2))
        return std::nullopt;
    return e == Endian::Little ? le16(b) : be16(b);
}

std::optional<std::uint32_t> Source::u32(std::uint64_t offset, Endian e) const
{
    std::uint8_t b[4];
    if (!read(offset, b, 4))
        return std::nullopt;
    return e == Endian::Little ? le32(b) : be32(b);
}

std::optional<std::uint64_t> Source::u64(std::uint64_t offset, Endian e) const
{
    std::uint8_t b[8];
    if (!read(offset, b, 8))
        return std::nullopt;
    // Big-endian bytes 00 00 00 01 00 00 00 02 give hi 1 and lo 2, so 0x100000002.
    const std::uint64_t lo = e == Endian::Little ? le32(b) : be32(b + 4);
    const std::uint64_t hi = e == Endian::Little ? le32(b + 4) : be32(b);
    return hi << 32 | lo;
}

} // namespace quarrow::imageinfo
