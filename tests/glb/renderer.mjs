// three.js's GLTFLoader in headless Chromium, for tests of GLB files: one browser and one
// loopback server for any number of files. Each file is loaded, framed with its own camera
// and drawn unlit (so that a shape's pixels are its material's colour exactly, whatever the
// lighting); the pixels of the colours asked for are counted, and the loader's meshes and
// instances reported. A lit, smoothed picture can be kept as a PNG. tests/glb/render.mjs is its
// command line.
//
//   const renderer = await openRenderer();        // exits 77 when Chromium or a package is missing
//   const report = await renderer.render('x.glb', { colours: [{ name: 'C', rgb: [128, 128, 128] }] });
//   assert.deepEqual(problemsOf(report, { expect: { instances: 3 }, framed: true }), []);
//   await renderer.close();
// render's options (kDefaults gives the rest): colours [{ name, rgb: sRGB 0-255 }], width,
// height, tolerance (per channel), minPixels, background (sRGB), fit (frame the bounding box,
// not the file's camera), png (a path: keep the lit picture there).
// The report: { file, camera: 'file' | 'fitted', meshes, instancedMeshes, instances,
// lineSets, segments, triangles, points, materials: [{ name, colour }], drawCalls, width,
// height, colours: [{ name, rgb, pixels, present }], otherPixels (neither background nor an
// asked colour), edgePixels (shapes on the picture's edge), trouble (page errors) }, or
// { file, error, trouble } when the file did not load or has no camera (and fit is false).
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { decodePng, launchChromium, skip, viewerDir } from '../viewer/support.mjs';

const kThreeDir = path.join(viewerDir, 'node_modules', 'three');
const kPageScript = path.join(path.dirname(new URL(import.meta.url).pathname), 'render_page.js');
const kPage = `<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,">
<style>html, body { margin: 0; background: #000; } canvas { display: block; }</style>
<script type="importmap">{ "imports": { "three": "/three/build/three.module.js", "three/addons/": "/three/examples/jsm/" } }</script>
<script type="module" src="/render_page.js"></script>
</head><body><canvas id="counts"></canvas><canvas id="picture"></canvas></body></html>`;
const kTypes = { '.js': 'text/javascript', '.html': 'text/html', '.glb': 'model/gltf-binary' };

export const kDefaults = { width: 400, height: 300, tolerance: 6, minPixels: 20, background: [0, 0, 0], fit: false };

// Serves the page, three.js and the files registered with it on 127.0.0.1; resolves to
// { origin, add(file) -> url path, close() }.
const startServer = () => new Promise((resolve) => {
  const files = new Map([['/', null], ['/render_page.js', kPageScript]]);
  const server = http.createServer((request, response) => {
    const { pathname } = new URL(request.url, 'http://127.0.0.1');
    let file = files.get(pathname);
    if (file === undefined && pathname.startsWith('/three/')) {
      const candidate = path.resolve(kThreeDir, `.${decodeURIComponent(pathname.slice('/three'.length))}`);
      if (candidate.startsWith(kThreeDir + path.sep) && fs.existsSync(candidate)) file = candidate;
    }
    if (file === undefined) {
      response.writeHead(404);
      return response.end();
    }
    response.writeHead(200, { 'Content-Type': kTypes[file ? path.extname(file) : '.html'] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
    return file ? fs.createReadStream(file).pipe(response) : response.end(kPage);
  });
  server.listen(0, '127.0.0.1', () => {
    let next = 0;
    resolve({
      origin: `http://127.0.0.1:${server.address().port}`,
      add: (file) => { const name = `/files/${next++}.glb`; files.set(name, path.resolve(file)); return name; },
      close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
    });
  });
});

// Whether pixel p is within tolerance of colour c in every channel.
const near = (p, c, tolerance) => p.every((v, i) => Math.abs(v - c[i]) <= tolerance);

// Counts, in shot, the pixels of each colour of colours ({ name, rgb }), the pixels that
// differ from background yet match no colour, and the changed pixels on the picture's edge
// (shapes cut off by the frame).
export const countColours = (shot, colours, { background, tolerance }) => {
  const pixels = colours.map(() => 0);
  let other = 0;
  let edge = 0;
  for (let y = 0; y < shot.height; y++) {
    for (let x = 0; x < shot.width; x++) {
      const p = shot.pixel(x, y);
      if (near(p, background, tolerance)) continue;
      if (x === 0 || y === 0 || x === shot.width - 1 || y === shot.height - 1) edge += 1;
      const match = colours.findIndex((colour) => near(p, colour.rgb, tolerance));
      if (match < 0) other += 1;
      else pixels[match] += 1;
    }
  }
  return { pixels, other, edge };
};

// Returns what in report fails the checks of options, one phrase each (none when it passes):
// not rendered, anything the page reported, a colour of options.colours covering fewer than
// minPixels pixels, a count other than options.expect says ({ meshes: 3, ... }),
// and with options.framed, shapes on the picture's edge.
export const problemsOf = (report, options = {}) => {
  const { minPixels, expect = {}, framed = false } = { ...kDefaults, ...options };
  if (report.error) return [`not rendered: ${report.error}`];
  const found = [
    ...report.trouble.map((t) => `the page reported: ${t}`),
    ...report.colours.filter((c) => !c.present).map((c) => `${c.name} (${c.rgb.join(',')}) covers ${c.pixels} pixels, fewer than ${minPixels}`),
    ...Object.entries(expect).filter(([key, n]) => report[key] !== n).map(([key, n]) => `${key} is ${report[key]}, not ${n}`),
  ];
  if (framed && report.edgePixels) found.push(`${report.edgePixels} pixels of shapes lie on the picture's edge`);
  return found;
};

// Starts Chromium (skipping the run, exit 77, when it or the npm packages are missing);
// resolves to { render(file, options) -> report, close() }. render never throws for a file
// that does not load or brings the page down: its report then holds error.
export const openRenderer = async () => {
  if (!fs.existsSync(path.join(kThreeDir, 'examples', 'jsm', 'loaders', 'GLTFLoader.js'))) {
    skip('three is missing; run: npm ci --prefix viewer');
  }
  const browser = await launchChromium();
  const server = await startServer();
  const render = async (file, options = {}) => {
    const settings = { ...kDefaults, ...options };
    const colours = settings.colours ?? [];
    const page = await browser.newPage({ viewport: { width: settings.width, height: settings.height } });
    const trouble = [];
    page.on('pageerror', (error) => trouble.push(error.message));
    page.on('console', (message) => { if (message.type() === 'error') trouble.push(message.text()); });
    try {
      await page.goto(`${server.origin}/`);
      await page.waitForFunction(() => typeof window.loadGlb === 'function', null, { timeout: 30000 });
      const { width, height, fit, background } = settings;
      const loaded = await page.evaluate(([url, args]) => window.loadGlb(url, args).catch((error) => ({ error: String(error?.message ?? error) })),
        [server.add(file), { width, height, fit, background, picture: Boolean(settings.png) }]);
      if (loaded.error) return { file, error: loaded.error, trouble };
      const drawCalls = await page.evaluate(() => window.drawGlb(false));
      const counted = countColours(decodePng(await page.locator('#counts').screenshot()), colours, settings);
      if (settings.png) {
        await page.evaluate(() => window.drawGlb(true));
        fs.writeFileSync(settings.png, await page.locator('#picture').screenshot());
      }
      return {
        file, camera: loaded.camera, ...loaded.counts, drawCalls, width, height,
        colours: colours.map((colour, i) => ({ ...colour, pixels: counted.pixels[i], present: counted.pixels[i] >= settings.minPixels })),
        otherPixels: counted.other, edgePixels: counted.edge, trouble,
      };
    } catch (error) {
      // The page itself gave out (a crash when the file outgrows its memory, say).
      return { file, error: `the page failed: ${String(error?.message ?? error).split('\n')[0]}`, trouble };
    } finally {
      await page.close().catch(() => {});
    }
  };
  return { render, close: async () => { await server.close(); await browser.close(); } };
};
