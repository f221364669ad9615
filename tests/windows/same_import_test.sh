#!/usr/bin/env bash
# Dictionaries of other formats import to the same rows on Linux and on Windows: tolvekc and
# tolvekc.exe (under wine, through scripts/wine-run) compile a StarDict dictionary (.idx.gz,
# .dict.dz by dictzip, .syn, a resource), a dictd database (.dict.dz), a windows-1251 tab
# file, a UTF-16 DSL in a .dsl.dz with a sound, a windows-1251 DSL, a DSL whose sounds are in a
# Lingvo sound archive (written by the Linux build's write_lsa) and an XDXF file written here,
# and every row and the log must agree; --convert writes the same source.
# Usage: same_import_test.sh LINUX_TOLVEKC TOLVEKC_EXE
source "$(dirname "$0")/same_rows.sh" "$@"

python3 - <<'PY'
import os, struct, zlib

def gzip_header(extra=b""):
    flags = 4 if extra else 0
    head = b"\x1f\x8b\x08" + bytes([flags]) + b"\0\0\0\0\0\x03"
    return head + (struct.pack("<H", len(extra)) + extra if extra else b"")

def trailer(data):
    return struct.pack("<II", zlib.crc32(data) & 0xFFFFFFFF, len(data) & 0xFFFFFFFF)

def gzip(data):
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    return gzip_header() + c.compress(data) + c.flush() + trailer(data)

def dictzip(data, chunk=64):
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    body, sizes = b"", []
    for at in range(0, max(len(data), 1), chunk):
        last = at + chunk >= len(data)
        part = c.compress(data[at:at + chunk]) + c.flush(zlib.Z_FINISH if last else zlib.Z_FULL_FLUSH)
        sizes.append(len(part))
        body += part
    ra = struct.pack("<HHH", 1, chunk, len(sizes)) + b"".join(struct.pack("<H", s) for s in sizes)
    return gzip_header(b"RA" + struct.pack("<H", len(ra)) + ra) + body + trailer(data)

entries = [("кошка", "m", "домашнее «животное»\n<мурлычет> & \"ест\""),
           ("Σοφία", "g", "<b>σοφία</b>, <span foreground=\"blue\">η</span>"),
           ("media", "r", "snd:a.wav\nimg:pic/b.png")]
for i in range(1, 200):
    entries.append((f"Слово{i}", "h", f"<i>определение {i}</i>\nстрока"))
idx, data = b"", b""
for word, kind, text in entries:
    article = kind.encode() + text.encode() + b"\0"
    idx += word.encode() + b"\0" + struct.pack(">II", len(data), len(article))
    data += article
syn = "котик".encode() + b"\0" + struct.pack(">I", 0)
os.makedirs("star/res/pic", exist_ok=True)
open("star/res/a.wav", "wb").write(b"RIFF\0WAVE")
open("star/res/pic/b.png", "wb").write(b"\x89PNG")
open("star/d.ifo", "w", encoding="utf-8").write(
    "StarDict's dict ifo file\nversion=2.4.2\nwordcount=%d\nidxfilesize=%d\n"
    "bookname=Словарь «тест»\nauthor=Автор\ndescription=первая<br>вторая\n" % (len(entries), len(idx)))
open("star/d.idx.gz", "wb").write(gzip(idx))
open("star/d.dict.dz", "wb").write(dictzip(data))
open("star/d.syn", "wb").write(syn)

digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
def b64(n):
    s = ""
    while True:
        s = digits[n % 64] + s
        n //= 64
        if n == 0:
            return s
articles = [(["00-database-short"], "00-database-short\n     Тестовый словарь\n"),
            (["00-database-info"], "00-database-info\n  О словаре\n  строка\n"),
            (["00-database-utf8"], "00-database-utf8\n"),
            (["1butanol"], "1-Butanol\n   спирт <C4>\n"),
            (["apple", "яблоко"], "apple\n  a fruit\n")]
index, text = "", b""
for keys, article in articles:
    for key in keys:
        index += "%s\t%s\t%s\n" % (key, b64(len(text)), b64(len(article.encode())))
    text += article.encode()
os.makedirs("dictd", exist_ok=True)
open("dictd/d.index", "w", encoding="utf-8").write(index)
open("dictd/d.dict.dz", "wb").write(dictzip(text, 32))

open("t.tab", "wb").write("кот\tкошка\\nмурлычет\\\\\nёж\t<колючий>\n".encode("cp1251"))

cards = ("#NAME \"Карточки\"\n#INDEX_LANGUAGE \"Russian\"\n#CONTENTS_LANGUAGE \"English\"\n\n"
         "кот\nкошка\n\t[m1][b]cat[/b] [c red]\\[n\\][/c] [s]snd/мяу.wav[/s][/m]\n"
         "\t[ex]~ спит[/ex] {{комментарий}}\n\n(пре)вращать\n\tturn\n")
os.makedirs("dsl/snd", exist_ok=True)
open("dsl/snd/мяу.wav", "wb").write(b"RIFF")
open("dsl/d.dsl.dz", "wb").write(dictzip(b"\xff\xfe" + cards.encode("utf-16-le"), 64))
open("w.dsl", "wb").write(("#SOURCE_CODE_PAGE \"Cyrillic\"\n" + cards).encode("cp1251"))
open("d.xdxf", "w", encoding="utf-8").write(
    '<?xml version="1.0" encoding="UTF-8"?>\n<xdxf lang_from="RUS" lang_to="ENG">\n'
    '<full_name>Словарь XDXF</full_name><description>О нём</description>\n'
    '<ar><k>ёж</k><k>ежи</k>\n<b>hedgehog</b> &amp; <c c="blue">&#x44F;</c></ar>\n</xdxf>\n')
PY

failed=0
run_case() {
  local name=$1 source=$2
  shift 2
  "$linux" "$source" -o "linux-$name.tolvek" "$@" 2>"linux-$name.log" >/dev/null || true
  "$here/../../scripts/wine-run" "$windows" "$source" -o "windows-$name.tolvek" "$@" \
    2>"windows-$name.log" >/dev/null || true
  if [ ! -s "linux-$name.tolvek" ]; then
    echo "FAIL $name: Linux made no dictionary"
    cat "linux-$name.log"
    failed=1
    return
  fi
  if ! diff <(dump "linux-$name.tolvek") <(dump "windows-$name.tolvek") >"diff-$name.txt"; then
    echo "FAIL $name: the dictionaries differ"
    head -20 "diff-$name.txt"
    failed=1
  fi
  if ! diff <(tr -d '\r' <"linux-$name.log") <(tr -d '\r' <"windows-$name.log") >"logdiff-$name.txt"; then
    echo "FAIL $name: the logs differ"
    head -20 "logdiff-$name.txt"
    failed=1
  fi
  "$linux" --convert "$source" -o "linux-$name.txt" "$@" >/dev/null 2>&1 || true
  "$here/../../scripts/wine-run" "$windows" --convert "$source" -o "windows-$name.txt" "$@" \
    >/dev/null 2>&1 || true
  if ! cmp -s "linux-$name.txt" "windows-$name.txt"; then
    echo "FAIL $name: the converted sources differ"
    failed=1
  fi
  echo "ok $name: $(sqlite3 "linux-$name.tolvek" 'SELECT count(*) FROM words') words"
}

mkdir -p lsa
printf '#NAME "Звуки"\n#INDEX_LANGUAGE "English"\n#CONTENTS_LANGUAGE "Russian"\n\ncat\n\t[s]мяу.wav[/s] [s]Purr.WAV[/s]\ndog\n\t[s]woof.wav[/s]\n' >lsa/d.dsl
"$(dirname "$linux")/write_lsa" lsa/Sound.lsa 22050 2 мяу.wav=7000 purr.wav=30000 woof.wav=1500

export LANG=ru_RU.UTF-8
unset LC_ALL
run_case stardict star/d.ifo -m
run_case dictd dictd/d.index
run_case tab t.tab -e windows-1251
run_case dsl dsl/d.dsl.dz -m
run_case dsl-cp1251 w.dsl -e windows-1251
run_case xdxf d.xdxf
run_case lsa lsa/d.dsl -m
exit $failed
