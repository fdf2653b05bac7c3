// Times opening worlds in the web viewer: molworld-view's server and page in headless
// Chromium (software WebGL), one fresh page per world.
//
// usage: node bench/viewer_open.mjs [--timeout SECONDS] [--viewer DIR] WORLD...   (.wrl, .wrl.gz or .glb)
//   Prints one line per world: its size, the seconds from asking for the page until it says
//   how loading went (window.molworldView), that state and its message, and the page's
//   JavaScript heap then (typed arrays, which hold a glTF world's meshes, lie outside it).
//   --timeout (default 300) gives up on a world after that long. --viewer times the viewer
//   in DIR instead of viewer/ (another version of it, with its own node_modules), so that
//   two versions can be timed on the same worlds one after the other.
//   Needs Debian's chromium and `npm ci --prefix viewer`; exit 77 when either is missing.
import fs from 'node:fs';
import path from 'node:path';
import { launchChromium, requireViewerPackages, startServer, viewerDir } from '../tests/viewer/support.mjs';

const args = process.argv.slice(2);
let timeout = 300;
let viewer = viewerDir;
while (['--timeout', '--viewer'].includes(args[0])) {
  const [option, value] = args.splice(0, 2);
  if (option === '--timeout') timeout = Number(value);
  else viewer = path.resolve(value ?? '');
}
if (!args.length || !(timeout > 0)) {
  console.error('usage: node bench/viewer_open.mjs [--timeout SECONDS] [--viewer DIR] WORLD...');
  process.exit(2);
}
requireViewerPackages();

const megabytes = (n) => `${(n / 1e6).toFixed(1)} MB`;

const chromium = await launchChromium();
try {
  for (const world of args) {
    const server = await startServer(world, viewer);
    const page = await chromium.newPage({ viewport: { width: 800, height: 600 } });
    const started = Date.now();
    let outcome;
    try {
      await page.goto(server.url);
      await page.waitForFunction(() => window.molworldView?.state, null, { timeout: timeout * 1000 });
      const { state, message } = await page.evaluate(() => window.molworldView);
      const seconds = (Date.now() - started) / 1000;
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Performance.enable');
      const { metrics } = await cdp.send('Performance.getMetrics');
      const heap = metrics.find((m) => m.name === 'JSHeapUsedSize')?.value ?? 0;
      outcome = `${seconds.toFixed(1)} s  ${state}${message ? `: ${message}` : ''}  (JS heap ${megabytes(heap)})`;
    } catch (error) {
      outcome = `${((Date.now() - started) / 1000).toFixed(1)} s  no answer: ${error.message.split('\n')[0]}`;
    } finally {
      await page.close().catch(() => {});
      await server.stop();
    }
    console.log(`${world}  ${megabytes(fs.statSync(world).size)}  ${outcome}`);
  }
} finally {
  await chromium.close();
}
