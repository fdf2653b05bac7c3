// The GLB worlds of every colour scheme and of the standard look, in all four display
// modes of two files (ubiquitin and its waters; 2BEG, five chains), read by the consumers
// our users run: Khronos' glTF-Validator must find no error and no warning, and three.js's
// GLTFLoader in headless Chromium must draw each (unlit, so that a pixel is its material's
// colour exactly) in the scheme's own colours: the materials named after a colour carry it,
// and it shows.
// usage: node schemes_test.mjs MOLWORLD SURF SOURCE_DIR   (exit 77 = skipped, with the reason)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

const here = path.dirname(new URL(import.meta.url).pathname);
const kModes = { 1: 'SPACEFILL', 2: 'BALLANDSTICK', 3: 'WIREFRAME', 4: 'SURFACE' };
// Per style: its options, and the colour (VRML's numbers, 0-1) each of its paints takes,
// by the paint's name; a material is named after its paint (chain1), or after it with an
// element or "bond" before (C_chain1, bond_chain1). null: no paint of the style.
const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
const kBlue = [0, 0, 1];
const kWhite = [1, 1, 1];
const kRed = [1, 0, 0];
// The number after the word (chain3, bfactor12); null for another name.
const numberOf = (name, word) => {
  const match = new RegExp(`^${word}(\\d+)$`).exec(name);
  return match ? Number(match[1]) : null;
};
// A step of B-factor or rainbow colours as a fraction of the way, 0/64 to 64/64.
const stepOf = (name, word) => {
  const step = numberOf(name, word);
  return step === null ? null : step / 64;
};
const kChainCycle = [[0.2, 1, 0.2], [0, 1, 1], [1, 0.2, 0.8], [1, 1, 0], [1, 0.6, 0.6]];
const kStyles = [
  { options: ['--color', 'chain'], colour: (name) => kChainCycle[numberOf(name, 'chain') - 1] ?? null },
  { options: ['--color', 'secondary'], colour: (name) => ({ helix: kRed, strand: [1, 1, 0], other: [0, 1, 0] })[name] ?? null },
  { options: ['--color', 'bfactor'], colour: (name) => { const t = stepOf(name, 'bfactor'); return t === null ? null : t < 0.5 ? mix(kBlue, kWhite, 2 * t) : mix(kWhite, kRed, 2 * t - 1); } },
  { options: ['--color', 'rainbow'], colour: (name) => {
    const t = stepOf(name, 'rainbow');
    if (t === null) return null;
    const hue = (1 - t) * 4;
    const f = hue - Math.floor(hue);
    return [[1, f, 0], [1 - f, 1, 0], [0, 1, f], [0, 1 - f, 1], kBlue][Math.min(4, Math.floor(hue))];
  } },
  { options: ['--look', 'standard'], colour: (name) => ({ C: [0x90 / 255, 0x90 / 255, 0x90 / 255], N: [0x30 / 255, 0x50 / 255, 0xf8 / 255], O: [1, 0x0d / 255, 0x0d / 255] })[name] ?? null },
];
const kOwnColourShare = 0.9;

const skip = (reason) => { console.log(`SKIP: ${reason}`); process.exit(77); };

const [molworld, surf, source] = process.argv.slice(2);
if (!molworld || !surf || !source) skip('usage: schemes_test.mjs MOLWORLD SURF SOURCE_DIR (surf was not built)');
const { loadHarness } = await import(path.join(here, '..', 'glb', 'harness.mjs'));
const harness = await loadHarness(skip);
const inputs = [path.join(source, 'examples', '1ubq.pdb'), path.join(source, 'tests', 'data', '2BEG.pdb.gz')];

let dir;
let renderer;
const worlds = [];

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'molworld-schemes-'));
  fs.symlinkSync(surf, path.join(dir, 'surf'));
  for (const input of inputs) {
    for (const style of kStyles) {
      for (const mode of Object.keys(kModes)) {
        const glb = path.join(dir, `${path.basename(input)}.${worlds.length}.glb`);
        const run = spawnSync(molworld, [...style.options, input, glb, mode], { cwd: dir, encoding: 'utf8' });
        worlds.push({ where: `${path.basename(input)} ${style.options.join(' ')} ${kModes[mode]}`, style, glb, run });
      }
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

// The paint of a material's name: the name after its element or "bond".
const paintOf = (name) => name.replace(/^(bond|[A-Z][a-z]?)_/, '');

test('every world converts and glTF-Validator finds no error and no warning in it', async () => {
  const problems = [];
  for (const world of worlds) {
    if (world.run.status !== 0) {
      problems.push(`${world.where}: exit ${world.run.status}: ${world.run.stdout}`);
      continue;
    }
    const { issues } = await harness.validateGlb(world.glb);
    if (issues.numErrors || issues.numWarnings) {
      const first = issues.messages.find((m) => m.severity <= 1);
      problems.push(`${world.where}: ${issues.numErrors} errors, ${issues.numWarnings} warnings (${first.code} ${first.pointer ?? ''})`);
    }
  }
  assert.deepEqual(problems, []);
});

test('three.js draws every world in the colours of its scheme', async () => {
  const problems = [];
  for (const world of worlds.filter((w) => w.run.status === 0)) {
    const json = jsonOf(world.glb);
    const materials = (json.materials ?? []).map((m) => ({ name: m.name, rgb: harness.srgbOf(m.pbrMetallicRoughness.baseColorFactor.slice(0, 3)) }));
    const painted = materials.map((m) => ({ ...m, expected: world.style.colour(paintOf(m.name)) })).filter((m) => m.expected);
    if (painted.length === 0) problems.push(`${world.where}: no material of the scheme`);
    for (const m of painted) {
      const rgb = m.expected.map((c) => Math.round(255 * c));
      if (m.rgb.some((v, i) => Math.abs(v - rgb[i]) > 1)) problems.push(`${world.where}: ${m.name} is ${m.rgb.join(',')}, not ${rgb.join(',')}`);
    }
    const report = await renderer.render(world.glb, { colours: materials });
    if (report.error) {
      problems.push(`${world.where}: ${report.error}`);
      continue;
    }
    problems.push(...report.trouble.map((t) => `${world.where}: ${t}`));
    const shown = report.colours.filter((c) => world.style.colour(paintOf(c.name))).reduce((sum, c) => sum + c.pixels, 0);
    if (shown < 20) problems.push(`${world.where}: the scheme's colours cover ${shown} pixels`);
    const own = report.colours.reduce((sum, c) => sum + c.pixels, 0);
    if (own < kOwnColourShare * (own + report.otherPixels)) problems.push(`${world.where}: ${own} of ${own + report.otherPixels} pixels in the world's colours`);
  }
  assert.deepEqual(problems, []);
});
