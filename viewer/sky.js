// The sky of molworld's VRML worlds, as a background for glTF worlds, which carry none:
// VRML's Background node, drawn by three.js as a sky sphere round the viewer.
import * as THREE from 'three';

// The VRML worlds' Background: colours at angles from the zenith (sky) and from the nadir
// (ground), in radians; the ground ends at the horizon.
const kSky = {
  skyColor: [[0.3, 0.36, 0.46], [0.36, 0.42, 0.52], [0.43, 0.49, 0.58], [0.5, 0.56, 0.64], [0.56, 0.61, 0.69], [0.62, 0.67, 0.74]],
  skyAngle: [0.35, 0.7, 1.05, 1.35, 1.57],
  groundColor: [[0.36, 0.4, 0.46], [0.5, 0.55, 0.62], [0.62, 0.67, 0.74]],
  groundAngle: [1.2, 1.57],
};
// Rows of the picture from the nadir to the zenith: enough that no band shows.
const kRows = 256;

// The colour at angle of colours placed at 0 and then at angles, as VRML interpolates them:
// linearly between two, the last one beyond the last angle.
const colourAt = (angle, colours, angles) => {
  const stops = [0, ...angles];
  const after = stops.findIndex((stop) => stop > angle);
  if (after < 0) return colours[Math.min(stops.length, colours.length) - 1];
  const t = (angle - stops[after - 1]) / (stops[after] - stops[after - 1]);
  return colours[after - 1].map((c, i) => c + t * (colours[after][i] - c));
};

// Returns the sky as an equirectangular texture (rows from the nadir up): sky colours from
// the zenith down, painted over by the ground colours from the nadir up to the last
// ground angle. Its colours are shown as written, like the VRML world's.
export const skyTexture = () => {
  const data = new Uint8Array(kRows * 4);
  const lastGround = kSky.groundAngle.at(-1);
  for (let row = 0; row < kRows; row++) {
    const fromNadir = (Math.PI * (row + 0.5)) / kRows;
    const colour = fromNadir <= lastGround ? colourAt(fromNadir, kSky.groundColor, kSky.groundAngle)
      : colourAt(Math.PI - fromNadir, kSky.skyColor, kSky.skyAngle);
    data.set([...colour.map((c) => Math.round(255 * c)), 255], row * 4);
  }
  const texture = new THREE.DataTexture(data, 1, kRows);
  Object.assign(texture, {
    mapping: THREE.EquirectangularReflectionMapping, colorSpace: THREE.SRGBColorSpace,
    magFilter: THREE.LinearFilter, minFilter: THREE.LinearFilter, needsUpdate: true,
  });
  return texture;
};
