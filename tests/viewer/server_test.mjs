// The viewer's server: it answers only its fixed paths and only to its own Host names, sends
// the world (VRML or glTF binary) byte for byte with its type and no Content-Encoding, serves no link that leads out of the
// world's folder nor one put in a file's place while it runs, listens on 127.0.0.1 alone and
// stops on Ctrl-C.
// usage: node server_test.mjs   (exit 77 = skipped)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, test } from 'node:test';
import { makeTempDir, requireViewerPackages, startServer, viewerDir } from './support.mjs';

requireViewerPackages();

// A raw GET, so that the path reaches the server exactly as written (no ../ folding).
const get = (origin, rawPath) => new Promise((resolve, reject) => {
  const { hostname, port } = new URL(origin);
  http.get({ hostname, port, path: rawPath }, (response) => {
    const chunks = [];
    response.on('data', (c) => chunks.push(c));
    response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
  }).on('error', reject);
});

// A request written out by hand, for Host headers that http.get would not send; resolves to
// the status code.
const rawStatus = (origin, head) => new Promise((resolve, reject) => {
  const { hostname, port } = new URL(origin);
  const socket = net.connect(Number(port), hostname, () => socket.write(`${head}\r\nConnection: close\r\n\r\n`));
  let reply = '';
  socket.on('data', (d) => { reply += d; });
  socket.on('end', () => resolve(Number(/^HTTP\/1\.[01] (\d+)/.exec(reply)?.[1])));
  socket.on('error', reject);
});

let dir;
let server;
let worldBytes;
before(async () => {
  dir = makeTempDir();
  fs.mkdirSync(path.join(dir, 'textures'));
  fs.writeFileSync(path.join(dir, 'textures', 'carbon.png'), 'png bytes');
  fs.writeFileSync(path.join(dir, 'textures', 'other.png'), 'not served');
  fs.writeFileSync(path.join(dir, 'secret.txt'), 'not served');
  worldBytes = zlib.gzipSync('#VRML V2.0 utf8\n');
  fs.writeFileSync(path.join(dir, 'small world.wrl.gz'), worldBytes);
  server = await startServer(path.join(dir, 'small world.wrl.gz'));
});
after(async () => {
  if (server) assert.equal(await server.stop(), 0);
  assert.match(server.output(), /stopped/);
  fs.rmSync(dir, { recursive: true, force: true });
});

test('prints a loopback address that names the world', () => {
  assert.match(server.url, /^http:\/\/127\.0\.0\.1:\d+\/\?world=small%20world\.wrl\.gz$/);
});

test('the world comes as it is on disk, with a VRML type and no Content-Encoding', async () => {
  const response = await get(server.origin, '/small%20world.wrl.gz');
  assert.equal(response.status, 200);
  assert.equal(response.headers['content-type'], 'model/vrml');
  assert.equal(response.headers['content-encoding'], undefined);
  assert.deepEqual(response.body, worldBytes);
});

test('a glTF binary comes as it is on disk, typed model/gltf-binary, with three.js and no texture or X_ITE beside it', async () => {
  const glb = path.join(dir, 'atoms.glb');
  const bytes = Buffer.from('glTF\x02\0\0\0 not checked by the server');
  fs.writeFileSync(glb, bytes);
  const glbServer = await startServer(glb);
  try {
    assert.match(glbServer.url, /\/\?world=atoms\.glb$/);
    const response = await get(glbServer.origin, '/atoms.glb');
    assert.equal(response.status, 200);
    assert.equal(response.headers['content-type'], 'model/gltf-binary');
    assert.equal(response.headers['content-encoding'], undefined);
    assert.deepEqual(response.body, bytes);
    const rows = [
      ...['/glb-check.js', '/sizes.js', '/glb-view.js', '/three/build/three.module.js', '/three/build/three.core.js',
        '/three/examples/jsm/loaders/GLTFLoader.js', '/three/examples/jsm/controls/OrbitControls.js'].map((page) => [page, 200]),
      ['/textures/carbon.png', 404], ['/x_ite/x_ite.min.js', 404], ['/three/src/Three.js', 404], ['/three/package.json', 404],
    ];
    for (const [page, status] of rows) assert.equal((await get(glbServer.origin, page)).status, status, page);
    assert.match((await get(glbServer.origin, '/three/build/three.module.js')).headers['content-type'], /^text\/javascript/);
  } finally {
    assert.equal(await glbServer.stop(), 0);
  }
});

test('a download broken off by the browser closes the file it was reading', async (t) => {
  if (!fs.existsSync(`/proc/${process.pid}/fd`)) return t.skip('no /proc/PID/fd to count open files');
  // Far more than the socket buffers hold, so the server is still sending when the client goes.
  const big = path.join(dir, 'big.wrl.gz');
  fs.writeFileSync(big, Buffer.alloc(32 << 20));
  const bigServer = await startServer(big);
  const openCopies = () => fs.readdirSync(`/proc/${bigServer.pid}/fd`).filter((fd) => {
    try { return fs.readlinkSync(`/proc/${bigServer.pid}/fd/${fd}`) === big; } catch { return false; }
  }).length;
  try {
    for (let i = 0; i < 3; i++) {
      await new Promise((resolve, reject) => {
        http.get(`${bigServer.origin}/big.wrl.gz`, (response) => {
          response.once('data', () => { response.destroy(); resolve(); });
        }).on('error', reject);
      });
    }
    for (let i = 0; i < 40 && openCopies() > 0; i++) await new Promise((resolve) => { setTimeout(resolve, 50); });
    assert.equal(openCopies(), 0);
  } finally {
    assert.equal(await bigServer.stop(), 0);
  }
});

test('fixed paths answer, everything else is 404', async () => {
  const rows = [
    { name: 'page', path: '/?world=x.wrl.gz', status: 200, type: /^text\/html/ },
    { name: 'page script', path: '/view.js', status: 200, type: /^text\/javascript/ },
    { name: 'X_ITE', path: '/x_ite/x_ite.min.js', status: 200, type: /^text\/javascript/ },
    { name: 'three.js, for a glTF world only', path: '/three/build/three.module.js', status: 404 },
    { name: 'the glTF view', path: '/glb-view.js', status: 404 },
    { name: 'texture beside the world', path: '/textures/carbon.png', status: 200, type: /^image\/png/ },
    { name: 'no world parameter redirects', path: '/', status: 302 },
    { name: 'other texture name', path: '/textures/other.png', status: 404 },
    { name: 'other file beside the world', path: '/secret.txt', status: 404 },
    { name: 'dot-dot', path: '/x_ite/../package.json', status: 404 },
    { name: 'encoded dot-dot', path: '/x_ite/%2e%2e/%2e%2e/package.json', status: 404 },
    { name: 'encoded slash', path: '/..%2fpackage.json', status: 404 },
    { name: 'server source', path: '/server.mjs', status: 404 },
    { name: 'package list', path: '/package.json', status: 404 },
    { name: 'absolute file path', path: `/${path.join(dir, 'secret.txt')}`, status: 404 },
    { name: 'bad escape', path: '/%zz', status: 400 },
  ];
  for (const row of rows) {
    const response = await get(server.origin, row.path);
    assert.equal(response.status, row.status, row.name);
    if (row.type) assert.match(response.headers['content-type'], row.type, row.name);
  }
  const redirect = await get(server.origin, '/');
  assert.equal(redirect.headers.location, '/?world=small%20world.wrl.gz');
});

test('refuses to start without a readable world or with a bad port', () => {
  const rows = [
    { name: 'no arguments', args: [], code: 1, message: /usage/ },
    { name: 'missing world', args: [path.join(dir, 'none.wrl.gz')], code: 2, message: /no such world/ },
    { name: 'not a world', args: [path.join(dir, 'secret.txt')], code: 2, message: /not a \.wrl, \.wrl\.gz or \.glb file/ },
    { name: 'bad port', args: [path.join(dir, 'small world.wrl.gz'), 'http'], code: 1, message: /not a port/ },
  ];
  for (const row of rows) {
    const run = spawnSync(process.execPath, [path.join(viewerDir, 'server.mjs'), ...row.args], { encoding: 'utf8' });
    assert.equal(run.status, row.code, row.name);
    assert.match(run.stderr, row.message, row.name);
  }
});

test('answers only to Host names of its own loopback address and port', async () => {
  const { port } = new URL(server.origin);
  const rows = [
    { host: `127.0.0.1:${port}`, status: 200 },
    { host: `localhost:${port}`, status: 200 },
    { host: `LocalHost:${port}`, status: 200 },
    { host: `[::1]:${port}`, status: 200 },
    { host: 'attacker.example', status: 421 },
    { host: `attacker.example:${port}`, status: 421 },
    { host: `127.0.0.1.attacker.example:${port}`, status: 421 },
    { host: `localhost.:${port}`, status: 421 },
    { host: '127.0.0.1', status: 421 },
    { host: `127.0.0.1:${Number(port) + 1}`, status: 421 },
    { host: `127.0.0.2:${port}`, status: 421 },
  ];
  for (const row of rows) {
    assert.equal(await rawStatus(server.origin, `GET /small%20world.wrl.gz HTTP/1.1\r\nHost: ${row.host}`), row.status, row.host);
  }
  assert.equal(await rawStatus(server.origin, 'GET /small%20world.wrl.gz HTTP/1.0'), 421, 'no Host at all');
});

// A world folder whose textures are links, some leading out of it; files outside hold secrets.
const linkFixture = () => {
  const root = makeTempDir();
  const outside = path.join(root, 'outside');
  const worlds = path.join(root, 'worlds', 'sub');
  fs.mkdirSync(path.join(outside, 'sub'), { recursive: true });
  fs.mkdirSync(path.join(worlds, 'textures'), { recursive: true });
  fs.writeFileSync(path.join(outside, 'secret.png'), 'outside secret');
  fs.writeFileSync(path.join(outside, 'sub', 'world.wrl.gz'), 'outside world');
  fs.writeFileSync(path.join(worlds, 'world.wrl.gz'), 'the world');
  fs.writeFileSync(path.join(worlds, 'textures', 'carbon.png'), 'carbon png');
  fs.symlinkSync('carbon.png', path.join(worlds, 'textures', 'hydrogen.png'));
  fs.symlinkSync(path.join(outside, 'secret.png'), path.join(worlds, 'textures', 'oxygen.png'));
  fs.symlinkSync('/proc/self/environ', path.join(worlds, 'textures', 'nitrogen.png'));
  fs.symlinkSync('../../../outside/secret.png', path.join(worlds, 'textures', 'sulfur.png'));
  spawnSync('mkfifo', [path.join(worlds, 'textures', 'phosphate.png')]);
  return { root, outside, worlds, world: path.join(worlds, 'world.wrl.gz') };
};

test('serves no link that leads out of the world\'s folder', async () => {
  const fixture = linkFixture();
  const linked = await startServer(fixture.world);
  try {
    const rows = [
      { path: '/textures/carbon.png', status: 200, body: 'carbon png' },
      { path: '/textures/hydrogen.png', status: 200, body: 'carbon png' },
      { path: '/textures/oxygen.png', status: 404 },
      { path: '/textures/nitrogen.png', status: 404 },
      { path: '/textures/sulfur.png', status: 404 },
      { path: '/textures/phosphate.png', status: 404 },
    ];
    for (const row of rows) {
      const response = await get(linked.origin, row.path);
      assert.equal(response.status, row.status, row.path);
      if (row.body) assert.equal(response.body.toString(), row.body, row.path);
      else assert.doesNotMatch(response.body.toString(), /secret|PATH=/, row.path);
    }
    for (const name of ['oxygen', 'nitrogen', 'sulfur']) assert.match(linked.errors(), new RegExp(`textures/${name}\\.png: it leads out of`));
    assert.match(linked.errors(), /textures\/phosphate\.png: not a regular file/);
  } finally {
    assert.equal(await linked.stop(), 0);
    fs.rmSync(fixture.root, { recursive: true, force: true });
  }
});

test('a link or other file put in place of a served file while the server runs is refused', async () => {
  const fixture = linkFixture();
  const linked = await startServer(fixture.world);
  const { world, worlds, outside } = fixture;
  const texture = path.join(worlds, 'textures', 'carbon.png');
  // Each step swaps something in by a rename, as an attacker would, then asks for it.
  const replace = (target, make) => { make(`${target}.new`); fs.renameSync(`${target}.new`, target); };
  const link = (to) => (at) => fs.symlinkSync(to, at);
  const file = (text) => (at) => fs.writeFileSync(at, text);
  const rows = [
    { name: 'world replaced by a new world', path: '/world.wrl.gz', swap: () => replace(world, file('new world')), status: 200, body: 'new world' },
    { name: 'world replaced by a link', path: '/world.wrl.gz', swap: () => replace(world, link(path.join(outside, 'secret.png'))), status: 404 },
    { name: 'world replaced by a FIFO', path: '/world.wrl.gz', swap: () => replace(world, (at) => spawnSync('mkfifo', [at])), status: 404 },
    { name: 'texture replaced by a link', path: '/textures/carbon.png', swap: () => replace(texture, link('/proc/self/environ')), status: 404 },
    {
      name: 'folder of the world replaced by a link',
      path: '/world.wrl.gz',
      swap: () => {
        fs.renameSync(worlds, `${worlds}.old`);
        fs.symlinkSync(path.join(outside, 'sub'), worlds);
      },
      status: 404,
    },
  ];
  try {
    for (const row of rows) {
      row.swap();
      const response = await get(linked.origin, row.path);
      assert.equal(response.status, row.status, row.name);
      if (row.body) assert.equal(response.body.toString(), row.body, row.name);
      else assert.doesNotMatch(response.body.toString(), /secret|outside|PATH=/, row.name);
    }
  } finally {
    assert.equal(await linked.stop(), 0);
    fs.rmSync(fixture.root, { recursive: true, force: true });
  }
});
