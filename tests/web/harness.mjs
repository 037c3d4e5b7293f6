// SPDX-License-Identifier: MIT
// What every browser test of the page shares: its options, Debian's Chromium or Firefox ESR under
// puppeteer-core, checks on Node's own test runner, a window opened and waited for, the core asked
// through the page's own calls, the controls and boxes, pixels, the page served over http, and files and
// folders given to it.
//
// Each test file is one topic: node [--test-name-pattern=RE] tests/web/TOPIC_test.mjs
//     --page DIR --cases PROGRAM --faces PROGRAM (--chromium PATH | --browser firefox --firefox PATH)
//     [--readme README.md] [--cmake PATH --version-script FILE] [--screenshot PNG] [--shots DIR]
// A run in which no test matched the filter fails; one in which every test was skipped exits
// with 77, CTest's skip.
import { describe, it, after } from 'node:test';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import {
    cpSync,
    mkdirSync,
    mkdtempSync,
    readFileSync,
    readdirSync,
    rmSync,
    statSync,
    writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, extname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchBrowser } from './browsers.mjs';

export const options = {};
for (let i = 2; i < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
export const firefox = options.browser === 'firefox';
export const pageDir = options.page;
export const fileUrl = (dir) => pathToFileURL(join(dir, 'index.html')).href;
export const pageUrl = pageDir && fileUrl(pageDir);
export const scratch = mkdtempSync(join(tmpdir(), 'veltrane-web-'));

// How long a wait for the page may take: sized for a loaded two-core machine, never reached on
// a passing run. A call to the browser that never returns, and a check that never ends, fail
// on their own well within the test's time limit, naming what hung.
export const patience = { timeout: 30000 };
const protocolTimeout = 60000;
const checkTimeout = 120000;

// The version, where the project writes it once: the caption's "major.minor".
const projectRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const projectVersion = /project\(\s*Veltrane\s+VERSION\s+(\d+)\.(\d+)/.exec(
    readFileSync(join(projectRoot, 'CMakeLists.txt'), 'utf8'),
);
export const version = `${projectVersion[1]}.${projectVersion[2]}`;

// The languages the page speaks besides English, as po/LINGUAS lists them.
export const linguas = readFileSync(join(projectRoot, 'po', 'LINGUAS'), 'utf8')
    .split(/\s+/)
    .filter((word) => /^[a-z]/.test(word));

// The core's layout cases, each with its configuration and bytes.
export const cases = options.cases
    ? JSON.parse(execFileSync(options.cases, { encoding: 'utf8' }))
    : [];
export const defaults = cases.find((c) => c.name === 'defaults');
// The table the window's test and the page's both drive, each row with the sentence words/
// gives it for a file named boot.ini.
export const faces = options.faces
    ? JSON.parse(execFileSync(options.faces, { encoding: 'utf8' }))
    : [];
export const oddCase = cases.find((c) => c.name === 'windows1252Texts');
export const bars = [
    'ScrollBar1',
    'ScrollBar2',
    'ScrollBar3',
    'ScrollBar4',
    'ScrollBar5',
    'ScrollBar6',
];

// The page's own sentences, which it says when its core is missing or not there yet, and the
// line of its HTML for a browser without JavaScript: the only ones that are not the core's.
export const sayings = {
    noWebAssembly:
        'Veltrane cannot start: this browser does not run WebAssembly, which makes the bytes of boot.ini. Open the page in a browser with WebAssembly turned on.',
    coreMissing:
        'Veltrane cannot start: veltrane-core.js, beside this page, did not load (it is missing, blocked or damaged). Open the page again from its whole folder.',
    webAssemblyForbidden:
        "Veltrane cannot start: this page's server forbids it to run WebAssembly, which makes the bytes of boot.ini. The server's Content-Security-Policy must allow 'wasm-unsafe-eval' in script-src; or open the page from its folder on disk.",
    webAssemblyRefused:
        'Veltrane cannot start: this browser refused to run its WebAssembly, which makes the bytes of boot.ini. Allow WebAssembly for this page, or open it in another browser.',
    starting: 'Veltrane is still starting: try again in a moment.',
    noScript:
        'Veltrane needs JavaScript to make boot.ini: turn it on for this page. Until then its controls only show the start values.',
};

// What a browser says of a failure in words of its own, in English whatever the page speaks:
// they must never reach the user.
export const browsersWords =
    'A requested file or directory could not be found at the time an operation was processed.';

// --- Checks on Node's test runner ------------------------------------------------------------

export function expect(condition, message) {
    if (!condition) throw new Error(message);
}

export function expectEqual(actual, expected, what) {
    const a = JSON.stringify(actual);
    const e = JSON.stringify(expected);
    if (a !== e) throw new Error(`${what}: got ${a}, expected ${e}`);
}

// Checks that need what only Chromium's DevTools protocol offers (the file chooser, drags of real
// files, downloads, the accessibility tree, touch, emulated media, offline mode, installability)
// are skipped in Firefox, and say so.
export const needsChromium = "needs Chromium's protocol";

const counted = { ran: 0, skipped: 0 };
process.on('exit', () => {
    if (counted.ran === 0) {
        console.error('no test matched the name filter: nothing was checked');
        process.exitCode = 1;
    } else if (counted.skipped === counted.ran && !process.exitCode) {
        console.error(`every test was skipped in this browser (${options.browser || 'chromium'})`);
        process.exitCode = 77;
    }
});

// Everything the pages of the running check asked for, and what they complained about.
const seen = { requests: [], errors: [] };
export const requestsSeen = () => [...seen.requests];

// A file's checks, with the browser it opened closed after them.
export function topic(name, body) {
    describe(name, () => {
        after(async () => {
            await closeBrowser();
            rmSync(scratch, { recursive: true, force: true });
        });
        body();
    });
}

// One check. `skip` gives the reason it cannot run in this browser, if any. Every page it opened
// must have stayed offline and strict: no request beyond the page, nothing in the console (where
// the page's policy would report a violation).
export function check(
    name,
    body,
    { chromiumOnly = false, skip = chromiumOnly && needsChromium } = {},
) {
    it(name, { timeout: checkTimeout }, async (t) => {
        counted.ran += 1;
        if (firefox && skip) {
            counted.skipped += 1;
            t.skip(skip);
            return;
        }
        seen.requests = [];
        seen.errors = [];
        await body(t);
        const foreign = seen.requests.filter(
            (url) => !/^(file:|data:|http:\/\/127\.0\.0\.1:)/.test(url),
        );
        expectEqual(foreign, [], 'requests beyond the page');
        expectEqual(seen.errors, [], 'console errors (policy violations among them)');
    });
}

// --- The browser -----------------------------------------------------------------------------

// The file's browser settings; `prefs` are Firefox's own.
export function launch(profile, prefs = {}) {
    return launchBrowser({
        engine: firefox ? 'firefox' : 'chromium',
        executablePath: firefox ? options.firefox : options.chromium,
        profile,
        prefs,
        protocolTimeout,
    });
}

// A page opened in a browser of its own, launched with Firefox's settings `prefs`, for what
// Firefox can only be told as it starts (JavaScript off, forced colours); closed after `body`.
// The file's browser is started too: it decodes the screenshots.
export async function inFirefoxWith(prefs, name, body) {
    await browser();
    const own = await launch(join(scratch, name), prefs);
    try {
        await body(own);
    } finally {
        await own.close();
    }
}

// The file's browser, launched when a check first needs it, with the blank page that decodes
// screenshots opened first: a page opened later comes to the front, and Firefox gives a page
// behind it no keyboard focus.
let running = null;
let decoder = null;
export function browser() {
    running =
        running ||
        launch(join(scratch, 'profile')).then(async (launched) => {
            decoder = await launched.newPage();
            return launched;
        });
    return running;
}

async function closeBrowser() {
    const launched = running && (await running.catch(() => null));
    running = null;
    decoder = null;
    if (launched) await launched.close();
}

// A page with the window, once it has reached `until`: its core loaded ('ready'), its failure
// said ('failed'), or only its own controls wired ('controls'). `before` runs in the page before
// its own script. With `picker`, the File System Access API's save picker is a stand-in that
// keeps what is written, as a card would ('denied', 'full' and 'cancelled' fail as a browser
// does, and the name of another DOMException fails the write with it); without it the page
// downloads. A page expected to fail keeps its complaints out of the
// console check (`quiet`).
export async function openWindow({
    picker = true,
    url = pageUrl,
    viewport = { width: 640, height: 540 },
    until = 'ready',
    quiet = false,
    before = null,
    context = null,
} = {}) {
    const page = await (context || (await browser())).newPage();
    // Firefox emulates neither a phone nor touch: there a screen is only its size.
    await page.setViewport(firefox ? { width: viewport.width, height: viewport.height } : viewport);
    page.on('request', (request) => seen.requests.push(request.url()));
    if (!quiet) {
        page.on('console', (message) => {
            if (message.type() === 'error') seen.errors.push(message.text());
        });
        page.on('pageerror', (error) => seen.errors.push(error.message));
    }
    if (before) await page.evaluateOnNewDocument(before);
    await page.evaluateOnNewDocument(
        (withPicker, browsersWords) => {
            if (!withPicker) {
                delete window.showSaveFilePicker;
                window.showSaveFilePicker = undefined;
                return;
            }
            // What it throws is kept, for the words the page should find for it.
            const failure = (message, name) => {
                window.pickerFailure = { name, message };
                return new DOMException(message, name);
            };
            window.showSaveFilePicker = async (choice) => {
                window.pickerOptions = choice;
                if (withPicker === 'cancelled')
                    throw failure('The user aborted a request.', 'AbortError');
                return {
                    name: 'boot.ini',
                    createWritable: async () => {
                        if (withPicker === 'denied')
                            throw failure('The request is not allowed.', 'NotAllowedError');
                        return {
                            write: async (data) => {
                                if (withPicker === 'full')
                                    throw failure(
                                        'The quota has been exceeded.',
                                        'QuotaExceededError',
                                    );
                                if (withPicker.endsWith?.('Error'))
                                    throw failure(browsersWords, withPicker);
                                window.saved = Array.from(new Uint8Array(data));
                            },
                            close: async () => {},
                        };
                    },
                };
            };
        },
        picker,
        browsersWords,
    );
    // Until the page's own controls only: its load event would wait for the core.
    await page.goto(url, { waitUntil: until === 'controls' ? 'domcontentloaded' : 'load' });
    await page.waitForSelector(
        until === 'controls' ? 'body[data-ready="true"]' : `body[data-core="${until}"]`,
        patience,
    );
    return page;
}

// --- The core, asked through the page's own calls ------------------------------------------

// A function of the page's core by name, JSON in and JSON out, in the page's language: through
// the bridge the page itself uses (web/core.js), in a page whose core has arrived.
export function askCore(page, name, request) {
    return page.evaluate(
        (name, request) => veltranePage.core.json(name, request ?? undefined),
        name,
        request ?? null,
    );
}

// The words the core gives the page: its caption, the boxes', the commands', the notices'. Asked
// once a page.
const pageWords = new WeakMap();
export function wordsOf(page) {
    if (!pageWords.has(page)) pageWords.set(page, askCore(page, 'vt_page_words'));
    return pageWords.get(page);
}

// What the core's reader makes of a file: {configuration, notice}, or {error} with its message,
// in the page's language.
export function readWithCore(page, bytes, file) {
    return page.evaluate(
        (bytes, file) => veltranePage.core.read(new Uint8Array(bytes), file),
        [...bytes],
        file,
    );
}

// The bytes of a boot.ini of the values (in the core's shape), made by the core.
export function makeWithCore(page, configuration) {
    return page.evaluate(
        (configuration) => Array.from(veltranePage.core.make(configuration)),
        configuration,
    );
}

// The warnings the core gives values (in the core's shape), each with its kind, field, facts
// and message: as it reads them back from the bytes it makes of them.
export async function warningsOf(page, configuration) {
    const bytes = await makeWithCore(page, configuration);
    return (await readWithCore(page, bytes, 'boot.ini')).configuration.warnings;
}

// What the core says of each of four paths whose files a card named `root` lacks: the sentence
// of its mark, or '' for a path it does not check.
export async function missingOnCard(page, root, paths) {
    const said = await askCore(page, 'vt_card_check', { root, paths, folders: { '': [] } });
    return said.entries.map((entry) => entry.words);
}

// The line that names a card `root` of `files` files.
export async function cardLineFor(page, root, files) {
    const listing = Array.from({ length: files }, (_, i) => ({ name: `f${i}`, folder: false }));
    const said = await askCore(page, 'vt_card_check', {
        root,
        paths: ['', '', '', ''],
        folders: { '': listing },
    });
    return said.card;
}

// --- The controls and boxes ----------------------------------------------------------------

export async function openBox(page) {
    await page.waitForSelector('dialog[open]', patience);
    return page.evaluate(() => {
        const box = document.querySelector('dialog[open]');
        return {
            id: box.id,
            caption: box.querySelector('.box-caption').textContent,
            text: box.querySelector('.box-text').textContent,
        };
    });
}

export async function closeBox(page) {
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.querySelector('dialog[open]'), patience);
}

// Presses "Make boot.ini" and returns the bytes the picker received; closes the "Done." box.
export async function makeBootIni(page) {
    await page.evaluate(() => {
        window.saved = undefined;
    });
    await page.click('#Button1');
    const box = await openBox(page);
    const words = await wordsOf(page);
    expectEqual([box.caption, box.text], [words.done_caption, words.done], 'the box after saving');
    await closeBox(page);
    return page.evaluate(() => window.saved);
}

// Sets every control as a person could, through the page's own events.
export async function setControls(page, c) {
    await page.evaluate((c) => {
        document.querySelector(`input[name="BootDefault"][value="${c.boot}"]`).click();
        document
            .querySelector(`input[name="SelectionDefault"][value="${c.selection - 1}"]`)
            .click();
        [...c.names, ...c.paths].forEach((value, i) => {
            const edit = document.getElementById(`Edit${i + 1}`);
            edit.value = value;
            edit.dispatchEvent(new Event('input', { bubbles: true }));
        });
        [...c.text, ...c.background].forEach((value, i) => {
            const bar = document.getElementById(`ScrollBar${i + 1}`);
            bar.value = String(value);
            bar.dispatchEvent(new Event('input', { bubbles: true }));
        });
    }, c);
}

export function readControls(page) {
    return page.evaluate(() => ({
        boot: Number(document.querySelector('input[name="BootDefault"]:checked').value),
        selection:
            Number(document.querySelector('input[name="SelectionDefault"]:checked').value) + 1,
        names: [1, 2, 3, 4].map((i) => document.getElementById(`Edit${i}`).value),
        paths: [5, 6, 7, 8].map((i) => document.getElementById(`Edit${i}`).value),
        text: [1, 2, 3].map((i) => Number(document.getElementById(`ScrollBar${i}`).value)),
        background: [4, 5, 6].map((i) => Number(document.getElementById(`ScrollBar${i}`).value)),
    }));
}

// A layout case's values as the controls hold them.
export const valuesOf = (c) => ({
    boot: c.boot,
    selection: c.selection,
    names: c.names,
    paths: c.paths,
    text: c.text,
    background: c.background,
});

// Values in the core's shape: a case's, with `change` made to them.
export function configurationOf(c, change = {}) {
    const v = { ...valuesOf(c), ...change };
    return {
        boot_default: { value: v.boot },
        selection_default: { value: v.selection },
        entries: v.names.map((name, i) => ({ name, path: v.paths[i] })),
        text_color: { red: v.text[0], green: v.text[1], blue: v.text[2] },
        background_color: { red: v.background[0], green: v.background[1], blue: v.background[2] },
    };
}

export const valueOf = (page, selector) => page.$eval(selector, (e) => e.value);

export const rectOf = (page, selector) =>
    page.$eval(selector, (e) => {
        const r = e.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
    });

export const marksOf = (page) =>
    page.evaluate(() =>
        [1, 2, 3, 4].map((i) => {
            const mark = document.getElementById(`PathMark${i}`);
            return mark.hidden ? '' : mark.title;
        }),
    );

export const cardLineOf = (page) =>
    page.$eval('#CardLine', (line) => (line.hidden ? '' : line.firstChild.textContent));

export const edit1Becomes = (page, value) =>
    page.waitForFunction((v) => document.getElementById('Edit1').value === v, patience, value);

export const cardLineBecomes = (page, text) =>
    page.waitForFunction(
        (t) => {
            const line = document.getElementById('CardLine');
            return !line.hidden && line.firstChild.textContent === t;
        },
        patience,
        text,
    );

// Types into an edit from the keyboard, replacing what it holds.
export async function retype(page, id, text) {
    await page.$eval(id, (edit) => {
        edit.focus();
        edit.select();
    });
    await page.keyboard.press('Backspace');
    await page.keyboard.type(text);
}

// The accessibility tree as Chromium gives it to screen readers, every node in one list.
export async function accessibilityNodes(page) {
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const all = [];
    (function walk(node) {
        all.push(node);
        (node.children || []).forEach(walk);
    })(tree);
    return all;
}

// Types the start of a path into a path edit, replacing what it holds, and waits for the card's
// proposals (two at least).
export async function typeForProposals(page, id, typed = 'gp:\\g') {
    await page.$eval(id, (edit) => {
        edit.focus();
        edit.select();
    });
    await page.keyboard.type(typed);
    await page.waitForSelector('#PathOption1', patience);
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

// --- Pixels --------------------------------------------------------------------------------

// The colours of a screenshot, decoded in a blank page (the window's own policy allows no data:
// images), as rows of [r, g, b].
export async function shot(page, clip) {
    const png = await page.screenshot({ clip });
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

// One pixel of an element, from its top left corner.
export async function pixelAt(page, selector, x, y) {
    const box = await (await page.$(selector)).boundingBox();
    const [[colour]] = await shot(page, { x: box.x + x, y: box.y + y, width: 1, height: 1 });
    return colour;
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
    // Connections the browser keeps alive would hold the server open.
    const close = () =>
        new Promise((resolve) => {
            server.close(resolve);
            server.closeAllConnections();
        });
    return { url: `http://127.0.0.1:${server.address().port}/`, close };
}

// A page whose core arrives only when the test lets it: the page is in use before.
export async function withHeldCore(body) {
    let release;
    const held = new Promise((resolve) => {
        release = resolve;
    });
    const served = await serve(pageDir, {
        answer: (name) => (name === 'veltrane-core.js' ? held.then(() => null) : null),
    });
    try {
        await body(served.url, release);
    } finally {
        release();
        await served.close();
    }
}

// The page served, to a browser context of its own that remembers nothing of other checks.
export async function servedFresh(body) {
    const served = await serve(pageDir);
    const context = await (await browser()).createBrowserContext();
    try {
        await body(served, context);
    } finally {
        await context.close();
        await served.close();
    }
}

// The language a page speaks, and its button's words.
export const spoken = (page) =>
    page.evaluate(() => [
        document.documentElement.lang,
        document.getElementById('Button1').textContent,
    ]);

// The page's folder copied without its core.
export function copyWithoutCore(name) {
    const copy = join(scratch, name);
    cpSync(pageDir, copy, { recursive: true });
    rmSync(join(copy, 'veltrane-core.js'));
    return copy;
}

// The page's folder copied, its core damaged in the middle of its WebAssembly.
export function damagedCopy(name) {
    const copy = join(scratch, name);
    cpSync(pageDir, copy, { recursive: true });
    const module = readFileSync(join(copy, 'veltrane-core.js'), 'utf8');
    const at = module.indexOf('base64,') + 4000;
    writeFileSync(
        join(copy, 'veltrane-core.js'),
        module.slice(0, at) + 'A'.repeat(400) + module.slice(at + 400),
    );
    return copy;
}

// --- Files and folders given to the page ---------------------------------------------------

// A folder on disk as a tree: an object per folder, a file's bytes as an array.
export function treeOf(dir) {
    const tree = {};
    for (const name of readdirSync(dir)) {
        const path = join(dir, name);
        tree[name] = statSync(path).isDirectory() ? treeOf(path) : [...readFileSync(path)];
    }
    return tree;
}

// A tree made a folder on disk: an object per folder, a file's bytes as a Buffer.
export function makeFolder(path, tree) {
    mkdirSync(path, { recursive: true });
    for (const [name, value] of Object.entries(tree)) {
        if (Buffer.isBuffer(value)) writeFileSync(join(path, name), value);
        else makeFolder(join(path, name), value);
    }
}

// Cards as people keep them, on disk, made once a file's checks need them: a card with its
// boot.ini in its gp32 folder (in the case a camera or a PC may give it), two of the four
// programs of the start values in gpmm, and a game; a copy of a card with its boot.ini at the
// top; a card's gp32 folder copied alone. Each boot.ini's first name says where it was found.
let madeCards = null;
export function cardsOnDisk() {
    madeCards = madeCards || makeCards();
    return madeCards;
}

async function makeCards() {
    const page = await openWindow();
    const bootIni = async (name) => {
        const values = await askCore(page, 'vt_defaults');
        values.entries[0].name = name;
        return Buffer.from(await makeWithCore(page, values));
    };
    const fromGp32 = await bootIni('From gp32');
    const fromTop = await bootIni('From the top');
    await page.close();
    const cards = join(scratch, 'cards');
    const cardDir = join(cards, 'card');
    makeFolder(cardDir, {
        Gp32: { 'BOOT.INI': fromGp32 },
        GPMM: { 'GPFM.FXE': Buffer.from([1]), 'pclink.fxe': Buffer.from([2]) },
        Games: { 'Tetris.fxe': Buffer.from([3]) },
    });
    const copyDir = join(cards, 'copy');
    makeFolder(copyDir, { 'Boot.ini': fromTop, gpmm: { 'gpfm.fxe': Buffer.from([1]) } });
    const gp32Dir = join(cards, 'GP32');
    makeFolder(gp32Dir, { 'boot.ini': fromGp32 });
    return { fromGp32, fromTop, cardDir, copyDir, gp32Dir };
}

// Drops files on the window as a person would, through the page's own drop handler.
export function dropFiles(page, files) {
    return page.evaluate((files) => {
        const data = new DataTransfer();
        files.forEach(([name, bytes]) => data.items.add(new File([new Uint8Array(bytes)], name)));
        document
            .getElementById('Form1')
            .dispatchEvent(
                new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }),
            );
    }, files);
}

// Drops a folder: the browser's File System entries of a tree in which an array is a file's
// bytes, a text a file the browser will not read (the name of its DOMException), an object a
// folder and null a folder that cannot be listed; where a real drag cannot be
// made (Firefox's driver has none), or a folder that cannot be listed is wanted. Folders are read
// a batch of two entries at a time, as browsers do with larger ones; window.listed counts the
// listings.
export function dropFolder(page, name, tree) {
    return page.evaluate(
        (name, treeJson, browsersWords) => {
            // As text: the tree's names may be any, even those of an object's own methods.
            const tree = JSON.parse(treeJson);
            window.listed = Object.create(null);
            const entry = (entryName, value, path) => {
                if (Array.isArray(value) || typeof value === 'string') {
                    return {
                        name: entryName,
                        isFile: true,
                        isDirectory: false,
                        file: (success, failure) =>
                            setTimeout(() =>
                                typeof value === 'string'
                                    ? failure(new DOMException(browsersWords, value))
                                    : success(new File([new Uint8Array(value)], entryName)),
                            ),
                    };
                }
                return {
                    name: entryName,
                    isFile: false,
                    isDirectory: true,
                    createReader() {
                        const names = value ? Object.keys(value) : [];
                        let at = 0;
                        return {
                            readEntries(success, failure) {
                                if (value === null) {
                                    setTimeout(() =>
                                        failure(
                                            new DOMException(
                                                'The folder is gone.',
                                                'NotFoundError',
                                            ),
                                        ),
                                    );
                                    return;
                                }
                                if (at === 0) window.listed[path] = (window.listed[path] || 0) + 1;
                                const batch = names
                                    .slice(at, at + 2)
                                    .map((n) => entry(n, value[n], path ? `${path}/${n}` : n));
                                at += batch.length;
                                setTimeout(() => success(batch));
                            },
                        };
                    },
                };
            };
            const root = entry(name, tree, '');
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
        browsersWords,
    );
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

// Without the browser's own folder picker the page falls back on the file input's, which the
// browser's file chooser interception can answer.
export const noFolderPicker = () => {
    window.showDirectoryPicker = undefined;
};

// The browser's file chooser that `action` brings up, answered with `paths` (Chromium's protocol
// only). The browser intercepts a chooser only once told to, which puppeteer sends as it starts
// waiting: a round trip to the page after that message comes before the action.
export async function chooseFiles(page, action, paths) {
    const chooser = page.waitForFileChooser(patience);
    chooser.catch(() => {});
    await page.evaluate(() => 0);
    await action();
    await (await chooser).accept(paths);
}

// A folder given through the page's "Card folder…": the file input's picker in Chromium; a drop
// of its entries in Firefox, whose driver answers no picker.
export async function chooseFolder(page, dir, { touch = false } = {}) {
    if (firefox) {
        await dropFolder(page, basename(dir), treeOf(dir));
        return;
    }
    await chooseFiles(page, () => command(page, 'CardCommand', { touch }), [dir]);
}

// Opens a file with Ctrl+O and the browser's file chooser (Chromium's protocol only).
export async function openWithCtrlO(page, path) {
    await page.evaluate(() => {
        window.keysSeen = [];
        document.addEventListener('keydown', (event) => {
            window.keysSeen.push(`${event.ctrlKey ? 'Ctrl+' : ''}${event.key}`);
        });
    });
    const ctrlO = async () => {
        await page.keyboard.down('Control');
        await page.keyboard.press('o');
        await page.keyboard.up('Control');
    };
    try {
        await chooseFiles(page, ctrlO, [path]);
    } catch (error) {
        // What the page was doing instead, for a failure that is hard to see again.
        const state = await page.evaluate(() => ({
            box: document.querySelector('dialog[open] .box-text')?.textContent ?? null,
            focus: document.activeElement?.id || document.activeElement?.tagName,
            core: document.body.dataset.core,
            keys: window.keysSeen ?? null,
            hasFocus: document.hasFocus(),
        }));
        throw new Error(`${error.message}; the page: ${JSON.stringify(state)}`);
    }
}
