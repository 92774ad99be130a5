// The browser build in a real browser: headless Chromium (SwiftShader's WebGL 2)
// loads the page with the packaged race script and the autopilot, and the test
// checks the console for the race's JSON result line, a screenshot of the race
// for a drawn picture, and, after a reload, the reward kept in the saved database.
//
// node --experimental-websocket tests/web/browser-test.mjs --url http://127.0.0.1:PORT/ --out DIR
//   [--chromium PATH] [--size WxH] [--scale DPR] [--layout 1]
// Writes DIR/race.png, DIR/garage-reloaded.png and DIR/figures.json; exits 0 when
// every check passes, 1 with the reasons otherwise. With --layout 1 it only draws
// the garage and a race at that size and pixel ratio (a phone's: --size 960x432
// --scale 2.5 is 2400x1080 device pixels) into DIR/layout-garage.png and
// DIR/layout-race.png, and checks the canvas has the device's pixels.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
const baseUrl = args.url ?? 'http://127.0.0.1:8080/';
const outDir = args.out ?? 'build/web/test';
const [width, height] = (args.size ?? '1280x720').split('x').map(Number);
const scale = Number(args.scale ?? 1);
const chromium = args.chromium ?? process.env.CHROMIUM ?? 'chromium';
mkdirSync(outDir, { recursive: true });

const failures = [];
const check = (ok, what) => { console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`); if (!ok) failures.push(what); };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- Chromium and its DevTools protocol -------------------------------------
const profile = mkdtempSync(join(tmpdir(), 'wreckline-chromium-'));
const flags = [
  '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`,
  '--remote-debugging-port=0', `--window-size=${width},${height}`, 'about:blank',
];
// Chromium refuses to start as root with its sandbox on; users run it as themselves.
if (process.getuid?.() === 0) flags.unshift('--no-sandbox');
const browser = spawn(chromium, flags, { stdio: ['ignore', 'ignore', 'pipe'] });
let cleaned = false;
const cleanup = () => {
  if (cleaned) return;
  cleaned = true;
  try { browser.kill('SIGKILL'); } catch {}
  // Chromium may still be writing its profile as it goes.
  try { rmSync(profile, { recursive: true, force: true, maxRetries: 5 }); } catch {}
};
process.on('exit', cleanup);
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => { cleanup(); process.exit(1); });
// A page stuck in a loop answers no protocol call: the whole test has a deadline.
setTimeout(() => {
  console.log('FAIL the browser test took over 10 minutes (the page stopped answering?)');
  cleanup();
  process.exit(1);
}, 10 * 60 * 1000).unref();

const wsUrl = await new Promise((resolve, reject) => {
  let err = '';
  const timer = setTimeout(() => reject(new Error(`Chromium did not start:\n${err}`)), 30000);
  browser.on('error', (e) => reject(new Error(`can't run ${chromium}: ${e.message}`)));
  browser.stderr.on('data', (d) => {
    err += d;
    const m = err.match(/DevTools listening on (ws:\/\/\S+)/);
    if (m) { clearTimeout(timer); resolve(m[1]); }
  });
});
const port = new URL(wsUrl).port;
const page = (await (await fetch(`http://127.0.0.1:${port}/json/list`)).json()).find((t) => t.type === 'page');
const ws = new WebSocket(page.webSocketDebuggerUrl);
await new Promise((r, j) => { ws.onopen = r; ws.onerror = j; });

let nextId = 1;
const pending = new Map();
const consoleLines = [];
ws.onmessage = (event) => {
  const msg = JSON.parse(event.data);
  if (msg.id && pending.has(msg.id)) {
    const { resolve, reject } = pending.get(msg.id);
    pending.delete(msg.id);
    msg.error ? reject(new Error(`${msg.error.message}`)) : resolve(msg.result);
  } else if (msg.method === 'Runtime.consoleAPICalled') {
    const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
    consoleLines.push({ type: msg.params.type, text, at: Date.now() });
  } else if (msg.method === 'Runtime.exceptionThrown') {
    const d = msg.params.exceptionDetails;
    consoleLines.push({ type: 'exception', text: d.exception?.description ?? d.text, at: Date.now() });
  }
};
const send = (method, params = {}) => new Promise((resolve, reject) => {
  const id = nextId++;
  pending.set(id, { resolve, reject });
  ws.send(JSON.stringify({ id, method, params }));
});
const evaluate = async (expression) => {
  const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description ?? r.exceptionDetails.text);
  return r.result.value;
};
const waitFor = async (what, predicate, timeoutMs, everyMs = 250) => {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    const v = await predicate();
    if (v) return v;
    await sleep(everyMs);
  }
  throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}`);
};
const screenshot = async (file) => {
  const { data } = await send('Page.captureScreenshot', { format: 'png' });
  const bytes = Buffer.from(data, 'base64');
  writeFileSync(file, bytes);
  return bytes;
};
const frames = () => evaluate('typeof Module === "object" ? Module.wlFrames : 0');

// --- PNG reading, for what a screenshot shows --------------------------------
// Distinct colours (to 4 bits a channel) of an 8-bit RGB(A) PNG without interlace.
function pngColours(png) {
  let pos = 8, w = 0, h = 0, channels = 0;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos), type = png.toString('ascii', pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') { w = body.readUInt32BE(0); h = body.readUInt32BE(4); channels = { 2: 3, 6: 4 }[body[9]]; }
    if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  if (!channels) return 0;
  const raw = inflateSync(Buffer.concat(idat));
  const stride = w * channels, prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
  const colours = new Set();
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? row[x - channels] : 0, b = prev[x], c = x >= channels ? prev[x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      row[x] = (src[x] + pred) & 255;
    }
    for (let x = 0; x < stride; x += channels) colours.add(((row[x] >> 4) << 8) | ((row[x + 1] >> 4) << 4) | (row[x + 2] >> 4));
    row.copy(prev);
  }
  return colours.size;
}

// --- The run ------------------------------------------------------------------
const figures = { size: `${width}x${height}`, deviceScaleFactor: scale };
try {
  await send('Runtime.enable');
  await send('Page.enable');
  await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: !!args.layout });

  if (args.layout) {
    await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await send('Page.navigate', { url: `${baseUrl}index.html` });
    await waitFor('the first frame', async () => (await frames()) > 0, 60000);
    figures.canvas = await evaluate('[Module.canvas.width, Module.canvas.height].join("x")');
    const want = `${Math.round(width * scale)}x${Math.round(height * scale)}`;
    check(figures.canvas === want, `the canvas has the device's pixels (${figures.canvas}, want ${want})`);
    await sleep(2500);
    await screenshot(join(outDir, 'layout-garage.png'));
    await send('Page.navigate', { url: `${baseUrl}index.html?race=1&autopilot=1&script=start-race` });
    await waitFor('the race\'s first frame', async () => (await frames()) > 0, 60000);
    await waitFor('the race under way', async () => (await frames()) > 40, 120000, 500);
    await sleep(3000);
    const shot = await screenshot(join(outDir, 'layout-race.png'));
    check(pngColours(shot) > 150, 'the race is drawn at this size');
    throw null;  // done: the figures are written below
  }

  // A fresh profile: the first visit places the database; the script races.
  const raceUrl = `${baseUrl}index.html?script=browser-race&autopilot=1&seed=7`;
  await send('Page.navigate', { url: raceUrl });
  await waitFor('the first frame', async () => (await frames()) > 0, 60000);
  figures.firstFrameMs = Math.round(await evaluate('Module.wlFirstFrameMs'));
  figures.canvas = await evaluate('[Module.canvas.width, Module.canvas.height].join("x")');
  console.log(`first garage frame ${figures.firstFrameMs} ms after the page was opened; canvas ${figures.canvas}`);
  await sleep(1000);
  await screenshot(join(outDir, 'garage.png'));

  // The race is under way some 8 s into the script (garage, race scene, countdown);
  // pictures of its start, for people to look at.
  for (let i = 1; i <= 4; i++) {
    await sleep(3000);
    await screenshot(join(outDir, `race-start-${i}.png`));
  }
  const f0 = await frames(), t0 = Date.now();
  await sleep(10000);
  figures.raceFps = Math.round(((await frames()) - f0) / ((Date.now() - t0) / 1000) * 10) / 10;
  const race = await screenshot(join(outDir, 'race.png'));
  const colours = pngColours(race);
  console.log(`race: ${figures.raceFps} frames a second; ${colours} colours in the screenshot`);
  check(colours > 150, `the race screenshot shows a drawn scene (${colours} colours)`);

  const resultLine = await waitFor('the race\'s JSON result line', () =>
    consoleLines.find((l) => l.type === 'log' && l.text.startsWith('{') && l.text.includes('"outcome"')), 150000, 500);
  const result = JSON.parse(resultLine.text);
  figures.result = result;
  console.log(`result: ${resultLine.text}`);
  check(result.outcome === 'complete', `the scripted race completes (outcome ${result.outcome})`);
  check(result.reward > 0, `the race pays a reward (${result.reward} credits)`);

  // Back in the garage (the script's last steps), the data folder copied to IndexedDB.
  await sleep(6000);
  await waitFor('the copy of the saved progress', () => evaluate('Module.wlSyncs > 0 && Module.wlDataSynced()'), 30000);

  await send('Page.navigate', { url: `${baseUrl}index.html` });
  await waitFor('the first frame after the reload', async () => (await frames()) > 0, 60000);
  await sleep(2000);
  await screenshot(join(outDir, 'garage-reloaded.png'));
  const db = Buffer.from(await evaluate(`(() => {
      const b = FS.readFile('/data/GameDB.sqlite'); let s = '';
      for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));
      return btoa(s); })()`), 'base64');
  const dbFile = join(profile, 'GameDB.sqlite');
  writeFileSync(dbFile, db);
  const credits = Number(execFileSync('sqlite3', [dbFile, 'SELECT Credits FROM users LIMIT 1']).toString().trim());
  check(credits === result.balance, `after a reload the saved balance is the race's (${credits} = ${result.balance})`);

  const problems = consoleLines.filter((l) => l.type === 'exception' || (l.type === 'error' && /\b(error|abort)/i.test(l.text)));
  check(problems.length === 0, `no exceptions or errors in the console${problems.length ? ':\n  ' + problems.map((p) => p.text).join('\n  ') : ''}`);
} catch (e) {
  if (e !== null) check(false, e.message);
  const tail = e === null ? '' : consoleLines.slice(-15).map((l) => `  [${l.type}] ${l.text}`).join('\n');
  if (tail) console.log(`the console's last lines:\n${tail}`);
}
writeFileSync(join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
console.log(failures.length ? `browser test: ${failures.length} check(s) failed` : 'browser test: passed');
ws.close();
cleanup();
process.exit(failures.length ? 1 : 0);
