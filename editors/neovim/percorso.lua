-- percorso lsp in Neovim 0.7 and later: the two kinds of description, read and written as
-- Windows-1252 with CR LF, and one percorso lsp for all of them (docs/editors.md, section 3).
-- Use it as it is (nvim -u editors/neovim/percorso.lua Valdora_linea.txt) or copy it into your
-- init.lua; `percorso` must be on PATH.
local percorso = vim.api.nvim_create_augroup('percorso', { clear = true })
local descriptions = { '*_linea.txt', '*_*-.txt' }
vim.api.nvim_create_autocmd({ 'BufNewFile', 'BufRead' }, {
  group = percorso, pattern = '*_linea.txt',
  callback = function() vim.bo.filetype = 'scenario-linea' end,
})
vim.api.nvim_create_autocmd({ 'BufNewFile', 'BufRead' }, {
  group = percorso, pattern = '*_*-.txt',
  callback = function() vim.bo.filetype = 'scenario-treno' end,
})
local fileencodings
vim.api.nvim_create_autocmd('BufReadPre', {
  group = percorso, pattern = descriptions,
  callback = function() fileencodings = vim.o.fileencodings; vim.o.fileencodings = 'cp1252' end,
})
vim.api.nvim_create_autocmd('BufReadPost', {
  group = percorso, pattern = descriptions,
  callback = function() if fileencodings then vim.o.fileencodings = fileencodings end end,
})
-- A new description is written as Windows-1252 with CR LF.
vim.api.nvim_create_autocmd('BufNewFile', {
  group = percorso, pattern = descriptions,
  callback = function() vim.bo.fileencoding = 'cp1252'; vim.bo.fileformat = 'dos' end,
})

-- One client for every description (0.7 has no vim.lsp.start); keys as suggested in
-- docs/editors.md.
local client_id
vim.api.nvim_create_autocmd('FileType', {
  group = percorso, pattern = { 'scenario-linea', 'scenario-treno' },
  callback = function(args)
    if not client_id or vim.lsp.client_is_stopped(client_id) then
      client_id = vim.lsp.start_client({
        name = 'percorso',
        cmd = { 'percorso', 'lsp' },
        root_dir = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(args.buf), ':p:h'),
        on_attach = function(_, bufnr)
          vim.bo[bufnr].omnifunc = 'v:lua.vim.lsp.omnifunc'   -- completion: Ctrl-X Ctrl-O
          local opts = { buffer = bufnr }
          vim.keymap.set('n', 'K', vim.lsp.buf.hover, opts)
          vim.keymap.set('n', '<leader>a', vim.lsp.buf.code_action, opts)
          vim.keymap.set('n', '<leader>o', vim.lsp.buf.document_symbol, opts)
          vim.keymap.set('n', ']d', vim.diagnostic.goto_next, opts)
          vim.keymap.set('n', '[d', vim.diagnostic.goto_prev, opts)
        end,
      })
    end
    vim.lsp.buf_attach_client(args.buf, client_id)
  end,
})
