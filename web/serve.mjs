// Serves the built playground site, static files only, on 127.0.0.1:
//   node serve.mjs DIR [PORT]
// Any web server does as well; this one needs nothing but Node.js. A file's
// brotli or gzip form (FILE.br, FILE.gz, made by build.mjs) is sent to a
// browser that takes it; the files whose names hold a hash of their content
// are kept by browsers for a year, the others asked for again each time.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.xml': 'text/xml',
  '.ini': 'text/plain', '.svg': 'image/svg+xml',
};
const kHashed = /-[0-9A-Z]{8}\.(?:js|css|wasm)$/;
const kEncodings = [['br', '.br'], ['gzip', '.gz']];

// The encodings a request's Accept-Encoding takes (those not given q=0).
function acceptedEncodings(header = '') {
  return new Set(header.split(',').map((part) => part.trim().split(/\s*;\s*/)).filter(([name, ...params]) =>
    name && !params.some((param) => /^q=0(?:\.0*)?$/.test(param))).map(([name]) => name.toLowerCase()));
}

// The bytes to send for file and their encoding: the smallest form the
// request takes.
async function bodyOf(file, accepted) {
  for (const [encoding, suffix] of kEncodings) {
    if (!accepted.has(encoding)) continue;
    try {
      return { body: await readFile(file + suffix), encoding };
    } catch {
      // No compressed form: try the next, then the file itself.
    }
  }
  return { body: await readFile(file), encoding: null };
}

// Starts serving directory on port (0: any free one); resolves to the server
// once it listens.
export async function serveSite(directory, port = 0) {
  const server = createServer(async (request, response) => {
    // normalize() keeps a request from leaving the directory: "/../x" is "/x".
    let path;
    try {
      path = normalize(decodeURIComponent(new URL(request.url, 'http://site').pathname));
    } catch {
      response.writeHead(400, { 'content-type': 'text/plain' }).end('bad request\n');
      return;
    }
    const file = join(directory, path.endsWith('/') ? `${path}index.html` : path);
    try {
      const { body, encoding } = await bodyOf(file, acceptedEncodings(request.headers['accept-encoding']));
      response.writeHead(200, {
        'content-type': kTypes[extname(file)] || 'application/octet-stream',
        'cache-control': kHashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        vary: 'Accept-Encoding',
        ...(encoding ? { 'content-encoding': encoding } : {}),
        'content-length': body.length,
      });
      response.end(request.method === 'HEAD' ? undefined : body);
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
