// What the page lets through to three.js of a glTF binary: a whole GLB 2.0 container of one
// JSON chunk and at most one BIN chunk, whose glTF 2.0 document names nothing outside the
// file; and nothing else, however it is hidden.
// usage: node glb_check_test.mjs
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { test } from 'node:test';
import { glbRefusalOf } from '../../viewer/glb-check.js';
import { editGlb, glbBytes, glbChunksOf, glbContainer, kChunkTypes, kThreeAtoms, moleculeGlb } from '../glb/glb_writer.mjs';

const kGood = moleculeGlb({ atoms: kThreeAtoms });
const withJson = (edit) => editGlb(kGood, edit);
const [kGoodJson, kGoodBin] = glbChunksOf(kGood).map(([, body]) => body);
// A copy of bytes with the 32-bit word at offset set to value.
const patched = (bytes, offset, value) => {
  const copy = Buffer.from(bytes);
  copy.writeUInt32LE(value, offset);
  return copy;
};

test('molworld-like GLB files are accepted', () => {
  const rows = [
    { name: 'spheres on plain nodes', glb: kGood },
    { name: 'spheres by EXT_mesh_gpu_instancing', glb: moleculeGlb({ atoms: kThreeAtoms, instancing: true }) },
    { name: 'lines', glb: moleculeGlb({ atoms: [], lines: [0, 0, 0, 1, 1, 1] }) },
    { name: 'no BIN chunk (a camera alone)', glb: moleculeGlb({ atoms: [] }) },
    { name: 'the same glb in a Uint8Array at an offset', glb: new Uint8Array(Buffer.concat([Buffer.alloc(5), kGood]).buffer, 5, kGood.length) },
    { name: 'names with colons and slashes', glb: withJson((json) => { json.nodes[0].name = '1crn: chain A // residue 1'; }) },
  ];
  for (const row of rows) assert.equal(glbRefusalOf(row.glb), '', row.name);
});

test('a file that is not a whole GLB 2.0 container is refused', () => {
  const header = (length) => patched(kGood.subarray(0, 12), 8, length);
  const rows = [
    { name: 'empty', glb: Buffer.alloc(0), reason: /not a glTF binary file: it does not begin with "glTF"/ },
    { name: 'VRML text', glb: Buffer.from('#VRML V2.0 utf8\nShape { }\n'), reason: /not a glTF binary file/ },
    { name: 'gzip of a GLB', glb: zlib.gzipSync(kGood), reason: /not a glTF binary file/ },
    { name: 'version 1', glb: patched(kGood, 4, 1), reason: /of version 1; only version 2/ },
    { name: 'cut short', glb: kGood.subarray(0, 100), reason: new RegExp(`cut short or has bytes after its end: its header gives ${kGood.length} bytes, the file holds 100`) },
    { name: 'bytes after its end', glb: Buffer.concat([kGood, Buffer.alloc(4)]), reason: /has bytes after its end/ },
    { name: 'header alone', glb: header(12), reason: /holds no JSON chunk/ },
    { name: 'chunk header cut short', glb: Buffer.concat([header(16), Buffer.alloc(4)]), reason: /the chunk at byte 12 is cut short/ },
    { name: 'chunk longer than the file', glb: patched(kGood, 12, kGood.length), reason: /the chunk at byte 12 runs past the end of the file/ },
    { name: 'chunk not 4-byte aligned', glb: glbContainer([[kChunkTypes.JSON, Buffer.from('{"asset":{"version":"2.0"}}  ')]], { aligned: false }), reason: /the chunk at byte 12 is 29 bytes long, not a multiple of 4/ },
    { name: 'BIN chunk first', glb: glbContainer([[kChunkTypes.BIN, Buffer.alloc(8)], [kChunkTypes.JSON, Buffer.from('{}')]]), reason: /its first chunk is of type 0x004e4942, not its JSON/ },
  ];
  for (const row of rows) assert.match(glbRefusalOf(row.glb), row.reason, row.name);
});

test('a chunk after the JSON and BIN chunks is refused, whatever it holds', () => {
  const external = Buffer.from(JSON.stringify({ asset: { version: '2.0' }, buffers: [{ uri: 'http://example.invalid/x.bin', byteLength: 4 }] }));
  const rows = [
    { name: 'a second JSON chunk naming another site', chunks: [...glbChunksOf(kGood), [kChunkTypes.JSON, external]], type: '0x4e4f534a' },
    { name: 'a second JSON chunk with no BIN chunk', chunks: [[kChunkTypes.JSON, kGoodJson], [kChunkTypes.JSON, external]], type: '0x4e4f534a' },
    { name: 'a second BIN chunk', chunks: [...glbChunksOf(kGood), [kChunkTypes.BIN, Buffer.alloc(4)]], type: '0x004e4942' },
    { name: 'a chunk of another type', chunks: [...glbChunksOf(kGood), [0x12345678, Buffer.alloc(4)]], type: '0x12345678' },
  ];
  for (const row of rows) {
    assert.match(glbRefusalOf(glbContainer(row.chunks)), new RegExp(`is of type ${row.type}; a molworld GLB holds its JSON and at most one BIN chunk`), row.name);
  }
});

test('a JSON chunk that is not a glTF 2.0 document is refused', () => {
  const json = (text) => glbBytes(text);
  const rows = [
    { name: 'not UTF-8', glb: glbContainer([[kChunkTypes.JSON, Buffer.from([0x7b, 0xff, 0x7d])]]), reason: /its JSON chunk is not UTF-8 text/ },
    { name: 'not JSON', glb: json('{"asset": '), reason: /its JSON chunk does not read as JSON \(/ },
    { name: 'an array', glb: json('[{"asset": {"version": "2.0"}}]'), reason: /holds no glTF document/ },
    { name: 'null', glb: json('null'), reason: /holds no glTF document/ },
    { name: 'no asset', glb: json('{"scenes": []}'), reason: /does not declare glTF 2.0 \(asset\.version is null\)/ },
    { name: 'version 1.0', glb: withJson((j) => { j.asset.version = '1.0'; }), reason: /asset\.version is "1\.0"/ },
    { name: 'a member glTF does not have', glb: withJson((j) => { j.molworld = {}; }), reason: /its JSON holds "molworld", which is no member of a glTF document/ },
  ];
  for (const row of rows) assert.match(glbRefusalOf(row.glb), row.reason, row.name);
});

test('a uri anywhere in the JSON is refused, whatever it names', () => {
  // A chain of objects 100000 deep, far deeper than any call stack, with a uri at its end.
  const depth = 100000;
  const deep = glbBytes(`{"asset":{"version":"2.0"},"extras":${'{"a":'.repeat(depth)}{"uri":"x.png"}${'}'.repeat(depth)}}`);
  const rows = [
    { name: 'buffer on another site', edit: (j) => { j.buffers[0].uri = 'http://example.invalid/x.bin'; }, at: '/buffers/0/uri', value: 'http://example.invalid/x.bin' },
    { name: 'buffer as a data: uri', edit: (j) => { j.buffers[0].uri = 'data:application/octet-stream;base64,AA'; }, at: '/buffers/0/uri', value: 'data:application/octet-stream;base64,AA' },
    { name: 'buffer beside the file', edit: (j) => { j.buffers[0].uri = 'atoms.bin'; }, at: '/buffers/0/uri', value: 'atoms.bin' },
    { name: 'image on another site without a scheme', edit: (j) => { j.images = [{ uri: '//example.invalid/x.png' }]; }, at: '/images/0/uri', value: '//example.invalid/x.png' },
    { name: 'image above the folder', edit: (j) => { j.images = [{ uri: '../secret.png' }]; }, at: '/images/0/uri', value: '../secret.png' },
    { name: 'in an extension, upper case', edit: (j) => { j.extensions = { EXT_other: { sources: [{ URI: 'http://example.invalid/' }] } }; }, at: '/extensions/EXT_other/sources/0/URI', value: 'http://example.invalid/' },
    { name: 'url instead of uri', edit: (j) => { j.nodes[0].extras = { url: 'javascript:alert(1)' }; }, at: '/nodes/0/extras/url', value: 'javascript:alert(1)' },
    { name: 'a uri that is not a string', edit: (j) => { j.images = [{ uri: ['a.png'] }]; }, at: '/images/0/uri', value: '["a.png"]' },
    { name: 'very deep', glb: deep, at: `/extras${'/a'.repeat(depth)}/uri`.slice(0, 60), value: 'x.png' },
  ];
  for (const row of rows) {
    const expected = `its JSON names a file or address outside it (${row.at} is "${row.value}"), which a molworld GLB never does`;
    assert.equal(glbRefusalOf(row.glb ?? withJson(row.edit)), expected, row.name);
  }
});

test('buffers must be the one BIN chunk', () => {
  const rows = [
    { name: 'two buffers', edit: (j) => { j.buffers.push({ byteLength: 4 }); }, reason: /its JSON has 2 buffers, but the file holds one BIN chunk/ },
    { name: 'a buffer longer than the BIN chunk', edit: (j) => { j.buffers[0].byteLength += 4; }, reason: new RegExp(`its buffer is ${kGoodBin.length + 4} bytes long, but its BIN chunk holds ${kGoodBin.length}`) },
    { name: 'a buffer of no length', edit: (j) => { delete j.buffers[0].byteLength; }, reason: /its buffer is null bytes long/ },
  ];
  for (const row of rows) assert.match(glbRefusalOf(withJson(row.edit)), row.reason, row.name);
  const noBin = glbBytes({ asset: { version: '2.0' }, buffers: [{ byteLength: 4 }] });
  assert.match(glbRefusalOf(noBin), /its JSON has 1 buffers, but the file holds no BIN chunk/);
});

test('a JSON chunk longer than a browser holds as one text is refused unread', () => {
  // Zero pages the check never touches: the buffer costs no memory until written.
  const length = 600 * 1000 * 1000;
  const glb = Buffer.alloc(20 + length);
  glb.set(kGood.subarray(0, 12));
  glb.writeUInt32LE(glb.length, 8);
  glb.writeUInt32LE(length, 12);
  glb.writeUInt32LE(kChunkTypes.JSON, 16);
  assert.equal(glbRefusalOf(glb), 'its JSON is 600.0 MB, more than a browser holds as one text (at most 536.9 MB)');
});
