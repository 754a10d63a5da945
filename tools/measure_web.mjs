// node tools/measure_web.mjs [FOLDER]: what the web page costs in headless Chromium: the bytes
// it downloads, the time from asking for the page to the boot screen's question, and the CPU
// of the browser while the game waits at that question and in the main loop. A measurement,
// not a test: the figures depend on the machine.
import {mkdtempSync, readdirSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {servePage} from './serve.mjs';
import {launchBrowser} from './web_browser.mjs';

const folder = process.argv[2] || 'build/web';
const WaitSeconds = 10;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const TicksPerSecond = 100;  // USER_HZ

// CPU seconds of a process and all its descendants (the browser, its renderer, GPU, audio).
function treeSeconds(root) {
  const parents = new Map(), ticks = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch {}
  }
  let total = 0;
  for (const [pid, t] of ticks) {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
      if (p === root) {
        total += t;
        break;
      }
    }
  }
  return total / TicksPerSecond;
}

const work = mkdtempSync(join(tmpdir(), 'quintrix-measure-'));
const server = await servePage(folder, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchBrowser(join(work, 'profile'), {width: 1280, height: 960});
try {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const mainThread = async () => {
    const {metrics} = await session.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const waiting = async (what) => {
    const cpu0 = treeSeconds(browser.process().pid), main0 = await mainThread();
    await sleep(WaitSeconds * 1000);
    const cpu = (treeSeconds(browser.process().pid) - cpu0) / WaitSeconds * 100;
    const main = ((await mainThread()) - main0) / WaitSeconds * 100;
    console.log(`waiting ${what}: all of Chromium ${cpu.toFixed(2)} % of one core, ` +
                `the page's main thread ${main.toFixed(2)} %`);
  };
  const bytes = new Map();
  page.on('requestfinished', async (request) => {
    try {
      bytes.set(request.url(), (await request.response().buffer()).length);
    } catch {}
  });
  await page.goto('about:blank');
  await sleep(1000);
  await waiting('on an empty page (for comparison)');
  let asked = 0;
  const question = new Promise((done) => page.on('console', (m) => {
    if (m.text().includes('[2] NO MUSIC')) done(Date.now() - asked);
  }));
  asked = Date.now();
  await page.goto(url);
  const toQuestion = await question;
  // The picture reaches the canvas at the next poll and the browser shows it at its next frame.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 20))));
  const shown = Date.now() - asked;
  await sleep(500);
  console.log(`page asked for -> boot screen's question printed: ${toQuestion} ms, on the canvas by ${shown} ms`);
  await waiting('at the boot screen\'s key prompt');
  await page.keyboard.press('2');
  await sleep(4000);
  await page.mouse.click(640, 480);
  await sleep(1500);
  await page.mouse.move(640, 700);
  await sleep(500);
  await waiting('in the main loop for a click');
  let total = 0;
  for (const [address, size] of bytes) {
    console.log(`  ${size.toString().padStart(9)} bytes  ${address.slice(url.length) || '(page)'}`);
    total += size;
  }
  console.log(`downloaded before the music starts: ${total} bytes (the SoundFont comes with the answer 1)`);
} finally {
  await browser.close();
  server.close();
  rmSync(work, {recursive: true, force: true});
}
