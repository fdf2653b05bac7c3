// The glTF view's instancing (viewer/glb-instancing.js), on scenes that three.js's
// GLTFLoader makes of GLB fixtures, in Node: the atoms that share an element's mesh become
// one InstancedMesh each, in the same places (under a scaled parent too); a mirrored atom,
// a lone one and lines stay as they were.
// usage: node glb_instancing_test.mjs   (exit 77 = skipped)
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { requireViewerPackages, viewerDir } from './support.mjs';
import { GlbBuilder, kElementColours, linearOf } from '../glb/glb_writer.mjs';

requireViewerPackages();
const three = path.join(viewerDir, 'node_modules', 'three');
const THREE = await import(path.join(three, 'build', 'three.module.js'));
const { GLTFLoader } = await import(path.join(three, 'examples', 'jsm', 'loaders', 'GLTFLoader.js'));
const { instanceSharedMeshes } = await import(path.join(viewerDir, 'glb-instancing.js'));

// A GLB of atoms ({ element, position, scale }) on nodes sharing one sphere mesh per element,
// all children of one node scaled by parentScale, and a LINES mesh.
const atomsGlb = (atoms, parentScale) => {
  const builder = new GlbBuilder();
  const meshes = {};
  const children = atoms.map(({ element, position, scale = [1, 1, 1] }) => {
    meshes[element] ??= builder.addSphereMesh(builder.addMaterial(linearOf(kElementColours[element]), element), element);
    return builder.addNode({ mesh: meshes[element], translation: position, scale }, { root: false });
  });
  const lines = builder.addLinesMesh([0, 0, 0, 1, 1, 1], 0, 'bonds');
  builder.addNode({ name: 'molecule', scale: Array(3).fill(parentScale), children: [...children, builder.addNode({ mesh: lines }, { root: false })] });
  return builder.bytes();
};

const load = async (bytes) => (await new GLTFLoader().parseAsync(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength), '')).scene;

// What is drawn below root: for each drawn object its kind, its material's name and the
// world-space centres of its copies, sorted.
const drawn = (root) => {
  root.updateMatrixWorld(true);
  const found = [];
  const centre = (geometry, matrix) => {
    geometry.computeBoundingSphere();
    return geometry.boundingSphere.center.clone().applyMatrix4(matrix).toArray().map((v) => Number(v.toFixed(6)));
  };
  root.traverse((object) => {
    if (!object.isMesh && !object.isLine) return;
    const matrices = object.isInstancedMesh
      ? Array.from({ length: object.count }, (_, i) => {
        const m = new THREE.Matrix4();
        object.getMatrixAt(i, m);
        return m.premultiply(object.matrixWorld);
      })
      : [object.matrixWorld];
    found.push({
      kind: object.isInstancedMesh ? 'instanced' : object.type,
      material: object.material.name,
      centres: matrices.map((m) => centre(object.geometry, m)).sort(),
    });
  });
  return found.sort((a, b) => `${a.kind}${a.material}`.localeCompare(`${b.kind}${b.material}`));
};

const kAtoms = [
  { element: 'C', position: [0, 0, 0] }, { element: 'C', position: [300, 0, 0] }, { element: 'C', position: [0, 300, 0] },
  { element: 'C', position: [0, 0, 300], scale: [1, 1, -1] },
  { element: 'N', position: [150, 0, 0] }, { element: 'N', position: [150, 150, 0] },
  { element: 'O', position: [-150, 0, 0] },
];

test('atoms sharing a mesh are drawn as one instanced mesh each, where each one was', async () => {
  for (const parentScale of [1, 0.01]) {
    const scene = await load(atomsGlb(kAtoms, parentScale));
    const before = drawn(scene);
    const box = new THREE.Box3().setFromObject(scene);
    instanceSharedMeshes(scene);
    const after = drawn(scene);
    const instanced = (material) => after.find((d) => d.kind === 'instanced' && d.material === material);
    assert.equal(instanced('C')?.centres.length, 3, `scale ${parentScale}: carbon`);
    assert.equal(instanced('N')?.centres.length, 2, `scale ${parentScale}: nitrogen`);
    const left = after.filter((d) => d.kind !== 'instanced').map((d) => `${d.kind} ${d.material}`);
    assert.deepEqual(left, ['LineSegments C', 'Mesh C', 'Mesh O'], `scale ${parentScale}: the mirrored carbon, the lone oxygen and the lines stay`);
    const centres = (list) => list.flatMap((d) => d.centres.map((c) => `${d.material} ${c}`)).sort();
    assert.deepEqual(centres(after), centres(before), `scale ${parentScale}: every copy where it was`);
    const moved = new THREE.Box3().setFromObject(scene);
    const off = Math.max(moved.min.distanceTo(box.min), moved.max.distanceTo(box.max));
    assert.ok(off < 1e-9 * parentScale * 300, `scale ${parentScale}: the bounding box moved by ${off}`);
  }
});
