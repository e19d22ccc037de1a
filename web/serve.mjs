// Serves the built playground site, static files only, on 127.0.0.1:
//   node serve.mjs DIR [PORT]
// Any web server does as well; this one needs nothing but Node.js.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.xml': 'text/xml',
  '.ini': 'text/plain', '.svg': 'image/svg+xml',
};

// Starts serving directory on port (0: any free one); resolves to the server
// once it listens.
export async function serveSite(directory, port = 0) {
  const server = createServer(async (request, response) => {
    // normalize() keeps a request from leaving the directory: "/../x" is "/x".
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://site').pathname));
    const file = join(directory, path.endsWith('/') ? `${path}index.html` : path);
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'content-type': kTypes[extname(file)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404, { 'content-type': 'text/plain' }).end('not found\n');
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return server;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [directory, port = '8080'] = process.argv.slice(2);
  if (!directory) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(2);
  }
  const server = await serveSite(directory, Number(port));
  console.log(`The playground is at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops it)`);
}
