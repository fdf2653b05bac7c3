// The GLB harness as one object: glTF-Validator, the three.js renderer and the
// GLB chunk reader. Calls skip(reason) when it cannot be loaded (Node's
// packages or Chromium's driver missing), so that a test is skipped, not failed.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

export async function loadHarness(skip) {
  try {
    return {
      ...(await import(path.join(here, 'validate.mjs'))),
      ...(await import(path.join(here, 'renderer.mjs'))),
      ...(await import(path.join(here, 'glb_writer.mjs'))),
    };
  } catch (error) {
    return skip(`the GLB harness (tests/glb) cannot be loaded: ${error.message}`);
  }
}
