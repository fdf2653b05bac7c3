// The validator's command line: it passes glTF binaries with neither error nor warning
// and fails, printing the validator's messages, on any file with one, or that is no glTF.
// usage: node validate_test.mjs   (exit 77 = skipped)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { makeTempDir, skip } from '../viewer/support.mjs';
import { editGlb, kThreeAtoms, moleculeGlb } from './glb_writer.mjs';

const kScript = path.join(path.dirname(new URL(import.meta.url).pathname), 'validate.mjs');
const kGood = moleculeGlb({ atoms: kThreeAtoms });

const validate = (files) => {
  const run = spawnSync(process.execPath, [kScript, ...files], { encoding: 'utf8' });
  if (run.status === 77) skip(run.stdout.trim());
  return run;
};

let dir;
before(() => { dir = makeTempDir(); });
after(() => fs.rmSync(dir, { recursive: true, force: true }));

const write = (name, bytes) => {
  const file = path.join(dir, name);
  fs.writeFileSync(file, bytes);
  return file;
};

test('fixtures of spheres, instanced spheres and lines pass', () => {
  const files = [
    write('spheres.glb', kGood),
    write('instanced.glb', moleculeGlb({ atoms: kThreeAtoms, instancing: true })),
    write('lines.glb', moleculeGlb({ atoms: [], lines: [0, 0, 0, 1, 1, 1] })),
  ];
  const run = validate(files);
  assert.equal(run.status, 0, run.stdout);
  assert.deepEqual(run.stdout.trim().split('\n').map((line) => line.split(' ').slice(0, 2).join(' ')), files.map((f) => `ok ${f}`));
});

test('any error or warning fails, with the validator\'s messages', () => {
  const rows = [
    { name: 'min.glb', bytes: editGlb(kGood, (j) => { j.accessors[0].min = [0, 0, 0]; }), verdict: /\d+ errors, 0 warnings/, message: /error ACCESSOR_MIN_MISMATCH \/accessors\/0\/min\/0: / },
    { name: 'warning.glb', bytes: editGlb(kGood, (j) => { j.molworld = {}; }), verdict: /0 errors, 1 warnings/, message: /warning UNEXPECTED_PROPERTY \/molworld: / },
    { name: 'outside.glb', bytes: editGlb(kGood, (j) => { j.buffers[0].uri = 'atoms.bin'; }), verdict: /1 errors/, message: /error IO_ERROR \/buffers\/0\/uri: .*atoms\.bin lies outside the file/ },
    { name: 'cut.glb', bytes: kGood.subarray(0, 100), verdict: /1 errors/, message: /error GLB_UNEXPECTED_END_OF_CHUNK_DATA @100/ },
    { name: 'text.glb', bytes: 'not a glTF file\n', verdict: /could not detect glTF format/ },
    { name: 'missing.glb', verdict: /ENOENT/ },
  ];
  const files = rows.map((row) => (row.bytes === undefined ? path.join(dir, row.name) : write(row.name, row.bytes)));
  const run = validate([write('good.glb', kGood), ...files]);
  assert.equal(run.status, 1, run.stdout);
  const sections = run.stdout.split(/^(?=\S)/m);
  assert.match(sections[0], /^ok /);
  rows.forEach((row, i) => {
    assert.ok(sections[i + 1].startsWith(`FAIL ${files[i]}: `), `${row.name}: ${sections[i + 1]}`);
    assert.match(sections[i + 1], row.verdict, row.name);
    if (row.message) assert.match(sections[i + 1], row.message, row.name);
  });
});

test('no file is a usage error', () => {
  const run = validate([]);
  assert.equal(run.status, 2);
  assert.match(run.stderr, /usage: node tests\/glb\/validate\.mjs FILE\.glb/);
});
