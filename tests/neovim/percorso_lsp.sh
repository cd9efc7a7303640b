#!/usr/bin/env bash
# Runs tests/neovim/percorso_lsp.lua in a headless Neovim set up by editors/neovim/percorso.lua,
# on the exported scenario pair.
# Exit status 77 (skipped, with Neovim's own message) when Neovim cannot start here.
set -euo pipefail
percorso="$1"
qui="$(cd "$(dirname "$0")" && pwd)"
if ! messaggio=$(nvim --headless --clean -c 'qall!' 2>&1); then
  echo "Neovim cannot start: ${messaggio:-no message}"
  exit 77
fi
nvim --version | head -n 1
cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
"$percorso" export -o "$cartella" >/dev/null
PATH="$(dirname "$percorso"):$PATH" CARTELLA="$cartella" HOME="$cartella" XDG_STATE_HOME="$cartella" \
  timeout 120 nvim --headless --clean -u "$qui/../../editors/neovim/percorso.lua" -c "luafile $qui/percorso_lsp.lua"
