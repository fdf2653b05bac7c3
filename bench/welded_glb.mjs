// Writes a synthetic glTF binary the size of a large SURFACE world, for bench/viewer_open.mjs:
// three welded meshes (shared vertices with their normals, uint32 indices), one per element
// colour (carbon, nitrogen, oxygen), each a finely cut sphere, side by side, and a camera
// that sees them. Such a mesh takes about 24 bytes a triangle (a vertex for every two
// triangles, 24 bytes each, and 12 bytes of indices), so 4 M triangles make about 100 MB.
//
// usage: node bench/welded_glb.mjs TRIANGLES OUT.glb   (TRIANGLES may be written 4e6)
import fs from 'node:fs';
import { glbBytes, kElementColours, linearOf } from '../tests/glb/glb_writer.mjs';

const kArrayBuffer = 34962;
const kElementArrayBuffer = 34963;
const kFloat = 5126;
const kUnsignedInt = 5125;
const kRadius = 10;

// A sphere of radius kRadius around centre cut in bands x 2 bands quads (two triangles
// each, one at the poles): its positions, normals and indices.
const sphere = (bands, centre) => {
  const segments = 2 * bands;
  const row = segments + 1;
  const vertices = (bands + 1) * row;
  const positions = new Float32Array(vertices * 3);
  const normals = new Float32Array(vertices * 3);
  for (let i = 0; i <= bands; i++) {
    const theta = (Math.PI * i) / bands;
    for (let j = 0; j <= segments; j++) {
      const phi = (2 * Math.PI * j) / segments;
      const n = [Math.sin(theta) * Math.cos(phi), Math.cos(theta), -Math.sin(theta) * Math.sin(phi)];
      const at = 3 * (i * row + j);
      for (let k = 0; k < 3; k++) {
        normals[at + k] = n[k];
        positions[at + k] = centre[k] + kRadius * n[k];
      }
    }
  }
  const indices = new Uint32Array(6 * bands * segments - 6 * segments);
  let next = 0;
  for (let i = 0; i < bands; i++) {
    for (let j = 0; j < segments; j++) {
      const a = i * row + j;
      const b = a + row;
      if (i > 0) { indices[next++] = a; indices[next++] = b; indices[next++] = a + 1; }
      if (i < bands - 1) { indices[next++] = a + 1; indices[next++] = b; indices[next++] = b + 1; }
    }
  }
  return { positions, normals, indices: indices.subarray(0, next) };
};

const bounds = (positions) => {
  const min = [Infinity, Infinity, Infinity];
  const max = [-Infinity, -Infinity, -Infinity];
  for (let i = 0; i < positions.length; i++) {
    min[i % 3] = Math.min(min[i % 3], positions[i]);
    max[i % 3] = Math.max(max[i % 3], positions[i]);
  }
  return { min, max };
};

// Returns the GLB of three spheres of about triangles triangles in all.
const weldedGlb = (triangles) => {
  const bands = Math.max(2, Math.round(Math.sqrt(triangles / 3 / 4)));
  const json = {
    asset: { version: '2.0', generator: 'molworld bench' },
    scene: 0, scenes: [{ nodes: [] }], nodes: [], meshes: [], materials: [], accessors: [], bufferViews: [],
    cameras: [{ type: 'perspective', perspective: { yfov: Math.PI / 4, znear: 0.1 } }],
  };
  const pieces = [];
  let length = 0;
  const accessor = (typed, type, target, extra = {}) => {
    json.bufferViews.push({ buffer: 0, byteOffset: length, byteLength: typed.byteLength, target });
    pieces.push(Buffer.from(typed.buffer, typed.byteOffset, typed.byteLength));
    length += typed.byteLength;
    const count = type === 'VEC3' ? typed.length / 3 : typed.length;
    const componentType = typed instanceof Float32Array ? kFloat : kUnsignedInt;
    return json.accessors.push({ bufferView: json.bufferViews.length - 1, componentType, count, type, ...extra }) - 1;
  };
  Object.entries(kElementColours).forEach(([element, srgb], i) => {
    const { positions, normals, indices } = sphere(bands, [(i - 1) * 2.5 * kRadius, 0, 0]);
    const material = json.materials.push({ name: element, pbrMetallicRoughness: { baseColorFactor: [...linearOf(srgb), 1], metallicFactor: 0, roughnessFactor: 0.6 } }) - 1;
    const attributes = {
      POSITION: accessor(positions, 'VEC3', kArrayBuffer, bounds(positions)),
      NORMAL: accessor(normals, 'VEC3', kArrayBuffer),
    };
    const primitive = { attributes, indices: accessor(indices, 'SCALAR', kElementArrayBuffer), material };
    json.meshes.push({ name: element, primitives: [primitive] });
    json.scenes[0].nodes.push(json.nodes.push({ mesh: json.meshes.length - 1 }) - 1);
  });
  json.scenes[0].nodes.push(json.nodes.push({ name: 'camera', camera: 0, translation: [0, 0, 12 * kRadius] }) - 1);
  json.buffers = [{ byteLength: length }];
  return glbBytes(json, Buffer.concat(pieces));
};

const [count, out] = process.argv.slice(2);
if (!(Number(count) >= 1) || !out) {
  console.error('usage: node bench/welded_glb.mjs TRIANGLES OUT.glb');
  process.exit(2);
}
fs.writeFileSync(out, weldedGlb(Number(count)));
