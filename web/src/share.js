// A script kept in the page's address: compressed (deflate) into the
// fragment, which a browser never sends to the server, and read back
// exactly.

const kKey = 'script';

async function streamed(bytes, transform) {
  const stream = new Blob([bytes]).stream().pipeThrough(transform);
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

function toBase64Url(bytes) {
  let binary = '';
  for (let at = 0; at < bytes.length; at += 0x8000)
    binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (character) => character.charCodeAt(0));
}

// The fragment ("#script=...") that holds text.
export async function fragmentOf(text) {
  const packed = await streamed(new TextEncoder().encode(text), new CompressionStream('deflate-raw'));
  return `#${kKey}=${toBase64Url(packed)}`;
}

// The script a fragment holds; null when it holds none; throws on one that
// is damaged.
export async function scriptOf(fragment) {
  const value = new URLSearchParams(fragment.replace(/^#/, '')).get(kKey);
  if (value === null) return null;
  const bytes = await streamed(fromBase64Url(value), new DecompressionStream('deflate-raw'));
  return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
}
