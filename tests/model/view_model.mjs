// Draws an exported town model with three.js in headless Chromium and saves
// the picture: how the docs show a town opened in a viewer. Needs the web
// suite's playwright-core (npm ci in web/) and Chromium.
// node tests/model/view_model.mjs MODEL.glb OUT.png [WIDTHxHEIGHT]
import { createServer } from 'node:http';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../web/package.json'));
const { chromium } = require('playwright-core');

const [model, out, size = '1280x800'] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);
const page = `<!doctype html><html><body style="margin:0;background:#dfe8ee">
<script type="importmap">{"imports":{"three":"/three/build/three.module.js","three/addons/":"/three/examples/jsm/"}}</script>
<script type="module">
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
const renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
renderer.setSize(${width}, ${height});
renderer.setClearColor(0xdfe8ee);
document.body.appendChild(renderer.domElement);
const scene = new THREE.Scene();
scene.add(new THREE.HemisphereLight(0xffffff, 0x8899aa, 1.6));
const sun = new THREE.DirectionalLight(0xffffff, 2.2);
sun.position.set(-3, 6, 4);
scene.add(sun);
new GLTFLoader().load('/model.glb', (gltf) => {
  scene.add(gltf.scene);
  const box = new THREE.Box3().setFromObject(gltf.scene);
  const centre = box.getCenter(new THREE.Vector3()), span = box.getSize(new THREE.Vector3()).length();
  const camera = new THREE.PerspectiveCamera(35, ${width} / ${height}, span / 100, span * 10);
  camera.position.copy(centre).add(new THREE.Vector3(-0.55, 0.6, 0.75).multiplyScalar(span * 1.05));
  camera.lookAt(centre);
  renderer.render(scene, camera);
  window.nodes = gltf.scene.children[0].children.length;
}, undefined, (e) => { window.failed = String(e); });
</script></body></html>`;

const files = {
  '/': ['text/html', Buffer.from(page)],
  '/model.glb': ['model/gltf-binary', readFileSync(model)],
};
const server = createServer((req, res) => {
  const url = req.url.split('?')[0];
  let file = files[url];
  if (!file && url.startsWith('/three/') && !url.includes('..'))
    file = ['text/javascript', readFileSync(path.join(here, 'node_modules', url))];
  if (!file) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'content-type': file[0] });
  res.end(file[1]);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  const tab = await browser.newPage({ viewport: { width, height } });
  await tab.goto(`http://127.0.0.1:${server.address().port}/`);
  await tab.waitForFunction(() => window.nodes !== undefined || window.failed, null, { timeout: 120000 });
  const failed = await tab.evaluate(() => window.failed);
  if (failed) throw new Error(failed);
  writeFileSync(out, await tab.locator('canvas').screenshot());
  console.log(`${out}: ${await tab.evaluate(() => window.nodes)} pieces`);
} finally {
  await browser.close();
  server.close();
}
