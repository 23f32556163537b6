#pragma once

#include "filetime.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace quarrow::imageinfo {

enum class Endian
{
    Little,
    Big
};

/** What the status of an open file says. */
struct FileStatus
{
    std::uint64_t size = 0;
    FileTime modified; ///< last modification
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    FileTime changed; ///< last status change
};

/** The status of @p path (links followed) when it names a regular file. */
std::optional<FileStatus> regularFileStatus(const std::filesystem::path &path);

/**
 * Bounded random access to the bytes of one file (or of a memory block, for tests and the
 * fuzzer). Every read is checked against the size: a read that would pass the end fails
 * instead of returning zeros. The first bytes are kept in a small head buffer, so probes
 * that look at the header only cost one system call; small reads past the head fill a
 * window of the same size, so walking a structure further on costs one more call, not one
 * per field.
 */
class Source
{
public:
    static constexpr std::size_t HeadSize = 4096;
    static constexpr std::size_t WindowSize = 4096;

    /**
     * Opens @p path for reading; nullopt when it cannot be opened or is not a regular file.
     * The status of the open file, taken to check that, goes to @p status when given. On
     * failure @p error, when given, gets the errno of the open, or 0 when the path names
     * something other than a regular file.
     */
    static std::optional<Source> open(const std::filesystem::path &path,
                                      FileStatus *status = nullptr, int *error = nullptr);
    /** A source over memory the caller keeps alive. */
    explicit Source(std::span<const std::uint8_t> memory);

    Source(Source &&other) noexcept;
    Source &operator=(Source &&other) noexcept;
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;
    ~Source();

    std::uint64_t size() const { return m_size; }
    /** The first min(size, HeadSize) bytes. */
    std::span<const std::uint8_t> head() const { return {m_head, m_headLen}; }

    /** Reads exactly @p n bytes at @p offset; false when they are not all there. */
    bool read(std::uint64_t offset, void *dst, std::size_t n) const;

    std::optional<std::uint8_t> u8(std::uint64_t offset) const;
    std::optional<std::uint16_t> u16(std::uint64_t offset, Endian e) const;
    std::optional<std::uint32_t> u32(std::uint64_t offset, Endian e) const;
    std::optional<std::uint64_t> u64(std::uint64_t offset, Endian e) const;

    /** Bytes the walks of linked structures (TIFF IFDs) may read from one file, all together. */
    static constexpr std::uint64_t StructureBudget = 1u << 20;
    /**
     * Takes @p n bytes from what the walks of linked structures may still read from this file;
     * false, taking nothing, once that is less. Every reader of the file shares the budget, so
     * structures that point at each other, or a thousand copies of one, cost no more than
     * StructureBudget bytes of reads in all.
     */
    bool spendStructureBytes(std::uint64_t n) const;

private:
    Source() = default;
    void loadHead();
    bool readFile(std::uint64_t offset, std::uint8_t *dst, std::size_t n) const;
    bool readThroughWindow(std::uint64_t offset, void *dst, std::size_t n) const;

    int m_fd = -1;
    const std::uint8_t *m_memory = nullptr;
    std::uint64_t m_size = 0;
    std::uint8_t m_head[HeadSize];
    std::size_t m_headLen = 0;
    // Reads are logically const; the window only caches bytes of the file.
    mutable std::uint8_t m_window[WindowSize];
    mutable std::uint64_t m_windowOffset = 0;
    mutable std::size_t m_windowLen = 0;
    mutable std::uint64_t m_structureBytesLeft = StructureBudget;
};

/** Unchecked readers for bytes a probe has already bounds-checked. */
inline std::uint16_t le16(const std::uint8_t *p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}
inline std::uint16_t be16(const std::uint8_t *p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}
inline std::uint32_t le32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
inline std::uint32_t be32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

} // namespace quarrow::imageinfo
