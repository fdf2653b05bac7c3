// The GLB worlds of every file of ../shared/pdb in all four display modes, read by the
// consumers our users run: Khronos' glTF-Validator must find no error and no warning, and
// three.js's GLTFLoader in headless Chromium must draw them, seen from the file's own
// camera, whole (no shape cut off at the picture's edge) and in the element colours of the
// VRML world (drawn unlit, so that a pixel is its material's colour exactly): carbon in
// the VRML world's grey, and nearly every pixel in the colour of one of the file's own
// materials. A conversion that fails (a file without atoms) must leave no GLB or a valid
// one; a world whose shapes have no extent (lines between atoms at one place) shows nothing.
// usage: node consumers_test.mjs MOLWORLD SURF   (exit 77 = skipped, with the reason)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

const here = path.dirname(new URL(import.meta.url).pathname);
const kSharedPdb = path.resolve(here, '..', '..', '..', 'shared', 'pdb');
const kModes = { 1: 'SPACEFILL', 2: 'BALLANDSTICK', 3: 'WIREFRAME', 4: 'SURFACE' };
// The VRML world's carbon grey (0.3) as the screen shows it.
const kCarbon = [77, 77, 77];
// Of the pixels a world draws, at least this share must be of its materials' colours
// (the rest: edges blended with the background).
const kOwnColourShare = 0.9;

const skip = (reason) => { console.log(`SKIP: ${reason}`); process.exit(77); };

const [molworld, surf] = process.argv.slice(2);
if (!molworld || !surf) skip('usage: consumers_test.mjs MOLWORLD SURF (surf was not built)');
if (!fs.existsSync(kSharedPdb)) skip('../shared/pdb is absent');
let harness;
try {
  harness = {
    ...(await import(path.join(here, '..', 'glb', 'validate.mjs'))),
    ...(await import(path.join(here, '..', 'glb', 'renderer.mjs'))),
    ...(await import(path.join(here, '..', 'glb', 'glb_writer.mjs'))),
  };
} catch (error) {
  skip(`the GLB harness (tests/glb) cannot be loaded: ${error.message}`);
}

const inputs = fs.readdirSync(kSharedPdb).filter((name) => name !== 'MANIFEST.tsv').sort();
let dir;
let renderer;
const worlds = [];

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'molworld-glb-'));
  fs.symlinkSync(surf, path.join(dir, 'surf'));
  for (const input of inputs) {
    for (const mode of Object.keys(kModes)) {
      const glb = path.join(dir, `${input}.${mode}.glb`);
      const run = spawnSync(molworld, [path.join(kSharedPdb, input), glb, mode], { cwd: dir, encoding: 'utf8' });
      worlds.push({ input, mode, glb, run });
    }
  }
  renderer = await harness.openRenderer();
});

after(async () => {
  await renderer?.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

const jsonOf = (glb) => {
  const [[, text]] = harness.glbChunksOf(fs.readFileSync(glb));
  return JSON.parse(text.toString('utf8'));
};

// The colours of the materials a world's meshes use, as the screen shows them.
const materialColours = (json) => (json.materials ?? []).map((m) => ({
  name: m.name,
  rgb: harness.srgbOf(m.pbrMetallicRoughness.baseColorFactor.slice(0, 3)),
}));

// Whether any mesh has a triangle, or a line of some length.
const hasExtent = (json) => (json.meshes ?? []).some((mesh) => mesh.primitives.some((p) => {
  const { min, max } = json.accessors[p.attributes.POSITION];
  return p.mode !== 1 || min.some((v, i) => v !== max[i]);
}));

test('glTF-Validator finds no error and no warning in any world', async () => {
  const problems = [];
  for (const world of worlds) {
    if (world.run.status !== 0 && !fs.existsSync(world.glb)) continue;
    const { issues } = await harness.validateGlb(world.glb);
    if (issues.numErrors || issues.numWarnings) {
      const first = issues.messages.find((m) => m.severity <= 1);
      problems.push(`${world.input} ${kModes[world.mode]}: ${issues.numErrors} errors, ${issues.numWarnings} warnings (${first.code} ${first.pointer ?? ''})`);
    }
  }
  assert.deepEqual(problems, []);
});

// Renders each world with a few pages at a time: most of a render is the page's own start.
const renderAll = async (list, render) => {
  const results = [];
  let next = 0;
  const lanes = Math.max(2, Math.min(6, Math.floor(os.cpus().length / 2)));
  await Promise.all(Array.from({ length: lanes }, async () => {
    while (next < list.length) {
      const item = list[next++];
      results.push(await render(item));
    }
  }));
  return results;
};

test('three.js draws every world in its element colours', async () => {
  const drawnWorlds = worlds.filter((w) => w.run.status === 0).map((w) => ({ ...w, json: jsonOf(w.glb) }))
    .filter((w) => hasExtent(w.json)).map((w) => ({ ...w, colours: materialColours(w.json) }));
  const problems = (await renderAll(drawnWorlds, async (world) => {
    const report = await renderer.render(world.glb, { colours: world.colours });
    const where = `${world.input} ${kModes[world.mode]}`;
    if (report.error) return [`${where}: ${report.error}`];
    const found = report.trouble.map((t) => `${where}: ${t}`);
    if (report.edgePixels) found.push(`${where}: the file's camera cuts ${report.edgePixels} pixels off at the edge`);
    const carbon = report.colours.find((c) => c.name === 'C');
    if (carbon && carbon.rgb.some((v, i) => Math.abs(v - kCarbon[i]) > 1)) found.push(`${where}: carbon is ${carbon.rgb.join(',')}`);
    const own = report.colours.reduce((sum, c) => sum + c.pixels, 0);
    const total = own + report.otherPixels;
    if (total === 0 || own < kOwnColourShare * total) found.push(`${where}: ${own} of ${total} pixels in the world's colours`);
    return found;
  })).flat();
  assert.deepEqual(problems, []);
  assert.ok(drawnWorlds.length > inputs.length, `only ${drawnWorlds.length} worlds drawn`);
});
