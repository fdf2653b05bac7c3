// Decides whether the page may hand a glTF binary (GLB) file to three.js. The file must be a
// whole GLB 2.0 container (its 12-byte header, then its JSON chunk, then at most one BIN
// chunk, each 4-byte aligned, nothing after) whose JSON reads as a glTF 2.0 document.
// Everything a molworld GLB shows lies inside the file, so a "uri" anywhere in its JSON
// (an external or data: buffer, an image, an extension's file) is refused, whatever it
// names: a relative path, another site, a scheme. Loaders read the chunks after the first
// two too (three.js takes the last JSON and BIN chunk it finds, X_ITE reads them all), so
// a chunk that a loader should skip could replace, or add to, what was checked: only the
// two chunks are accepted.
import { formatBytes, kLargestText } from './sizes.js';

const kMagic = 0x46546c67; // "glTF"
const kJsonChunk = 0x4e4f534a; // "JSON"
const kBinChunk = 0x004e4942; // "BIN\0"
const kHeaderBytes = 12;
const kChunkHeaderBytes = 8;
// The members a glTF 2.0 document may have; some readers (X_ITE) ignore a document with any other.
const kTopLevel = new Set(['accessors', 'animations', 'asset', 'buffers', 'bufferViews', 'cameras', 'extensions',
  'extensionsRequired', 'extensionsUsed', 'extras', 'images', 'materials', 'meshes', 'nodes', 'samplers', 'scene',
  'scenes', 'skins', 'textures']);
// A member naming a file or address, in any case.
const kUriKey = /^ur[il]$/i;

const hex = (n) => `0x${n.toString(16).padStart(8, '0')}`;

// Returns { chunks: [{ type, offset, length }] } of the container, or { problem }.
const chunksOf = (view) => {
  if (view.byteLength < kHeaderBytes || view.getUint32(0, true) !== kMagic) return { problem: 'it is not a glTF binary file: it does not begin with "glTF"' };
  const version = view.getUint32(4, true);
  if (version !== 2) return { problem: `it is a glTF binary file of version ${version}; only version 2 is read` };
  const stated = view.getUint32(8, true);
  if (stated !== view.byteLength) return { problem: `it is cut short or has bytes after its end: its header gives ${stated} bytes, the file holds ${view.byteLength}` };
  const chunks = [];
  for (let offset = kHeaderBytes; offset < view.byteLength;) {
    if (view.byteLength - offset < kChunkHeaderBytes) return { problem: `the chunk at byte ${offset} is cut short` };
    const length = view.getUint32(offset, true);
    const type = view.getUint32(offset + 4, true);
    const start = offset + kChunkHeaderBytes;
    if (length > view.byteLength - start) return { problem: `the chunk at byte ${offset} runs past the end of the file` };
    if (length % 4) return { problem: `the chunk at byte ${offset} is ${length} bytes long, not a multiple of 4` };
    chunks.push({ type, offset: start, length });
    offset = start + length;
  }
  const expected = [kJsonChunk, kBinChunk];
  const wrong = chunks.findIndex((chunk, i) => chunk.type !== expected[i]);
  if (!chunks.length) return { problem: 'it holds no JSON chunk' };
  if (wrong === 0) return { problem: `its first chunk is of type ${hex(chunks[0].type)}, not its JSON` };
  if (wrong > 0) {
    return { problem: `its chunk at byte ${chunks[wrong].offset - kChunkHeaderBytes} is of type ${hex(chunks[wrong].type)}; a molworld GLB holds its JSON and at most one BIN chunk` };
  }
  return { chunks };
};

// Returns { document } of the JSON chunk, or { problem }.
const documentOf = (bytes, chunk) => {
  if (chunk.length > kLargestText) {
    return { problem: `its JSON is ${formatBytes(chunk.length)}, more than a browser holds as one text (at most ${formatBytes(kLargestText)})` };
  }
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(bytes.subarray(chunk.offset, chunk.offset + chunk.length));
  } catch {
    return { problem: 'its JSON chunk is not UTF-8 text' };
  }
  let document;
  try {
    document = JSON.parse(text);
  } catch (error) {
    return { problem: `its JSON chunk does not read as JSON (${error.message})` };
  }
  if (!document || typeof document !== 'object' || Array.isArray(document)) return { problem: 'its JSON chunk holds no glTF document (a JSON object)' };
  return { document };
};

// Returns [pointer, value] of the first member named like a uri anywhere in value, or null.
// The walk keeps its own stack: a JSON text nested deeper than the call stack still parses.
const firstUri = (value) => {
  const stack = [['', value]];
  while (stack.length) {
    const [pointer, item] = stack.pop();
    if (!item || typeof item !== 'object') continue;
    for (const [key, member] of Object.entries(item)) {
      const at = `${pointer}/${key}`;
      if (kUriKey.test(key)) return [at, member];
      stack.push([at, member]);
    }
  }
  return null;
};

// Returns why the glTF document cannot be shown from this file alone, or ''.
const contentProblem = (document, binLength) => {
  if (document.asset?.version !== '2.0') return `its JSON does not declare glTF 2.0 (asset.version is ${JSON.stringify(document.asset?.version ?? null)})`;
  const stray = Object.keys(document).find((key) => !kTopLevel.has(key));
  if (stray !== undefined) return `its JSON holds "${stray.slice(0, 40)}", which is no member of a glTF document`;
  const uri = firstUri(document);
  if (uri) {
    const shown = typeof uri[1] === 'string' ? uri[1] : JSON.stringify(uri[1]) ?? '';
    return `its JSON names a file or address outside it (${uri[0].slice(0, 60)} is "${shown.slice(0, 40)}"), which a molworld GLB never does`;
  }
  const buffers = Array.isArray(document.buffers) ? document.buffers : [];
  if (buffers.length > (binLength === null ? 0 : 1)) return `its JSON has ${buffers.length} buffers, but the file holds ${binLength === null ? 'no' : 'one'} BIN chunk`;
  const stated = buffers[0]?.byteLength;
  if (buffers.length && !(Number.isInteger(stated) && stated >= 0 && stated <= binLength)) {
    return `its buffer is ${JSON.stringify(stated ?? null)} bytes long, but its BIN chunk holds ${binLength}`;
  }
  return '';
};

// Returns '' when the bytes (a Uint8Array) may be shown, else why they may not, as a
// sentence for the reader. Never decodes more than the JSON chunk.
export const glbRefusalOf = (bytes) => {
  const { chunks, problem } = chunksOf(new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength));
  if (problem) return problem;
  const parsed = documentOf(bytes, chunks[0]);
  if (parsed.problem) return parsed.problem;
  return contentProblem(parsed.document, chunks[1]?.length ?? null);
};
