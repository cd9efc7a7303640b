// Starts `percorso lsp` for the two descriptions of a scenario and stops it with the editor.
// The checks, hovers, completions, fixes, outline and folding all come from the server; this
// file only says which program to run and which documents to send it.
'use strict';

const path = require('path');
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

// The two file kinds, as the manifest contributes them.
const LANGUAGES = require('./package.json').contributes.languages.map((l) => l.id);

let client;

// The program named by percorso.path: a bare name is looked up on PATH by the system, a
// relative path is taken from the first workspace folder.
function percorsoProgram() {
  const configured = vscode.workspace.getConfiguration('percorso').get('path') || 'percorso';
  const folder = vscode.workspace.workspaceFolders && vscode.workspace.workspaceFolders[0];
  const bareName = !configured.includes('/') && !configured.includes('\\');
  if (bareName || path.isAbsolute(configured) || !folder) {
    return configured;
  }
  return path.join(folder.uri.fsPath, configured);
}

async function start() {
  const program = percorsoProgram();
  // No transport given: the client speaks over the server's standard input and output and adds
  // no argument of its own to the command line.
  const serverOptions = { command: program, args: ['lsp'] };
  const clientOptions = {
    documentSelector: LANGUAGES.map((language) => ({ scheme: 'file', language })),
    outputChannelName: 'Percorso',
  };
  client = new LanguageClient('percorso', 'percorso lsp', serverOptions, clientOptions);
  try {
    await client.start();
  } catch (error) {
    client = undefined;
    const choice = await vscode.window.showErrorMessage(
      `percorso lsp did not start (${program}): ${error.message || error}. ` +
        'Set percorso.path to the percorso program.',
      'Open Settings');
    if (choice === 'Open Settings') {
      vscode.commands.executeCommand('workbench.action.openSettings', 'percorso.path');
    }
  }
}

async function stop() {
  const running = client;
  client = undefined;
  if (running) {
    await running.stop();
  }
}

async function restart() {
  await stop();
  await start();
}

function activate(context) {
  context.subscriptions.push(
    vscode.commands.registerCommand('percorso.restart', restart),
    vscode.workspace.onDidChangeConfiguration((event) => {
      if (event.affectsConfiguration('percorso.path')) {
        restart();
      }
    }));
  return start();
}

function deactivate() {
  return stop();
}

module.exports = { activate, deactivate };
