# Sourced by the tests that compare what tolvekc and tolvekc.exe write: takes their two paths
# (LINUX_TOLVEKC TOLVEKC_EXE), skips when the Linux one is not built, works in a folder of its
# own, and gives dump FILE: every row of a dictionary but the date, the media included.
set -euo pipefail
linux=$1
windows=$2
here=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
if [ ! -x "$linux" ]; then
  echo "no Linux tolvekc at $linux (./test.sh builds it first): skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

dump() {
  local media=""
  [ "$(sqlite3 "$1" "SELECT count(*) FROM sqlite_master WHERE name = 'multimedia'")" = 1 ] &&
    media="SELECT word_id, internal_name, hex(mm_content) FROM multimedia ORDER BY rowid;"
  sqlite3 "$1" "SELECT rowid, word FROM words ORDER BY rowid;
                SELECT rowid, description FROM descriptions ORDER BY rowid;
                SELECT author_name, short_caption, full_caption, words_amount, symbols_input,
                       symbols_output, who_made_it, dictionary_about, compiler_version,
                       contains_multimedia FROM properties;
                $media"
}
