// Reads an exported town model: the Khronos validator must report no error,
// the root must hold one node per piece of the dump, named by kind and cell,
// and the model's box must be the box of the town's cells (three metres each).
// node check_model.mjs MODEL.glb DUMP.json [--plate]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const validator = require('gltf-validator');

const [file, dumpFile, flag] = process.argv.slice(2);
const plate = flag === '--plate';
const bytes = new Uint8Array(readFileSync(file));
const dump = JSON.parse(readFileSync(dumpFile, 'utf8'));
const fail = (why) => {
  console.error(`${file}: ${why}`);
  process.exit(1);
};

const report = await validator.validateBytes(bytes, { maxIssues: 50 });
if (report.issues.numErrors > 0) {
  const errors = report.issues.messages.filter((m) => m.severity === 0);
  fail(`${report.issues.numErrors} validator errors:\n` +
    errors.map((m) => `  ${m.code} ${m.pointer ?? ''}: ${m.message}`).join('\n'));
}

// The JSON chunk follows the 12-byte header.
const view = new DataView(bytes.buffer, bytes.byteOffset);
const jsonLength = view.getUint32(12, true);
const gltf = JSON.parse(new TextDecoder().decode(bytes.subarray(20, 20 + jsonLength)));

const scene = gltf.scenes[gltf.scene ?? 0];
if (scene.nodes.length !== 1) fail(`the scene has ${scene.nodes.length} roots, not one`);
const root = gltf.nodes[scene.nodes[0]];
const pieces = dump.pieces;
const wanted = pieces.map((p) => `${p.kind} ${p.X},${p.Y},${p.Z}`);
if (plate) wanted.push('base plate');
const names = (root.children ?? []).map((i) => gltf.nodes[i].name);
if (names.length !== wanted.length) fail(`${names.length} nodes under the root for ${wanted.length} pieces`);
if (gltf.nodes.length !== wanted.length + 1) fail(`${gltf.nodes.length} nodes in all, not ${wanted.length + 1}`);
const missing = wanted.filter((n) => !names.includes(n));
if (missing.length) fail(`no node for ${missing.slice(0, 5).join(', ')}`);

// The box of every vertex, each node's translation added.
const lo = [Infinity, Infinity, Infinity];
const hi = [-Infinity, -Infinity, -Infinity];
for (const i of root.children) {
  const node = gltf.nodes[i];
  if (node.mesh === undefined) continue;
  const t = node.translation ?? [0, 0, 0];
  for (const p of gltf.meshes[node.mesh].primitives) {
    const a = gltf.accessors[p.attributes.POSITION];
    for (let k = 0; k < 3; ++k) {
      lo[k] = Math.min(lo[k], a.min[k] + t[k]);
      hi[k] = Math.max(hi[k], a.max[k] + t[k]);
    }
  }
}
// The cells the town covers, centred across the water, three metres a cell:
// across, eaves, awnings and balconies reach a little past their cells (a plate a little
// more); upward, the decks' posts stand under the water and the town ends in
// the cell of its highest piece.
const cell = 3;
const xs = pieces.map((p) => p.X), ys = pieces.map((p) => p.Y), zs = pieces.map((p) => p.Z);
const cx = (Math.min(...xs) + Math.max(...xs)) / 2, cz = (Math.min(...zs) + Math.max(...zs)) / 2;
const across = (plate ? 0.55 : 0.3) * cell;
const within = (v, a, b, what) => {
  if (!(v >= a && v <= b)) fail(`the model's ${what} is ${v.toFixed(2)} m, not within ${a}..${b} m`);
};
within(lo[0], (Math.min(...xs) - 0.5 - cx) * cell - across, (Math.min(...xs) - 0.5 - cx) * cell + across, 'west side');
within(hi[0], (Math.max(...xs) + 0.5 - cx) * cell - across, (Math.max(...xs) + 0.5 - cx) * cell + across, 'east side');
within(lo[2], (Math.min(...zs) - 0.5 - cz) * cell - across, (Math.min(...zs) - 0.5 - cz) * cell + across, 'south side');
within(hi[2], (Math.max(...zs) + 0.5 - cz) * cell - across, (Math.max(...zs) + 0.5 - cz) * cell + across, 'north side');
within(lo[1], -1.0 * cell - (plate ? 0.1 * cell : 0), 0, 'bottom');
within(hi[1], (Math.max(...ys) - 0.5) * cell, (Math.max(...ys) + 0.5) * cell, 'top');
console.log(`${file}: valid, ${names.length} nodes, box ` +
  lo.map((v, k) => `${v.toFixed(2)}..${hi[k].toFixed(2)}`).join(' x ') + ' m');
