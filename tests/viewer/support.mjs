// Helpers for the viewer's tests: the paths of the built programs, the viewer's server as a
// child process, headless Chromium through playwright-core, and pixel counting on PNGs.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import zlib from 'node:zlib';

export const kSkip = 77;
export const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');
export const viewerDir = path.join(sourceDir, 'viewer');

// Ends the run with CTest's skip code and the reason on standard output.
export const skip = (reason) => { console.log(`SKIP: ${reason}`); process.exit(kSkip); };

// Returns the absolute path of program on PATH, or '' when it is not there.
export const onPath = (program) => {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    const candidate = path.join(dir, program);
    try { fs.accessSync(candidate, fs.constants.X_OK); return candidate; } catch { /* next */ }
  }
  return '';
};

// Skips unless X_ITE and three.js are installed in viewer/node_modules.
export const requireViewerPackages = () => {
  for (const file of [['x_ite', 'dist', 'x_ite.min.js'], ['three', 'build', 'three.module.js']]) {
    if (!fs.existsSync(path.join(viewerDir, 'node_modules', ...file))) skip(`viewer/node_modules lacks ${file[0]}; run: npm ci --prefix viewer`);
  }
};

export const makeTempDir = () => fs.mkdtempSync(path.join(os.tmpdir(), 'molworld-viewer-'));

// Starts viewer/server.mjs (or the server.mjs of the viewer folder viewer) on world with a
// free port; resolves to { url, origin, pid, stop }.
export const startServer = (world, viewer = viewerDir) => new Promise((resolve, reject) => {
  const child = spawn(process.execPath, [path.join(viewer, 'server.mjs'), world, '0'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stderr.on('data', (d) => { err += d; });
  child.stdout.on('data', (d) => {
    out += d;
    const match = /(http:\/\/127\.0\.0\.1:\d+)(\/\S*)/.exec(out);
    if (match) {
      resolve({
        url: match[1] + match[2], origin: match[1], pid: child.pid,
        output: () => out, errors: () => err, stop: () => stopChild(child),
      });
    }
  });
  child.on('exit', (code) => reject(new Error(`server exited with ${code}: ${err}${out}`)));
});

const stopChild = (child) => new Promise((resolve) => {
  if (child.exitCode !== null) return resolve(child.exitCode);
  child.removeAllListeners('exit');
  // 'close', not 'exit': the server's last lines may still be in the pipe at exit.
  child.on('close', (code) => resolve(code));
  child.kill('SIGINT');
});

// Runs molworld on pdb in dir for one display mode, with options after the three
// arguments; returns { world, exitCode }.
export const convert = (molworld, pdb, dir, name, mode, options = []) => {
  const world = path.join(dir, name);
  const run = spawnSync(molworld, [pdb, world, String(mode), ...options], { cwd: dir, stdio: 'ignore' });
  return { world, exitCode: run.status };
};

// A world with no shape in it: a SPACEFILL conversion of one atom whose
// element letter names no element (it gets an empty Transform). molworld
// writes no world at all for a file without atoms.
export const shapelessWorld = (molworld, dir, name) => {
  const pdb = path.join(dir, 'no-element.pdb');
  fs.writeFileSync(pdb, 'ATOM      1  X   ALA A   1       1.000   2.000   3.000  1.00  0.00            \nEND\n');
  return convert(molworld, pdb, dir, name, 1);
};

// The world's text, inflated when it is gzip.
export const worldText = (world) => {
  const bytes = fs.readFileSync(world);
  return (bytes[0] === 0x1f && bytes[1] === 0x8b ? zlib.gunzipSync(bytes) : bytes).toString('latin1');
};

// The Chromium flags of the project's other headless renders: software WebGL, no GPU,
// no background traffic; no sandbox only where it cannot work (as root).
export const chromiumArgs = () => [
  '--headless', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--no-default-browser-check', '--hide-scrollbars', '--mute-audio',
  ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];

// Launches Debian's chromium through playwright-core, with extraArgs after the usual flags;
// skips when either is missing.
export const launchChromium = async (extraArgs = []) => {
  const executablePath = onPath('chromium');
  if (!executablePath) skip('chromium is not installed (apt-get install chromium)');
  const requireHere = createRequire(path.join(viewerDir, 'package.json'));
  let playwright;
  try { playwright = requireHere('playwright-core'); } catch { skip('playwright-core is missing; run: npm ci --prefix viewer'); }
  return playwright.chromium.launch({
    executablePath, headless: true, args: [...chromiumArgs(), ...extraArgs], chromiumSandbox: process.getuid?.() !== 0,
  });
};

const kCrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (bytes) => {
  let c = 0xffffffff;
  for (const byte of bytes) c = kCrcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};

// An 8 x 8 RGB PNG of one colour, for texture images.
export const solidPng = ([r, g, b]) => {
  const side = 8;
  const row = Buffer.from([0, ...Array(side).fill([r, g, b]).flat()]);
  const chunk = (type, body) => {
    const typed = Buffer.concat([Buffer.from(type, 'latin1'), body]);
    const length = Buffer.alloc(4);
    const crc = Buffer.alloc(4);
    length.writeUInt32BE(body.length);
    crc.writeUInt32BE(crc32(typed));
    return Buffer.concat([length, typed, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header[8] = 8; // bits per channel
  header[9] = 2; // RGB
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(Array(side).fill(row)))), chunk('IEND', Buffer.alloc(0))]);
};

// Returns { width, height, pixel(x, y) -> [r, g, b] } for an 8-bit RGB or RGBA PNG.
export const decodePng = (png) => {
  let offset = 8;
  let width = 0; let height = 0; let channels = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNG');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`PNG colour type ${body[9]} not handled`);
    } else if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) unfilterRow(raw, out, y, stride, channels);
  return { width, height, pixel: (x, y) => [0, 1, 2].map((c) => out[y * stride + x * channels + c]) };
};

const paeth = (a, b, c) => {
  const p = a + b - c; const pa = Math.abs(p - a); const pb = Math.abs(p - b); const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
};

const unfilterRow = (raw, out, y, stride, bpp) => {
  const filter = raw[y * (stride + 1)];
  const src = y * (stride + 1) + 1;
  const dst = y * stride;
  for (let i = 0; i < stride; i++) {
    const a = i >= bpp ? out[dst + i - bpp] : 0;
    const b = y > 0 ? out[dst - stride + i] : 0;
    const c = i >= bpp && y > 0 ? out[dst - stride + i - bpp] : 0;
    const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
    out[dst + i] = (raw[src + i] + predictor) & 0xff;
  }
};

// The colour class of a lit pixel by which component dominates: 'red', 'green', 'blue',
// 'grey' (all three close and not black), or 'other'. Shading changes brightness, not this.
export const colourClass = ([r, g, b]) => {
  const high = Math.max(r, g, b);
  const low = Math.min(r, g, b);
  if (high < 24) return 'other';
  if (high - low <= Math.max(8, 0.12 * high)) return 'grey';
  const dominant = (x, y, z) => x === high && x >= 1.6 * Math.max(y, z);
  if (dominant(r, g, b)) return 'red';
  if (dominant(g, r, b)) return 'green';
  if (dominant(b, r, g)) return 'blue';
  return 'other';
};

// Counts the colour classes of the pixels of shot that differ from those of background.
export const countChangedColours = (shot, background) => {
  const counts = { red: 0, green: 0, blue: 0, grey: 0, other: 0, changed: 0 };
  for (let y = 0; y < shot.height; y++) {
    for (let x = 0; x < shot.width; x++) {
      const p = shot.pixel(x, y);
      const q = background.pixel(x, y);
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) <= 24) continue;
      counts.changed += 1;
      counts[colourClass(p)] += 1;
    }
  }
  return counts;
};
