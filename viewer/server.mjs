// Serves the viewer page and one world on 127.0.0.1 until Ctrl-C.
// usage: node server.mjs WORLD.wrl[.gz] [PORT]   (PORT 0 takes any free port)
// Every URL path maps to one fixed file chosen at start-up; nothing else is reachable.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pipeline } from 'node:stream';
import { fileURLToPath } from 'node:url';

const kHost = '127.0.0.1';
const kDefaultPort = 8642;
const kViewerDir = path.dirname(fileURLToPath(import.meta.url));
const kX3dDist = path.join(kViewerDir, 'node_modules', 'x_ite', 'dist');
const kPageFiles = ['index.html', 'view.js', 'view.css'];
const kTextureNames = ['carbon', 'nitrogen', 'oxygen', 'hydrogen', 'phosphate', 'sulfur',
  'nbond', 'cbond', 'hbond', 'sbond'];
// A world is sent as it is on disk: X_ITE inflates gzip by its magic bytes, so no
// Content-Encoding header (which would make the browser inflate it first).
const kTypes = new Map([
  ['.html', 'text/html; charset=utf-8'], ['.js', 'text/javascript; charset=utf-8'],
  ['.mjs', 'text/javascript; charset=utf-8'], ['.css', 'text/css; charset=utf-8'],
  ['.png', 'image/png'], ['.jpg', 'image/jpeg'], ['.svg', 'image/svg+xml'],
  ['.json', 'application/json'], ['.wasm', 'application/wasm'], ['.md', 'text/plain; charset=utf-8'],
  ['.ttf', 'font/ttf'], ['.otf', 'font/otf'], ['.woff', 'font/woff'], ['.woff2', 'font/woff2'],
  ['.wrl', 'model/vrml'], ['.gz', 'model/vrml']]);

const fail = (message, code = 2) => { console.error(`molworld-view: ${message}`); process.exit(code); };

// Returns every regular file below dir as paths relative to it, with '/' separators.
const filesBelow = (dir, prefix = '') => fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
  const relative = prefix + entry.name;
  if (entry.isDirectory()) return filesBelow(path.join(dir, entry.name), `${relative}/`);
  return entry.isFile() ? [relative] : [];
});

// Returns the map from URL path to file: the page, X_ITE's script and assets, the world
// under its own name, and the texture images that sit beside the world.
const routes = (worldFile) => {
  const map = new Map([['/', path.join(kViewerDir, 'index.html')]]);
  for (const name of kPageFiles) map.set(`/${name}`, path.join(kViewerDir, name));
  for (const relative of filesBelow(kX3dDist)) {
    if (['x_ite.min.js', 'x_ite.css'].includes(relative) || relative.startsWith('assets/')) map.set(`/x_ite/${relative}`, path.join(kX3dDist, relative));
  }
  const worldDir = path.dirname(worldFile);
  for (const name of kTextureNames) {
    const texture = path.join(worldDir, 'textures', `${name}.png`);
    if (fs.existsSync(texture)) map.set(`/textures/${name}.png`, texture);
  }
  map.set(`/${path.basename(worldFile)}`, worldFile);
  return map;
};

const send = (response, code, text) => {
  response.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(`${text}\n`);
};

const serveFile = (request, response, file) => {
  fs.stat(file, (error, stat) => {
    if (error || !stat.isFile()) return send(response, 404, 'Not found');
    response.writeHead(200, {
      'Content-Type': kTypes.get(path.extname(file).toLowerCase()) ?? 'application/octet-stream',
      'Content-Length': stat.size,
      'Cache-Control': 'no-store',
      'X-Content-Type-Options': 'nosniff',
    });
    if (request.method === 'HEAD') return response.end();
    // pipeline, not pipe: when the browser goes away mid-file (a reload while a large
    // world loads) the file is closed too, instead of staying open until the server stops.
    pipeline(fs.createReadStream(file), response, () => {});
  });
};

const handler = (map, worldName) => (request, response) => {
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
  return file ? serveFile(request, response, file) : send(response, 404, 'Not found');
};

const main = () => {
  const [worldArg, portArg] = process.argv.slice(2);
  if (!worldArg) fail('usage: molworld-view WORLD.wrl.gz [PORT]', 1);
  const worldFile = path.resolve(worldArg);
  if (!fs.statSync(worldFile, { throwIfNoEntry: false })?.isFile()) fail(`no such world file: ${worldArg}`);
  if (!/\.wrl(\.gz)?$/.test(worldFile)) fail(`not a .wrl or .wrl.gz file: ${worldArg}`);
  if (!fs.existsSync(path.join(kX3dDist, 'x_ite.min.js'))) {
    fail(`X_ITE is not installed; run: npm ci --prefix ${path.relative(process.cwd(), kViewerDir) || '.'}`);
  }
  const port = portArg === undefined ? kDefaultPort : Number(portArg);
  if (!Number.isInteger(port) || port < 0 || port > 65535) fail(`not a port number: ${portArg}`, 1);
  const worldName = path.basename(worldFile);
  const server = http.createServer(handler(routes(worldFile), worldName));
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
