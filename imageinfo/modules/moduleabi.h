#pragma once

// The interface between the image reader and the modules it loads on first use: the camera
// RAW module (LibRaw) and the general decoder (Magick++). Both sides are built from this
// header; only plain C types cross, so neither side relies on the other's objects,
// allocator or exceptions. A change to anything here raises QUARROW_MODULE_VERSION.

#include <stddef.h>
#include <stdint.h>

#define QUARROW_MODULE_VERSION 3u
#define QUARROW_RAW_MODULE_ENTRY "quarrow_raw_module"
#define QUARROW_MAGICK_MODULE_ENTRY "quarrow_magick_module"

extern "C" {

/** Bounded reads from a file the reader holds open; read() returns 1 when all @p n bytes came. */
struct QuarrowByteReader
{
    void *context;
    uint64_t size;
    int (*read)(void *context, uint64_t offset, void *dst, size_t n);
};

/** Memory the caller owns, handed out by size: nullptr when it cannot be had. */
struct QuarrowBuffer
{
    void *context;
    uint8_t *(*allocate)(void *context, size_t bytes);
};

/**
 * What a module read from an image's header, sizes as the library gives them (the reader
 * bounds them); valid 0 when it could not.
 */
struct QuarrowImageFacts
{
    int valid;
    uint64_t width;
    uint64_t height;
    int bitsPerSample;
    int samplesPerPixel;
    int dpiX;
    /** The EXIF orientation, 1 to 8; 0 when the library gives none. */
    int orientation;
};

/** An embedded preview: its JPEG went into the caller's buffer. */
struct QuarrowRawPreviewFacts
{
    size_t jpegBytes;
    int imageWidth;
    int imageHeight;
    int flip;
};

struct QuarrowRawModule
{
    uint32_t version;
    /** The developed image's size as stored; 1 when read, 0 when LibRaw does not read it. */
    int (*readSize)(const QuarrowByteReader *reader, QuarrowImageFacts *facts);
    /** The embedded JPEG preview of the file at @p path (at most @p maxBytes); 1 when found. */
    int (*readPreview)(const char *path, size_t maxBytes, QuarrowBuffer *jpeg,
                       QuarrowRawPreviewFacts *facts);
};

struct QuarrowMagickModule
{
    uint32_t version;
    /** Sets the library up (once; later calls return at once). */
    void (*prepare)(void);
    /** Writes the name of the coder the library picks for these first bytes and this name. */
    void (*detectCoder)(const uint8_t *bytes, size_t size, const char *name, char *coder,
                        size_t coderSize);
    /** The header of the first image of @p bytes through @p coder, with a time limit. */
    void (*ping)(const uint8_t *bytes, size_t size, const char *coder, QuarrowImageFacts *facts);
    /**
     * Decodes the first image through @p coder, scaled to fit @p maxSide, as 8-bit RGBA rows
     * into @p rgba (width * height * 4 bytes); 1 when done.
     */
    int (*decode)(const uint8_t *bytes, size_t size, const char *coder, int maxSide,
                  QuarrowBuffer *rgba, int *width, int *height);
};

typedef const QuarrowRawModule *(*QuarrowRawModuleEntry)(void);
typedef const QuarrowMagickModule *(*QuarrowMagickModuleEntry)(void);

} // extern "C"
