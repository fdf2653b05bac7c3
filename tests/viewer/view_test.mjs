// The viewer page in headless Chromium: every display mode of the bundled example, with
// textures, loads without a console error and shows the molecule's colours (X_ITE), and so do
// glTF binary worlds (three.js), lit and before the sky as VRML worlds are, and turned, moved
// and zoomed with the mouse; a re-defined DEF name is drawn as VRML means it (a USE takes the
// nearest DEF before it); a world holding code or reaching outside is refused before any
// engine is loaded; the whole molecule comes into view on request, and a glTF camera's view
// stays whole in a tall window; and a world that cannot be shown is an error, never "ready".
// usage: node view_test.mjs MOLWORLD [SURF]   (exit 77 = skipped)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, test } from 'node:test';
import {
  convert, countChangedColours, colourClass, decodePng, launchChromium, makeTempDir,
  requireViewerPackages, shapelessWorld, skip, solidPng, sourceDir, startServer, worldText,
} from './support.mjs';
import { editGlb, glbChunksOf, glbContainer, kChunkTypes, kElementColours, kThreeAtoms, moleculeGlb } from '../glb/glb_writer.mjs';

const [molworld, surf] = process.argv.slice(2).map((arg) => (arg ? path.resolve(arg) : ''));
if (!molworld || !fs.existsSync(molworld)) skip(`molworld is not built: ${molworld}`);
requireViewerPackages();

const kWidth = 480;
const kHeight = 400;
const kExample = path.join(sourceDir, 'examples', '1ubq.pdb');
const kModes = [
  { name: 'spacefill', mode: 1 }, { name: 'ballandstick', mode: 2 },
  { name: 'wireframe', mode: 3 }, { name: 'surface', mode: 4 }];
// Pixels of an element's colour that count as "there": a few dozen even for thin lines.
const kMinimumPixels = 40;
// Texture images in the colours of the elements they stand for, so that a textured world
// shows the same colour classes as one without.
const kTextures = {
  carbon: [80, 80, 80], nitrogen: [20, 220, 20], oxygen: [220, 20, 20], hydrogen: [230, 230, 230],
  phosphate: [200, 120, 20], sulfur: [220, 220, 20], nbond: [20, 160, 20], cbond: [90, 90, 90],
  hbond: [200, 200, 200], sbond: [200, 200, 20],
};

// With VIEWER_SHOTS=DIR in the environment the screenshots are kept there to look at.
const saveShot = (name, png) => {
  if (process.env.VIEWER_SHOTS) fs.writeFileSync(path.join(process.env.VIEWER_SHOTS, `${name}.png`), png);
};

// The files of X_ITE and three.js (and the page's glTF view, which loads three.js).
const kEngineFile = /^\/(?:x_ite|three)\/|^\/glb-view\.js$/;

let chromium;
let dir;
before(async () => {
  chromium = await launchChromium();
  dir = makeTempDir();
});
after(async () => {
  await chromium?.close();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

// Opens the viewer on world in a window of viewport, with query added to its address; waits
// until the page says how loading went and that it went as expected, runs act(page) if
// given, and returns the canvas screenshot, the page's state and header text, the answers to
// texture requests, the paths of the engines' files asked for, and every console error, page
// exception and request that left 127.0.0.1.
const view = async (world, { expect = 'ready', query = '', act, viewport = { width: kWidth, height: kHeight } } = {}) => {
  const server = await startServer(world);
  const page = await chromium.newPage({ viewport });
  const trouble = [];
  const textures = [];
  const engineFiles = [];
  page.on('console', (m) => { if (m.type() === 'error') trouble.push(`console.error: ${m.text()}`); });
  page.on('pageerror', (e) => trouble.push(`exception: ${e.message}`));
  page.on('response', (r) => {
    const { pathname } = new URL(r.url());
    if (pathname.startsWith('/textures/')) textures.push(`${path.basename(pathname)} ${r.status()}`);
    if (kEngineFile.test(pathname)) engineFiles.push(pathname);
  });
  await page.route('**/*', (route) => {
    if (route.request().url().startsWith(`${server.origin}/`)) return route.continue();
    trouble.push(`request outside the server: ${route.request().url()}`);
    return route.abort();
  });
  try {
    await page.goto(server.url + query);
    await page.waitForFunction(() => window.molworldView?.state, null, { timeout: 30000 });
    const state = await page.evaluate(() => window.molworldView);
    assert.equal(state.state, expect, state.message);
    if (act) await act(page);
    // A few frames so that the latest picture of the world is on the canvas.
    await page.evaluate(() => new Promise((done) => {
      let frames = 5;
      const next = () => (--frames ? requestAnimationFrame(next) : done());
      requestAnimationFrame(next);
    }));
    const png = await page.locator('#world').screenshot();
    const header = await page.locator('header').innerText();
    const fitEnabled = await page.locator('#fit').isEnabled();
    return { png, shot: decodePng(png), state, header, fitEnabled, textures, engineFiles, trouble };
  } finally {
    await page.close();
    await server.stop();
  }
};

// The backgrounds that the other screenshots are compared with: the frame of a world with
// one speck behind the camera, so that the page is ready and laid out as for the others (an
// error's message can take more room in the header). A VRML world has molworld's Background;
// a glTF binary has none, and the page draws the same sky behind it.
const kSpeckBehind = 'Transform { translation 0 0 1000 children [ Shape { geometry Sphere { radius 0.01 } } ] }\n';
const backgroundWorld = () => {
  const world = path.join(dir, 'background.wrl');
  if (!fs.existsSync(world)) fs.writeFileSync(world, worldText(shapelessWorld(molworld, dir, 'frame.wrl.gz').world) + kSpeckBehind);
  return world;
};
const glbBackgroundWorld = () => {
  const world = path.join(dir, 'background.glb');
  if (!fs.existsSync(world)) fs.writeFileSync(world, moleculeGlb({ atoms: [{ element: 'C', position: [0, 0, 1000], radius: 0.01 }] }));
  return world;
};
const frameShots = new Map();
const frameOf = async (world) => {
  if (!frameShots.has(world)) {
    const shown = await view(world);
    saveShot(path.basename(world).replace('.', '-'), shown.png);
    frameShots.set(world, shown.shot);
  }
  return frameShots.get(world);
};
const background = () => frameOf(backgroundWorld());
const glbBackground = () => frameOf(glbBackgroundWorld());

test('every display mode of the example, with textures, loads cleanly and shows carbon, nitrogen and oxygen', async (t) => {
  const haveSurf = Boolean(surf) && fs.existsSync(surf);
  const textured = path.join(dir, 'textured');
  fs.mkdirSync(path.join(textured, 'textures'), { recursive: true });
  for (const [name, colour] of Object.entries(kTextures)) fs.writeFileSync(path.join(textured, 'textures', `${name}.png`), solidPng(colour));
  if (haveSurf) fs.copyFileSync(surf, path.join(textured, 'surf'));
  const frame = await background();
  for (const { name, mode } of kModes) {
    await t.test(name, async (st) => {
      const { world, exitCode } = convert(molworld, kExample, textured, `1ubq-${name}.wrl.gz`, mode);
      const surfMissing = mode === 4 && !haveSurf;
      if (!surfMissing) assert.equal(exitCode, 0, `molworld failed on ${name}`);
      const hasShapes = /\bShape\b/.test(worldText(world));
      const shown = await view(world, { expect: hasShapes ? 'ready' : 'error' });
      assert.deepEqual(shown.trouble, [], `${name}: the page complained`);
      assert.match(shown.header, new RegExp(`1ubq-${name}\\.wrl\\.gz`));
      assert.match(shown.header, /\d+(\.\d)? (bytes|kB|MB) file, \d+(\.\d)? (bytes|kB|MB) VRML/);
      saveShot(name, shown.png);
      if (surfMissing) return st.skip('surf is not built: the SURFACE world is the frame alone, colours not checked');
      if (!hasShapes) return st.skip(`the ${name} world holds no Shape yet: colours not checked`);
      if (/textures\/carbon\.png/.test(worldText(world))) assert.ok(shown.textures.includes('carbon.png 200'), shown.textures.join(', '));
      const counts = countChangedColours(shown.shot, frame);
      st.diagnostic(`${name}: ${JSON.stringify(counts)}`);
      for (const colour of ['grey', 'red', 'green']) {
        assert.ok(counts[colour] >= kMinimumPixels, `${name}: ${counts[colour]} ${colour} pixels, ${JSON.stringify(counts)}`);
      }
    });
  }
});

// glTF binary worlds as molworld writes them: carbon, nitrogen and oxygen spheres, on plain
// nodes sharing one mesh per element or instanced by EXT_mesh_gpu_instancing, and bonds as
// lines, indexed or not; and spheres in a file with no camera, seen whole.
const kCross = [-3, 0, 0, 3, 0, 0, 0, -3, 0, 0, 3, 0];
const kGlbWorlds = [
  { name: 'spheres', glb: () => moleculeGlb({ atoms: kThreeAtoms }), colours: ['grey', 'green', 'red'] },
  { name: 'instanced', glb: () => moleculeGlb({ atoms: kThreeAtoms, instancing: true }), colours: ['grey', 'green', 'red'] },
  { name: 'lines', glb: () => moleculeGlb({ atoms: [], lines: kCross, lineElement: 'N' }), colours: ['green'] },
  { name: 'unindexed-lines', glb: () => moleculeGlb({ atoms: [], lines: kCross, lineElement: 'N', indexedLines: false }), colours: ['green'] },
  { name: 'no-camera', glb: () => moleculeGlb({ atoms: kThreeAtoms, camera: null }), colours: ['grey', 'green', 'red'] },
];

test('glTF binary worlds of spheres, plain or instanced, or of lines load cleanly and show their colours', async () => {
  const frame = await glbBackground();
  await Promise.all(kGlbWorlds.map(async (row) => {
    const world = path.join(dir, `${row.name}.glb`);
    fs.writeFileSync(world, row.glb());
    const shown = await view(world);
    saveShot(`glb-${row.name}`, shown.png);
    assert.deepEqual(shown.trouble, [], `${row.name}: the page complained`);
    assert.match(shown.header, new RegExp(`${row.name}\\.glb\\s+\\d+(\\.\\d kB| bytes)\\s`), row.name);
    assert.equal(shown.fitEnabled, true, row.name);
    const counts = countChangedColours(shown.shot, frame);
    for (const colour of row.colours) assert.ok(counts[colour] >= kMinimumPixels, `${row.name}: ${counts[colour]} ${colour} pixels, ${JSON.stringify(counts)}`);
  }));
});

test('molworld\'s own GLB of every display mode of the example loads cleanly and shows carbon, nitrogen and oxygen', async () => {
  const haveSurf = Boolean(surf) && fs.existsSync(surf);
  const folder = path.join(dir, 'glb-modes');
  fs.mkdirSync(folder, { recursive: true });
  if (haveSurf) fs.copyFileSync(surf, path.join(folder, 'surf'));
  const frame = await glbBackground();
  for (const { name, mode } of kModes.filter((m) => haveSurf || m.mode !== 4)) {
    const { world, exitCode } = convert(molworld, kExample, folder, `1ubq-${name}.glb`, mode);
    assert.equal(exitCode, 0, `molworld failed on ${name}`);
    const shown = await view(world);
    saveShot(`glb-1ubq-${name}`, shown.png);
    assert.deepEqual(shown.trouble, [], `${name}: the page complained`);
    const counts = countChangedColours(shown.shot, frame);
    // Carbon's dark grey lines of one pixel, blended into the black behind a
    // GLB world, are darker than any grey the count takes.
    for (const colour of mode === 3 ? ['red', 'green'] : ['grey', 'red', 'green']) {
      assert.ok(counts[colour] >= kMinimumPixels, `${name}: ${counts[colour]} ${colour} pixels, ${JSON.stringify(counts)}`);
    }
  }
});

// CARTOON is a face set coloured per point in VRML and a mesh coloured per vertex in GLB:
// X_ITE and three.js must show the one chain's green, and the rainbow's red, green and
// blue from its N to its C terminus.
test('the CARTOON of the example, as VRML and as GLB, shows its chain\'s colour and the rainbow', async () => {
  const folder = path.join(dir, 'cartoon');
  fs.mkdirSync(folder, { recursive: true });
  for (const extension of ['wrl.gz', 'glb']) {
    const frame = await (extension === 'glb' ? glbBackground() : background());
    for (const [scheme, colours] of [['chain', ['green']], ['rainbow', ['red', 'green', 'blue']]]) {
      const name = `1ubq-cartoon-${scheme}.${extension}`;
      const { world, exitCode } = convert(molworld, kExample, folder, name, 'cartoon', ['--color', scheme]);
      assert.equal(exitCode, 0, `molworld failed on ${name}`);
      const shown = await view(world);
      saveShot(name.replace(/\./g, '-'), shown.png);
      assert.deepEqual(shown.trouble, [], `${name}: the page complained`);
      const counts = countChangedColours(shown.shot, frame);
      for (const colour of colours) assert.ok(counts[colour] >= kMinimumPixels, `${name}: ${counts[colour]} ${colour} pixels, ${JSON.stringify(counts)}`);
      if (scheme === 'chain') assert.ok(counts.green > 0.8 * counts.changed, `${name}: ${JSON.stringify(counts)}`);
    }
  }
});

// For each colour class of shot's pixels: how many, their mean column, and how many lie in
// its first or last column, corners left out (the page's dark grey shows there when the
// canvas's edge falls between two pixels).
const classStats = (shot) => {
  const stats = {};
  for (let y = 0; y < shot.height; y++) {
    for (let x = 0; x < shot.width; x++) {
      const entry = (stats[colourClass(shot.pixel(x, y))] ??= { pixels: 0, meanX: 0, onSides: 0 });
      entry.meanX += (x - entry.meanX) / ++entry.pixels;
      if ((x === 0 || x === shot.width - 1) && y > 0 && y < shot.height - 1) entry.onSides += 1;
    }
  }
  return stats;
};

const spheresGlb = () => {
  const world = path.join(dir, 'three-atoms.glb');
  if (!fs.existsSync(world)) fs.writeFileSync(world, moleculeGlb({ atoms: kThreeAtoms }));
  return world;
};

test('a glTF world stands before the VRML worlds\' sky, lit so that an atom facing the camera shows its colour', async () => {
  const [vrmlSky, glbSky] = [await background(), await glbBackground()];
  const upperHalf = [];
  for (let y = 0; y < vrmlSky.height / 2; y += 8) for (let x = 0; x < vrmlSky.width; x += 40) upperHalf.push([x, y]);
  const furthest = Math.max(...upperHalf.flatMap(([x, y]) => vrmlSky.pixel(x, y).map((c, i) => Math.abs(c - glbSky.pixel(x, y)[i]))));
  assert.ok(furthest <= 3, `the sky differs by ${furthest} in a channel`);
  // The nitrogen atom at the origin, seen from its front (about 34 pixels across): its
  // middle faces the light, above it and near its rim it is darker.
  const { shot } = await view(spheresGlb());
  const middle = [shot.width >> 1, shot.height >> 1];
  const [r, g, b] = shot.pixel(...middle);
  const [nr, ng, nb] = kElementColours.N;
  assert.ok(Math.abs(r - nr) <= 12 && Math.abs(g - ng) <= 12 && Math.abs(b - nb) <= 12, `the middle of nitrogen is ${r},${g},${b}, not about ${kElementColours.N}`);
  for (const [dx, dy] of [[0, -17], [30, 0]]) {
    const off = shot.pixel(middle[0] + dx, middle[1] + dy);
    assert.ok(colourClass(off) === 'green' && off[1] < g, `nitrogen at ${dx},${dy} from its middle is ${off}, its middle ${g}`);
  }
  assert.ok(shot.pixel(middle[0] + 30, middle[1])[1] < 0.85 * g, 'nitrogen is not shaded towards its rim');
});

// The three atoms (carbon left, oxygen right) after each mouse gesture on the canvas, from
// its middle; the canvas is kHeight - header - footer pixels high, and a drag across half
// its height turns the view half round.
const kGestures = [
  {
    name: 'drag turns',
    act: async (page, [x, y], height) => {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x + height / 2, y, { steps: 8 });
      await page.mouse.up();
    },
    check: (before, after) => before.red.meanX > before.grey.meanX && after.red.meanX < after.grey.meanX,
  },
  {
    name: 'middle-drag moves',
    act: async (page, [x, y]) => {
      await page.mouse.move(x, y);
      await page.mouse.down({ button: 'middle' });
      await page.mouse.move(x + 80, y, { steps: 8 });
      await page.mouse.up({ button: 'middle' });
    },
    check: (before, after) => after.green.meanX - before.green.meanX > 40,
  },
  {
    name: 'wheel zooms',
    act: async (page, [x, y]) => {
      await page.mouse.move(x, y);
      await page.mouse.wheel(0, -1000);
    },
    check: (before, after) => after.green.pixels > 1.5 * before.green.pixels,
  },
];

test('a glTF world turns, moves and zooms with the mouse', async () => {
  const world = spheresGlb();
  const before = classStats((await view(world)).shot);
  await Promise.all(kGestures.map(async (row) => {
    const shown = await view(world, {
      act: async (page) => {
        const box = await page.locator('#world').boundingBox();
        await row.act(page, [box.x + box.width / 2, box.y + box.height / 2], box.height);
      },
    });
    saveShot(`glb-${row.name.replace(' ', '-')}`, shown.png);
    assert.deepEqual(shown.trouble, [], row.name);
    assert.equal(shown.state.state, 'ready', row.name);
    const after = classStats(shown.shot);
    assert.ok(row.check(before, after), `${row.name}: before ${JSON.stringify(before)}, after ${JSON.stringify(after)}`);
  }));
});

test('a glTF camera that frames its atoms still frames them in a window taller than wide', async () => {
  const shown = await view(spheresGlb(), { viewport: { width: 260, height: 600 } });
  saveShot('glb-tall', shown.png);
  const stats = classStats(shown.shot);
  for (const colour of ['grey', 'green', 'red']) {
    assert.ok(stats[colour]?.pixels >= kMinimumPixels, `${colour}: ${JSON.stringify(stats)}`);
    assert.equal(stats[colour].onSides, 0, `${colour} is cut off by the window's side`);
  }
});

// Four spheres on the x axis seen from (0 0 10): a grey DEF C, a USE C, a green DEF C
// that re-defines the name, and a USE C after it. With the 45-degree field of view on the
// smaller side of the canvas, x = k lies k * 0.1 / tan(22.5 deg) half-heights from the centre.
const kRedefinedWorld = `#VRML V2.0 utf8
Viewpoint {
	position 0 0 10
}
Background { skyColor [ 0 0 0.4 ] }
Transform { translation -3 0 0 children [
	DEF C Shape { appearance Appearance { material Material { diffuseColor 0.3 0.3 0.3 } } geometry Sphere { radius 0.8 } }
] }
Transform { translation -1 0 0 children [ USE C ] }
Transform { translation 1 0 0 children [
	DEF C Shape { appearance Appearance { material Material { diffuseColor 0.1 0.9 0.1 } } geometry Sphere { radius 0.8 } }
] }
Transform { translation 3 0 0 children [ USE C ] }
`;

test('a USE takes the nearest DEF before it, not a later re-definition', async () => {
  const world = path.join(dir, 'redefined.wrl');
  fs.writeFileSync(world, kRedefinedWorld);
  const shown = await view(world);
  assert.deepEqual(shown.trouble, []);
  saveShot('redefined', shown.png);
  const { width, height } = shown.shot;
  const halfSide = Math.min(width, height) / 2;
  const perUnit = (0.1 / Math.tan(Math.PI / 8)) * halfSide;
  const expected = [['-3', 'grey'], ['-1', 'grey'], ['1', 'green'], ['3', 'green']];
  const seen = expected.map(([x]) => {
    const cx = Math.round(width / 2 + Number(x) * perUnit);
    const cy = Math.round(height / 2);
    const classes = [];
    for (let dy = -2; dy <= 2; dy++) for (let dx = -2; dx <= 2; dx++) classes.push(colourClass(shown.shot.pixel(cx + dx, cy + dy)));
    return [x, classes.every((c) => c === classes[0]) ? classes[0] : classes.join(',')];
  });
  assert.deepEqual(seen, expected);
});

test('a world whose file name has spaces, quotes, #, %, + or other letters loads from the printed address', async () => {
  const source = backgroundWorld();
  // The pages load side by side, as they do in the other tests of many worlds.
  await Promise.all(['my world.wrl.gz', 'it\'s "q" (1)&x=y.wrl.gz', '1ubq#2 100%+.wrl.gz', 'ubiquitin-α.wrl'].map(async (name) => {
    const world = path.join(dir, name);
    fs.copyFileSync(source, world);
    const server = await startServer(world);
    const page = await chromium.newPage({ viewport: { width: kWidth, height: kHeight } });
    try {
      await page.goto(server.url);
      await page.waitForFunction(() => window.molworldView?.state, null, { timeout: 30000 });
      assert.deepEqual(await page.evaluate(() => window.molworldView), { state: 'ready', message: '' }, name);
      assert.equal(await page.locator('#name').innerText(), name);
    } finally {
      await page.close();
      await server.stop();
    }
  }));
});

test('a world from anywhere but this site is refused before anything is fetched', async () => {
  const world = shapelessWorld(molworld, dir, 'refused.wrl.gz').world;
  const server = await startServer(world);
  const page = await chromium.newPage({ viewport: { width: kWidth, height: kHeight } });
  const outside = [];
  await page.route('**/*', (route) => {
    if (route.request().url().startsWith(`${server.origin}/`)) return route.continue();
    outside.push(route.request().url());
    return route.abort();
  });
  try {
    const params = ['http://example.invalid/x.wrl.gz', '//example.invalid/x.wrl', '../refused.wrl.gz', '/refused.wrl.gz',
      'refused.txt', 'a/./refused.wrl.gz', 'a\\..\\refused.wrl.gz'];
    for (const param of params) {
      await page.goto(`${server.origin}/?world=${encodeURIComponent(param)}`);
      await page.waitForFunction(() => window.molworldView?.state, null, { timeout: 30000 });
      const state = await page.evaluate(() => window.molworldView);
      assert.equal(state.state, 'error', param);
      assert.match(state.message, /Not a world beside this page/, param);
    }
    assert.deepEqual(outside, []);
  } finally {
    await page.close();
    await server.stop();
  }
});

// Worlds that would run code in the page or fetch from elsewhere: each, if X_ITE or three.js
// ever read it, would set window.molworldRan or ask for a file outside the server.
const kRun = 'function initialize() { window.molworldRan = true; }';
const vrml = (text, gzip = false) => (gzip ? zlib.gzipSync(`#VRML V2.0 utf8\n${text}`) : `#VRML V2.0 utf8\n${text}`);
const kGlb = moleculeGlb({ atoms: kThreeAtoms });
const kRefusedWorlds = [
  { name: 'javascript: Script', file: 'script.wrl', bytes: vrml(`Shape { geometry Sphere { } }\nScript { url "javascript: ${kRun}" }\n`), reason: /line \d+ holds a Script node/ },
  { name: 'ecmascript: Script, gzip', file: 'script.wrl.gz', bytes: vrml(`Shape { geometry Sphere { } }\nSCRIPT { url "ecmascript: ${kRun}" }\n`, true), reason: /line \d+ holds a Script node/ },
  { name: 'Inline, gzip', file: 'inline.wrl.gz', bytes: vrml('Inline { url "http://example.invalid/w.wrl" }\n', true), reason: /line \d+ holds an Inline node/ },
  {
    name: 'texture from another site',
    file: 'texture.wrl',
    bytes: vrml('Shape { appearance Appearance { texture ImageTexture { url "http://example.invalid/x.png" } } geometry Sphere { } }\n'),
    reason: /line \d+ holds a url scheme or something like one \("http:"\)/,
  },
  {
    name: 'GLB buffer from another site',
    file: 'buffer.glb',
    bytes: editGlb(kGlb, (json) => { json.buffers[0].uri = 'http://example.invalid/x.bin'; }),
    reason: /its JSON names a file or address outside it \(\/buffers\/0\/uri is "http:\/\/example\.invalid\/x\.bin"\)/,
  },
  {
    name: 'GLB image beside it',
    file: 'image.glb',
    bytes: editGlb(kGlb, (json) => { json.images = [{ uri: 'textures/carbon.png' }]; json.textures = [{ source: 0 }]; json.materials[0].pbrMetallicRoughness.baseColorTexture = { index: 0 }; }),
    reason: /names a file or address outside it \(\/images\/0\/uri/,
  },
  {
    // three.js takes the last JSON chunk of a GLB: a second one would bring in its buffer.
    name: 'GLB with a second JSON chunk',
    file: 'second-json.glb',
    bytes: glbContainer([...glbChunksOf(kGlb),
      [kChunkTypes.JSON, Buffer.from(JSON.stringify({ asset: { version: '2.0' }, buffers: [{ uri: 'http://example.invalid/x.bin', byteLength: 4 }] }))]]),
    reason: /is of type 0x4e4f534a; a molworld GLB holds its JSON and at most one BIN chunk/,
  },
  { name: 'VRML named .glb', file: 'vrml.glb', bytes: vrml(`Script { url "javascript: ${kRun}" }\n`), reason: /it is not a glTF binary file/ },
];

test('a world holding code or reaching outside the site is refused before any engine is loaded', async () => {
  await Promise.all(kRefusedWorlds.map(async (row) => {
    const world = path.join(dir, row.file);
    fs.writeFileSync(world, row.bytes);
    const shown = await view(world, {
      expect: 'error',
      act: async (page) => {
        assert.equal(await page.evaluate(() => window.molworldRan), undefined, `${row.name}: the script ran`);
        assert.equal(await page.locator('#world > *').count(), 0, `${row.name}: a canvas was made for the world`);
      },
    });
    assert.deepEqual(shown.engineFiles, [], `${row.name}: an engine was loaded`);
    assert.ok(shown.state.message.startsWith(`Refused ${row.file}: `), `${row.name}: ${shown.state.message}`);
    assert.match(shown.state.message, row.reason, row.name);
    assert.deepEqual(shown.trouble, [], row.name);
    assert.equal(shown.fitEnabled, false, row.name);
  }));
});

// molworld's own Viewpoint always sees the whole molecule; a world from elsewhere may not.
// This one is the example's world with its Viewpoint moved kShift angstroms along x, so that
// it looks down z past the molecule, which lies wholly out of view.
const kShift = 200;
const viewpointMovedAway = (world) => {
  const text = zlib.gunzipSync(fs.readFileSync(world)).toString('latin1');
  const moved = text.replace(/\tposition (\S+) /, (_, x) => `\tposition ${(Number(x) + kShift).toFixed(6)} `);
  assert.notEqual(moved, text);
  fs.writeFileSync(world, zlib.gzipSync(Buffer.from(moved, 'latin1')));
  return world;
};

// The same for a glTF binary: its camera looks down -z from near the origin.
const shiftedGlb = () => {
  const world = path.join(dir, 'shifted.glb');
  const atoms = kThreeAtoms.map(({ position: [x, y, z], ...atom }) => ({ ...atom, position: [x + kShift, y, z] }));
  fs.writeFileSync(world, moleculeGlb({ atoms, camera: [0, 0, 12] }));
  return world;
};

test('fit=1 and the Whole molecule button bring a molecule the Viewpoint misses into view', async () => {
  const converted = convert(molworld, kExample, dir, 'shifted.wrl.gz', 3);
  assert.equal(converted.exitCode, 0);
  const world = viewpointMovedAway(converted.world);
  const worlds = [{ name: 'VRML', world, frame: await background() }, { name: 'GLB', world: shiftedGlb(), frame: await glbBackground() }];
  await Promise.all(worlds.map(async ({ name, world: shifted, frame }) => {
    const colours = (shot) => {
      const counts = countChangedColours(shot, frame);
      return { grey: counts.grey, red: counts.red, green: counts.green };
    };
    const away = await view(shifted);
    saveShot(`shifted-${name}`, away.png);
    assert.equal(away.fitEnabled, true, name);
    for (const [colour, count] of Object.entries(colours(away.shot))) assert.ok(count < kMinimumPixels, `${name} as the world stands, ${count} ${colour} pixels`);
    const rows = [
      { how: 'fit=1', options: { query: '&fit=1' } },
      { how: 'button', options: { act: (page) => page.getByRole('button', { name: 'Whole molecule' }).click() } },
    ];
    for (const row of rows) {
      const shown = await view(shifted, row.options);
      saveShot(`shifted-${name}-${row.how}`, shown.png);
      assert.deepEqual(shown.trouble, [], `${name} ${row.how}`);
      for (const [colour, count] of Object.entries(colours(shown.shot))) assert.ok(count >= kMinimumPixels, `${name} ${row.how}: ${count} ${colour} pixels`);
    }
  }));
});

// A gzip stream of the header and then spaces, n bytes in all, made a piece at a time.
const spacesWorld = (file, n) => {
  const gzip = zlib.createGzip({ level: 1 });
  const parts = [];
  gzip.on('data', (d) => parts.push(d));
  const piece = Buffer.alloc(1 << 20, ' ');
  const header = Buffer.from('#VRML V2.0 utf8\n');
  gzip.write(header);
  for (let left = n - header.length; left > 0; left -= piece.length) gzip.write(piece.subarray(0, Math.min(left, piece.length)));
  return new Promise((resolve) => {
    gzip.end(() => {
      fs.writeFileSync(file, Buffer.concat(parts));
      resolve(file);
    });
  });
};

test('a world that cannot be read or holds nothing to show is an error, not ready', async () => {
  const good = fs.readFileSync(convert(molworld, kExample, dir, 'good.wrl.gz', 1).world);
  const write = (name, bytes) => { const file = path.join(dir, name); fs.writeFileSync(file, bytes); return file; };
  // Well past the limit, so that a count that stopped at the limit shows.
  const tooLarge = 2 ** 29 + 2 ** 26;
  const hugeGlb = path.join(dir, 'huge.glb');
  fs.writeFileSync(hugeGlb, kGlb);
  // Holes, not data: the file costs no disk, and the page refuses it by its length alone.
  fs.truncateSync(hugeGlb, 5e9);
  const rows = [
    { name: 'empty (no atom drawn)', world: shapelessWorld(molworld, dir, 'empty.wrl.gz').world, message: /Nothing to show in empty\.wrl\.gz: it holds no shape/ },
    { name: 'truncated gzip', world: write('truncated.wrl.gz', good.subarray(0, good.length >> 1)), message: /Cannot show truncated\.wrl\.gz: it is not a readable gzip file/ },
    { name: 'not VRML', world: write('text.wrl', 'just some text\n'), message: /Refused text\.wrl: it is not a VRML 2\.0 world/ },
    { name: 'broken VRML', world: write('broken.wrl', '#VRML V2.0 utf8\nTransform { children [ Shape { geometry Sphere { radius } ] }\n'), message: /Cannot show broken\.wrl: X_ITE cannot read it: .*line 2/ },
    { name: 'too large', world: await spacesWorld(path.join(dir, 'large.wrl.gz'), tooLarge), message: /Cannot show large\.wrl\.gz: its VRML text is 604\.0 MB, more than a browser holds as one text \(at most 536\.9 MB\)/ },
    { name: 'GLB with no shape', world: write('empty.glb', moleculeGlb({ atoms: [] })), message: /Nothing to show in empty\.glb: it holds no shape/ },
    { name: 'GLB cut short', world: write('cut.glb', kGlb.subarray(0, kGlb.length >> 1)), message: /Refused cut\.glb: it is cut short/ },
    {
      name: 'GLB three.js cannot read',
      world: write('unreadable.glb', editGlb(kGlb, (json) => { json.bufferViews[0].byteOffset = 1e6; })),
      message: /Cannot show unreadable\.glb: three\.js cannot read it: /,
    },
    { name: 'GLB too large', world: hugeGlb, message: /Cannot show huge\.glb: it is 5\.0 GB, more than a glTF binary file can be \(at most 4\.3 GB\)/ },
  ];
  await Promise.all(rows.map(async (row) => {
    const shown = await view(row.world, { expect: 'error' });
    assert.match(shown.state.message, row.message, row.name);
    assert.equal(shown.fitEnabled, false, row.name);
  }));
});

test('a glTF world whose WebGL the browser takes away says so, not ready', async () => {
  const shown = await view(spheresGlb(), {
    act: async (page) => {
      await page.evaluate(() => document.querySelector('#world canvas').getContext('webgl2').getExtension('WEBGL_lose_context').loseContext());
      await page.waitForFunction(() => window.molworldView.state === 'error', null, { timeout: 10000 });
    },
  });
  assert.match(shown.header, /Cannot show three-atoms\.glb: the browser took its WebGL away/);
  assert.equal(shown.fitEnabled, false);
});

test('a browser without WebGL is told so, not ready', async () => {
  const noWebgl = await launchChromium(['--disable-webgl']);
  try {
    for (const [world, engine] of [[backgroundWorld(), 'X_ITE'], [glbBackgroundWorld(), 'three\\.js']]) {
      const server = await startServer(world);
      try {
        const page = await noWebgl.newPage();
        await page.goto(server.url);
        await page.waitForFunction(() => window.molworldView?.state, null, { timeout: 30000 });
        const state = await page.evaluate(() => window.molworldView);
        assert.equal(state.state, 'error', world);
        assert.match(state.message, new RegExp(`${engine} could not start: this browser gives it no WebGL 2`), world);
      } finally {
        await server.stop();
      }
    }
  } finally {
    await noWebgl.close();
  }
});
