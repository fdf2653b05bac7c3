// A small glTF 2.0 binary writer for test fixtures: spheres per atom (nodes sharing one mesh
// per element, or one node per element with EXT_mesh_gpu_instancing), line sets, a camera,
// and the bare container for files broken on purpose. The fixtures stand in for molworld's
// own GLB files in the viewer's and the harness' tests.
const kGlbMagic = 0x46546c67; // "glTF"
const kArrayBuffer = 34962;
const kElementArrayBuffer = 34963;
const kComponentTypes = new Map([[Float32Array, 5126], [Uint16Array, 5123], [Uint32Array, 5125]]);
const kTriangles = 4;
const kLines = 1;

const padTo4 = (buffer, fill) => {
  const extra = (4 - (buffer.length % 4)) % 4;
  return extra ? Buffer.concat([buffer, Buffer.alloc(extra, fill)]) : buffer;
};

// The chunk types of a GLB container.
export const kChunkTypes = { JSON: 0x4e4f534a, BIN: 0x004e4942 };

// Returns a GLB container of chunks ([type, body] pairs, each body a Buffer padded to 4
// bytes with spaces for a JSON chunk and zeros for others, or left as it is when aligned is
// false) behind a header stating their length.
export const glbContainer = (chunks, { aligned = true } = {}) => {
  const parts = chunks.flatMap(([type, body]) => {
    const padded = aligned ? padTo4(body, type === kChunkTypes.JSON ? 0x20 : 0) : body;
    const head = Buffer.alloc(8);
    head.writeUInt32LE(padded.length, 0);
    head.writeUInt32LE(type, 4);
    return [head, padded];
  });
  const header = Buffer.alloc(12);
  header.writeUInt32LE(kGlbMagic, 0);
  header.writeUInt32LE(2, 4);
  header.writeUInt32LE(12 + parts.reduce((n, part) => n + part.length, 0), 8);
  return Buffer.concat([header, ...parts]);
};

// Returns the GLB of json (an object, or a string taken as it is) and bin (a Buffer, or
// null for no BIN chunk).
export const glbBytes = (json, bin = null) => glbContainer([
  [kChunkTypes.JSON, Buffer.from(typeof json === 'string' ? json : JSON.stringify(json))],
  ...(bin ? [[kChunkTypes.BIN, bin]] : [])]);

// Returns the chunks of GLB bytes as [type, body] pairs, each body with its padding.
export const glbChunksOf = (bytes) => {
  const chunks = [];
  for (let offset = 12; offset + 8 <= bytes.length; offset += 8 + bytes.readUInt32LE(offset)) {
    chunks.push([bytes.readUInt32LE(offset + 4), bytes.subarray(offset + 8, offset + 8 + bytes.readUInt32LE(offset))]);
  }
  return chunks;
};

// Returns a copy of the GLB bytes (a JSON chunk, then a BIN chunk or none) whose JSON
// edit(json) changed in place.
export const editGlb = (bytes, edit) => {
  const [[, text], bin] = glbChunksOf(bytes);
  const json = JSON.parse(text.toString('utf8'));
  edit(json);
  return glbBytes(json, bin ? bin[1] : null);
};

// A unit sphere of latitude bands and longitude segments: positions (which are also the
// normals) and triangle indices.
const unitSphere = (bands = 12, segments = 16) => {
  const positions = [];
  for (let i = 0; i <= bands; i++) {
    const theta = (Math.PI * i) / bands;
    for (let j = 0; j <= segments; j++) {
      const phi = (2 * Math.PI * j) / segments;
      positions.push(Math.sin(theta) * Math.cos(phi), Math.cos(theta), -Math.sin(theta) * Math.sin(phi));
    }
  }
  const indices = [];
  const row = segments + 1;
  for (let i = 0; i < bands; i++) {
    for (let j = 0; j < segments; j++) {
      const a = i * row + j;
      const b = a + row;
      if (i > 0) indices.push(a, b, a + 1);
      if (i < bands - 1) indices.push(a + 1, b, b + 1);
    }
  }
  return { positions: new Float32Array(positions), indices: new Uint16Array(indices) };
};

const minMax = (values, width) => {
  const min = Array(width).fill(Infinity);
  const max = Array(width).fill(-Infinity);
  values.forEach((v, i) => { min[i % width] = Math.min(min[i % width], v); max[i % width] = Math.max(max[i % width], v); });
  return { min, max };
};

// Builds one glTF document with its binary chunk; every add* returns the new object's index.
export class GlbBuilder {
  constructor() {
    this.json = {
      asset: { version: '2.0', generator: 'molworld test fixture' },
      scene: 0, scenes: [{ nodes: [] }], nodes: [], meshes: [], materials: [], cameras: [],
      accessors: [], bufferViews: [], buffers: [],
    };
    this.pieces = [];
    this.length = 0;
  }

  addView(typed, target) {
    const bytes = padTo4(Buffer.from(typed.buffer, typed.byteOffset, typed.byteLength), 0);
    this.pieces.push(bytes);
    const view = { buffer: 0, byteOffset: this.length, byteLength: typed.byteLength, ...(target ? { target } : {}) };
    this.length += bytes.length;
    return this.json.bufferViews.push(view) - 1;
  }

  // A float VEC3 accessor (with its bounds, which POSITION needs) or an index accessor
  // (Uint16Array or Uint32Array).
  addAccessor(typed, { type = 'VEC3', target } = {}) {
    const width = { SCALAR: 1, VEC3: 3 }[type];
    const accessor = {
      bufferView: this.addView(typed, target), componentType: kComponentTypes.get(typed.constructor),
      count: typed.length / width, type, ...(typed instanceof Float32Array ? minMax(typed, width) : {}),
    };
    return this.json.accessors.push(accessor) - 1;
  }

  // A matte material of baseColorFactor rgb (linear, 0..1).
  addMaterial(rgb, name) {
    return this.json.materials.push({ name, pbrMetallicRoughness: { baseColorFactor: [...rgb, 1], metallicFactor: 0, roughnessFactor: 1 } }) - 1;
  }

  addMesh(mesh) { return this.json.meshes.push(mesh) - 1; }

  addNode(node, { root = true } = {}) {
    const index = this.json.nodes.push(node) - 1;
    if (root) this.json.scenes[0].nodes.push(index);
    return index;
  }

  // A unit-sphere mesh of material.
  addSphereMesh(material, name) {
    this.sphere ??= (() => {
      const { positions, indices } = unitSphere();
      return {
        POSITION: this.addAccessor(positions, { target: kArrayBuffer }),
        NORMAL: this.addAccessor(positions, { target: kArrayBuffer }),
        indices: this.addAccessor(indices, { type: 'SCALAR', target: kElementArrayBuffer }),
      };
    })();
    const { POSITION, NORMAL, indices } = this.sphere;
    return this.addMesh({ name, primitives: [{ attributes: { POSITION, NORMAL }, indices, material, mode: kTriangles }] });
  }

  // A LINES mesh of material through the points (x, y, z triples, two a segment), drawn
  // through an index accessor unless indexed is false.
  addLinesMesh(points, material, name, { indexed = true } = {}) {
    const POSITION = this.addAccessor(new Float32Array(points), { target: kArrayBuffer });
    const order = Uint16Array.from({ length: points.length / 3 }, (_, i) => i);
    const indices = indexed ? { indices: this.addAccessor(order, { type: 'SCALAR', target: kElementArrayBuffer }) } : {};
    return this.addMesh({ name, primitives: [{ attributes: { POSITION }, ...indices, material, mode: kLines }] });
  }

  // A perspective camera at position looking down -z.
  addCamera(position, { yfov = Math.PI / 4, znear = 0.1, zfar } = {}) {
    const camera = this.json.cameras.push({ type: 'perspective', perspective: { yfov, znear, ...(zfar ? { zfar } : {}) } }) - 1;
    return this.addNode({ name: 'camera', camera, translation: position });
  }

  // Returns the GLB bytes; arrays left empty are dropped (glTF forbids empty arrays).
  bytes() {
    const bin = Buffer.concat(this.pieces);
    if (bin.length) this.json.buffers.push({ byteLength: bin.length });
    const json = Object.fromEntries(Object.entries(this.json).filter(([, v]) => !Array.isArray(v) || v.length));
    return glbBytes(json, bin.length ? bin : null);
  }
}

// Linear glTF colour components of the sRGB colours on screen (0..255), so that a matte
// material renders unlit in exactly that colour.
export const linearOf = (srgb) => srgb.map((c) => {
  const s = c / 255;
  return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
});

// The sRGB colour on screen (0..255) of linear components, the inverse of linearOf.
export const srgbOf = (linear) => linear.map((c) => Math.round(255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055)));

// The fixtures' element colours as seen on screen, chosen far apart in hue.
export const kElementColours = { C: [128, 128, 128], N: [40, 200, 40], O: [220, 30, 30] };

// A GLB of spheres: atoms [{ element, position, radius }], one mesh per element, placed by
// plain nodes sharing the mesh or, with instancing, by one EXT_mesh_gpu_instancing node per
// element; a camera at camera (a position) unless it is null; lines (points, two a segment)
// as one LINES mesh in the colour of the element lineElement, indexed unless indexedLines
// is false.
export const moleculeGlb = ({ atoms, instancing = false, camera = [0, 0, 12], lines = null, lineElement = 'N', indexedLines = true }) => {
  const builder = new GlbBuilder();
  const materials = Object.fromEntries(Object.entries(kElementColours).map(([element, srgb]) => [element, builder.addMaterial(linearOf(srgb), element)]));
  for (const element of Object.keys(kElementColours)) {
    const own = atoms.filter((atom) => atom.element === element);
    if (!own.length) continue;
    const mesh = builder.addSphereMesh(materials[element], element);
    if (!instancing) {
      for (const atom of own) builder.addNode({ mesh, translation: atom.position, scale: Array(3).fill(atom.radius) });
      continue;
    }
    const TRANSLATION = builder.addAccessor(new Float32Array(own.flatMap((atom) => atom.position)));
    const SCALE = builder.addAccessor(new Float32Array(own.flatMap((atom) => Array(3).fill(atom.radius))));
    builder.addNode({ name: `${element} atoms`, mesh, extensions: { EXT_mesh_gpu_instancing: { attributes: { TRANSLATION, SCALE } } } });
    builder.json.extensionsUsed = ['EXT_mesh_gpu_instancing'];
  }
  if (lines) builder.addNode({ mesh: builder.addLinesMesh(lines, materials[lineElement], 'bonds', { indexed: indexedLines }) });
  if (camera) builder.addCamera(camera);
  return builder.bytes();
};

// Three atoms side by side, carbon, nitrogen and oxygen, seen by the default camera.
export const kThreeAtoms = [
  { element: 'C', position: [-2.5, 0, 0], radius: 1 },
  { element: 'N', position: [0, 0, 0], radius: 1 },
  { element: 'O', position: [2.5, 0, 0], radius: 1 },
];
