// Shows the world named by ?world= with its name and size: a VRML world (.wrl, .wrl.gz)
// through X_ITE, a glTF binary (.glb) through three.js, each engine loaded only for its own
// kind of world. With fit=1 in the address, or the "Whole molecule" button, the whole scene
// is brought into view. The world must be a relative path on this page's own site, and the
// page reads it itself (inflating gzip), checks it and hands the engine only what it
// checked: a world that holds code or reaches outside the site is refused before any
// engine is loaded.
// Each engine's show(place, { fit, lost }) draws the world in a canvas it puts in place, seeing
// the whole scene with fit, and resolves to { hasShapes, viewAll(), help }; lost(message) is
// told if the picture is lost after it was shown.
// window.molworldView tells tests and users how loading went once it has: {state, message},
// state 'ready' or 'error'.
import { glbRefusalOf } from './glb-check.js';
import { formatBytes, kLargestGlb, kLargestText } from './sizes.js';
import { showVrml } from './vrml-view.js';
import { refusalOf } from './world-check.js';

const kWorldSuffix = /\.(?:wrl(?:\.gz)?|glb)$/;
const kGlbSuffix = /\.glb$/;
const kGzipMagic = [0x1f, 0x8b];
const kLongestMessage = 400;

const status = (state, message) => {
  window.molworldView = { state, message };
  const element = document.getElementById('status');
  element.textContent = message;
  element.className = state;
};

// An error whose message is already a sentence for the reader.
class WorldError extends Error {}

const tooLarge = (size) => new WorldError(`its VRML text is ${formatBytes(size)}, `
  + `more than a browser holds as one text (at most ${formatBytes(kLargestText)}); a desktop VRML viewer can show it`);

const glbTooLarge = (size) => new WorldError(`it is ${formatBytes(size)}, more than a glTF binary file can be (at most ${formatBytes(kLargestGlb)})`);

// Returns { text, size }: the inflated text of gzip bytes and its byte count. Once the text
// outgrows what a browser can hold, the rest is inflated only to be counted, so that the
// refusal states the world's real size without filling the memory first (the size in the
// gzip trailer is not trusted: a truncated file has none, and it counts modulo 4 GiB).
const inflate = async (bytes) => {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip')).getReader();
  const decoder = new TextDecoder();
  const pieces = [];
  let size = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > kLargestText) pieces.length = 0;
      else pieces.push(decoder.decode(value, { stream: true }));
    }
  } catch (error) {
    reader.cancel().catch(() => {});
    throw new WorldError(`it is not a readable gzip file (${error.message})`);
  }
  if (size > kLargestText) throw tooLarge(size);
  pieces.push(decoder.decode());
  return { text: pieces.join(''), size };
};

const fetchWorld = async (url) => {
  const response = await fetch(url, { cache: 'no-store' });
  if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
  return response;
};

// Returns the VRML world at url as { sizeText, refusal, show(place, options) -> shown }: gzip is
// inflated, plain text taken as it is (as when a server added Content-Encoding and the
// browser inflated it already).
const readVrml = async (url) => {
  const bytes = new Uint8Array(await (await fetchWorld(url)).arrayBuffer());
  let text;
  let textSize = bytes.length;
  if (bytes[0] !== kGzipMagic[0] || bytes[1] !== kGzipMagic[1]) {
    if (bytes.length > kLargestText) throw tooLarge(bytes.length);
    text = new TextDecoder().decode(bytes);
  } else {
    ({ text, size: textSize } = await inflate(bytes));
  }
  return {
    sizeText: textSize === bytes.length ? formatBytes(bytes.length) : `${formatBytes(bytes.length)} file, ${formatBytes(textSize)} VRML`,
    refusal: refusalOf(text),
    show: (place, options) => showVrml(place, text, new URL(url, location.href).href, options),
  };
};

// The glTF view, and three.js with it, is loaded only for a glTF world that passed its
// checks.
const showGlbBytes = async (place, bytes, options) => {
  let view;
  try {
    view = await import('./glb-view.js');
  } catch (error) {
    throw new Error(`three.js did not load (three/build/three.module.js and three/examples/jsm/ beside the page): ${error.message}`);
  }
  return view.showGlb(place, bytes, options);
};

// Returns the glTF binary world at url as { sizeText, refusal, show(place, options) -> shown }. A
// file larger than any GLB can be is refused before it is read when the server gives its
// length.
const readGlb = async (url) => {
  const response = await fetchWorld(url);
  const stated = Number(response.headers.get('Content-Length'));
  if (stated > kLargestGlb) {
    response.body?.cancel().catch(() => {});
    throw glbTooLarge(stated);
  }
  const bytes = new Uint8Array(await response.arrayBuffer());
  if (bytes.length > kLargestGlb) throw glbTooLarge(bytes.length);
  return { sizeText: formatBytes(bytes.length), refusal: glbRefusalOf(bytes), show: (place, options) => showGlbBytes(place, bytes, options) };
};

// Returns the URL of world relative to this page, or '' when world is not a relative path
// of '/'-separated names ending in .wrl, .wrl.gz or .glb. A name may hold any character (spaces,
// '#', '%', letters of any script) but a backslash, which some servers take for '/'; each
// name is percent-encoded whole, and none may be empty, '.' or '..', so that the URL stays
// at or below this page's folder.
const worldUrl = (world) => {
  const names = world.split('/');
  if (!kWorldSuffix.test(world) || names.some((name) => ['', '.', '..'].includes(name) || name.includes('\\'))) return '';
  return names.map(encodeURIComponent).join('/');
};

// One line of an engine's message: its framing and blank lines dropped (X_ITE frames its
// parse errors in lines of asterisks, with the offending line quoted), cut to a readable length.
const shortMessage = (error) => {
  const text = String(error?.message ?? error).split('\n').map((line) => line.trim())
    .filter((line) => line && !/^\*+$/.test(line)).join(' ');
  return text.length > kLongestMessage ? `${text.slice(0, kLongestMessage)}...` : text;
};

// What the page says when the picture of world is lost after it was shown.
const lostIn = (world) => (message) => {
  document.getElementById('fit').disabled = true;
  status('error', `Cannot show ${world}: ${message}`);
};

const fitButton = (shown) => {
  const button = document.getElementById('fit');
  button.addEventListener('click', () => shown.viewAll());
  button.disabled = false;
};

const show = async () => {
  const params = new URLSearchParams(location.search);
  const world = params.get('world');
  if (!world) return status('error', 'No world: add ?world=NAME.wrl.gz or ?world=NAME.glb to the address.');
  const url = worldUrl(world);
  if (!url) return status('error', `Not a world beside this page: ${world}`);
  Object.assign(document.getElementById('name'), { textContent: world, title: world });
  document.title = `${world} - molworld viewer`;
  try {
    const { sizeText, refusal, show: showIn } = await (kGlbSuffix.test(world) ? readGlb(url) : readVrml(url));
    document.getElementById('size').textContent = sizeText;
    if (refusal) return status('error', `Refused ${world}: ${refusal}.`);
    const shown = await showIn(document.getElementById('world'), { fit: params.get('fit') === '1', lost: lostIn(world) });
    if (!shown.hasShapes) return status('error', `Nothing to show in ${world}: it holds no shape (no atom was drawn).`);
    fitButton(shown);
    document.getElementById('help').textContent = shown.help;
    return status('ready', '');
  } catch (error) {
    return status('error', `Cannot show ${world}: ${shortMessage(error)}`);
  }
};

show();
