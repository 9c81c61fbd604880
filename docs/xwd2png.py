"""Reads a 24- or 32-bit TrueColor XWD dump (xwd -root) into RGB bytes.

As a program: python3 xwd2png.py IN.xwd OUT.png [X Y W H] writes the
whole picture, or the rectangle, as a PNG without needing any library.
"""
import struct
import sys
import zlib


def read_xwd(path):
    """Returns (width, height, rgb) with rgb packed three bytes a pixel."""
    with open(path, 'rb') as f:
        d = f.read()
    h = struct.unpack('>25I', d[:100])
    header_size, width, height = h[0], h[4], h[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = h[7], h[11], h[12], h[19]
    n = bits_per_pixel // 8
    if n not in (3, 4):
        raise ValueError('%s: %d bits a pixel is not TrueColor' % (path, bits_per_pixel))
    off = header_size + ncolors * 12
    pixels = bytearray()
    for y in range(height):
        pixels += d[off + y * bytes_per_line:off + y * bytes_per_line + width * n]
    rgb = bytearray(width * height * 3)
    # LSB first: B G R (X); MSB first: (X) R G B.
    if byte_order == 0:
        r, g, b = 2, 1, 0
    else:
        r, g, b = n - 3, n - 2, n - 1
    rgb[0::3] = pixels[r::n]
    rgb[1::3] = pixels[g::n]
    rgb[2::3] = pixels[b::n]
    return width, height, bytes(rgb)


def write_png(out, width, height, rgb, box=None):
    x0, y0, cw, ch = box if box else (0, 0, width, height)
    rows = []
    for y in range(y0, y0 + ch):
        start = (y * width + x0) * 3
        rows.append(b'\x00' + rgb[start:start + cw * 3])
    raw = b''.join(rows)

    def chunk(t, data):
        return struct.pack('>I', len(data)) + t + data + struct.pack('>I', zlib.crc32(t + data) & 0xffffffff)

    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', cw, ch, 8, 2, 0, 0, 0))
           + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    with open(out, 'wb') as f:
        f.write(png)


if __name__ == '__main__':
    w, hgt, data = read_xwd(sys.argv[1])
    box = tuple(int(a) for a in sys.argv[3:7]) if len(sys.argv) > 6 else None
    write_png(sys.argv[2], w, hgt, data, box)
