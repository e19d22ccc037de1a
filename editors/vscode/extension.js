// Starts xmltoztpj-lsp for the XML files that are open, with the settings
// xmltoztpj.serverPath and xmltoztpj.hostDirectory.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const settings = vscode.workspace.getConfiguration('xmltoztpj');
  const hostDirectory = settings.get('hostDirectory');
  client = new LanguageClient('xmltoztpj', 'xmltoztpj scripts',
    { command: settings.get('serverPath') || 'xmltoztpj-lsp' },
    {
      documentSelector: [{ scheme: 'file', language: 'xml' }],
      initializationOptions: hostDirectory ? { hostDirectory } : undefined,
    });
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
