// Loads the world named by ?world= into the X_ITE canvas and shows its name and size.
// The world must be a relative path on this page's own site: a world can carry scripts,
// so a link to this page must not be able to bring in one from elsewhere.
// window.molworldView tells tests and users how loading went: {state, message}.

const kWorldSuffix = /\.wrl(?:\.gz)?$/;
const kGzipMagic = [0x1f, 0x8b];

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

// Returns the byte count of the VRML text: the inflated size of a gzip file, else its own size.
const vrmlSize = async (bytes) => {
  if (bytes[0] !== kGzipMagic[0] || bytes[1] !== kGzipMagic[1]) return bytes.length;
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  let total = 0;
  for await (const chunk of stream) total += chunk.length;
  return total;
};

const showSize = async (world) => {
  const response = await fetch(world, { cache: 'no-store' });
  if (!response.ok) throw new Error(`${world}: ${response.status} ${response.statusText}`);
  const bytes = new Uint8Array(await response.arrayBuffer());
  const text = await vrmlSize(bytes);
  document.getElementById('size').textContent = text === bytes.length
    ? formatBytes(bytes.length)
    : `${formatBytes(bytes.length)} file, ${formatBytes(text)} VRML`;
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

const show = async () => {
  const world = new URLSearchParams(location.search).get('world');
  if (!world) return status('error', 'No world: add ?world=NAME.wrl.gz to the address.');
  const url = worldUrl(world);
  if (!url) return status('error', `Not a world beside this page: ${world}`);
  document.getElementById('name').textContent = world;
  document.title = `${world} - molworld viewer`;
  try {
    await showSize(url);
    const browser = X3D.getBrowser(document.querySelector('x3d-canvas'));
    await browser.loadURL(new X3D.MFString(url));
    status('ready', '');
  } catch (error) {
    status('error', `Cannot show ${world}: ${error.message ?? error}`);
  }
};

show();
