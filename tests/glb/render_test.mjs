// The three.js render command line: it frames a GLB with the file's own camera (or its
// bounding box, asked to), counts the loader's meshes and instances, finds the colours
// asked for among the unlit picture's pixels, fails on a colour missing, a count other than
// expected, shapes cut off by the frame, no camera or a file that does not load, and keeps a
// lit picture.
// usage: node render_test.mjs   (exit 77 = skipped)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { colourClass, decodePng, makeTempDir, skip } from '../viewer/support.mjs';
import { editGlb, kElementColours, kThreeAtoms, linearOf, moleculeGlb } from './glb_writer.mjs';

const kScript = path.join(path.dirname(new URL(import.meta.url).pathname), 'render.mjs');
// A unit sphere of 12 bands and 16 segments.
const kSphereTriangles = 16 * (2 * 12 - 2);

const render = (args) => {
  const run = spawnSync(process.execPath, [kScript, ...args], { encoding: 'utf8' });
  if (run.status === 77) skip(run.stdout.trim());
  return run;
};

let dir;
const fixtures = {};
before(() => {
  dir = makeTempDir();
  const glbs = {
    spheres: moleculeGlb({ atoms: kThreeAtoms }),
    instanced: moleculeGlb({ atoms: kThreeAtoms, instancing: true }),
    lines: moleculeGlb({ atoms: [], lines: [-3, 0, 0, 3, 0, 0, 0, -3, 0, 0, 3, 0] }),
    close: moleculeGlb({ atoms: kThreeAtoms, camera: [0, 0, 2.5] }),
    nocamera: moleculeGlb({ atoms: kThreeAtoms, camera: null }),
    broken: editGlb(moleculeGlb({ atoms: kThreeAtoms }), (json) => { json.bufferViews[0].byteOffset = 1e6; }),
  };
  for (const [name, bytes] of Object.entries(glbs)) {
    fixtures[name] = path.join(dir, `${name}.glb`);
    fs.writeFileSync(fixtures[name], bytes);
  }
});
after(() => fs.rmSync(dir, { recursive: true, force: true }));

const colourArgs = ['--colour', `C=${kElementColours.C.join(',')}`, '--colour', `N=${kElementColours.N.join(',')}`,
  '--linear', `O=${linearOf(kElementColours.O).join(',')}`];

test('spheres on plain or instanced nodes show their colours through the file\'s camera', () => {
  const run = render([...colourArgs, '--expect', 'instances=3', '--expect', `triangles=${3 * kSphereTriangles}`, '--framed', '--json',
    fixtures.spheres, fixtures.instanced]);
  assert.equal(run.status, 0, run.stdout + run.stderr);
  const reports = run.stdout.split('\n').filter((line) => line.startsWith('{')).map((line) => JSON.parse(line));
  const rows = [{ name: 'spheres', instancedMeshes: 0 }, { name: 'instanced', instancedMeshes: 3 }];
  rows.forEach((row, i) => {
    const report = reports[i];
    assert.equal(report.file, fixtures[row.name]);
    assert.equal(report.camera, 'file', row.name);
    assert.deepEqual([report.meshes, report.instancedMeshes, report.instances, report.drawCalls], [3, row.instancedMeshes, 3, 3], row.name);
    assert.deepEqual(report.colours.map((c) => [c.name, c.rgb, c.present]), [['C', kElementColours.C, true], ['N', kElementColours.N, true], ['O', kElementColours.O, true]], row.name);
    assert.deepEqual([report.otherPixels, report.edgePixels], [0, 0], row.name);
  });
  assert.deepEqual(reports[0].colours.map((c) => c.pixels), reports[1].colours.map((c) => c.pixels), 'instancing draws the same pixels');
  assert.match(run.stdout, /^ok .*spheres\.glb: 3 meshes \(0 instanced, 3 instances\), 0 line sets, 1056 triangles; C \d+ px, N \d+ px, O \d+ px$/m);
});

test('a colour missing, another count, shapes cut off, no camera or a broken file fail', () => {
  const files = ['lines', 'spheres', 'close', 'nocamera', 'broken'];
  const run = render(['--colour', `O=${kElementColours.O.join(',')}`, '--expect', 'lineSets=1', '--framed', ...files.map((f) => fixtures[f])]);
  assert.equal(run.status, 1, run.stdout + run.stderr);
  const lines = run.stdout.trim().split('\n');
  const expected = [
    /^FAIL .*lines\.glb: O \(220,30,30\) covers 0 pixels, fewer than 20$/,
    /^FAIL .*spheres\.glb: lineSets is 0, not 1$/,
    /^FAIL .*close\.glb: lineSets is 0, not 1; \d+ pixels of shapes lie on the picture's edge$/,
    /^FAIL .*nocamera\.glb: not rendered: the file has no camera$/,
    /^FAIL .*broken\.glb: not rendered: /,
  ];
  assert.equal(lines.length, expected.length, run.stdout);
  expected.forEach((pattern, i) => assert.match(lines[i], pattern, files[i]));
});

test('a lit picture of a file framed by its bounding box', () => {
  const png = path.join(dir, 'picture.png');
  const run = render(['--fit', '--size', '320x240', '--png', png, fixtures.nocamera]);
  assert.equal(run.status, 0, run.stdout + run.stderr);
  const shot = decodePng(fs.readFileSync(png));
  assert.deepEqual([shot.width, shot.height], [320, 240]);
  const counts = { grey: 0, green: 0, red: 0, blue: 0, other: 0 };
  for (let y = 0; y < shot.height; y++) for (let x = 0; x < shot.width; x++) counts[colourClass(shot.pixel(x, y))] += 1;
  for (const colour of ['grey', 'green', 'red']) assert.ok(counts[colour] >= 100, `${counts[colour]} ${colour} pixels`);
});

test('bad options are usage errors', () => {
  const rows = [
    { args: [], message: /no FILE given/ },
    { args: ['--png', 'x.png', 'a.glb', 'b.glb'], message: /--png takes one FILE/ },
    { args: ['--expect', 'spheres=3', 'a.glb'], message: /--expect takes one of meshes, /},
    { args: ['--colour', 'C=1,2', 'a.glb'], message: /not 3 numbers: --colour 1,2/ },
    { args: ['--size'], message: /--size needs a value/ },
  ];
  for (const row of rows) {
    const run = render(row.args);
    assert.equal(run.status, 2, row.args.join(' '));
    assert.match(run.stderr, row.message, row.args.join(' '));
  }
});
