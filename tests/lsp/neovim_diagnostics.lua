-- Debian's Neovim (0.7), headless, with its built-in client: opens the
-- script given, waits for the server's diagnostics and writes them out as
-- "LINE:COLUMN CODE" lines, as vim.diagnostic.get() gives them.
-- nvim --headless -u NONE -c 'luafile neovim_diagnostics.lua' SERVER SCRIPT
local server, script = vim.fn.argv(0), vim.fn.argv(1)
vim.cmd('edit ' .. vim.fn.fnameescape(script))
vim.bo.filetype = 'xml'
local client = vim.lsp.start_client({
  name = 'xmltoztpj', cmd = { server }, root_dir = vim.fn.fnamemodify(script, ':p:h'),
})
vim.lsp.buf_attach_client(0, client)
local arrived = vim.wait(20000, function() return #vim.diagnostic.get(0) > 0 end, 50)
if not arrived then
  io.stdout:write('no diagnostics\n')
  vim.cmd('cquit 1')
end
for _, d in ipairs(vim.diagnostic.get(0)) do
  io.stdout:write(string.format('%d:%d %s\n', d.lnum + 1, d.col + 1, d.code or '?'))
end
vim.lsp.stop_client(client)
vim.cmd('qa!')
