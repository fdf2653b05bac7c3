// Validates GLB files with Khronos' glTF-Validator (npm gltf-validator) and fails on any
// error or warning.
//
// usage: node tests/glb/validate.mjs FILE.glb...
//   Prints "ok FILE (I infos, H hints)" or "FAIL FILE: E errors, W warnings" for each file,
//   then under a failing file each of its errors and warnings, one a line:
//   "  error ACCESSOR_MIN_MISMATCH /accessors/0/min/0: Declared minimum value ...".
//   A reference to a file outside the GLB is an error (nothing is read from outside).
//   exit 0: every file has no error and no warning; 1: some file has one, or cannot be
//   read at all; 2: no FILE given; 77: gltf-validator is missing (npm ci --prefix viewer).
// As a module: validateGlb(file) resolves to the validator's report (its issues, info).
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { skip, viewerDir } from '../viewer/support.mjs';

const kSeverities = ['error', 'warning', 'info', 'hint'];
// Past this many, a file's messages are counted, not printed.
const kPrintedMessages = 50;

const loadValidator = () => {
  try {
    return createRequire(path.join(viewerDir, 'package.json'))('gltf-validator');
  } catch {
    return skip('gltf-validator is missing; run: npm ci --prefix viewer');
  }
};

// Resolves to the validator's report on file: every issue reported (no cap), external
// files refused rather than read. Rejects when the file cannot be read or is neither glTF
// nor GLB.
export const validateGlb = async (file) => {
  const validator = loadValidator();
  return validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    maxIssues: 0,
    externalResourceFunction: (uri) => Promise.reject(new Error(`not read: ${uri} lies outside the file`)),
  });
};

// Returns the lines printed for one report: the verdict, then each error and warning.
export const reportLines = (file, report) => {
  const { numErrors, numWarnings, numInfos, numHints, messages } = report.issues;
  if (!numErrors && !numWarnings) return [`ok ${file} (${numInfos} infos, ${numHints} hints)`];
  const serious = messages.filter((m) => m.severity <= 1);
  const lines = serious.slice(0, kPrintedMessages).map((m) => `  ${kSeverities[m.severity]} ${m.code} ${m.pointer ?? (m.offset !== undefined ? `@${m.offset}` : '')}: ${m.message}`);
  if (serious.length > kPrintedMessages) lines.push(`  ... and ${serious.length - kPrintedMessages} more`);
  return [`FAIL ${file}: ${numErrors} errors, ${numWarnings} warnings`, ...lines];
};

const main = async (files) => {
  if (!files.length) {
    console.error('usage: node tests/glb/validate.mjs FILE.glb...');
    process.exit(2);
  }
  loadValidator();
  let failed = false;
  for (const file of files) {
    try {
      const report = await validateGlb(file);
      const lines = reportLines(file, report);
      failed ||= lines[0].startsWith('FAIL');
      console.log(lines.join('\n'));
    } catch (error) {
      failed = true;
      console.log(`FAIL ${file}: ${error?.message ?? error}`);
    }
  }
  process.exit(failed ? 1 : 0);
};

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main(process.argv.slice(2));
