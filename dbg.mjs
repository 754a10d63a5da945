import puppeteer from 'puppeteer-core';
import {servePage} from './tools/serve.mjs';
const server = await servePage('build/web', 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, defaultViewport: {width: 1600, height: 1300},
  args: ['--no-sandbox','--disable-gpu','--user-data-dir=/tmp/i14prof'+Date.now()]});
const page = await browser.newPage();
page.on('console', m => { if (!/^\s*[|+>]|^\s*$/.test(m.text())) console.log('console', m.type(), m.text()); });
page.on('pageerror', e => console.log('pageerror', e.message));
const sleep = ms => new Promise(r => setTimeout(r, ms));
await page.goto(url); await sleep(1000);
await page.keyboard.press('1'); await sleep(4000); await page.mouse.click(800, 650); await sleep(3000);
console.log(await page.evaluate(() => { const m = window.quintrix.quintrix.music; return {ctx: m.context && m.context.state, rate: m.context && m.context.sampleRate, synth: !!m.synth, playing: m.playing(), wanted: !!m.wanted, starting: m.starting, pp: m.synth && m.synth.isPlayerPlaying()}; }));
await page.screenshot({path: '/tmp/i14shots/m.png'});
await browser.close(); server.close();
