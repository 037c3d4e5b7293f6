// SPDX-License-Identifier: MIT
// How soon the page is ready, side by side in one run with its floors: a blank page, and the
// same page without its script (the window as HTML and CSS alone). Ready means the controls
// are on the screen with their start values and their handlers: the later of the first
// contentful paint and the mark app.js sets once the controls are wired. A blank page's load
// event comes before any frame is drawn, so the floor the goal is judged by is the blank page
// with one word on it, at its first contentful paint: the soonest any page is seen. Headless
// Chromium and Firefox ESR, from file:// and over http from this machine, a new tab per load,
// the kinds of load taking turns; the machine's load average beside each engine's figures, as
// a shared machine's times say little without it.
// Usage: node bench/page_ready.mjs --web DIR --chromium PATH [--firefox PATH] [--runs N]
//            [--readme README.md] [--json FILE]
import {
    cpSync,
    mkdtempSync,
    readFileSync,
    readdirSync,
    rmSync,
    statSync,
    writeFileSync,
} from 'node:fs';
import { createServer } from 'node:http';
import { launchBrowser } from '../tests/web/browsers.mjs';
import { loadavg, tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { pathToFileURL } from 'node:url';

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

// The folder over http on this machine, as a plain static server would give it.
const types = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript' };
const server = createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.slice(1) || 'index.html';
    try {
        const data = readFileSync(join(page, name));
        response.writeHead(200, { 'Content-Type': types[extname(name)] || 'image/png' });
        response.end(data);
    } catch {
        response.writeHead(404).end();
    }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const ways = {
    'file://': (name) => pathToFileURL(join(page, name)).href,
    http: (name) => `http://127.0.0.1:${server.address().port}/${name}`,
};

const launch = (engine) =>
    launchBrowser({
        engine,
        executablePath: options[engine],
        profile: join(scratch, `${engine}-profile`),
    });

// Milliseconds from the start of navigation to the load's readiness, read in the page.
async function measure(browser, url, ready) {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 800, height: 600 });
    await tab.goto(url, { waitUntil: 'load' });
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
const load = () => loadavg()[0];

// One engine and one way of loading: medians of `runs` loads of each kind, after one of each
// unmeasured (the files come from the disk's cache alike after it).
async function measureAll(browser, address) {
    const times = { blank: [], word: [], noscript: [], page: [], core: [] };
    const loadBefore = load();
    for (let i = 0; i <= runs; ++i) {
        const blank = await measure(browser, address('blank.html'), 'load');
        const word = await measure(browser, address('word.html'), 'paint');
        const noscript = await measure(browser, address('noscript.html'), 'paint');
        const ours = await measure(browser, address('index.html'), 'page');
        if (i === 0) continue;
        times.blank.push(blank);
        times.word.push(word);
        times.noscript.push(noscript);
        times.page.push(ours.ready);
        times.core.push(ours.core);
    }
    const medians = Object.fromEntries(Object.entries(times).map(([k, v]) => [k, median(v)]));
    return { ...medians, load: [loadBefore, load()] };
}

// The cores this process may run on, as taskset holds it and its browsers to them.
const os = await import('node:os');
const results = { runs, cores: os.availableParallelism?.() ?? os.cpus().length, engines: {} };
const engines = ['chromium', ...(options.firefox ? ['firefox'] : [])];
for (const engine of engines) {
    const browser = await launch(engine);
    results.engines[engine] = {};
    for (const [way, address] of Object.entries(ways))
        results.engines[engine][way] = await measureAll(browser, address);
    await browser.close();
}
server.close();
server.closeAllConnections();

const goal = (ratio, limit) =>
    `${ratio.toFixed(2)}x  (goal <= ${limit}x: ${ratio <= limit ? 'met' : 'MISSED'})`;
console.log(
    `\nThe page, median of ${runs} loads each, ms after navigation, on ${results.cores} cores`,
);
for (const [engine, byWay] of Object.entries(results.engines))
    for (const [way, m] of Object.entries(byWay)) {
        console.log(
            `\n${engine}, ${way}  (load average ${m.load[0].toFixed(2)} before, ${m.load[1].toFixed(2)} after)`,
        );
        console.log(`blank page loaded            ${m.blank.toFixed(1).padStart(7)}`);
        console.log(`blank page, one word seen    ${m.word.toFixed(1).padStart(7)}`);
        console.log(`page without its script      ${m.noscript.toFixed(1).padStart(7)}`);
        console.log(`page ready                   ${m.page.toFixed(1).padStart(7)}`);
        console.log(`  (its core ready            ${m.core.toFixed(1).padStart(7)})`);
        console.log(`ready vs blank page seen:     ${goal(m.page / m.word, 1.3)}`);
        console.log(`ready vs page without script: ${goal(m.page / m.noscript, 1.1)}`);
    }

// What the page weighs, against the size the README promises.
const size = readdirSync(options.web)
    .filter((name) => !name.endsWith('.stamp'))
    .map((name) => statSync(join(options.web, name)))
    .filter((entry) => entry.isFile())
    .reduce((sum, entry) => sum + entry.size, 0);
results.size = size;
const promise =
    options.readme && /under (\d+) KB\s+together/.exec(readFileSync(options.readme, 'utf8'));
if (promise) {
    const limit = Number(promise[1]) * 1024;
    console.log(
        `\npage's files ${size} bytes, the README says under ${promise[1]} KB: ${size < limit ? 'met' : 'MISSED'}`,
    );
}
if (options.json) writeFileSync(options.json, JSON.stringify(results, null, 2));
rmSync(scratch, { recursive: true, force: true });
