// SPDX-License-Identifier: MIT
// What a browser test of the page needs: its options, Debian's Chromium or Firefox ESR under
// puppeteer-core, a window opened and waited for, checks that run on their own and collect their
// failures, the page's boxes, pixels, the page served over http, and folders given to it.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const options = {};
for (let i = 2; i < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
export const firefox = options.browser === 'firefox';
export const pageDir = options.page;
export const scratch = mkdtempSync(join(tmpdir(), 'veltrane-web-'));
export const fileUrl = (dir) => pathToFileURL(join(dir, 'index.html')).href;

// How long a wait for the page may take: sized for a loaded two-core machine, never reached on
// a passing run.
export const patience = { timeout: 30000 };

// --- Checks: each runs on its own, failures are collected ------------------------------------

const failures = [];
let passed = 0;

export function expect(condition, message) {
    if (!condition) throw new Error(message);
}

export function expectEqual(actual, expected, what) {
    const a = JSON.stringify(actual);
    const e = JSON.stringify(expected);
    if (a !== e) throw new Error(`${what}: got ${a}, expected ${e}`);
}

// Checks that need what only Chromium's DevTools protocol offers (the file chooser, drags of real
// files, touch, emulated media) say so; the rest run in both browsers.
export async function check(name, body, { chromiumOnly = false } = {}) {
    if (options.only && !name.includes(options.only)) return;
    if (chromiumOnly && firefox) return;
    try {
        await body();
        passed += 1;
        console.log(`PASS ${name}`);
    } catch (error) {
        failures.push(name);
        console.log(`FAIL ${name}: ${error.message}`);
    }
}

// --- The browser ---------------------------------------------------------------------------

// Without Chromium's sandbox: it refuses to run as root and needs user namespaces that many
// containers lack, and the only pages it opens are our own.
export function launch(profile) {
    if (firefox)
        return puppeteer.launch({
            browser: 'firefox',
            executablePath: options.firefox,
            headless: true,
            userDataDir: profile,
        });
    return puppeteer.launch({
        executablePath: options.chromium,
        headless: true,
        args: [
            '--no-sandbox',
            '--disable-gpu',
            '--disable-background-networking',
            '--disable-component-update',
            '--no-first-run',
            '--font-render-hinting=none',
        ],
        userDataDir: profile,
    });
}

export const browser = await launch(join(scratch, 'profile'));

export async function finish() {
    await browser.close();
    rmSync(scratch, { recursive: true, force: true });
    console.log(`${passed} passed, ${failures.length} failed`);
    process.exit(failures.length ? 1 : 0);
}

// A page with the window, once it has reached `until`: its core loaded ('ready'), its failure
// said ('failed'), or only its own controls wired ('controls'). `before` runs in the page before
// its own script.
export async function openWindow({
    url = fileUrl(pageDir),
    viewport = { width: 640, height: 540 },
    until = 'ready',
    before = null,
    context = browser,
} = {}) {
    const page = await context.newPage();
    // Firefox emulates neither a phone nor touch: there a screen is only its size.
    await page.setViewport(firefox ? { width: viewport.width, height: viewport.height } : viewport);
    if (before) await page.evaluateOnNewDocument(before);
    await page.goto(url, { waitUntil: until === 'controls' ? 'domcontentloaded' : 'load' });
    await page.waitForSelector(
        until === 'controls' ? 'body[data-ready="true"]' : `body[data-core="${until}"]`,
        patience,
    );
    return page;
}

export async function openBox(page) {
    await page.waitForSelector('dialog[open]', patience);
    return page.evaluate(() => {
        const box = document.querySelector('dialog[open]');
        return { id: box.id, text: box.querySelector('.box-text').textContent };
    });
}

export async function closeBox(page) {
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.querySelector('dialog[open]'), patience);
}

export const valueOf = (page, selector) => page.$eval(selector, (e) => e.value);

export const marksOf = (page) =>
    page.evaluate(() =>
        [1, 2, 3, 4].map((i) => {
            const mark = document.getElementById(`PathMark${i}`);
            return mark.hidden ? '' : mark.title;
        }),
    );

export const cardLineOf = (page) =>
    page.$eval('#CardLine', (line) => (line.hidden ? '' : line.firstChild.textContent));

// --- Pixels --------------------------------------------------------------------------------

// The colours of a screenshot, decoded in a blank page (the window's own policy allows no data:
// images), as rows of [r, g, b].
let decoder = null;
export async function shot(page, clip) {
    const png = await page.screenshot({ clip });
    decoder = decoder || (await browser.newPage());
    return decoder.evaluate(async (b64) => {
        const image = new Image();
        image.src = `data:image/png;base64,${b64}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const data = context.getImageData(0, 0, image.width, image.height).data;
        const rows = [];
        for (let y = 0; y < image.height; ++y) {
            const row = [];
            for (let x = 0; x < image.width; ++x) {
                const at = (y * image.width + x) * 4;
                row.push([data[at], data[at + 1], data[at + 2]]);
            }
            rows.push(row);
        }
        return rows;
    }, Buffer.from(png).toString('base64'));
}

export function contrast(a, b) {
    const linear = (v) => {
        const s = v / 255;
        return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    };
    const luminance = (c) => 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
}

// --- Served over http ----------------------------------------------------------------------

const contentTypes = {
    '.html': 'text/html',
    '.css': 'text/css',
    '.js': 'text/javascript',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
};

// A folder over http on a port of its own. `answer(name)` may hold a file back (a promise), or
// give other bytes; `headers(name)` adds headers to each answer.
export async function serve(dir, { answer = () => null, headers = () => ({}) } = {}) {
    const server = createServer(async (request, response) => {
        const name = new URL(request.url, 'http://localhost').pathname.slice(1) || 'index.html';
        try {
            const data = (await answer(name)) ?? readFileSync(join(dir, name));
            response.writeHead(200, {
                'Content-Type': contentTypes[extname(name)] || 'application/octet-stream',
                ...headers(name),
            });
            response.end(data);
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const close = async () => {
        await new Promise((resolve) => server.close(resolve));
        server.closeAllConnections();
    };
    return { url: `http://127.0.0.1:${server.address().port}/`, close };
}

// --- Folders given to the page -------------------------------------------------------------

// A folder on disk as a tree: an object per folder, a file's bytes as an array.
export function treeOf(dir) {
    const tree = {};
    for (const name of readdirSync(dir)) {
        const path = join(dir, name);
        tree[name] = statSync(path).isDirectory() ? treeOf(path) : [...readFileSync(path)];
    }
    return tree;
}

// A real folder dropped on the window through the browser's own drag events, as from a file
// manager (Chromium's protocol only).
export async function dragFolder(page, dir) {
    const session = await page.createCDPSession();
    const box = await (await page.$('#Form1')).boundingBox();
    const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    const data = { items: [], files: [dir], dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop'])
        await session.send('Input.dispatchDragEvent', { type, ...at, data });
    await session.detach();
}

// A folder dropped as the browser's File System entries of a tree, where a real drag cannot be
// made (Firefox's driver has none).
export function dropTree(page, name, tree) {
    return page.evaluate(
        (name, treeJson) => {
            // As text: the tree's names may be any, even those of an object's own methods.
            const entry = (entryName, value) =>
                Array.isArray(value)
                    ? {
                          name: entryName,
                          isFile: true,
                          isDirectory: false,
                          file: (success) =>
                              setTimeout(() =>
                                  success(new File([new Uint8Array(value)], entryName)),
                              ),
                      }
                    : {
                          name: entryName,
                          isFile: false,
                          isDirectory: true,
                          createReader() {
                              let given = false;
                              return {
                                  readEntries(success) {
                                      const batch = given
                                          ? []
                                          : Object.keys(value).map((n) => entry(n, value[n]));
                                      given = true;
                                      setTimeout(() => success(batch));
                                  },
                              };
                          },
                      };
            const root = entry(name, JSON.parse(treeJson));
            const data = new DataTransfer();
            data.items.add(new File([], name));
            const original = DataTransferItem.prototype.webkitGetAsEntry;
            DataTransferItem.prototype.webkitGetAsEntry = () => root;
            document
                .getElementById('Form1')
                .dispatchEvent(
                    new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }),
                );
            DataTransferItem.prototype.webkitGetAsEntry = original;
        },
        name,
        JSON.stringify(tree),
    );
}

// Opens the window's menu from its title bar and presses one of its commands, by a tap where
// the screen is touched.
export async function command(page, id, { touch = false } = {}) {
    const press = async (selector) => {
        const box = await (await page.$(selector)).boundingBox();
        const x = box.x + box.width / 2;
        const y = box.y + box.height / 2;
        if (touch) await page.touchscreen.tap(x, y);
        else await page.mouse.click(x, y);
    };
    await press('#MenuButton');
    await page.waitForSelector('#FormMenu:not([hidden])', patience);
    await press(`#${id}`);
}
