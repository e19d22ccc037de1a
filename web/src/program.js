// A command compiled to WebAssembly run as the program would be: one main()
// call at a time, its standard output and error kept as the bytes it writes,
// not passed a character at a time through Emscripten's terminal.

let written = { out: [], err: [] };  // the bytes the running command wrote, a write a chunk

// Makes module's standard output and error keep what they are written.
export function keepOutput(module) {
  for (const [fd, kept] of [[1, 'out'], [2, 'err']]) {
    const stream = module.FS.getStream(fd);
    stream.tty = undefined;
    stream.stream_ops = {
      ...stream.stream_ops,
      write(_stream, buffer, offset, length) {
        written[kept].push(new Uint8Array(buffer.buffer, buffer.byteOffset + offset, length).slice());
        return length;
      },
    };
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
