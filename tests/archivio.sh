#!/usr/bin/env bash
# The release archive as a person gets it: made by cpack from the build, unpacked into an empty
# folder, it holds one folder of its own name with the expected files, the programs stripped,
# and the unpacked percorso explains a code from the reference built into it.
#
#   archivio.sh BUILD_DIR ARCHIVE PERCORSO [EMULATOR...] -- EXPECTED_FILE...
# ARCHIVE is the file's name (.zip or .tar.gz), PERCORSO the program's path inside the
# archive's folder, EMULATOR what runs it (wine for the Windows build), EXPECTED_FILE paths
# inside the archive's folder.
set -euo pipefail
build=$1 archivio=$2 percorso=$3
shift 3
emulatore=()
while [ "$1" != "--" ]; do emulatore+=("$1"); shift; done
shift

lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
(cd "$build" && cpack -B "$lavoro/pacchetti" >/dev/null)
[ -f "$lavoro/pacchetti/$archivio" ] || { echo "WRONG: cpack made no $archivio: $(ls "$lavoro/pacchetti")"; exit 1; }
mkdir "$lavoro/aperto"
case "$archivio" in
  *.zip) python3 -m zipfile -e "$lavoro/pacchetti/$archivio" "$lavoro/aperto" ;;
  *.tar.gz) tar -xzf "$lavoro/pacchetti/$archivio" -C "$lavoro/aperto" ;;
esac
cartella=$lavoro/aperto/${archivio%%.zip}
cartella=${cartella%%.tar.gz}
sbagliato=0
for f in "$@"; do
  [ -f "$cartella/$f" ] || { echo "WRONG: the archive lacks $f"; sbagliato=1; }
done
chmod +x "$cartella/$percorso"
mkdir "$lavoro/vuota"
testo=$(cd "$lavoro/vuota" && "${emulatore[@]}" "$cartella/$percorso" explain 25)
case "$testo" in
  *"Code 25:"*) ;;
  *) echo "WRONG: the unpacked percorso explain 25 says: $testo"; sbagliato=1 ;;
esac
[ "$sbagliato" -eq 0 ] && echo "$archivio: $(cd "$cartella" && find . -type f | wc -l) files, $(du -k "$lavoro/pacchetti/$archivio" | cut -f1) KiB"
exit "$sbagliato"
