// Serves the viewer page and one world on 127.0.0.1 until Ctrl-C.
// usage: node server.mjs WORLD.wrl[.gz]|WORLD.glb [PORT]   (PORT 0 takes any free port)
// Every URL path maps to one fixed file chosen at start-up; nothing else is reachable.
// Each file's real path is found once, at start-up: a texture that is a link leading out of
// the world's folder is not served, and a link put in place of a served file, or of a folder
// on its way, while the server runs is refused, not followed.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pipeline } from 'node:stream';
import { fileURLToPath } from 'node:url';

const kHost = '127.0.0.1';
const kDefaultPort = 8642;
const kViewerDir = path.dirname(fileURLToPath(import.meta.url));
const kX3dDist = path.join(kViewerDir, 'node_modules', 'x_ite', 'dist');
const kThreeDir = path.join(kViewerDir, 'node_modules', 'three');
const kPageFiles = ['index.html', 'view.js', 'view.css', 'world-check.js', 'glb-check.js', 'sizes.js', 'vrml-view.js'];
// The page's glTF view and the modules of three.js it loads, under three/ as in the package.
const kGlbPageFiles = ['glb-view.js', 'glb-framing.js', 'glb-instancing.js', 'sky.js'];
const kThreeFiles = ['build/three.module.js', 'build/three.core.js', 'examples/jsm/loaders/GLTFLoader.js',
  'examples/jsm/utils/BufferGeometryUtils.js', 'examples/jsm/utils/SkeletonUtils.js', 'examples/jsm/controls/OrbitControls.js'];
const kTextureNames = ['carbon', 'nitrogen', 'oxygen', 'hydrogen', 'phosphate', 'sulfur',
  'nbond', 'cbond', 'hbond', 'sbond'];
// A world is sent as it is on disk: the page inflates gzip itself, so no Content-Encoding
// header (which would make the browser inflate it first and hide the file's size).
const kTypes = new Map([
  ['.html', 'text/html; charset=utf-8'], ['.js', 'text/javascript; charset=utf-8'],
  ['.mjs', 'text/javascript; charset=utf-8'], ['.css', 'text/css; charset=utf-8'],
  ['.png', 'image/png'], ['.jpg', 'image/jpeg'], ['.svg', 'image/svg+xml'],
  ['.json', 'application/json'], ['.wasm', 'application/wasm'], ['.md', 'text/plain; charset=utf-8'],
  ['.ttf', 'font/ttf'], ['.otf', 'font/otf'], ['.woff', 'font/woff'], ['.woff2', 'font/woff2'],
  ['.wrl', 'model/vrml'], ['.gz', 'model/vrml'], ['.glb', 'model/gltf-binary']]);
const kWorld = /\.(?:wrl(?:\.gz)?|glb)$/;
const kGlbWorld = /\.glb$/;
// No link as the last name (O_NOFOLLOW), and no wait on a FIFO put in a file's place
// (O_NONBLOCK; the opened file must then be a regular one anyway).
const kOpenFlags = fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW | fs.constants.O_NONBLOCK;

const fail = (message, code = 2) => { console.error(`molworld-view: ${message}`); process.exit(code); };
const warn = (message) => console.error(`molworld-view: ${message}`);

// Returns every regular file below dir as paths relative to it, with '/' separators.
const filesBelow = (dir, prefix = '') => fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
  const relative = prefix + entry.name;
  if (entry.isDirectory()) return filesBelow(path.join(dir, entry.name), `${relative}/`);
  return entry.isFile() ? [relative] : [];
});

const isInside = (file, folder) => file.startsWith(folder.endsWith(path.sep) ? folder : folder + path.sep);

// Returns the real path of file when it is a regular file (inside folder, when one is
// given), else '' after saying why it is not served; says nothing when there is no file.
const realFile = (file, folder = '') => {
  let real;
  try {
    real = fs.realpathSync(file);
  } catch {
    if (fs.lstatSync(file, { throwIfNoEntry: false })) warn(`not serving ${file}: it leads to nothing`);
    return '';
  }
  if (folder && !isInside(real, folder)) warn(`not serving ${file}: it leads out of ${folder} to ${real}`);
  else if (!fs.statSync(real).isFile()) warn(`not serving ${file}: not a regular file`);
  else return real;
  return '';
};

// Returns the map from URL path to the real path of its file: the page, the engine that
// draws the world (X_ITE's script and assets for a VRML world, the glTF view and three.js's
// modules for a glTF binary), the world under its own name, and, for a VRML world, the
// texture images that sit beside it (a glTF binary holds everything it shows). The world
// itself is the file named on the command line, wherever its real path lies; the textures
// must lie inside the real folder of that name.
const routes = (worldFile) => {
  const glb = kGlbWorld.test(worldFile);
  const map = new Map([['/', fs.realpathSync(path.join(kViewerDir, 'index.html'))]]);
  for (const name of [...kPageFiles, ...(glb ? kGlbPageFiles : [])]) map.set(`/${name}`, fs.realpathSync(path.join(kViewerDir, name)));
  if (glb) {
    for (const relative of kThreeFiles) map.set(`/three/${relative}`, fs.realpathSync(path.join(kThreeDir, relative)));
  } else {
    for (const relative of filesBelow(kX3dDist)) {
      if (['x_ite.min.js', 'x_ite.css'].includes(relative) || relative.startsWith('assets/')) {
        map.set(`/x_ite/${relative}`, fs.realpathSync(path.join(kX3dDist, relative)));
      }
    }
  }
  const worldDir = fs.realpathSync(path.dirname(worldFile));
  for (const name of glb ? [] : kTextureNames) {
    const texture = realFile(path.join(worldDir, 'textures', `${name}.png`), worldDir);
    if (texture) map.set(`/textures/${name}.png`, texture);
  }
  map.set(`/${path.basename(worldFile)}`, realFile(worldFile));
  return map;
};

// Whether the open handle is the file at the real path file. Linux names an open file's
// place in /proc/self/fd, which cannot be raced; elsewhere, file must still be its own real
// path and hold the opened file.
const isOpenedAt = async (handle, stat, file) => {
  try {
    return (await fs.promises.readlink(`/proc/self/fd/${handle.fd}`)) === file;
  } catch {
    const [real, entry] = await Promise.all([fs.promises.realpath(file), fs.promises.lstat(file)]);
    return real === file && entry.dev === stat.dev && entry.ino === stat.ino;
  }
};

// Opens the real path file, found at start-up; resolves to { handle, stat }, or to null when
// it is gone or no longer a regular file reached without a link.
const openServed = async (file) => {
  let handle;
  try {
    handle = await fs.promises.open(file, kOpenFlags);
    const stat = await handle.stat();
    if (stat.isFile() && await isOpenedAt(handle, stat, file)) return { handle, stat };
    warn(`not serving ${file}: it is no longer a regular file at that place`);
  } catch (error) {
    if (error.code === 'ELOOP') warn(`not serving ${file}: a link stands in its place`);
  }
  await handle?.close();
  return null;
};

// The Host values a browser sends for this server's own address: anything else is a page
// of another site reaching it through a name that it made point here (DNS rebinding).
const ownHosts = (port) => {
  const names = ['127.0.0.1', 'localhost', '[::1]'];
  return new Set([...names.map((name) => `${name}:${port}`), ...(port === 80 ? names : [])]);
};

const send = (response, code, text) => {
  response.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(`${text}\n`);
};

const serveFile = async (request, response, file) => {
  const opened = await openServed(file);
  if (!opened) return send(response, 404, 'Not found');
  const { handle, stat } = opened;
  response.writeHead(200, {
    'Content-Type': kTypes.get(path.extname(file).toLowerCase()) ?? 'application/octet-stream',
    'Content-Length': stat.size,
    'Cache-Control': 'no-store',
    'X-Content-Type-Options': 'nosniff',
  });
  if (request.method === 'HEAD') {
    await handle.close();
    return response.end();
  }
  // pipeline, not pipe: when the browser goes away mid-file (a reload while a large
  // world loads) the file is closed too, instead of staying open until the server stops.
  return pipeline(handle.createReadStream(), response, () => {});
};

const handler = (map, worldName) => (request, response) => {
  if (!ownHosts(request.socket.localPort).has(request.headers.host?.toLowerCase())) {
    return send(response, 421, `Misdirected request: this server answers only as ${kHost}`);
  }
  if (request.method !== 'GET' && request.method !== 'HEAD') return send(response, 405, 'Only GET and HEAD');
  let url;
  let pathname;
  try {
    url = new URL(request.url, `http://${kHost}`);
    pathname = decodeURIComponent(url.pathname);
  } catch {
    return send(response, 400, 'Bad request');
  }
  if (pathname === '/' && !url.searchParams.has('world')) {
    response.writeHead(302, { Location: `/?world=${encodeURIComponent(worldName)}` });
    return response.end();
  }
  const file = map.get(pathname);
  if (!file) return send(response, 404, 'Not found');
  return serveFile(request, response, file).catch(() => response.destroy());
};

// The command that installs X_ITE and three.js beside this page, wherever it is (a checkout's
// viewer/ or an installed share/molworld/viewer), through sudo when the folder is not the
// user's to write.
const addEngines = () => {
  let writable = true;
  try {
    fs.accessSync(kViewerDir, fs.constants.W_OK);
  } catch {
    writable = false;
  }
  return `${writable ? '' : 'sudo '}npm ci --omit=dev --prefix ${kViewerDir}`;
};

const main = () => {
  const [worldArg, portArg] = process.argv.slice(2);
  if (!worldArg) fail('usage: molworld-view WORLD.wrl.gz|WORLD.glb [PORT]', 1);
  const worldFile = path.resolve(worldArg);
  if (!fs.statSync(worldFile, { throwIfNoEntry: false })?.isFile()) fail(`no such world file: ${worldArg}`);
  if (!kWorld.test(worldFile)) fail(`not a .wrl, .wrl.gz or .glb file: ${worldArg}`);
  const [engine, engineFile] = kGlbWorld.test(worldFile) ? ['three.js', path.join(kThreeDir, kThreeFiles[0])] : ['X_ITE', path.join(kX3dDist, 'x_ite.min.js')];
  if (!fs.existsSync(engineFile)) fail(`${engine} is not installed; add it with: ${addEngines()}`);
  const port = portArg === undefined ? kDefaultPort : Number(portArg);
  if (!Number.isInteger(port) || port < 0 || port > 65535) fail(`not a port number: ${portArg}`, 1);
  const worldName = path.basename(worldFile);
  let map;
  try {
    map = routes(worldFile);
  } catch (error) {
    fail(`the viewer's own files are incomplete: ${error.message}`);
  }
  if (!map.get(`/${worldName}`)) fail(`cannot serve the world ${worldArg}`);
  const server = http.createServer(handler(map, worldName));
  server.on('error', (error) => fail(error.message));
  server.listen(port, kHost, () => {
    const address = `http://${kHost}:${server.address().port}/?world=${encodeURIComponent(worldName)}`;
    console.log(`molworld-view: showing ${worldArg} at ${address}`);
    console.log('molworld-view: press Ctrl-C to stop');
  });
  const stop = () => { server.close(); server.closeAllConnections(); console.log('molworld-view: stopped'); process.exit(0); };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
};

main();
