// SPDX-License-Identifier: MIT
// How soon the page is ready, side by side in one run with its floors: a blank page, and the
// same page without its script (the window as HTML and CSS alone). Ready means the controls
// are on the screen with their start values and their handlers: the later of the first
// contentful paint and the mark app.js sets once the controls are wired. A blank page's load
// event comes before any frame is drawn, so the floor the goal is judged by is the blank page
// with one word on it, at its first contentful paint: the soonest any page is seen. Headless
// Chromium, from file://, a new tab per load, the kinds of load taking turns.
// Usage: node bench/page_ready.mjs --web DIR --chromium PATH [--runs N] [--readme README.md]
import {
    cpSync,
    mkdtempSync,
    readFileSync,
    readdirSync,
    rmSync,
    statSync,
    writeFileSync,
} from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', 'tests', 'web', 'package.json'));
const { default: puppeteer } = await import(require.resolve('puppeteer-core'));

const options = { runs: '21' };
for (let i = 2; i < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const runs = Number(options.runs);

const scratch = mkdtempSync(join(tmpdir(), 'veltrane-ready-'));
const page = join(scratch, 'page');
cpSync(options.web, page, { recursive: true });
writeFileSync(join(page, 'blank.html'), '<!DOCTYPE html>\n<title>blank</title>\n');
writeFileSync(join(page, 'word.html'), '<!DOCTYPE html>\n<title>blank</title>\n<p>Veltrane</p>\n');
const html = readFileSync(join(page, 'index.html'), 'utf8');
writeFileSync(join(page, 'noscript.html'), html.replace(/<script[^>]*><\/script>\n?/g, ''));

const browser = await puppeteer.launch({
    executablePath: options.chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
    userDataDir: join(scratch, 'profile'),
});

// Milliseconds from the start of navigation to the load's readiness, read in the page.
async function measure(name, ready) {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 800, height: 600 });
    await tab.goto(pathToFileURL(join(page, name)).href, { waitUntil: 'load' });
    if (ready === 'page') await tab.waitForSelector('body[data-core="ready"]');
    const time = await tab.evaluate(async (ready) => {
        const navigation = performance.getEntriesByType('navigation')[0];
        if (ready === 'load') return navigation.loadEventEnd;
        const paint = await new Promise((resolve) => {
            new PerformanceObserver((list) => {
                const entry = list.getEntriesByName('first-contentful-paint')[0];
                if (entry) resolve(entry.startTime);
            }).observe({ type: 'paint', buffered: true });
        });
        if (ready === 'paint') return Math.max(paint, navigation.domContentLoadedEventEnd);
        const wired = performance.getEntriesByName('veltrane-ready')[0].startTime;
        const core = performance.getEntriesByName('veltrane-core')[0].startTime;
        return { ready: Math.max(paint, wired), core };
    }, ready);
    await tab.close();
    return time;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const times = { blank: [], word: [], noscript: [], page: [], core: [] };
// One load of each first, unmeasured: the files come from the disk's cache alike after it.
for (let i = 0; i <= runs; ++i) {
    const blank = await measure('blank.html', 'load');
    const word = await measure('word.html', 'paint');
    const noscript = await measure('noscript.html', 'paint');
    const ours = await measure('index.html', 'page');
    if (i === 0) continue;
    times.blank.push(blank);
    times.word.push(word);
    times.noscript.push(noscript);
    times.page.push(ours.ready);
    times.core.push(ours.core);
}
await browser.close();

const goal = (ratio, limit) =>
    `${ratio.toFixed(2)}x  (goal <= ${limit}x: ${ratio <= limit ? 'met' : 'MISSED'})`;
const [blank, word, noscript, ours, core] = ['blank', 'word', 'noscript', 'page', 'core'].map((k) =>
    median(times[k]),
);
console.log(`\nThe page in Chromium from file://, median of ${runs} loads, ms after navigation`);
console.log(`blank page loaded          ${blank.toFixed(1).padStart(7)}`);
console.log(`blank page, one word seen  ${word.toFixed(1).padStart(7)}`);
console.log(`page without its script    ${noscript.toFixed(1).padStart(7)}`);
console.log(`page ready                 ${ours.toFixed(1).padStart(7)}`);
console.log(`  (its core ready          ${core.toFixed(1).padStart(7)})`);
console.log(`ready vs blank page seen:   ${goal(ours / word, 1.3)}`);
console.log(`  (vs its load event:      ${(ours / blank).toFixed(2)}x)`);
console.log(`ready vs page without script: ${goal(ours / noscript, 1.1)}`);

// What the page weighs, against the size the README promises.
const size = readdirSync(options.web)
    .filter((name) => !name.endsWith('.stamp'))
    .reduce((sum, name) => sum + statSync(join(options.web, name)).size, 0);
const promise =
    options.readme && /under (\d+) KB\s+together/.exec(readFileSync(options.readme, 'utf8'));
if (promise) {
    const limit = Number(promise[1]) * 1024;
    console.log(
        `page's files ${size} bytes, the README says under ${promise[1]} KB: ${size < limit ? 'met' : 'MISSED'}`,
    );
}
rmSync(scratch, { recursive: true, force: true });
