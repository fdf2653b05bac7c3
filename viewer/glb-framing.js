// Where the glTF view's camera stands: at the file's own camera, or where it sees the whole
// scene; with its field of view across the canvas's smaller side and its near and far planes
// kept round the scene as the camera moves.
import * as THREE from 'three';

// A camera's field of view when the file gives none (an orthographic camera, or none at
// all), the VRML Viewpoint's.
const kFieldOfView = Math.PI / 4;
// The nearest the near plane comes, as a part of the far plane's distance: the depth
// buffer keeps shapes apart at that ratio, and the camera may still go inside the molecule.
const kNearestPart = 1 / 5000;

const kForward = new THREE.Vector3(0, 0, -1);
const kUp = new THREE.Vector3(0, 1, 0);

// Returns { camera, target, fieldOfView } of the file's first camera (gltf.cameras[0]) as a
// free camera in the scene's space, its up the file camera's up and target the point on
// its line of sight nearest the scene's centre, so that turning about the target keeps the
// molecule in view; or null when the file has none.
export const fileCamera = (gltf, sphere) => {
  const source = gltf.cameras[0];
  if (!source) return null;
  source.updateWorldMatrix(true, false);
  const camera = new THREE.PerspectiveCamera();
  source.matrixWorld.decompose(camera.position, camera.quaternion, new THREE.Vector3());
  camera.up.copy(kUp).applyQuaternion(camera.quaternion);
  const forward = kForward.clone().applyQuaternion(camera.quaternion);
  const ahead = sphere.center.clone().sub(camera.position).dot(forward);
  const target = camera.position.clone().addScaledVector(forward, ahead > 0 ? ahead : Math.max(sphere.radius, 1e-3));
  const fieldOfView = source.isPerspectiveCamera ? THREE.MathUtils.degToRad(source.fov) : kFieldOfView;
  return { camera, target, fieldOfView };
};

// Returns { camera, target, fieldOfView } of a camera looking down -z at the whole scene.
export const sceneCamera = () => ({ camera: new THREE.PerspectiveCamera(), target: new THREE.Vector3(), fieldOfView: kFieldOfView });

// Sets camera's aspect to width / height and its vertical field of view so that
// fieldOfView spans the smaller side, as a VRML viewer spans its field of view: a molecule
// that the file's camera frames stays framed in a window taller than it is wide.
export const setAspect = (camera, fieldOfView, width, height) => {
  camera.aspect = width / height;
  const vertical = camera.aspect >= 1 ? fieldOfView : 2 * Math.atan(Math.tan(fieldOfView / 2) / camera.aspect);
  camera.fov = THREE.MathUtils.radToDeg(vertical);
  camera.updateProjectionMatrix();
};

// Puts the near and far planes round the scene's bounding sphere from where camera stands.
export const clipToScene = (camera, sphere) => {
  const distance = camera.position.distanceTo(sphere.center);
  camera.far = distance + 2 * sphere.radius;
  camera.near = Math.max(distance - 2 * sphere.radius, camera.far * kNearestPart);
  camera.updateProjectionMatrix();
};

// Moves camera, looking the way it looks, back from the scene's centre until the whole
// bounding sphere lies inside fieldOfView; controls then turn about that centre.
export const viewAll = (camera, controls, sphere, fieldOfView) => {
  const forward = kForward.clone().applyQuaternion(camera.quaternion);
  const distance = Math.max(sphere.radius, 1e-3) / Math.sin(fieldOfView / 2);
  camera.position.copy(sphere.center).addScaledVector(forward, -distance);
  controls.target.copy(sphere.center);
  controls.update();
};
