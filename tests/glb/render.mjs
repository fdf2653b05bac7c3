// Loads GLB files with three.js's GLTFLoader in headless Chromium, frames each with its own
// camera, draws it unlit and checks which colours its pixels show; or keeps a lit picture.
//
// usage: node tests/glb/render.mjs [options] FILE.glb...
//   --colour NAME=R,G,B  a colour that must cover at least --min-pixels pixels of every
//                        file's picture, as shown on screen (sRGB, 0-255). Repeat it.
//   --linear NAME=r,g,b  the same colour given as a material's baseColorFactor (linear, 0-1).
//   --tolerance N        a pixel is of a colour when no channel differs by more (default 6).
//   --min-pixels N       (default 20)
//   --expect KEY=N       a count the loader must report for every file; KEY is meshes (an
//                        instanced mesh counts once), instancedMeshes, instances (each
//                        instance counts), lineSets, segments, triangles or points. Repeat it.
//   --framed             no shape may touch the picture's edge (the camera sees it all).
//   --fit                frame the bounding box instead of the file's camera; without it a
//                        file with no camera fails.
//   --size WxH           the picture's size in pixels (default 400x300).
//   --background R,G,B   the colour behind the shapes (default 0,0,0).
//   --png OUT.png        picture mode: also write the lit picture (one FILE only).
//   --json               print each file's whole report as one JSON line.
// Prints, per file, "ok FILE: 5 meshes (3 instanced, 7 instances), 0 line sets, 1760
// triangles; C 4336 px, N 2824 px" or "FAIL FILE: " and what failed.
// exit 0: every file loaded and passed every check; 1: one did not; 2: usage; 77: Chromium,
// playwright-core or three is missing (apt-get install chromium; npm ci --prefix viewer).
// As a module, renderer.mjs's openRenderer() renders many files in one browser.
import { kDefaults, openRenderer, problemsOf } from './renderer.mjs';
import { srgbOf } from './glb_writer.mjs';

const kCounts = ['meshes', 'instancedMeshes', 'instances', 'lineSets', 'segments', 'triangles', 'points'];

const usage = (message) => {
  console.error(`render.mjs: ${message}\nusage: node tests/glb/render.mjs [--colour NAME=R,G,B]... [--linear NAME=r,g,b]... `
    + '[--tolerance N] [--min-pixels N] [--expect KEY=N]... [--framed] [--fit] [--size WxH] [--background R,G,B] [--png OUT.png] [--json] FILE.glb...');
  process.exit(2);
};

const numbers = (text, count, what) => {
  const values = text.split(',').map(Number);
  if (values.length !== count || values.some((v) => !Number.isFinite(v))) usage(`not ${count} numbers: ${what} ${text}`);
  return values;
};

// A named colour: NAME=R,G,B, or R,G,B named by itself; linear components become sRGB.
const colourOf = (text, linear) => {
  const [name, triple] = text.includes('=') ? text.split('=', 2) : [text, text];
  const values = numbers(triple, 3, linear ? '--linear' : '--colour');
  return { name, rgb: linear ? srgbOf(values) : values };
};

const parse = (args) => {
  const options = { ...kDefaults, colours: [], expect: {}, files: [] };
  for (let i = 0; i < args.length; i++) {
    const arg = args[i];
    const value = () => (i + 1 < args.length ? args[++i] : usage(`${arg} needs a value`));
    if (arg === '--colour' || arg === '--linear') options.colours.push(colourOf(value(), arg === '--linear'));
    else if (arg === '--tolerance') [options.tolerance] = numbers(value(), 1, arg);
    else if (arg === '--min-pixels') [options.minPixels] = numbers(value(), 1, arg);
    else if (arg === '--expect') {
      const [key, n] = value().split('=');
      if (!kCounts.includes(key)) usage(`--expect takes one of ${kCounts.join(', ')}: ${key}`);
      [options.expect[key]] = numbers(n ?? '', 1, arg);
    } else if (arg === '--framed') options.framed = true;
    else if (arg === '--fit') options.fit = true;
    else if (arg === '--size') [options.width, options.height] = numbers(value().replace('x', ','), 2, arg);
    else if (arg === '--background') options.background = numbers(value(), 3, arg);
    else if (arg === '--png') options.png = value();
    else if (arg === '--json') options.json = true;
    else if (arg.startsWith('--')) usage(`unknown option ${arg}`);
    else options.files.push(arg);
  }
  if (!options.files.length) usage('no FILE given');
  if (options.png && options.files.length > 1) usage('--png takes one FILE');
  return options;
};

const summary = (report) => `${report.meshes} meshes (${report.instancedMeshes} instanced, ${report.instances} instances), `
  + `${report.lineSets} line sets, ${report.triangles} triangles; `
  + `${report.colours.map((c) => `${c.name} ${c.pixels} px`).join(', ') || 'no colours asked'}`;

const main = async () => {
  const options = parse(process.argv.slice(2));
  const renderer = await openRenderer();
  let failed = false;
  try {
    for (const file of options.files) {
      const report = await renderer.render(file, options);
      const found = problemsOf(report, options);
      failed ||= found.length > 0;
      if (options.json) console.log(JSON.stringify(report));
      console.log(found.length ? `FAIL ${file}: ${found.join('; ')}` : `ok ${file}: ${summary(report)}`);
    }
  } finally {
    await renderer.close();
  }
  process.exit(failed ? 1 : 0);
};

main();
