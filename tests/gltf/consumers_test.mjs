// The GLB worlds of every file of ../shared/pdb in all four display modes, read by the
// consumers our users run: Khronos' glTF-Validator must find no error and no warning, and
// three.js's GLTFLoader in headless Chromium must draw them, seen from the file's own
// camera, whole (no shape cut off at the picture's edge) and in the element colours of the
// VRML world (drawn unlit, so that a pixel is its material's colour exactly): carbon in
// the VRML world's grey, and nearly every pixel in the colour of one of the file's own
// materials. A conversion that fails (a file without atoms) must leave no GLB or a valid
// one; a world whose shapes have no extent (lines between atoms at one place) shows nothing.
// CARTOON, by chain and by rainbow, of a representative set: a protein, haemoglobin with
// its haems, DNA, RNA with its ions, a protein on single-stranded DNA, glycans and zinc,
// selenomethionine, and a lone haem (no polymer: its atoms alone), drawn unlit too (a
// pixel is its vertex colour exactly): by chain, every chain colour that a twentieth of the
// cartoon's vertices carry shows, and nearly every pixel is a chain colour or an atom's;
// by rainbow, the blue of the N terminus and the red of the C terminus both show (their
// residues and the few beside them).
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
const kCartoonInputs = ['1ubq.pdb', '4hhb.pdb', '1bna.pdb', '4p5j.pdb', '1s40.pdb.gz', '7DDO.pdb.gz', '1A8O.pdb.gz', 'hem.pdb'];
const kSchemes = ['chain', 'rainbow'];
// A chain colour that this share of the cartoon's vertices carry must show.
const kVisibleShare = 0.05;
const kBlue = [0, 0, 255];
const kRed = [255, 0, 0];
// How far a pixel may lie from the rainbow's ends: the first and last few residues of a
// chain (of a hundred), not only the one at each end.
const kEndTolerance = 60;

const skip = (reason) => { console.log(`SKIP: ${reason}`); process.exit(77); };

const [molworld, surf] = process.argv.slice(2);
if (!molworld || !surf) skip('usage: consumers_test.mjs MOLWORLD SURF (surf was not built)');
if (!fs.existsSync(kSharedPdb)) skip('../shared/pdb is absent');
const { loadHarness } = await import(path.join(here, '..', 'glb', 'harness.mjs'));
const harness = await loadHarness(skip);

const inputs = fs.readdirSync(kSharedPdb).filter((name) => name !== 'MANIFEST.tsv').sort();
let dir;
let renderer;
const worlds = [];
const cartoons = [];

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'molworld-glb-'));
  fs.symlinkSync(surf, path.join(dir, 'surf'));
  for (const input of inputs) {
    for (const mode of Object.keys(kModes)) {
      const glb = path.join(dir, `${input}.${mode}.glb`);
      const run = spawnSync(molworld, [path.join(kSharedPdb, input), glb, mode], { cwd: dir, encoding: 'utf8' });
      worlds.push({ input, mode, glb, run, label: `${input} ${kModes[mode]}` });
    }
  }
  for (const input of kCartoonInputs.filter((name) => inputs.includes(name))) {
    for (const scheme of kSchemes) {
      const glb = path.join(dir, `${input}.cartoon-${scheme}.glb`);
      const run = spawnSync(molworld, [path.join(kSharedPdb, input), glb, 'cartoon', '--color', scheme], { encoding: 'utf8' });
      cartoons.push({ input, scheme, glb, run, label: `${input} CARTOON by ${scheme}` });
    }
  }
  renderer = await harness.openRenderer();
});

after(async () => {
  await renderer?.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

// The JSON and binary chunk of a GLB file.
const partsOf = (glb) => {
  const [[, text], bin] = harness.glbChunksOf(fs.readFileSync(glb));
  return { json: JSON.parse(text.toString('utf8')), bin: bin?.[1] };
};
const jsonOf = (glb) => partsOf(glb).json;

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
  for (const world of cartoons.filter((w) => w.run.status !== 0)) problems.push(`${world.label}: exit ${world.run.status}: ${world.run.stdout}`);
  for (const world of [...worlds, ...cartoons]) {
    if (world.run.status !== 0 && !fs.existsSync(world.glb)) continue;
    const { issues } = await harness.validateGlb(world.glb);
    if (issues.numErrors || issues.numWarnings) {
      const first = issues.messages.find((m) => m.severity <= 1);
      problems.push(`${world.label}: ${issues.numErrors} errors, ${issues.numWarnings} warnings (${first.code} ${first.pointer ?? ''})`);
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
    const where = world.label;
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

// The cartoon's vertex colours on screen (sRGB), each with the share of vertices that
// carry it; none when the world has no cartoon.
const cartoonColours = ({ json, bin }) => {
  const mesh = (json.meshes ?? []).find((m) => m.name === 'cartoon');
  if (!mesh) return [];
  const accessor = json.accessors[mesh.primitives[0].attributes.COLOR_0];
  const view = json.bufferViews[accessor.bufferView];
  const counts = new Map();
  for (let i = 0; i < accessor.count; i++) {
    const at = view.byteOffset + accessor.byteOffset + i * view.byteStride;
    const key = harness.srgbOf([0, 4, 8].map((k) => bin.readFloatLE(at + k))).join(',');
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  return [...counts].map(([key, n]) => ({ name: `chain ${key}`, rgb: key.split(',').map(Number), share: n / accessor.count }));
};

test('three.js draws every CARTOON whole, in its chain or rainbow colours', async () => {
  const problems = (await renderAll(cartoons.filter((w) => w.run.status === 0), async (world) => {
    const parts = partsOf(world.glb);
    const cartoon = cartoonColours(parts);
    // Atoms may hide behind the cartoon: their colours count as the world's own but need not show.
    const atoms = materialColours(parts.json).filter((m) => m.name !== 'cartoon');
    const rainbow = world.scheme === 'rainbow';
    const shown = rainbow ? (cartoon.length ? [{ name: 'N terminus', rgb: kBlue }, { name: 'C terminus', rgb: kRed }] : [])
      : cartoon.filter((c) => c.share >= kVisibleShare);
    const own = rainbow ? [] : cartoon.filter((c) => c.share < kVisibleShare);
    const report = await renderer.render(world.glb, {
      colours: [...shown, ...own, ...atoms], minPixels: 5, tolerance: rainbow ? kEndTolerance : harness.kDefaults.tolerance,
    });
    const where = world.label;
    if (report.error) return [`${where}: ${report.error}`];
    const found = report.trouble.map((t) => `${where}: ${t}`);
    if (report.edgePixels) found.push(`${where}: the file's camera cuts ${report.edgePixels} pixels off at the edge`);
    for (const colour of report.colours.slice(0, shown.length))
      if (!colour.present) found.push(`${where}: ${colour.name} covers ${colour.pixels} pixels`);
    const ownPixels = report.colours.reduce((sum, c) => sum + c.pixels, 0);
    const total = ownPixels + report.otherPixels;
    if (!rainbow && (total === 0 || ownPixels < kOwnColourShare * total)) found.push(`${where}: ${ownPixels} of ${total} pixels in the world's colours`);
    return found;
  })).flat();
  assert.deepEqual(problems, []);
  assert.ok(cartoons.length > 0, 'no CARTOON world made');
});
