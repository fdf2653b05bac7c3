// The viewer's server: it answers only its fixed paths, sends the world byte for byte with
// no Content-Encoding, listens on 127.0.0.1 alone and stops on Ctrl-C.
// usage: node server_test.mjs   (exit 77 = skipped)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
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
    { name: 'not a world', args: [path.join(dir, 'secret.txt')], code: 2, message: /not a \.wrl/ },
    { name: 'bad port', args: [path.join(dir, 'small world.wrl.gz'), 'http'], code: 1, message: /not a port/ },
  ];
  for (const row of rows) {
    const run = spawnSync(process.execPath, [path.join(viewerDir, 'server.mjs'), ...row.args], { encoding: 'utf8' });
    assert.equal(run.status, row.code, row.name);
    assert.match(run.stderr, row.message, row.name);
  }
});
