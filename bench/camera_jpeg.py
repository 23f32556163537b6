"""Makes a camera-like JPEG: an EXIF block of about 45 KiB (camera tags, a maker note and a
thumbnail) first, then the image, then a larger preview after its end, as cameras store them.

    camera_jpeg.py MAIN.jpg THUMBNAIL.jpg PREVIEW.jpg OUT.jpg NUMBER
"""
import random
import struct
import sys

SOI, EOI = b"\xff\xd8", b"\xff\xd9"


def entry(tag, kind, count, value):
    """One little-endian IFD entry; value is the 4-byte value or offset field."""
    return struct.pack("<HHI", tag, kind, count) + value


def ifd(entries, next_ifd):
    return struct.pack("<H", len(entries)) + b"".join(entries) + struct.pack("<I", next_ifd)


def exif_block(thumbnail, number):
    rng = random.Random(number)
    maker_note = bytes(rng.getrandbits(8) for _ in range(40000))
    make, model = b"Velmora\0", b"Field Camera %d\0" % (number % 7)
    # Layout after the 8-byte TIFF header: IFD0 (8 entries), Exif IFD (3), IFD1 (3), then data.
    ifd0_at = 8
    exif_at = ifd0_at + 2 + 8 * 12 + 4
    ifd1_at = exif_at + 2 + 3 * 12 + 4
    data_at = ifd1_at + 2 + 3 * 12 + 4
    data = b""

    def put(blob):
        nonlocal data
        offset = data_at + len(data)
        data += blob + (b"\0" if len(blob) % 2 else b"")
        return struct.pack("<I", offset)

    make_at, model_at = put(make), put(model)
    resolution = put(struct.pack("<II", 300, 1))
    note_at = put(maker_note)
    thumb_at = put(thumbnail)
    ifd0 = ifd([entry(0x010F, 2, len(make), make_at), entry(0x0110, 2, len(model), model_at),
                entry(0x0112, 3, 1, struct.pack("<HH", 1 + number % 8, 0)),
                entry(0x011A, 5, 1, resolution), entry(0x011B, 5, 1, resolution),
                entry(0x0128, 3, 1, struct.pack("<HH", 2, 0)),
                entry(0x0131, 2, 4, b"1.0\0"), entry(0x8769, 4, 1, struct.pack("<I", exif_at))],
               ifd1_at)
    exif = ifd([entry(0x829A, 5, 1, resolution), entry(0x8827, 3, 1, struct.pack("<HH", 400, 0)),
                entry(0x927C, 7, len(maker_note), note_at)], 0)
    ifd1 = ifd([entry(0x0103, 3, 1, struct.pack("<HH", 6, 0)), entry(0x0201, 4, 1, thumb_at),
                entry(0x0202, 4, 1, struct.pack("<I", len(thumbnail)))], 0)
    tiff = b"II*\0" + struct.pack("<I", ifd0_at) + ifd0 + exif + ifd1 + data
    payload = b"Exif\0\0" + tiff
    if len(payload) + 2 > 0xFFFF:
        sys.exit("EXIF block too large: %d bytes" % len(payload))
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload


def without_app0(jpeg):
    """The JPEG after its SOI, with a leading JFIF segment dropped, as cameras write none."""
    rest = jpeg[2:]
    if rest[:2] == b"\xff\xe0":
        rest = rest[2 + struct.unpack(">H", rest[2:4])[0]:]
    return rest


def main():
    main_jpeg, thumb, preview, out, number = sys.argv[1:6]
    with open(main_jpeg, "rb") as f:
        image = f.read()
    with open(thumb, "rb") as f:
        thumbnail = f.read()
    with open(preview, "rb") as f:
        large = f.read()
    with open(out, "wb") as f:
        f.write(SOI + exif_block(thumbnail, int(number)) + without_app0(image) + large)


main()
