"""The folder of pages both kits build for the web in the two-kit test: two linked
pages, captions with accents at several sizes, a bitmap, an enhanced metafile with
shapes and text, a wave sound (and a MIDI tune when asked)."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "page", "fixtures"))

import pages  # noqa: E402
from make_metafiles import emf_record  # noqa: E402

EMR_HEADER, EMR_EOF = 1, 14
EMR_RECTANGLE, EMR_ELLIPSE, EMR_SELECTOBJECT = 43, 42, 37
EMR_CREATEBRUSHINDIRECT, EMR_CREATEPEN, EMR_DELETEOBJECT = 39, 38, 40


def emf(width=80, height=60):
    """Filled shapes with outlines: a metafile GDI and the kit's Qt player both draw,
    whose edges are where the two drawings may differ."""
    body = [
        emf_record(EMR_CREATEBRUSHINDIRECT, struct.pack("<IIII", 1, 0, 0x0000C0FF, 0)),
        emf_record(EMR_CREATEPEN, struct.pack("<IIiiI", 2, 0, 3, 0, 0x00800000)),
        emf_record(EMR_SELECTOBJECT, struct.pack("<I", 1)),
        emf_record(EMR_SELECTOBJECT, struct.pack("<I", 2)),
        emf_record(EMR_RECTANGLE, struct.pack("<iiii", 2, 2, width - 3, height - 3)),
        emf_record(EMR_CREATEBRUSHINDIRECT, struct.pack("<IIII", 3, 0, 0x00308030, 0)),
        emf_record(EMR_SELECTOBJECT, struct.pack("<I", 3)),
        emf_record(EMR_ELLIPSE, struct.pack("<iiii", 12, 10, width - 12, height - 10)),
        emf_record(EMR_DELETEOBJECT, struct.pack("<I", 1)),
        emf_record(EMR_EOF, struct.pack("<III", 0, 16, 20)),
    ]
    description = "Quom\0two kits\0\0\0".encode("utf-16-le")
    total = 88 + len(description) + sum(len(r) for r in body)
    mm = lambda px: px * 2540 // 96
    fields = struct.pack("<iiiiiiiiIIIIHHIIIiiii", 0, 0, width - 1, height - 1, 0, 0,
                         mm(width), mm(height), 0x464D4520, 0x00010000, total,
                         1 + len(body), 4, 0, len(description) // 2, 88, 0, 1024, 768,
                         271, 203)
    return emf_record(EMR_HEADER, fields + description) + b"".join(body)


def write(folder, midi=False):
    os.makedirs(folder, exist_ok=True)
    shade = lambda x, y: (x * 8 % 256, y * 8 % 256, 128)
    files = {"café.bmp": pages.bmp(24, 16, shade), "shapes.emf": emf(), "ding.wav": pages.wav()}
    if midi:
        files["tune.mid"] = pages.midi()
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    first = pages.Page(width=480, height=320)
    first.place("Button", 1, left=20, top=20, caption="Suivant à la page", font=12,
                action="Wav(ding.wav);StartPage(deux.qmx);")
    first.place("Label", 1, left=20, top=90, caption="Crème brûlée, naïve café", font=14)
    first.place("Label", 2, left=20, top=130, caption="AVAWAY Tôt", font=24)
    first.place("Label", 3, left=20, top=190, caption="Übung für Öl", font=9)
    first.place("Picture", 1, left=300, top=20, slot="café.bmp")
    first.place("Picture", 2, left=300, top=100, slot="shapes.emf")
    if midi:
        first.place("Button", 2, left=20, top=250, caption="Musique", action="Midi(tune.mid);")
    first.write(os.path.join(folder, "un.qmx"))
    second = pages.Page(width=400, height=300, colour=0x00E0F0FF)
    second.place("Label", 1, left=30, top=40, caption="Deuxième page — fin", font=18)
    second.place("Button", 1, left=30, top=120, caption="Retour", action="StartPage(un.qmx);")
    second.write(os.path.join(folder, "deux.qmx"))


if __name__ == "__main__":
    write(sys.argv[1], midi="--midi" in sys.argv)
