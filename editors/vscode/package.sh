#!/usr/bin/env bash
# Packs the VS Code extension into a .vsix: a clean install of the locked dependencies in a
# scratch copy of this folder, then vsce. Prints the path of the .vsix on standard output (the
# install's and the packer's own words go to standard error).
#   bash editors/vscode/package.sh [OUT_DIR]     default OUT_DIR: build/vscode at the top
# Without npm, or with a Node.js older than 20 (the packer needs 20), it says so and exits 0.
set -euo pipefail
qui=$(cd "$(dirname "$0")" && pwd)
if ! command -v npm >/dev/null 2>&1; then
  echo "package.sh: npm is not installed: the VS Code extension is not packaged (skipped)"
  exit 0
fi
node_major=$(node -p 'process.versions.node.split(".")[0]')
if ((node_major < 20)); then
  echo "package.sh: Node.js $(node --version) is older than 20, which the packer needs: the VS Code extension is not packaged (skipped)"
  exit 0
fi

uscita=$(mkdir -p "${1:-$qui/../../build/vscode}" && cd "${1:-$qui/../../build/vscode}" && pwd)
copia=$(mktemp -d)
trap 'rm -rf "$copia"' EXIT
# The sources alone: no node_modules or .vsix left over from working in the folder.
tar -C "$qui" --exclude=./node_modules --exclude='*.vsix' -cf - . | tar -C "$copia" -xf -
cd "$copia"
# No install scripts: the two in the tree build a native credential store and fetch a signing
# tool from outside the registry, both for publishing, which packing does not need.
npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2
versione=$(node -p 'require("./package.json").version')
vsix="$uscita/percorso-$versione.vsix"
./node_modules/.bin/vsce package --skip-license --allow-missing-repository --no-rewrite-relative-links \
  -o "$vsix" >&2
echo "$vsix"
