"""Fixture files for the web tests: page files, a short wave sound, a short MIDI
tune, and a PNG reader for screenshots."""
import struct
import zlib

HIDDEN = -200
BUTTON_FACE = -2147483633

# Default left edges by ID 1..20, as a fresh editor holds them.
_LEFTS = {
    'Button': [320] * 5 + [392] * 2 + [464] * 2 + [536] + [128] * 2 + [192] * 4 + [256] * 4,
    'Label': [392] * 6 + [432] * 4 + [98] * 5 + [146] * 5,
    'Picture': [480] * 5 + [512] * 5 + [8] * 5 + [40] * 5,
}
_SUFFIXES = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
             '01', '02', '03', '04', '05', '06', '07', '08', '09', '00']


def item_name(kind, item_id):
    return kind + _SUFFIXES[item_id - 1]


class Page:
    """A page as the editor holds it right after start; set items with place()."""

    def __init__(self, width=329, height=241, colour=BUTTON_FACE):
        self.width, self.height, self.colour = width, height, colour
        self.items = {}
        for kind in ('Button', 'Label', 'Picture'):
            for i in range(1, 21):
                self.items[(kind, i)] = {
                    'caption': item_name(kind, i), 'left': _LEFTS[kind][i - 1], 'top': HIDDEN,
                    'action': 'NONE();', 'width': 65, 'height': 41, 'font': 10,
                    'colour': BUTTON_FACE,
                    'slot': 'Label%d' % (9 + i)}

    def place(self, kind, item_id, **values):
        self.items[(kind, item_id)].update(values)
        return self

    def lines(self):
        b = lambda i, key: self.items[('Button', i)][key]
        l = lambda i, key: self.items[('Label', i)][key]
        p = lambda i, key: self.items[('Picture', i)][key]
        first, second = range(1, 11), range(11, 21)
        out = []
        out += [b(i, 'caption') for i in first] + [l(i, 'caption') for i in first]
        out += [b(i, 'left') for i in first] + [l(i, 'left') for i in first]
        out += [b(i, 'top') for i in first] + [l(i, 'top') for i in first]
        out += [b(i, 'action') for i in first] + [l(i, 'action') for i in first]
        out += [p(i, 'left') for i in first] + [p(i, 'top') for i in first]
        out += [p(i, 'action') for i in first] + [p(i, 'slot') for i in first]
        out += [self.width, self.height]
        out += [b(i, 'width') for i in first] + [b(i, 'height') for i in first]
        out += [l(i, 'colour') for i in first] + [self.colour]
        out += [l(i, 'font') for i in first] + [b(i, 'font') for i in first]
        out += [b(i, 'top') for i in second] + [b(i, 'left') for i in second]
        out += [b(i, 'action') for i in second] + [b(i, 'caption') for i in second]
        out += [b(i, 'font') for i in second]
        out += [l(i, 'top') for i in second] + [l(i, 'left') for i in second]
        out += [l(i, 'action') for i in second] + [l(i, 'caption') for i in second]
        out += [l(i, 'font') for i in second] + [l(i, 'colour') for i in second]
        out += [p(i, 'top') for i in second] + [p(i, 'left') for i in second]
        out += [p(i, 'action') for i in second] + [p(i, 'slot') for i in second]
        out += [b(i, 'width') for i in second] + [b(i, 'height') for i in second]
        assert len(out) == 343, len(out)
        return out

    def write(self, path):
        text = ''.join('%s\r\n' % line for line in self.lines())
        with open(path, 'wb') as f:
            f.write(text.encode('cp1252'))


def bmp(width, height, colour):
    """A 24-bit bitmap of one colour (r, g, b), or of colour(x, y) at each pixel (y from
    the top)."""
    pick = colour if callable(colour) else (lambda x, y: colour)
    pad = b'\0' * ((4 - width * 3 % 4) % 4)
    pixels = b''.join(b''.join(bytes(pick(x, y)[::-1]) for x in range(width)) + pad
                      for y in reversed(range(height)))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def wav(ms=150, rate=8000, channels=1, bits=8, extensible=False):
    """A quiet PCM wave of ms milliseconds (8-bit mono unless told), in the extensible
    format when asked."""
    frames = rate * ms // 1000
    width = bits // 8
    if bits == 8:
        frame = bytes(128 + (20 if (i // 8) % 2 else -20) for i in range(frames))
        data = b''.join(bytes([b]) * channels for b in frame)
    else:
        data = b''.join((((1 << (bits - 4)) if (i // 8) % 2 else -(1 << (bits - 4))) & ((1 << bits) - 1))
                        .to_bytes(width, 'little') * channels for i in range(frames))
    align = channels * width
    fmt = struct.pack('<HHIIHH', 0xFFFE if extensible else 1, channels, rate, rate * align, align, bits)
    if extensible:
        # Valid bits, the channel mask (none named) and the PCM sub-format GUID.
        fmt += struct.pack('<HHI', 22, bits, 0) + bytes.fromhex('0100000000001000800000aa00389b71')
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + data
    return b'RIFF' + struct.pack('<I', len(body)) + body


def midi():
    """A type-0 MIDI file of two short notes."""
    events = bytes([0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0x90, 64, 100, 0x60, 0x80, 64, 0,
                    0x00, 0xFF, 0x2F, 0x00])
    return (b'MThd' + struct.pack('>IHHH', 6, 0, 1, 96) + b'MTrk' + struct.pack('>I', len(events)) +
            events)


def read_png(data):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    at, idat = 8, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour_type, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour_type in (2, 6) and interlace == 0, (depth, colour_type)
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    step = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
        previous = line
    return width, height, rows
