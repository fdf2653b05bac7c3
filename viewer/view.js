// Shows the world named by ?world= in the X_ITE canvas, with its name and size; with fit=1
// in the address, or the "Whole molecule" button, the whole scene is brought into view.
// The world must be a relative path on this page's own site, and the page reads it itself
// (inflating gzip), checks the text and hands X_ITE only that text: a world that holds code
// or reaches outside the site is refused before X_ITE sees it.
// window.molworldView tells tests and users how loading went once it has: {state, message},
// state 'ready' or 'error'.
import { kLargestText, refusalOf } from './world-check.js';

const kWorldSuffix = /\.wrl(?:\.gz)?$/;
const kGzipMagic = [0x1f, 0x8b];
// X_ITE's parse errors come framed in lines of asterisks, with the offending line quoted.
const kLongestMessage = 400;

const status = (state, message) => {
  window.molworldView = { state, message };
  const element = document.getElementById('status');
  element.textContent = message;
  element.className = state;
};

const formatBytes = (n) => {
  const units = ['bytes', 'kB', 'MB', 'GB'];
  let unit = 0;
  while (n >= 1000 && unit < units.length - 1) { n /= 1000; unit += 1; }
  return unit === 0 ? `${n} bytes` : `${n.toFixed(1)} ${units[unit]}`;
};

// An error whose message is already a sentence for the reader.
class WorldError extends Error {}

const tooLarge = (size) => new WorldError(`its VRML text is ${formatBytes(size)}, `
  + `more than a browser holds as one text (at most ${formatBytes(kLargestText)}); a desktop VRML viewer can show it`);

// Returns { text, size }: the inflated text of gzip bytes and its byte count. Stops as soon
// as the text outgrows what a browser can hold, rather than filling the memory first (the
// size in the gzip trailer is not trusted: a truncated file has none).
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
      if (size > kLargestText) throw tooLarge(size);
      pieces.push(decoder.decode(value, { stream: true }));
    }
  } catch (error) {
    reader.cancel().catch(() => {});
    throw error instanceof WorldError ? error : new WorldError(`it is not a readable gzip file (${error.message})`);
  }
  pieces.push(decoder.decode());
  return { text: pieces.join(''), size };
};

// Returns { text, fileSize, textSize } of the world at url: gzip is inflated, plain text taken
// as it is (as when a server added Content-Encoding and the browser inflated it already).
const readWorld = async (url) => {
  const response = await fetch(url, { cache: 'no-store' });
  if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
  const bytes = new Uint8Array(await response.arrayBuffer());
  if (bytes[0] !== kGzipMagic[0] || bytes[1] !== kGzipMagic[1]) {
    if (bytes.length > kLargestText) throw tooLarge(bytes.length);
    return { text: new TextDecoder().decode(bytes), fileSize: bytes.length, textSize: bytes.length };
  }
  const { text, size } = await inflate(bytes);
  return { text, fileSize: bytes.length, textSize: size };
};

// Returns the URL of world relative to this page, or '' when world is not a relative path
// of '/'-separated names ending in .wrl or .wrl.gz. A name may hold any character (spaces,
// '#', '%', letters of any script) but a backslash, which some servers take for '/'; each
// name is percent-encoded whole, and none may be empty, '.' or '..', so that the URL stays
// at or below this page's folder.
const worldUrl = (world) => {
  const names = world.split('/');
  if (!kWorldSuffix.test(world) || names.some((name) => ['', '.', '..'].includes(name) || name.includes('\\'))) return '';
  return names.map(encodeURIComponent).join('/');
};

// One line of X_ITE's message: its framing and blank lines dropped, cut to a readable length.
const shortMessage = (error) => {
  const text = String(error?.message ?? error).split('\n').map((line) => line.trim())
    .filter((line) => line && !/^\*+$/.test(line)).join(' ');
  return text.length > kLongestMessage ? `${text.slice(0, kLongestMessage)}...` : text;
};

// Whether the scene X_ITE shows has anything in it: a world of only a Viewpoint and a
// Background (a conversion that found no atoms) has an empty bounding box.
const hasShapes = (browser) => {
  const box = browser.getActiveLayer()?.getBBox(new X3D.Box3());
  return Boolean(box) && !box.isEmpty() && !box.size.equals(new X3D.Vector3(0, 0, 0));
};

// Hands text to X_ITE as the world at url (relative urls in it, such as the textures,
// resolve against the world's own place); resolves to the browser once the world is shown.
const showText = async (text, url) => {
  if (typeof X3D === 'undefined') throw new Error('X_ITE did not load (x_ite/x_ite.min.js)');
  const browser = X3D.getBrowser(document.querySelector('x3d-canvas'));
  // X_ITE draws with WebGL 2; without it (switched off, or no graphics driver) it has no browser.
  if (!browser) throw new Error('X_ITE could not start: this browser gives it no WebGL 2 to draw with');
  browser.baseURL = new URL(url, location.href).href;
  let scene;
  try {
    scene = await browser.createX3DFromString(text);
    await browser.replaceWorld(scene);
  } catch (error) {
    throw new Error(`X_ITE cannot read it: ${shortMessage(error)}`);
  }
  return browser;
};

const fitButton = (browser) => {
  const button = document.getElementById('fit');
  button.addEventListener('click', () => browser.viewAll(0));
  button.disabled = false;
};

const show = async () => {
  const params = new URLSearchParams(location.search);
  const world = params.get('world');
  if (!world) return status('error', 'No world: add ?world=NAME.wrl.gz to the address.');
  const url = worldUrl(world);
  if (!url) return status('error', `Not a world beside this page: ${world}`);
  Object.assign(document.getElementById('name'), { textContent: world, title: world });
  document.title = `${world} - molworld viewer`;
  try {
    const { text, fileSize, textSize } = await readWorld(url);
    document.getElementById('size').textContent = fileSize === textSize
      ? formatBytes(fileSize) : `${formatBytes(fileSize)} file, ${formatBytes(textSize)} VRML`;
    const refusal = refusalOf(text);
    if (refusal) return status('error', `Refused ${world}: ${refusal}.`);
    const browser = await showText(text, url);
    if (!hasShapes(browser)) return status('error', `Nothing to show in ${world}: it holds no shape (no atoms were converted).`);
    fitButton(browser);
    if (params.get('fit') === '1') browser.viewAll(0);
    return status('ready', '');
  } catch (error) {
    return status('error', `Cannot show ${world}: ${shortMessage(error)}`);
  }
};

show();
