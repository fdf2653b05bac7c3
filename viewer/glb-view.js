// Shows a checked glTF binary through three.js: its bytes parsed once by GLTFLoader, seen
// from the file's own camera, lit by a headlight and a dim light from all round, before the
// VRML worlds' sky, and turned with OrbitControls. Frames are drawn only when something
// changed: a large surface takes long to draw in software.
import * as THREE from 'three';
import { GLTFLoader } from './three/examples/jsm/loaders/GLTFLoader.js';
import { OrbitControls } from './three/examples/jsm/controls/OrbitControls.js';
import { instanceSharedMeshes } from './glb-instancing.js';
import { clipToScene, fileCamera, sceneCamera, setAspect, viewAll } from './glb-framing.js';
import { skyTexture } from './sky.js';

const kHelp = 'Drag to turn, middle- or right-drag to move, wheel to zoom.';
const kLost = 'the browser took its WebGL away (out of graphics memory?)';
// The headlight and the light from all round, as parts of the light that shows a surface
// facing the camera in its own colour: together they make the colour there, as the VRML
// world's headlight does, and the ambient part keeps the far side from going black.
// (three.js's lights give a matte surface 1/pi of their intensity.)
const kHeadlight = 0.85 * Math.PI;
const kAmbient = 0.15 * Math.PI;

// The bytes as an ArrayBuffer of their own, without a copy when they are one already.
const arrayBufferOf = (bytes) => (bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength
  ? bytes.buffer : bytes.slice().buffer);

const parse = async (bytes) => {
  try {
    return await new GLTFLoader().parseAsync(arrayBufferOf(bytes), '');
  } catch (error) {
    throw new Error(`three.js cannot read it: ${error?.message ?? error}`);
  }
};

// The scene's bounding sphere, or null when it has no shape (a file of only a camera).
const boundsOf = (root) => {
  const box = new THREE.Box3().setFromObject(root);
  if (box.isEmpty() || box.getSize(new THREE.Vector3()).lengthSq() === 0) return null;
  return box.getBoundingSphere(new THREE.Sphere());
};

// The scene to draw: the file's shapes before the sky, lit by a headlight (a light along
// camera's line of sight, moving with it) and by light from all round.
const stagedScene = (shapes, camera) => {
  const scene = new THREE.Scene();
  scene.background = skyTexture();
  const headlight = new THREE.DirectionalLight(0xffffff, kHeadlight);
  // A directional light shines from its position (above, by default) to its target.
  headlight.position.set(0, 0, 0);
  headlight.target.position.set(0, 0, -1);
  camera.add(headlight, headlight.target);
  scene.add(shapes, camera, new THREE.AmbientLight(0xffffff, kAmbient));
  return scene;
};

// Examine-style controls on canvas: the left button turns view's camera about its target,
// the middle and right buttons move it, the wheel zooms.
const orbit = (view, canvas) => {
  const controls = new OrbitControls(view.camera, canvas);
  controls.mouseButtons = { LEFT: THREE.MOUSE.ROTATE, MIDDLE: THREE.MOUSE.PAN, RIGHT: THREE.MOUSE.PAN };
  controls.target.copy(view.target);
  controls.update();
  return controls;
};

// A WebGL 2 renderer on a new canvas in place; throws when the browser gives none.
const rendererIn = (place) => {
  const canvas = document.createElement('canvas');
  place.append(canvas);
  const context = canvas.getContext('webgl2', { antialias: true });
  if (!context) throw new Error('three.js could not start: this browser gives it no WebGL 2 to draw with');
  const renderer = new THREE.WebGLRenderer({ canvas, context });
  renderer.setPixelRatio(window.devicePixelRatio);
  return renderer;
};

// Draws scene now, or once at the next frame on request (a frame drawn now stands for one
// requested); keeps the canvas at its place's size.
const stage = (renderer, scene, view, sphere) => {
  let pending = 0;
  const draw = () => {
    cancelAnimationFrame(pending);
    pending = 0;
    clipToScene(view.camera, sphere);
    renderer.render(scene, view.camera);
  };
  const request = () => { pending ||= requestAnimationFrame(draw); };
  const drawn = { width: 0, height: 0 };
  // Also called once by the observer as it starts: a frame is drawn again only when the
  // canvas's size did change.
  const resize = () => {
    const { clientWidth: width, clientHeight: height } = renderer.domElement;
    if (!width || !height || (width === drawn.width && height === drawn.height)) return;
    Object.assign(drawn, { width, height });
    renderer.setSize(width, height, false);
    setAspect(view.camera, view.fieldOfView, width, height);
    request();
  };
  resize();
  new ResizeObserver(resize).observe(renderer.domElement);
  return { draw, request };
};

// Shows the GLB bytes (checked by glb-check.js) in a new canvas in place, from the file's
// camera or, with fit (or without a camera in the file), seeing the whole scene; resolves
// to { hasShapes, viewAll(), help } once the first frame is drawn. lost(message) is told
// when the browser takes the canvas's WebGL away afterwards (out of graphics memory, say).
export const showGlb = async (place, bytes, { fit, lost }) => {
  const renderer = rendererIn(place);
  const gltf = await parse(bytes);
  instanceSharedMeshes(gltf.scene);
  const sphere = boundsOf(gltf.scene);
  if (!sphere) return { hasShapes: false };
  const view = fileCamera(gltf, sphere) ?? sceneCamera();
  const controls = orbit(view, renderer.domElement);
  const frames = stage(renderer, stagedScene(gltf.scene, view.camera), view, sphere);
  const seeAll = () => { viewAll(view.camera, controls, sphere, view.fieldOfView); frames.request(); };
  if (fit || !gltf.cameras.length) seeAll();
  controls.addEventListener('change', frames.request);
  renderer.domElement.addEventListener('webglcontextlost', () => lost(kLost));
  frames.draw();
  // Reading one pixel waits until the frame is drawn, so that the world is shown when this returns.
  const context = renderer.getContext();
  context.readPixels(0, 0, 1, 1, context.RGBA, context.UNSIGNED_BYTE, new Uint8Array(4));
  if (context.isContextLost()) throw new Error(kLost);
  return { hasShapes: true, viewAll: seeAll, help: kHelp };
};
