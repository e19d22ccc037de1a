// Builds the playground's static site:
//   node build.mjs --programs DIR --out DIR
// where the programs' directory is the browser build's bin/ (xmltoztpj.js
// and .wasm, ztpj.js and .wasm, and beside them, as in every build, the
// default theme Themes/ and the examples' files demo/ and faulty/). The site
// is plain files that any web server can serve. The page's scripts, styles
// and modules carry a hash of their content in their names, so that a
// server can let browsers keep them; each text file and module has its
// gzip and brotli forms beside it (FILE.gz, FILE.br) for a server that
// sends them to a browser that takes them.
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { cpSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { basename, dirname, extname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const { values } = parseArgs({
  options: { programs: { type: 'string' }, out: { type: 'string' } },
});
if (!values.programs || !values.out) {
  console.error('usage: node build.mjs --programs DIR --out DIR');
  process.exit(2);
}
const programs = values.programs;
const out = values.out;
const kCompressed = new Set(['.html', '.js', '.css', '.wasm', '.json', '.svg', '.xml', '.ini']);

function filesBelow(directory) {
  return readdirSync(directory).flatMap((name) => {
    const path = join(directory, name);
    return statSync(path).isDirectory() ? filesBelow(path) : [path];
  });
}

// Copies file into the site as NAME-HASH.EXT; the name it has there.
function copyHashed(file) {
  const bytes = readFileSync(file);
  const hash = createHash('sha256').update(bytes).digest('hex').slice(0, 8).toUpperCase();
  const name = `${basename(file, extname(file))}-${hash}${extname(file)}`;
  writeFileSync(join(out, name), bytes);
  return name;
}

// Bundles entry; the name of the bundle in the site.
async function bundle(entry, format, define = {}) {
  const result = await build({
    entryPoints: [join(here, 'src', entry)], bundle: true, format, minify: true, outdir: out,
    entryNames: '[name]-[hash]', metafile: true, logLevel: 'warning', define,
  });
  return relative(out, Object.keys(result.metafile.outputs).find((path) => path.endsWith('.js')));
}

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });

const assets = { worker: await bundle('worker.js', 'iife'), lspWorker: await bundle('lsp-worker.js', 'iife') };
for (const [program, file] of [['xmltoztpj', 'xmltoztpj'], ['ztpj', 'ztpj'], ['lsp', 'xmltoztpj-lsp']])
  assets[program] = { loader: copyHashed(join(programs, `${file}.js`)), wasm: copyHashed(join(programs, `${file}.wasm`)) };
const main = await bundle('main.js', 'esm', { ASSETS: JSON.stringify(assets) });
const style = copyHashed(join(here, 'src/style.css'));
const page = readFileSync(join(here, 'src/index.html'), 'utf8')
  .replace('src="main.js"', `src="${main}"`).replace('href="style.css"', `href="${style}"`);
writeFileSync(join(out, 'index.html'), page);
cpSync(join(here, 'src/favicon.svg'), join(out, 'favicon.svg'));

// The host directory's files, and their list for the worker.
const hostFiles = [];
for (const folder of ['Themes', 'demo', 'faulty']) {
  cpSync(join(programs, folder), join(out, 'host', folder), { recursive: true });
  hostFiles.push(...filesBelow(join(programs, folder)).map((path) => relative(programs, path)));
}
writeFileSync(join(out, 'host-files.json'), JSON.stringify(hostFiles.sort(), null, 1));

for (const file of filesBelow(out).filter((path) => kCompressed.has(extname(path)))) {
  const bytes = readFileSync(file);
  writeFileSync(`${file}.gz`, gzipSync(bytes, { level: 9 }));
  writeFileSync(`${file}.br`, brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
}
console.log(`playground site in ${out}`);
