#!/usr/bin/env python3
"""StarDict dictionaries at the edges of what the importer holds in memory, for measuring its
peak with /usr/bin/time -v (they are too large to be tests):

  bench/stardict_extremes.py entries FOLDER COUNT [--syn N]   COUNT entries, each its own small
      article; with --syn, a .syn of N synonyms naming entries spread over the index
  bench/stardict_extremes.py article FOLDER BYTES             one entry whose article is BYTES
"""
import os
import struct
import sys


def write_ifo(folder, name, count, idx_size, syn_count=0):
    with open(os.path.join(folder, name + ".ifo"), "w", newline="\n") as ifo:
        ifo.write("StarDict's dict ifo file\nversion=3.0.0\n")
        ifo.write(f"bookname={name}\nwordcount={count}\nidxfilesize={idx_size}\n")
        if syn_count:
            ifo.write(f"synwordcount={syn_count}\n")
        ifo.write("sametypesequence=m\n")


def entries(folder, count, syn):
    name = "entries"
    article = b"an article of a few words"
    with open(os.path.join(folder, name + ".dict"), "wb") as d:
        d.write(article)
    idx_size = 0
    with open(os.path.join(folder, name + ".idx"), "wb", buffering=1 << 20) as idx:
        for i in range(count):
            record = b"w%09d\0" % i + struct.pack(">II", 0, len(article))
            idx.write(record)
            idx_size += len(record)
    if syn:
        with open(os.path.join(folder, name + ".syn"), "wb") as s:
            for i in range(syn):
                s.write(b"s%09d\0" % i + struct.pack(">I", (i * 7919) % count))
    write_ifo(folder, name, count, idx_size, syn)


def article(folder, size):
    name = "article"
    with open(os.path.join(folder, name + ".dict"), "wb") as d:
        piece = b"a long article, " * 65536
        left = size
        while left > 0:
            d.write(piece[:left])
            left -= len(piece)
    record = b"word\0" + struct.pack(">II", 0, size)
    with open(os.path.join(folder, name + ".idx"), "wb") as idx:
        idx.write(record)
    write_ifo(folder, name, 1, len(record))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    kind, folder, number = sys.argv[1], sys.argv[2], int(sys.argv[3])
    os.makedirs(folder, exist_ok=True)
    if kind == "entries":
        syn = int(sys.argv[5]) if len(sys.argv) > 5 and sys.argv[4] == "--syn" else 0
        entries(folder, number, syn)
    elif kind == "article":
        article(folder, number)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
