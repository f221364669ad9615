#!/usr/bin/env python3
"""Writes a source dictionary of N entries (word, definition, empty separator) for timing."""
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make-source.py ENTRIES OUTPUT")
    entries, output = int(sys.argv[1]), sys.argv[2]
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        for k in range(1, entries + 1):
            out.write(f"слово{k}\nопределение слова {k}, с \"кавычками\" и запятой\n\n")


if __name__ == "__main__":
    main()
