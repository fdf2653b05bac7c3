// CARTOON worlds as GLB read by the consumers our users run, for a representative set of
// ../shared/pdb: a protein, haemoglobin with its haems, DNA, RNA with its ions, a protein on
// single-stranded DNA, glycans and zinc, selenomethionine, and a lone haem (no polymer:
// its atoms alone). Khronos' glTF-Validator must find no error and no warning; three.js's
// GLTFLoader in headless Chromium must draw each whole from the file's own camera, unlit
// (a pixel is its vertex colour exactly): by chain, every chain colour that a twentieth of
// the cartoon's vertices carry shows, and nearly every pixel is a chain colour or the
// colour of an atom beside the cartoon; by rainbow, the blue of the N terminus and the red
// of the C terminus both show (their residues and the few beside them).
// usage: node cartoon_consumers_test.mjs MOLWORLD   (exit 77 = skipped, with the reason)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

const here = path.dirname(new URL(import.meta.url).pathname);
const kSharedPdb = path.resolve(here, '..', '..', '..', 'shared', 'pdb');
const kInputs = ['1ubq.pdb', '4hhb.pdb', '1bna.pdb', '4p5j.pdb', '1s40.pdb.gz', '7DDO.pdb.gz', '1A8O.pdb.gz', 'hem.pdb'];
const kSchemes = ['chain', 'rainbow'];
// A chain colour that this share of the cartoon's vertices carry must show.
const kVisibleShare = 0.05;
// Of the pixels a world draws, at least this share must be of its own colours.
const kOwnColourShare = 0.9;
const kBlue = [0, 0, 255];
const kRed = [255, 0, 0];
// How far a pixel may lie from the rainbow's ends: the first and last few residues of a
// chain (of a hundred), not only the one at each end.
const kEndTolerance = 60;

const skip = (reason) => { console.log(`SKIP: ${reason}`); process.exit(77); };

const [molworld] = process.argv.slice(2);
if (!molworld) skip('usage: cartoon_consumers_test.mjs MOLWORLD');
const inputs = kInputs.filter((name) => fs.existsSync(path.join(kSharedPdb, name)));
if (!inputs.length) skip('../shared/pdb is absent');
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

let dir;
let renderer;
const worlds = [];

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'molworld-cartoon-'));
  for (const input of inputs) {
    for (const scheme of kSchemes) {
      const glb = path.join(dir, `${input}.${scheme}.glb`);
      const run = spawnSync(molworld, [path.join(kSharedPdb, input), glb, 'cartoon', '--color', scheme], { encoding: 'utf8' });
      worlds.push({ input, scheme, glb, run });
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
    const rgb = harness.srgbOf([0, 4, 8].map((k) => bin.readFloatLE(at + k)));
    counts.set(rgb.join(','), (counts.get(rgb.join(',')) ?? 0) + 1);
  }
  return [...counts].map(([key, n]) => ({ rgb: key.split(',').map(Number), share: n / accessor.count }));
};

// The colours of the materials of the atoms beside the cartoon, as the screen shows them.
const atomColours = ({ json }) => (json.materials ?? []).filter((m) => m.name !== 'cartoon').map((m) => ({
  name: m.name, rgb: harness.srgbOf(m.pbrMetallicRoughness.baseColorFactor.slice(0, 3)),
}));

test('every world converts, and glTF-Validator finds no error and no warning in any', async () => {
  const problems = [];
  for (const world of worlds) {
    if (world.run.status !== 0) {
      problems.push(`${world.input} by ${world.scheme}: exit ${world.run.status}: ${world.run.stdout}`);
      continue;
    }
    const { issues } = await harness.validateGlb(world.glb);
    if (issues.numErrors || issues.numWarnings) {
      const first = issues.messages.find((m) => m.severity <= 1);
      problems.push(`${world.input} by ${world.scheme}: ${issues.numErrors} errors, ${issues.numWarnings} warnings (${first.code} ${first.pointer ?? ''})`);
    }
  }
  assert.deepEqual(problems, []);
});

// The colours a world must show: by chain each chain colour of enough vertices and every
// material's, by rainbow the two ends.
const expectedColours = (world, parts) => {
  if (world.scheme === 'rainbow') return parts.cartoon.length ? [{ name: 'N terminus', rgb: kBlue }, { name: 'C terminus', rgb: kRed }] : [];
  return parts.cartoon.filter((c) => c.share >= kVisibleShare).map((c) => ({ name: `chain ${c.rgb.join(',')}`, rgb: c.rgb }));
};

test('three.js draws every world whole, in its chain or rainbow colours', async () => {
  const problems = [];
  for (const world of worlds.filter((w) => w.run.status === 0)) {
    const parts = partsOf(world.glb);
    const cartoon = cartoonColours(parts);
    const atoms = atomColours(parts);
    const asked = [...expectedColours(world, { cartoon }), ...atoms];
    // By chain every colour of the cartoon counts as the world's own.
    const own = world.scheme === 'chain' ? cartoon.map((c) => ({ name: `chain ${c.rgb.join(',')}`, rgb: c.rgb })) : [];
    const tolerance = world.scheme === 'rainbow' ? kEndTolerance : harness.kDefaults.tolerance;
    const report = await renderer.render(world.glb, { colours: [...asked, ...own], minPixels: 5, tolerance });
    const where = `${world.input} by ${world.scheme}`;
    if (report.error) {
      problems.push(`${where}: ${report.error}`);
      continue;
    }
    problems.push(...report.trouble.map((t) => `${where}: ${t}`));
    if (report.edgePixels) problems.push(`${where}: the file's camera cuts ${report.edgePixels} pixels off at the edge`);
    // Atoms may hide behind the cartoon: their colours count as the world's own but need not show.
    for (const colour of report.colours.slice(0, asked.length - atoms.length))
      if (!colour.present) problems.push(`${where}: ${colour.name} covers ${colour.pixels} pixels`);
    if (world.scheme === 'chain') {
      const ownPixels = report.colours.reduce((sum, c) => sum + c.pixels, 0);
      const total = ownPixels + report.otherPixels;
      if (total === 0 || ownPixels < kOwnColourShare * total) problems.push(`${where}: ${ownPixels} of ${total} pixels in the world's colours`);
    }
  }
  assert.deepEqual(problems, []);
});
