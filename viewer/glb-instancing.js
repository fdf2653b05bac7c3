// Draws the meshes that share one geometry and one material as one InstancedMesh. A glTF
// file places each atom's sphere and each bond's cylinder by a node of its own that shares
// its element's mesh (which every glTF reader takes), and three.js makes a Mesh, and a draw
// call, of each such node: a large structure's tens of thousands of atoms would then take
// a minute a frame in software. As instances of one mesh they take a few draw calls.
import * as THREE from 'three';

// Fewer copies than this are left as they are: they cost little.
const kFewest = 2;

// Whether object is a plain mesh that can be drawn as an instance: one material, no
// skin or morph targets, and not mirrored (an instance cannot turn its triangles' faces).
const isPlainMesh = (object) => object.isMesh && !object.isInstancedMesh && !object.isSkinnedMesh
  && !Array.isArray(object.material) && !object.morphTargetInfluences && object.matrixWorld.determinant() > 0;

// Returns the plain meshes below root, grouped by geometry and material.
const sharedMeshes = (root) => {
  const groups = new Map();
  root.traverse((object) => {
    if (!isPlainMesh(object)) return;
    const key = `${object.geometry.uuid} ${object.material.uuid}`;
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(object);
  });
  return [...groups.values()].filter((group) => group.length >= kFewest);
};

// Takes the meshes out of their parents, each parent's list of children filtered once (one
// removal at a time would go through a list of tens of thousands for each).
const takeOut = (meshes) => {
  const gone = new Set(meshes);
  const parents = new Set(meshes.map((mesh) => mesh.parent));
  for (const parent of parents) parent.children = parent.children.filter((child) => !gone.has(child));
  for (const mesh of meshes) mesh.parent = null;
};

// Replaces, below root, every group of two or more meshes that share a geometry and a
// material by one InstancedMesh of them, a child of root, placed where each one was.
export const instanceSharedMeshes = (root) => {
  root.updateMatrixWorld(true);
  const toRoot = root.matrixWorld.clone().invert();
  const placement = new THREE.Matrix4();
  for (const group of sharedMeshes(root)) {
    const [first] = group;
    const instanced = new THREE.InstancedMesh(first.geometry, first.material, group.length);
    instanced.name = first.name;
    group.forEach((mesh, i) => instanced.setMatrixAt(i, placement.multiplyMatrices(toRoot, mesh.matrixWorld)));
    instanced.computeBoundingBox();
    instanced.computeBoundingSphere();
    takeOut(group);
    root.add(instanced);
  }
};
