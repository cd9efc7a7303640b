// Static checks of the VS Code extension, with no editor: the manifest's language ids, file-name
// patterns, activation events, defaults and server setting agree with each other, with
// extension.js and with the table of docs/editors.md. Run: node editors/vscode/test/check-manifest.js
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');

const here = path.join(__dirname, '..');
const manifest = JSON.parse(fs.readFileSync(path.join(here, 'package.json'), 'utf8'));
const extension = fs.readFileSync(path.join(here, 'extension.js'), 'utf8');
const guide = fs.readFileSync(path.join(here, '..', '..', 'docs', 'editors.md'), 'utf8');

const languages = manifest.contributes.languages;
const ids = languages.map((l) => l.id).sort();

// docs/editors.md names each file kind in a table row: | ... | `language id` | `pattern` |
function guidePatterns() {
  const rows = {};
  for (const m of guide.matchAll(/^\|[^|\n]*\|\s*`(scenario-[a-z]+)`\s*\|\s*`([^`]+)`\s*\|/gm)) {
    (rows[m[1]] ||= []).push(m[2]);
  }
  return rows;
}

// A file-name glob as VS Code applies a pattern without a slash: to the base name, `*` and `?`
// never crossing a folder.
function matches(glob, fileName) {
  const re = glob.replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '[^/]*').replace(/\?/g, '[^/]');
  return new RegExp(`^${re}$`).test(fileName);
}

function kindOf(fileName) {
  const claimed = languages.filter((l) => l.filenamePatterns.some((p) => matches(p, fileName)));
  assert.ok(claimed.length <= 1, `${fileName} is claimed by ${claimed.map((l) => l.id)}`);
  return claimed.length ? claimed[0].id : null;
}

test('the two file kinds and their patterns are those of docs/editors.md', () => {
  assert.deepEqual(ids, ['scenario-linea', 'scenario-treno']);
  const rows = guidePatterns();
  assert.deepEqual(Object.keys(rows).sort(), ids);
  for (const l of languages) {
    assert.deepEqual(l.filenamePatterns, rows[l.id], `patterns of ${l.id}`);
    assert.equal(l.extensions, undefined, `${l.id} must not claim every .txt file`);
  }
});

test('the patterns claim the descriptions and leave the other files of a scenario alone', () => {
  const cases = [
    ['Monte_linea.txt', 'scenario-linea'],
    ['Valdora_linea.txt', 'scenario-linea'],
    ['Monte_Diretto-.txt', 'scenario-treno'],
    ['Valdora_Tarvo-.txt', 'scenario-treno'],
    ['Monte_linea-.txt', 'scenario-treno'], // a train named "linea"
    ['Monte_Due parole-.txt', 'scenario-treno'],
    ['Valdora_Tarvo_note.txt', null],
    ['Valdora_Tarvo_rallentamenti.txt', null],
    ['Valdora_Tarvo_scheda_treno.txt', null],
    ['Valdora_linea.dat', null],
    ['appunti-.txt', null], // no route before the train name
    ['linea.txt', null],
    ['README.txt', null],
  ];
  for (const [fileName, kind] of cases) {
    assert.equal(kindOf(fileName), kind, fileName);
  }
});

test('each file kind activates the extension and opens as Windows-1252 with CR LF', () => {
  const events = manifest.activationEvents.slice().sort();
  assert.deepEqual(events, ids.map((id) => `onLanguage:${id}`));
  const defaults = manifest.contributes.configurationDefaults;
  assert.deepEqual(Object.keys(defaults).sort(), ids.map((id) => `[${id}]`));
  for (const id of ids) {
    assert.equal(defaults[`[${id}]`]['files.encoding'], 'windows1252', id);
    assert.equal(defaults[`[${id}]`]['files.eol'], '\r\n', id);
  }
});

test('the server command comes from percorso.path, read and watched by extension.js', () => {
  const setting = manifest.contributes.configuration.properties['percorso.path'];
  assert.equal(setting.type, 'string');
  assert.equal(setting.default, 'percorso');
  assert.deepEqual(manifest.capabilities.untrustedWorkspaces.restrictedConfigurations, ['percorso.path']);
  assert.match(extension, /getConfiguration\('percorso'\)\.get\('path'\)/);
  assert.match(extension, /affectsConfiguration\('percorso\.path'\)/);
  assert.match(extension, /args: \['lsp'\]/);
  assert.match(extension, /contributes\.languages/, 'extension.js takes its language ids from the manifest');
  for (const c of manifest.contributes.commands) {
    assert.ok(extension.includes(`'${c.command}'`), `${c.command} is registered`);
  }
});

test('the engine is one the pinned client runs on, and the lock file is that of the manifest', () => {
  const lock = JSON.parse(fs.readFileSync(path.join(here, 'package-lock.json'), 'utf8'));
  assert.deepEqual(lock.packages[''].dependencies, manifest.dependencies);
  assert.deepEqual(lock.packages[''].devDependencies, manifest.devDependencies);
  for (const [name, version] of Object.entries({ ...manifest.dependencies, ...manifest.devDependencies })) {
    assert.match(version, /^\d+\.\d+\.\d+$/, `${name} is pinned`);
    assert.equal(lock.packages[`node_modules/${name}`].version, version, `${name} in the lock file`);
  }
  const lowest = (range) => /^\^(\d+)\.(\d+)\.(\d+)$/.exec(range).slice(1).map(Number);
  const ours = lowest(manifest.engines.vscode);
  const client = lowest(lock.packages['node_modules/vscode-languageclient'].engines.vscode);
  assert.ok(ours[0] === client[0] && (ours[1] > client[1] || ours[1] === client[1] && ours[2] >= client[2]),
    `engine ${manifest.engines.vscode} is older than the client's ${client.join('.')}`);
});
