// A command compiled to WebAssembly run as the program would be: one main()
// call at a time, its standard output and error kept as the bytes it writes,
// not passed a character at a time through Emscripten's terminal.

let written = { out: [], err: [] };  // the bytes the running command wrote, a write a chunk

// A device number that none of fs's devices has.
function freeDevice(fs) {
  let major = 64;
  while (fs.devices[fs.makedev(major, 0)]) major += 1;
  return fs.makedev(major, 0);
}

const kWriteOnly = 1;  // O_WRONLY

// Makes module's standard output and error keep what they are written:
// each is a device of its own, at the path descriptors 1 and 2 are open on,
// so that a descriptor the command duplicates or opens again there (as
// xmltoztpj does, sending its standard output to the null device while it
// converts without a trace, and back) keeps it too.
export function keepOutput(module) {
  const fs = module.FS;
  for (const [fd, kept, path] of [[1, 'out', '/dev/stdout'], [2, 'err', '/dev/stderr']]) {
    const device = freeDevice(fs);
    fs.registerDevice(device, {
      write(_stream, buffer, offset, length) {
        written[kept].push(new Uint8Array(buffer.buffer, buffer.byteOffset + offset, length).slice());
        return length;
      },
    });
    fs.unlink(path);  // Emscripten's link to its terminal
    fs.mkdev(path, device);
    fs.close(fs.getStream(fd));
    fs.open(path, kWriteOnly, 0, fd, fd);
  }
  return module;
}

const kDecoder = new TextDecoder();

// What was written, as text without the newline at its end.
function textOf(chunks) {
  const bytes = new Uint8Array(chunks.reduce((length, chunk) => length + chunk.length, 0));
  chunks.reduce((at, chunk) => { bytes.set(chunk, at); return at + chunk.length; }, 0);
  const text = kDecoder.decode(bytes);
  return text.endsWith('\n') ? text.slice(0, -1) : text;
}

function linesOf(chunks) {
  const text = textOf(chunks);
  return text === '' ? [] : text.split('\n');
}

// Runs one command's main() with args; its exit status, its standard output
// (text) and the lines of its standard error.
export function run(module, args) {
  written = { out: [], err: [] };
  let status;
  let stopped = [];
  try {
    status = module.callMain(args);
    module._fflush(0);  // what main() left in its standard output's buffer
  } catch (error) {
    status = typeof error?.status === 'number' ? error.status : 70;
    if (status === 70) stopped = [`the command stopped: ${error}`];
  }
  return { status, out: textOf(written.out), err: [...linesOf(written.err), ...stopped] };
}
