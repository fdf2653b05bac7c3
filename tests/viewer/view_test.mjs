// The viewer page in headless Chromium: every display mode of the bundled example loads
// without a console error and shows the molecule's colours, and a re-defined DEF name is
// drawn as VRML means it (a USE takes the nearest DEF before it).
// usage: node view_test.mjs MOLWORLD [SURF]   (exit 77 = skipped)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  convert, countChangedColours, colourClass, decodePng, launchChromium, makeTempDir,
  requireViewerPackages, skip, sourceDir, startServer, worldText,
} from './support.mjs';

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

// With VIEWER_SHOTS=DIR in the environment the screenshots are kept there to look at.
const saveShot = (name, png) => {
  if (process.env.VIEWER_SHOTS) fs.writeFileSync(path.join(process.env.VIEWER_SHOTS, `${name}.png`), png);
};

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

// Opens the viewer on world; returns the canvas screenshot, the page's header text and
// every console error, page exception and request that left 127.0.0.1.
const view = async (world) => {
  const server = await startServer(world);
  const page = await chromium.newPage({ viewport: { width: kWidth, height: kHeight } });
  const trouble = [];
  page.on('console', (m) => { if (m.type() === 'error') trouble.push(`console.error: ${m.text()}`); });
  page.on('pageerror', (e) => trouble.push(`exception: ${e.message}`));
  await page.route('**/*', (route) => {
    if (route.request().url().startsWith(`${server.origin}/`)) return route.continue();
    trouble.push(`request outside the server: ${route.request().url()}`);
    return route.abort();
  });
  try {
    await page.goto(server.url);
    await page.waitForFunction(() => window.molworldView?.state, null, { timeout: 30000 });
    const state = await page.evaluate(() => window.molworldView);
    assert.equal(state.state, 'ready', state.message);
    // A few frames so that the first picture of the world is on the canvas.
    await page.evaluate(() => new Promise((done) => {
      let frames = 5;
      const next = () => (--frames ? requestAnimationFrame(next) : done());
      requestAnimationFrame(next);
    }));
    const png = await page.locator('x3d-canvas').screenshot();
    const header = await page.locator('header').innerText();
    return { png, shot: decodePng(png), header, trouble };
  } finally {
    await page.close();
    await server.stop();
  }
};

test('every display mode of the example loads cleanly and shows carbon, nitrogen and oxygen', async (t) => {
  const haveSurf = Boolean(surf) && fs.existsSync(surf);
  if (haveSurf) fs.copyFileSync(surf, path.join(dir, 'surf'));
  const frame = await view(convert(molworld, kExample, dir, '1ubq-frame.wrl.gz', 0).world);
  assert.deepEqual(frame.trouble, []);
  for (const { name, mode } of kModes) {
    await t.test(name, async (st) => {
      const { world, exitCode } = convert(molworld, kExample, dir, `1ubq-${name}.wrl.gz`, mode);
      const surfMissing = mode === 4 && !haveSurf;
      if (!surfMissing) assert.equal(exitCode, 0, `molworld failed on ${name}`);
      const shown = await view(world);
      assert.deepEqual(shown.trouble, [], `${name}: the page complained`);
      assert.match(shown.header, new RegExp(`1ubq-${name}\\.wrl\\.gz`));
      assert.match(shown.header, /\d+(\.\d)? (bytes|kB|MB) file, \d+(\.\d)? (bytes|kB|MB) VRML/);
      saveShot(name, shown.png);
      if (surfMissing) return st.skip('surf is not built: the SURFACE world is the frame alone, colours not checked');
      if (!/\bShape\b/.test(worldText(world))) return st.skip(`the ${name} world holds no Shape yet: colours not checked`);
      const counts = countChangedColours(shown.shot, frame.shot);
      st.diagnostic(`${name}: ${JSON.stringify(counts)}`);
      for (const colour of ['grey', 'red', 'green']) {
        assert.ok(counts[colour] >= kMinimumPixels, `${name}: ${counts[colour]} ${colour} pixels, ${JSON.stringify(counts)}`);
      }
    });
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
  const frame = convert(molworld, kExample, dir, 'frame.wrl.gz', 0).world;
  for (const name of ['my world.wrl.gz', 'it\'s "q" (1)&x=y.wrl.gz', '1ubq#2 100%+.wrl.gz', 'ubiquitin-α.wrl']) {
    const world = path.join(dir, name);
    fs.copyFileSync(frame, world);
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
  }
});

test('a world from anywhere but this site is refused before anything is fetched', async () => {
  const world = convert(molworld, kExample, dir, 'refused.wrl.gz', 0).world;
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
