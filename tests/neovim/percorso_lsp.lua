-- percorso lsp in a real editor: Neovim's own LSP client, set up by editors/neovim/percorso.lua
-- (the 0.7 set-up of docs/editors.md), opens the exported pair, receives the decimal-comma
-- warning at its line, gets an error after an edit that breaks a station, gets hover text and
-- completion items, and applies a quick fix. Run by tests/neovim/percorso_lsp.sh with
-- CARTELLA set and percorso on PATH; quits 0 when all holds.
local cartella = os.getenv('CARTELLA')

local function passo(testo) io.stderr:write('ok: ' .. testo .. '\n') end
local function attendi(cosa, condizione)
  if not vim.wait(15000, condizione, 20) then error('waited in vain for ' .. cosa) end
end
local function con_codice(buf, codice)
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    if d.code == codice then return d end
  end
end
local function richiesta(buf, metodo, parametri)
  local risposte, errore = vim.lsp.buf_request_sync(buf, metodo, parametri, 10000)
  if not risposte then error(metodo .. ': ' .. tostring(errore)) end
  for _, r in pairs(risposte) do
    if r.error then error(metodo .. ': ' .. vim.inspect(r.error)) end
    return r.result
  end
end

local function prova()
  -- The set-up takes the file for a line description, reads it as Windows-1252 with CR LF and
  -- starts the server.
  vim.cmd('edit ' .. cartella .. '/Valdora_linea.txt')
  local linea = vim.api.nvim_get_current_buf()
  assert(vim.bo[linea].filetype == 'scenario-linea', 'filetype ' .. vim.bo[linea].filetype)
  assert(vim.bo[linea].fileencoding == 'cp1252', 'fileencoding ' .. vim.bo[linea].fileencoding)
  assert(vim.bo[linea].fileformat == 'dos', 'fileformat ' .. vim.bo[linea].fileformat)
  local client
  attendi('the client', function()
    for _, c in pairs(vim.lsp.buf_get_clients(linea)) do client = c end
    return client ~= nil and client.initialized
  end)

  -- The exported scenario's own warning: `pendenza,  1250,   -4,5`, line 115.
  attendi('the decimal-comma warning', function() return con_codice(linea, 'decimal-comma') ~= nil end)
  local virgola = con_codice(linea, 'decimal-comma')
  assert(virgola.lnum == 114, 'the decimal comma is said at line ' .. virgola.lnum + 1)
  assert(virgola.severity == vim.diagnostic.severity.WARN)
  assert(vim.api.nvim_buf_get_lines(linea, 114, 115, true)[1] == 'pendenza,  1250,   -4,5')
  passo('decimal-comma warning at line 115, column ' .. virgola.col + 1)

  -- The train description: a station moved off the 50 m grid is an error.
  vim.cmd('edit ' .. cartella .. '/Valdora_Tarvo-.txt')
  local treno = vim.api.nvim_get_current_buf()
  assert(vim.bo[treno].filetype == 'scenario-treno', 'filetype ' .. vim.bo[treno].filetype)
  attendi('the train description to be attached', function() return client.attached_buffers[treno] end)
  local righe = vim.api.nvim_buf_get_lines(treno, 0, -1, true)
  local riga
  for i, r in ipairs(righe) do
    if r:match('^stazione') then riga = i - 1; break end
  end
  local testo = righe[riga + 1]
  local inizio, fine = testo:find('%d+')
  vim.api.nvim_buf_set_text(treno, riga, inizio - 1, riga, fine, { tostring(tonumber(testo:sub(inizio, fine)) + 25) })
  attendi('the error of the broken station', function()
    local d = con_codice(treno, 'station-position-not-multiple')
    return d ~= nil and d.lnum == riga and d.severity == vim.diagnostic.severity.ERROR
  end)
  passo('station-position-not-multiple error at line ' .. riga + 1 .. ' after the edit')

  -- Hover on the gradient field, and completion at the start of a row of [pendenze].
  local uri = vim.uri_from_bufnr(linea)
  local hover = richiesta(linea, 'textDocument/hover',
    { textDocument = { uri = uri }, position = { line = 114, character = 20 } })
  assert(hover and hover.contents.value:find('gradient', 1, true), 'hover: ' .. vim.inspect(hover))
  passo('hover: ' .. hover.contents.value:match('^[^\n]*'))
  local completamento = richiesta(linea, 'textDocument/completion',
    { textDocument = { uri = uri }, position = { line = 114, character = 0 } })
  local etichette = {}
  for _, voce in ipairs(completamento.items or completamento) do etichette[voce.label] = true end
  assert(etichette['pendenza'] and etichette['[curve]'], 'completion: ' .. vim.inspect(vim.tbl_keys(etichette)))
  passo('completion offers pendenza and the section headers')

  -- The quick fix of the decimal comma, applied as the editor applies it.
  local azioni = richiesta(linea, 'textDocument/codeAction', {
    textDocument = { uri = uri },
    range = { start = { line = virgola.lnum, character = virgola.col }, ['end'] = { line = virgola.end_lnum, character = virgola.end_col } },
    context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics(linea, virgola.lnum) },
  })
  assert(azioni and #azioni == 1, 'code actions: ' .. vim.inspect(azioni))
  vim.lsp.util.apply_workspace_edit(azioni[1].edit, client.offset_encoding)
  assert(vim.api.nvim_buf_get_lines(linea, 114, 115, true)[1] == 'pendenza,  1250,   -4',
    'after the fix: ' .. vim.api.nvim_buf_get_lines(linea, 114, 115, true)[1])
  attendi('the warning to go', function() return con_codice(linea, 'decimal-comma') == nil end)
  passo('quick fix "' .. azioni[1].title .. '" applied; the warning is gone')

  vim.lsp.stop_client(client.id)
end

local riuscita, errore = pcall(prova)
if not riuscita then
  io.stderr:write('FAILED: ' .. tostring(errore) .. '\n')
  vim.cmd('cquit 1')
end
vim.cmd('qall!')
