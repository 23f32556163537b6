#pragma once

#include "source.h"

#include <cstdint>
#include <optional>

namespace quarrow::imageinfo::tiff {

/** Where a TIFF structure starts and how it is laid out. */
struct Header
{
    std::uint64_t base = 0; ///< file offset every offset inside the structure counts from
    Endian endian = Endian::Little;
    bool big = false;           ///< BigTIFF: 8-byte offsets and counts
    bool rw2 = false;           ///< Panasonic RW2 (version word 0x55): tags of its own
    std::uint64_t firstIfd = 0; ///< file offset of IFD0 (base already added)
};

/**
 * Reads a classic or BigTIFF header ("II*\0", "MM\0*", "II+\0", "MM\0+") at file offset
 * @p base. With @p rawVariants, the version words some camera RAW formats put in place of 42
 * (0x55, "RO", "RS") are taken as classic TIFF too. nullopt when the bytes there are not
 * such a header. The IFD0 offset is not checked against the file size.
 */
std::optional<Header> readHeader(const Source &src, std::uint64_t base, bool rawVariants = false);

/**
 * The fields of one IFD the image probes use; a tag the IFD does not carry stays empty, as does
 * one with a negative value. Integers may be stored in any integer type, resolutions as any
 * rational or integer (except in RW2, whose IFD0 uses the resolution's tag number for
 * something else).
 */
struct ImageFields
{
    std::optional<std::uint64_t> width;           ///< ImageWidth (256)
    std::optional<std::uint64_t> height;          ///< ImageLength (257)
    std::optional<std::uint64_t> bitsPerSample;   ///< BitsPerSample (258), first value
    std::optional<std::uint64_t> samplesPerPixel; ///< SamplesPerPixel (277)
    std::optional<double> xResolution;            ///< XResolution (282)
    std::optional<std::uint64_t> resolutionUnit;  ///< ResolutionUnit (296)
    std::optional<std::uint64_t> orientation;     ///< Orientation (274)
};

/**
 * Reads the IFD at file offset @p ifdPos. nullopt when its entry table is not all inside
 * the file or it has no entries. Only the first entries of a huge table are looked at, no
 * other IFD is followed, and every entry and out-of-line value read is taken from the file's
 * budget for structures (Source::spendStructureBytes), so the cost is bounded whatever the
 * file claims, over all the IFDs read from it.
 */
std::optional<ImageFields> readIfd(const Source &src, const Header &header, std::uint64_t ifdPos);

/** Where the values of one IFD entry lie. */
struct EntryValues
{
    std::uint16_t type = 0;
    std::uint64_t count = 0;
    std::uint64_t offset = 0; ///< file offset of the first value (base already added)
};

/**
 * The entry of tag @p tag in the IFD at file offset @p ifdPos, read with the same bounds as
 * readIfd(); nullopt when the IFD cannot be read or has no such entry.
 */
std::optional<EntryValues> findEntry(const Source &src, const Header &header, std::uint64_t ifdPos,
                                     std::uint16_t tag);

/**
 * Horizontal dots per inch from XResolution and ResolutionUnit: unit 2 (inch, also when the
 * tag is missing) or 3 (cm); any other unit, a missing or non-positive resolution give 0.
 */
int dpiOf(const ImageFields &fields);

/** The Orientation tag as ImageProperties::orientation: 1 to 8, 0 when missing or out of range. */
int orientationOf(const ImageFields &fields);

/**
 * The fields of IFD0 of the TIFF structure at file offset @p base (RAW version words
 * included); nullopt when there is no readable TIFF header and IFD0 there.
 */
std::optional<ImageFields> readIfd0(const Source &src, std::uint64_t base);

/**
 * DPI of IFD0 of the TIFF structure at file offset @p base (a TIFF file, an EXIF block, a
 * TIFF-based camera RAW, RAW version words included). nullopt when there is no readable
 * TIFF header and IFD0 there.
 */
std::optional<int> readIfd0Dpi(const Source &src, std::uint64_t base);

} // namespace quarrow::imageinfo::tiff
