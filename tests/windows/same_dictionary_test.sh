#!/usr/bin/env bash
# The same source gives the same dictionary on Linux and on Windows: tolvekc and tolvekc.exe
# (under wine, through scripts/wine-run) compile the repository's examples and generated
# sources with Cyrillic, Latin and Greek text in every case, quotes, empty lines, media files
# and a windows-1251 copy, and every row must agree: words, descriptions, the properties but
# the date, the media. The logs must agree too, but for what is the platform's own (the
# ANSI code page's origin, line ends). Usage: same_dictionary_test.sh LINUX_TOLVEKC TOLVEKC_EXE
source "$(dirname "$0")/same_rows.sh" "$@"

# A source of every kind of text the reader meets.
{
  printf 'кошка\nдомашнее животное; "мурлычет"\n-\n'
  printf 'Σοφία\nσοφία, η\n-\n'
  printf 'ΆΈΉ ίϊΐ ύϋΰ ώ\nGreek with tonos\n-\n'
  printf 'Straße Ǆemal ǆ Ĳsselmeer ĳ\nLatin with ß and digraphs\n-\n'
  printf 'ёЖиК Ёлка\nmixed case\n-\n'
  printf '"кавычки"\n\n-\n'
  printf '\n"only a definition"\n-\n'
  printf 'media\nsee <5>pics/a.bin</5> and <5>missing.wav</5>\n-\n'
  for i in $(seq 1 300); do printf 'Слово%d Word%d Λέξη%d\nопределение %d\n-\n' "$i" "$i" "$i" "$i"; done
} >mixed.txt
# Where each system's case tables have their own answer: final sigma, title-case digraphs,
# dotless i. Windows' tables are the system's there (wine's differ from Windows' own), so
# these are shown, not compared.
printf 'ς\n-\n-\nǅ\n-\n-\nǈ\n-\n-\nı\n-\n-\n' >special.txt
mkdir -p pics
printf 'A\0B' >pics/a.bin
# The Russian part again, in windows-1251, read as ANSI.
{
  printf 'кошка\nдомашнее "животное"\n-\n'
  printf 'ЁЛКА ёлка Ёж\nдерево\n-\n'
  for i in $(seq 1 100); do printf 'Слово%d\nопределение %d\n-\n' "$i" "$i"; done
} | iconv -f UTF-8 -t CP1251 >ansi.txt
cp "$here/../../examples/animals.txt" animals.txt

# The log as both platforms write it: LF line ends, the ANSI code page's origin left out.
log() {
  tr -d '\r' <"$1" | sed -e 's/^Кодировка ANSI: \(windows-[0-9]*\) (.*)\.$/Кодировка ANSI: \1./'
}

failed=0
run_case() {
  local name=$1 source=$2 compare=yes
  shift 2
  if [ "${1:-}" = --show-only ]; then
    compare=no
    shift
  fi
  "$linux" "$source" -o "linux-$name.tolvek" --author "Автор" --full-name "Словарь" --about "о «словаре»" "$@" \
    2>"linux-$name.log" >/dev/null || true
  "$here/../../scripts/wine-run" "$windows" "$source" -o "windows-$name.tolvek" --author "Автор" \
    --full-name "Словарь" --about "о «словаре»" "$@" 2>"windows-$name.log" >/dev/null || true
  if [ "$compare" = no ]; then
    echo "$name, Linux | Windows:"
    paste -d'|' <(sqlite3 "linux-$name.tolvek" 'SELECT word FROM words') \
      <(sqlite3 "windows-$name.tolvek" 'SELECT word FROM words')
    return
  fi
  if ! diff <(dump "linux-$name.tolvek") <(dump "windows-$name.tolvek") >"diff-$name.txt"; then
    echo "FAIL $name: the dictionaries differ"
    head -20 "diff-$name.txt"
    failed=1
  fi
  if ! diff <(log "linux-$name.log") <(log "windows-$name.log") >"logdiff-$name.txt"; then
    echo "FAIL $name: the logs differ"
    head -20 "logdiff-$name.txt"
    failed=1
  fi
  echo "ok $name: $(sqlite3 "linux-$name.tolvek" 'SELECT count(*) FROM words') words"
}

export LANG=ru_RU.UTF-8
unset LC_ALL
run_case animals animals.txt
run_case mixed mixed.txt
run_case media mixed.txt -m
run_case ansi ansi.txt -e ansi
run_case koi8 ansi.txt -e koi8-r
run_case special special.txt --show-only
exit $failed
