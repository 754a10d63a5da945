// The web page in a real browser: headless Chromium, driven by puppeteer-core, plays the same
// input as quintrix-headless, and at every point the page's picture at the game's resolution
// must be the headless runner's screenshot, pixel for pixel. Then a reload must bring back the
// options and the game saved when the page was left, and the page must log no errors.
//
// node tests/web/browser_test.mjs --page build/web --headless QUINTRIX-HEADLESS --data FILE,...
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join, resolve} from 'node:path';
import {inflateSync} from 'node:zlib';
import {servePage} from '../../tools/serve.mjs';
import {launchBrowser} from '../../tools/web_browser.mjs';

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
if (!args.page || !args.headless || !args.data) {
  console.error('usage: browser_test.mjs --page FOLDER --headless PROGRAM --data FILE,...');
  process.exit(2);
}

// A PNG as 8-bit RGB: the headless runner's (RGB, unfiltered) and the browser's downloads
// (RGBA, any filter).
function readPng(file) {
  const png = readFileSync(file);
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20), channels = png[25] === 6 ? 4 : 3;
  if (png[24] !== 8 || (png[25] !== 2 && png[25] !== 6) || png[28] !== 0) throw new Error(`${file}: unexpected PNG`);
  const packed = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') packed.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(packed));
  const stride = width * channels, rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? rows[y * stride + i - channels] : 0, b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? rows[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rows[y * stride + i] = (raw[y * (stride + 1) + 1 + i] + predicted) & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) rows.copy(rgb, i * 3, i * channels, i * channels + 3);
  return {width, height, rgb};
}

const failures = [];
let passed = 0;
function check(name, ok, detail = '') {
  if (ok) {
    ++passed;
    console.log(`ok: ${name}`);
  } else {
    failures.push(name);
    console.log(`FAILED: ${name} ${detail}`);
  }
}

const work = mkdtempSync(join(tmpdir(), 'quintrix-web-'));
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The same input for both: the headless runner's script, and what the browser does for it.
// Pictures are taken with the pointer at the bottom edge, where the arrow's tip shows.
const firstVisit = [
  ['wait', 1], ['shot', 'boot'],
  ['key', '2'], ['wait', 3.5], ['shot', 'title'],
  ['click', 160, 100], ['wait', 1], ['shot', 'board'],
  // Players: human against human, player 1 in colour 10, OK.
  ['move', 100, 2], ['wait', 0.3], ['move', 100, 70], ['wait', 0.3], ['click', 100, 70], ['wait', 0.5],
  ['click', 55, 87], ['click', 115, 108], ['wait', 0.3], ['type', 'Z'], ['key', 'ENTER'], ['wait', 0.3],
  ['click', 215, 109], ['click', 160, 150], ['wait', 1.5],
  ['click', 55, 55], ['click', 75, 55], ['click', 95, 55], ['wait', 0.5], ['shot', 'moves'],
  ['screenshot', 'printscreen'],
];
const secondVisit = [
  ['wait', 1], ['key', '2'], ['wait', 3.5], ['click', 160, 100], ['wait', 1.5], ['shot', 'reloaded'],
];

function headlessScript(steps, ending) {
  const lines = [];
  for (const [command, ...rest] of steps) {
    if (command === 'shot') lines.push('move 160 200', 'wait 0.1', `view ${rest[0]}.png`);
    else if (command === 'screenshot') lines.push(`shot ${rest[0]}.png`);
    else lines.push([command, ...rest].join(' '));
  }
  return lines.concat(ending).join('\n') + '\n';
}

function runHeadless(name, steps, ending) {
  writeFileSync(join(work, `${name}.txt`), headlessScript(steps, ending));
  const run = spawnSync(resolve(args.headless), [`${name}.txt`], {cwd: work, encoding: 'utf8', timeout: 120000});
  if (run.status !== 0 && run.status !== 3) throw new Error(`quintrix-headless ${name}: ${run.status} ${run.stderr}`);
}

let browser, server;
try {
  // The reference pictures: the first visit ends as a closed window ends, the second comes back.
  for (const file of args.data.split(',')) copyFileSync(file, join(work, basename(file)));
  runHeadless('first', firstVisit, ['close']);
  runHeadless('second', secondVisit, []);

  server = await servePage(args.page, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchBrowser(join(work, 'profile'), {width: 1600, height: 1300});
  const page = await browser.newPage();
  const errors = [];
  const outside = [];
  // The game's own reports of trouble reach the console as warnings, as they reach a terminal.
  page.on('console', (message) => {
    if (message.type() === 'error' || /error|cannot|could not/i.test(message.text())) errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(error.message));
  // A listener beside the speakers: whatever the page sends to its audio output reaches it too.
  await page.evaluateOnNewDocument(() => {
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function(target, ...rest) {
      if (target instanceof AudioDestinationNode) {
        window.heard = window.heard || target.context.createAnalyser();
        connect.call(this, window.heard);
      }
      return connect.call(this, target, ...rest);
    };
  });
  page.on('request', (request) => { if (!request.url().startsWith(url)) outside.push(request.url()); });

  // A 1600 x 1300 page shows the 4:3 picture 1600 x 1200 with black bands above and below;
  // a 320 x 200 screen pixel is 5 x 6 page pixels.
  const Top = 50, PixelW = 5, PixelH = 6;
  const pagePoint = (x, y) => [x * PixelW + PixelW / 2, Top + y * PixelH + PixelH / 2];
  async function play(step) {
    const [command, ...rest] = step;
    if (command === 'wait') await sleep(rest[0] * 1000);
    if (command === 'key') await page.keyboard.press({ENTER: 'Enter'}[rest[0]] || rest[0]);
    if (command === 'type') await page.keyboard.type(rest[0]);
    if (command === 'move') await page.mouse.move(...pagePoint(rest[0], rest[1]));
    if (command === 'click') {
      await page.mouse.move(...pagePoint(rest[0], rest[1]));
      await page.mouse.down();
      await sleep(50);
      await page.mouse.up();
      await sleep(50);
    }
  }
  const picture = () => page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let rgb = '';
    for (let i = 0; i < data.length; i += 4) rgb += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return {width: canvas.width, height: canvas.height, rgb: btoa(rgb)};
  });
  // The page draws in real time: the picture must become the reference within a few seconds.
  async function expectPicture(name) {
    await page.mouse.move(800, 1290);
    const expected = readPng(join(work, `${name}.png`));
    let differing = -1, got = null, where = [];
    for (const end = Date.now() + 8000; Date.now() < end; await sleep(100)) {
      got = await picture();
      const rgb = Buffer.from(got.rgb, 'base64');
      if (got.width !== expected.width || got.height !== expected.height) continue;
      differing = 0;
      where = [];
      for (let i = 0; i < rgb.length; i += 3) {
        if (rgb[i] === expected.rgb[i] && rgb[i + 1] === expected.rgb[i + 1] && rgb[i + 2] === expected.rgb[i + 2]) continue;
        if (++differing <= 5) where.push(`(${(i / 3) % got.width}, ${Math.floor(i / 3 / got.width)})`);
      }
      if (differing === 0) break;
    }
    check(`${name}: the page's picture is the headless screenshot`, differing === 0,
          `(${got?.width}x${got?.height} against ${expected.width}x${expected.height}, ${differing} pixels differ, at ${where.join(' ')})`);
    await page.screenshot({path: join(work, `page-${name}.png`)});
  }
  // PrintScreen downloads the screen as the window's PrintScreen saves it, without the pointer.
  const downloads = join(work, 'downloads');
  await (await browser.target().createCDPSession())
      .send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  async function expectDownload(name) {
    await page.keyboard.press('PrintScreen');
    let file = null;
    for (const end = Date.now() + 8000; !file && Date.now() < end; await sleep(100)) {
      try {
        file = readdirSync(downloads).find((f) => /^quintrix-\d{8}-\d{6}\.png$/.test(f));
      } catch {}
    }
    const expected = readPng(join(work, `${name}.png`));
    const got = file ? readPng(join(downloads, file)) : null;
    check('PrintScreen downloads the screen as the headless runner shoots it',
          got && got.width === expected.width && got.rgb.equals(expected.rgb), file || '(no download)');
  }
  async function visit(steps) {
    for (const step of steps) {
      if (step[0] === 'shot') await expectPicture(step[1]);
      else if (step[0] === 'screenshot') await expectDownload(step[1]);
      else await play(step);
    }
  }

  await page.goto(url);
  await visit(firstVisit);

  // What the page shows is the picture, scaled as the window scales it, in black borders.
  const shown = await page.evaluate((top, w, h) => {
    const screen = document.getElementById('screen'), picture = document.getElementById('picture');
    const view = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    const own = picture.getContext('2d').getImageData(0, 0, picture.width, picture.height).data;
    let differing = 0, border = 0;
    for (let y = 0; y < picture.height; ++y)
      for (let x = 0; x < picture.width; ++x) {
        const v = ((top + y * h + (h >> 1)) * screen.width + x * w + (w >> 1)) * 4, o = (y * picture.width + x) * 4;
        if (view[v] !== own[o] || view[v + 1] !== own[o + 1] || view[v + 2] !== own[o + 2]) ++differing;
      }
    for (let y of [0, top - 1, screen.height - top, screen.height - 1])
      for (let x = 0; x < screen.width; ++x) if (view[(y * screen.width + x) * 4 + 0] || view[(y * screen.width + x) * 4 + 1] || view[(y * screen.width + x) * 4 + 2]) ++border;
    return {differing, border, width: screen.width, height: screen.height};
  }, Top, PixelW, PixelH);
  check('the page shows the picture 5 x 6 times enlarged, sharp', shown.differing === 0, JSON.stringify(shown));
  check('black bands above and below the 4:3 picture', shown.border === 0, JSON.stringify(shown));

  // Leaving the page ends the game as closing the window does; the next visit finds its files.
  await page.reload();
  await visit(secondVisit);

  // With music: the answer's key press starts the audio, and the first song plays after the
  // title picture.
  await page.reload();
  for (const step of [['wait', 1], ['key', '1'], ['wait', 3.5], ['click', 160, 100]]) await play(step);
  let music = null;
  for (const end = Date.now() + 10000; Date.now() < end && !(music?.loudest > 0.01); await sleep(200)) {
    music = await page.evaluate(() => {
      const m = window.quintrix?.quintrix?.music;
      const samples = new Float32Array(2048);
      if (window.heard) window.heard.getFloatTimeDomainData(samples);
      return {audio: m?.context?.state, playing: !!m?.synth?.isPlayerPlaying(),
              loudest: samples.reduce((a, b) => Math.max(a, Math.abs(b)), 0)};
    });
  }
  check('music: the song plays and sounds', music?.playing && music.audio === 'running' &&
        music.loudest > 0.01, JSON.stringify(music));

  check('the page fetched nothing from outside its folder', outside.length === 0, outside.join(' '));
  check('the page logged no errors', errors.length === 0, errors.join(' | '));
} catch (error) {
  failures.push(String(error.stack || error));
  console.log(`FAILED: ${error.stack || error}`);
} finally {
  if (browser) await browser.close();
  if (server) server.close();
  if (process.env.QUINTRIX_KEEP_WEB_TEST) console.log(`kept ${work}`);
  else rmSync(work, {recursive: true, force: true});
}
console.log(`${passed} passed, ${failures.length} failed`);
process.exit(failures.length === 0 ? 0 : 1);
