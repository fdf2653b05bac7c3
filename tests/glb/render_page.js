// The page that tests/glb/renderer.mjs drives in headless Chromium: three.js's GLTFLoader
// loads one GLB, the page frames it with the file's own camera (or, asked to, with one
// that sees its whole bounding box) and draws it lit, as a viewer would, or unlit, where
// every pixel of a shape is its material's colour exactly.
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';

let renderer;
let pictureRenderer;
let scene;
let camera;
const litMaterials = new Map();
const unlitMaterials = new Map();

const srgbOf = (color) => color.clone().convertLinearToSRGB().toArray().map((c) => Math.round(c * 255));

// An unlit material of the same colour, vertex colours and sidedness as material.
const unlitOf = (material) => {
  const options = { color: material.color, vertexColors: material.vertexColors, side: material.side };
  if (material.isLineBasicMaterial) return new THREE.LineBasicMaterial(options);
  if (material.isPointsMaterial) return new THREE.PointsMaterial({ ...options, size: material.size, sizeAttenuation: material.sizeAttenuation });
  return new THREE.MeshBasicMaterial(options);
};

const eachDrawn = (visit) => scene.traverse((object) => {
  if (object.isMesh || object.isLine || object.isPoints) visit(object);
});

// What the loader made of the file: meshes (an instanced mesh counts once), instances (an
// instanced mesh counts its instances), line sets, points, triangles and segments drawn
// (instances multiplied in), and each material's name and colour on screen (sRGB).
const countsOf = () => {
  const counts = { meshes: 0, instancedMeshes: 0, instances: 0, lineSets: 0, points: 0, triangles: 0, segments: 0 };
  const materials = new Map();
  eachDrawn((object) => {
    const copies = object.isInstancedMesh ? object.count : 1;
    const geometry = object.geometry;
    const elements = geometry.index ? geometry.index.count : geometry.attributes.position.count;
    if (object.isMesh) {
      counts.meshes += 1;
      counts.instancedMeshes += object.isInstancedMesh ? 1 : 0;
      counts.instances += copies;
      counts.triangles += (elements / 3) * copies;
    } else if (object.isLine) {
      counts.lineSets += 1;
      counts.segments += object.isLineSegments ? elements / 2 : Math.max(elements - 1, 0);
    } else {
      counts.points += elements;
    }
    for (const material of [object.material].flat()) materials.set(material.uuid, { name: material.name, colour: srgbOf(material.color) });
  });
  return { ...counts, materials: [...materials.values()] };
};

// A camera looking down -z at the centre of box from far enough to see all of it.
const cameraSeeing = (box, aspect) => {
  const sphere = box.getBoundingSphere(new THREE.Sphere());
  const fov = Math.PI / 4;
  const halfAngle = Math.min(fov, 2 * Math.atan(Math.tan(fov / 2) * aspect)) / 2;
  const distance = Math.max(sphere.radius, 1e-3) / Math.sin(halfAngle);
  const fitted = new THREE.PerspectiveCamera((fov * 180) / Math.PI, aspect, distance / 100, distance * 3);
  fitted.position.copy(sphere.center).add(new THREE.Vector3(0, 0, distance));
  return fitted;
};

// A renderer on the canvas of id, width x height pixels, with multisampling or without
// (without, no pixel blends two colours).
const rendererOn = (id, { width, height, antialias }) => {
  const made = new THREE.WebGLRenderer({ canvas: document.getElementById(id), antialias, preserveDrawingBuffer: true });
  made.setPixelRatio(1);
  made.setSize(width, height, false);
  return made;
};

// Loads the GLB at url for the canvas #counts (and, with picture, #picture) of width x
// height; resolves to { counts, camera }: camera 'file' (the file's first camera, its aspect
// ratio set to the canvas's) or 'fitted'. Rejects when the file has no camera and fit is
// false, or does not load.
window.loadGlb = async (url, { width, height, fit, background, picture }) => {
  renderer = rendererOn('counts', { width, height, antialias: false });
  if (picture) pictureRenderer = rendererOn('picture', { width, height, antialias: true });
  const gltf = await new GLTFLoader().loadAsync(url);
  scene = new THREE.Scene();
  scene.background = new THREE.Color().setRGB(...background.map((c) => c / 255), THREE.SRGBColorSpace);
  scene.add(gltf.scene);
  scene.updateMatrixWorld(true);
  let source = 'file';
  camera = gltf.cameras[0];
  if (fit || !camera) {
    if (!fit) throw new Error('the file has no camera');
    camera = cameraSeeing(new THREE.Box3().setFromObject(gltf.scene), width / height);
    source = 'fitted';
  } else if (camera.isPerspectiveCamera) {
    camera.aspect = width / height;
    camera.updateProjectionMatrix();
  }
  // A light from above the camera's left shoulder, so that the shapes look round, and a
  // dim one from all round.
  scene.add(new THREE.HemisphereLight(0xffffff, 0x444444, 0.9));
  const headlight = new THREE.DirectionalLight(0xffffff, 3);
  camera.add(headlight);
  headlight.position.set(-0.5, 0.7, 1);
  headlight.target.position.set(0, 0, -1);
  camera.add(headlight.target);
  if (!camera.parent) scene.add(camera);
  eachDrawn((object) => {
    litMaterials.set(object, object.material);
    unlitMaterials.set(object, Array.isArray(object.material) ? object.material.map(unlitOf) : unlitOf(object.material));
  });
  return { counts: countsOf(), camera: source };
};

// Draws the loaded scene unlit on #counts, or lit and smoothed on #picture; resolves to the
// draw calls of that frame.
window.drawGlb = async (lit) => {
  eachDrawn((object) => { object.material = (lit ? litMaterials : unlitMaterials).get(object); });
  const drawing = lit ? pictureRenderer : renderer;
  drawing.render(scene, camera);
  await new Promise((done) => requestAnimationFrame(done));
  return drawing.info.render.calls;
};
