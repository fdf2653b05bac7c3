// Shows a checked VRML world through X_ITE. X_ITE's script is added to the page only now,
// once the world has passed its checks, so that a glTF world or a refused one never loads it.
const kScript = 'x_ite/x_ite.min.js';
const kCanvasAttributes = { splashScreen: 'false', notifications: 'false', contextMenu: 'true', cache: 'false' };

const kVrmlHelp = 'Drag to turn, middle-drag to move, wheel to zoom; right-click for the menu.';

const loadXite = () => new Promise((resolve, reject) => {
  if (typeof X3D !== 'undefined') return resolve();
  const script = Object.assign(document.createElement('script'), { src: kScript });
  script.addEventListener('load', resolve);
  script.addEventListener('error', () => reject(new Error(`X_ITE did not load (${kScript})`)));
  return document.head.append(script);
});

// Whether the scene X_ITE shows has anything in it: a world of only a Viewpoint and a
// Background (no atom drawn: every element letter named no element) has an empty bounding box.
const hasShapes = (browser) => {
  const box = browser.getActiveLayer()?.getBBox(new X3D.Box3());
  return Boolean(box) && !box.isEmpty() && !box.size.equals(new X3D.Vector3(0, 0, 0));
};

// Shows the VRML text in a new X_ITE canvas in place, relative urls in it (the textures)
// resolving against baseUrl, the world's own place, from its Viewpoint or, with fit, seeing
// the whole scene; resolves to { hasShapes, viewAll(), help } once the world is shown.
export const showVrml = async (place, text, baseUrl, { fit }) => {
  await loadXite();
  const canvas = document.createElement('x3d-canvas');
  for (const [name, value] of Object.entries(kCanvasAttributes)) canvas.setAttribute(name, value);
  place.append(canvas);
  const browser = X3D.getBrowser(canvas);
  // X_ITE draws with WebGL 2; without it (switched off, or no graphics driver) it has no browser.
  if (!browser) throw new Error('X_ITE could not start: this browser gives it no WebGL 2 to draw with');
  browser.baseURL = baseUrl;
  try {
    await browser.replaceWorld(await browser.createX3DFromString(text));
  } catch (error) {
    throw new Error(`X_ITE cannot read it: ${error?.message ?? error}`);
  }
  if (fit) browser.viewAll(0);
  return { hasShapes: hasShapes(browser), viewAll: () => browser.viewAll(0), help: kVrmlHelp };
};
