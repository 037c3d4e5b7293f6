// SPDX-License-Identifier: MIT
// The page in Debian's Chromium or Firefox ESR, headless: its bytes against the core's for every
// layout case, the keyboard alone, opening and saving, the text rule, the boxes, what a screen
// reader gets, the card, every screen size, the core late or missing, and that it works offline
// under its strict Content-Security-Policy.
// Usage: node page_test.mjs --page DIR --cases PROGRAM --readme README.md
//        (--chromium PATH | --browser firefox --firefox PATH)
//        [--screenshot PNG] [--shots DIR] [--only TEXT]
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
import { extname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const options = {};
for (let i = 2; i < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const pageDir = options.page;
const pageUrl = pathToFileURL(join(pageDir, 'index.html')).href;
const cases = JSON.parse(execFileSync(options.cases, { encoding: 'utf8' }));
const scratch = mkdtempSync(join(tmpdir(), 'veltrane-web-'));

// How long a wait for the page may take: sized for a loaded two-core machine, never reached on
// a passing run.
const patience = { timeout: 30000 };

const contentTypes = {
    '.html': 'text/html',
    '.css': 'text/css',
    '.js': 'text/javascript',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
};

const bars = ['ScrollBar1', 'ScrollBar2', 'ScrollBar3', 'ScrollBar4', 'ScrollBar5', 'ScrollBar6'];
const defaults = cases.find((c) => c.name === 'defaults');

// --- A small harness: each check runs on its own, failures are collected ---------------------

const failures = [];
let passed = 0;

function expect(condition, message) {
    if (!condition) throw new Error(message);
}

function expectEqual(actual, expected, what) {
    const a = JSON.stringify(actual);
    const e = JSON.stringify(expected);
    if (a !== e) throw new Error(`${what}: got ${a}, expected ${e}`);
}

// Checks that need what only Chromium's DevTools protocol offers (the file chooser, downloads,
// the accessibility tree, emulated media, installability) say so; the rest run in both browsers.
const firefox = options.browser === 'firefox';

async function check(name, body, { chromiumOnly = false } = {}) {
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
// containers lack, and the only page it opens is our own, from disk.
const args = [
    '--no-sandbox',
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-default-apps',
    '--font-render-hinting=none',
];
// Firefox ESR runs through WebDriver BiDi; `prefs` are its own settings.
function launch(profile, prefs = {}) {
    if (firefox)
        return puppeteer.launch({
            browser: 'firefox',
            executablePath: options.firefox,
            headless: true,
            userDataDir: profile,
            extraPrefsFirefox: prefs,
        });
    return puppeteer.launch({
        executablePath: options.chromium,
        headless: true,
        args,
        userDataDir: profile,
    });
}
const browser = await launch(join(scratch, 'profile'));

// Everything the page asked for and complained about, across every page opened.
const requests = [];
const consoleErrors = [];

// A page with the window, ready. With `picker`, the File System Access API's save picker is a
// stand-in that keeps what is written, as a card would; without it the page downloads.
// `until` is what the page must reach first: the core loaded ('ready'), or its failure said.
// A page expected to fail keeps its complaints out of the console check (`quiet`).
async function openWindow({
    picker = true,
    url = pageUrl,
    viewport = { width: 640, height: 540 },
    until = 'ready',
    quiet = false,
    before = null,
} = {}) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    page.on('request', (request) => requests.push(request.url()));
    if (!quiet) {
        page.on('console', (message) => {
            if (message.type() === 'error') consoleErrors.push(message.text());
        });
        page.on('pageerror', (error) => consoleErrors.push(error.message));
    }
    if (before) await page.evaluateOnNewDocument(before);
    await page.evaluateOnNewDocument((withPicker) => {
        if (!withPicker) {
            delete window.showSaveFilePicker;
            window.showSaveFilePicker = undefined;
            return;
        }
        window.showSaveFilePicker = async (choice) => {
            window.pickerOptions = choice;
            if (withPicker === 'cancelled')
                throw new DOMException('The user aborted a request.', 'AbortError');
            return {
                name: 'boot.ini',
                createWritable: async () => {
                    if (withPicker === 'denied')
                        throw new DOMException('The request is not allowed.', 'NotAllowedError');
                    return {
                        write: async (data) => {
                            if (withPicker === 'full')
                                throw new DOMException(
                                    'The quota has been exceeded.',
                                    'QuotaExceededError',
                                );
                            window.saved = Array.from(new Uint8Array(data));
                        },
                        close: async () => {},
                    };
                },
            };
        };
    }, picker);
    // Until the page's own controls only: its load event would wait for the core.
    await page.goto(url, { waitUntil: until === 'controls' ? 'domcontentloaded' : 'load' });
    await page.waitForSelector(
        until === 'controls' ? 'body[data-ready="true"]' : `body[data-core="${until}"]`,
        patience,
    );
    return page;
}

async function openBox(page) {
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

async function closeBox(page) {
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.querySelector('dialog[open]'), patience);
}

// Presses "Make boot.ini" and returns the bytes the picker received; closes the "Done." box.
async function makeBootIni(page) {
    await page.evaluate(() => {
        window.saved = undefined;
    });
    await page.click('#Button1');
    const box = await openBox(page);
    expectEqual([box.caption, box.text], ['!', 'Done.'], 'the box after saving');
    await closeBox(page);
    return page.evaluate(() => window.saved);
}

// Sets every control as a person could, through the page's own events.
async function setControls(page, c) {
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

function readControls(page) {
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

const valuesOf = (c) => ({
    boot: c.boot,
    selection: c.selection,
    names: c.names,
    paths: c.paths,
    text: c.text,
    background: c.background,
});

// The colours of a screenshot's pixels, decoded in a blank page (the window's own policy allows
// no data: images).
let decoder = null;
async function pixels(png) {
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
        return {
            width: image.width,
            data: Array.from(context.getImageData(0, 0, image.width, image.height).data),
        };
    }, Buffer.from(png).toString('base64'));
}

async function pixelAt(page, selector, x, y) {
    const box = await (await page.$(selector)).boundingBox();
    const shot = await page.screenshot({
        clip: { x: box.x + x, y: box.y + y, width: 1, height: 1 },
    });
    const { data } = await pixels(shot);
    return data.slice(0, 3);
}

function contrast(a, b) {
    const linear = (v) => {
        const s = v / 255;
        return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    };
    const luminance = (c) => 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
}

async function openWithCtrlO(page, path) {
    await page.evaluate(() => {
        window.keysSeen = [];
        document.addEventListener('keydown', (event) => {
            window.keysSeen.push(`${event.ctrlKey ? 'Ctrl+' : ''}${event.key}`);
        });
    });
    let chooser;
    try {
        [chooser] = await Promise.all([
            page.waitForFileChooser(patience),
            page.keyboard
                .down('Control')
                .then(() => page.keyboard.press('o'))
                .then(() => page.keyboard.up('Control')),
        ]);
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
    await chooser.accept([path]);
}

// Drops files on the window as a person would, through the page's own drop handler.
function dropFiles(page, files) {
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
// bytes, an object a folder and null a folder that cannot be listed. Folders are read a batch of
// two entries at a time, as browsers do with larger ones; window.listed counts the listings.
function dropFolder(page, name, tree) {
    return page.evaluate(
        (name, treeJson) => {
            // As text: the tree's names may be any, even those of an object's own methods.
            const tree = JSON.parse(treeJson);
            window.listed = Object.create(null);
            const entry = (entryName, value, path) => {
                if (Array.isArray(value)) {
                    return {
                        name: entryName,
                        isFile: true,
                        isDirectory: false,
                        file: (success) =>
                            setTimeout(() => success(new File([new Uint8Array(value)], entryName))),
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
    );
}

const marksOf = (page) =>
    page.evaluate(() =>
        [1, 2, 3, 4].map((i) => {
            const mark = document.getElementById(`PathMark${i}`);
            return mark.hidden ? '' : mark.title;
        }),
    );

// Types into an edit from the keyboard, replacing what it holds.
async function retype(page, id, text) {
    await page.$eval(id, (edit) => {
        edit.focus();
        edit.select();
    });
    await page.keyboard.press('Backspace');
    await page.keyboard.type(text);
}

// --- The checks --------------------------------------------------------------------------

await check('start values and caption', async () => {
    const page = await openWindow();
    expectEqual(await page.title(), 'Veltrane v1.5', 'title');
    expectEqual(await readControls(page), valuesOf(defaults), 'controls');
    expectEqual(await page.evaluate(() => document.activeElement.id), 'Edit1', 'focus');
    expectEqual(await pixelAt(page, '#Shape1', 16, 16), [0, 0, 0], 'text colour preview');
    // No handler ran at start: the shape's own white, not the 248 of 31, 31, 31.
    expectEqual(await pixelAt(page, '#Shape2', 16, 16), [255, 255, 255], 'background preview');
    if (options.screenshot) {
        await page.focus('#Edit1');
        const main = await (await page.$('.window')).boundingBox();
        await page.screenshot({ path: options.screenshot, clip: main });
    }
    await page.close();
});

await check("every layout case through the controls gives the core's bytes", async () => {
    const page = await openWindow();
    for (const c of cases.filter((row) => row.typeable)) {
        await setControls(page, c);
        expectEqual(await makeBootIni(page), c.bytes, c.name);
    }
    expectEqual(
        await page.evaluate(() => window.pickerOptions.suggestedName),
        'boot.ini',
        'suggested name',
    );
    await page.close();
});

await check("every layout case through the page's WebAssembly gives the core's bytes", async () => {
    const page = await openWindow();
    for (const c of cases) {
        const bytes = await page.evaluate(async (configuration) => {
            const core = await VeltraneCore();
            const length = core.ccall(
                'vt_make',
                'number',
                ['string'],
                [JSON.stringify(configuration)],
            );
            const buffer = core._vt_buffer();
            return Array.from(core.HEAPU8.slice(buffer, buffer + length));
        }, c.configuration);
        expectEqual(bytes, c.bytes, c.name);
    }
    await page.close();
});

await check('keyboard only: tab order, radio and bar keys, previews from pixels', async () => {
    const page = await openWindow();
    const order = [];
    for (let i = 0; i < 16; ++i) {
        await page.keyboard.press('Tab');
        order.push(
            await page.evaluate(() => {
                const e = document.activeElement;
                return e.type === 'radio' ? `${e.name}:${e.value}` : e.id;
            }),
        );
    }
    expectEqual(
        order,
        [
            'Edit2',
            'Edit3',
            'Edit4',
            'Edit5',
            'Edit6',
            'Edit7',
            'Edit8',
            'BootDefault:0',
            'SelectionDefault:4',
            'Button1',
            ...bars,
        ],
        'tab order',
    );

    // Radio groups: arrows move the selection within the group, round its ends.
    await page.focus('input[name="BootDefault"]:checked');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.focus('input[name="SelectionDefault"]:checked');
    await page.keyboard.press('ArrowDown');
    const controls = await readControls(page);
    expectEqual([controls.boot, controls.selection], [1, 6], 'radio keys');

    // Bars: one step a key, Home and End to the ends.
    await page.focus('#ScrollBar1');
    for (const key of ['ArrowRight', 'ArrowRight', 'ArrowDown', 'PageDown', 'ArrowLeft'])
        await page.keyboard.press(key);
    await page.focus('#ScrollBar2');
    await page.keyboard.press('End');
    await page.keyboard.press('ArrowUp');
    await page.focus('#ScrollBar3');
    await page.keyboard.press('End');
    await page.keyboard.press('Home');
    await page.focus('#ScrollBar4');
    await page.keyboard.press('PageUp');
    expectEqual((await readControls(page)).text, [3, 30, 0], 'bar keys');
    expectEqual(await pixelAt(page, '#Shape1', 16, 16), [24, 240, 0], 'text colour preview');
    expectEqual(await pixelAt(page, '#Shape2', 16, 16), [240, 248, 248], 'background preview');
    expectEqual(
        await page.$eval('#ScrollBar1', (b) => [b.getAttribute('aria-valuetext'), b.title]),
        ['Red 3 of 31', 'Red 3 of 31'],
        'the bar says its value',
    );

    // "Make boot.ini" from the keyboard, and its box closed with Enter.
    await page.focus('#Button1');
    await page.keyboard.press('Enter');
    const box = await openBox(page);
    expectEqual([box.caption, box.text], ['!', 'Done.'], 'box');
    await closeBox(page);
    await page.close();
});

await check('a click in the trough steps by one, the thumb drags', async () => {
    const page = await openWindow();
    const bar = await (await page.$('#ScrollBar1')).boundingBox();
    await page.mouse.click(bar.x + bar.width - 5, bar.y + bar.height / 2);
    await page.mouse.click(bar.x + bar.width - 5, bar.y + bar.height / 2);
    expectEqual((await readControls(page)).text[0], 2, 'two clicks right of the thumb');
    const back = await (await page.$('#ScrollBar4')).boundingBox();
    await page.mouse.click(back.x + 5, back.y + back.height / 2);
    expectEqual((await readControls(page)).background[0], 30, 'one click left of the thumb');
    // Dragging the thumb moves the bar continuously.
    const thumbX = bar.x + 1 + 7.5 + (2 / 31) * (bar.width - 2 - 15);
    await page.mouse.move(thumbX, bar.y + bar.height / 2);
    await page.mouse.down();
    await page.mouse.move(bar.x + bar.width / 2, bar.y + bar.height / 2, { steps: 5 });
    const midway = (await readControls(page)).text[0];
    await page.mouse.up();
    expect(midway > 10 && midway < 21, `dragged to ${midway}`);
    await page.close();
});

await check('the edits hold what the file gets: typed, pasted, dropped', async () => {
    const page = await openWindow();
    await retype(page, '#Edit1', 'Gpfm \u03a9mega \u00e9');
    expectEqual(await page.$eval('#Edit1', (e) => e.value), 'Gpfm ?mega \u00e9', 'typed');
    // Firefox gives a page's own paste event no clipboard data: pasting is checked in Chromium.
    if (firefox) {
        await page.close();
        return;
    }
    const paste = (id, text) =>
        page.$eval(
            id,
            (edit, text) => {
                edit.focus();
                edit.select();
                const data = new DataTransfer();
                data.setData('text/plain', text);
                edit.dispatchEvent(
                    new ClipboardEvent('paste', {
                        clipboardData: data,
                        bubbles: true,
                        cancelable: true,
                    }),
                );
                return edit.value;
            },
            text,
        );
    expectEqual(await paste('#Edit2', 'AB\nCD'), 'AB', 'pasted lines');
    expectEqual(await paste('#Edit3', 'x\r\ny'), 'x', 'pasted Windows lines');
    expectEqual(await paste('#Edit4', 'A\tB\u001b[2J'), 'AB[2J', 'pasted control characters');
    expectEqual(await paste('#Edit5', 'x\u{1F600}y'), 'x?y', 'pasted, outside the basic plane');
    const bytes = await makeBootIni(page);
    const text = Buffer.from(bytes).toString('latin1');
    expect(
        text.startsWith('ze\r\nGpfm ?mega \u00e9\r\nAB\r\nx\r\nAB[2J\r\nx?y\r\n'),
        `saved ${JSON.stringify(text)}`,
    );
    await page.close();
});

const oddCase = cases.find((c) => c.name === 'windows1252Texts');

await check(
    'open then save reproduces an odd-layout file with bytes above 127',
    async () => {
        const path = join(scratch, 'boot.ini');
        writeFileSync(path, Buffer.from(oddCase.bytes));
        const page = await openWindow();
        await openWithCtrlO(page, path);
        await page.waitForFunction(
            () => document.getElementById('Edit1').value !== 'GPFM 1.5b',
            patience,
        );
        expectEqual(await readControls(page), valuesOf(oddCase), 'controls');
        expectEqual(await makeBootIni(page), oddCase.bytes, 'bytes saved again');
        await page.close();
    },
    { chromiumOnly: true },
);

await check(
    "a malformed file gives the reader's message and changes nothing",
    async () => {
        const path = join(scratch, 'bad.ini');
        writeFileSync(path, 'zz\r\n');
        const page = await openWindow();
        await setControls(page, oddCase);
        const before = await readControls(page);
        await openWithCtrlO(page, path);
        const box = await openBox(page);
        expectEqual(
            [box.id, box.caption, box.text],
            [
                'ErrorBox',
                'Veltrane',
                "Not a boot.ini: at byte 1 of bad.ini, expected the selection default entry letter (a..h), found 'z'",
            ],
            'error box',
        );
        await closeBox(page);
        expectEqual(await readControls(page), before, 'controls kept');
        await page.close();
    },
    { chromiumOnly: true },
);

await check(
    'a dropped file opens once the drop is over; its broken texts are told once',
    async () => {
        const page = await openWindow();
        await page.evaluate(
            (bytes) => {
                const data = new DataTransfer();
                data.items.add(new File([new Uint8Array(bytes)], 'other.ini'));
                document.getElementById('Form1').dispatchEvent(
                    new DragEvent('drop', {
                        dataTransfer: data,
                        bubbles: true,
                        cancelable: true,
                    }),
                );
                // 25 bytes of text: the colour word takes the place of the last line feed.
            },
            [
                ...Buffer.from(
                    'ze\r\nA\x1b[2J\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\x01\x00\xff\xff\r',
                    'latin1',
                ),
            ],
        );
        const box = await openBox(page);
        expectEqual([box.id, box.caption], ['NoticeBox', 'Veltrane'], 'notice');
        expect(
            box.text.includes('the name of entry 1: the control character U+001B is not allowed.'),
            box.text,
        );
        await closeBox(page);
        expectEqual(
            await page.$eval('#Edit1', (e) => e.value),
            'A[2J',
            'the text as the edit holds it',
        );
        await page.close();
    },
);

await check('the contrast warning shows below 3:1 only', async () => {
    const page = await openWindow();
    expect(await page.$eval('#ContrastWarning', (e) => e.hidden), 'hidden at start');
    await setControls(page, { ...defaults, text: [16, 16, 16], background: [17, 17, 17] });
    const warning = await page.$eval('#ContrastWarning', (e) => (e.hidden ? '' : e.textContent));
    expect(
        warning.startsWith(
            'Text and background colours are too close to read: contrast 1.11:1, below 3.00:1',
        ),
        warning,
    );
    await setControls(page, defaults);
    expect(await page.$eval('#ContrastWarning', (e) => e.hidden), 'hidden again');
    await page.close();
});

await check(
    'without a save picker the file downloads as boot.ini',
    async () => {
        const downloads = join(scratch, 'downloads');
        const page = await openWindow({ picker: false });
        const session = await page.createCDPSession();
        await session.send('Browser.setDownloadBehavior', {
            behavior: 'allow',
            downloadPath: downloads,
        });
        await page.click('#Button1');
        const box = await openBox(page);
        expectEqual(box.text, 'Done.', 'box');
        await closeBox(page);
        const file = join(downloads, 'boot.ini');
        for (let i = 0; i < 100; ++i) {
            try {
                if (statSync(file).size === defaults.bytes.length) break;
            } catch {
                /* not there yet */
            }
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
        expectEqual([...readFileSync(file)], defaults.bytes, 'downloaded bytes');
        await page.close();
    },
    { chromiumOnly: true },
);

await check(
    "a refused save shows the desktop tool's text; a cancelled one shows nothing",
    async () => {
        for (const [picker, text] of [
            ['denied', 'File access denied: you have no permission to write boot.ini.'],
            // A full card reaches the page as a quota that is used up.
            ['full', 'Disk full: there is no space left on the disk for boot.ini.'],
        ]) {
            const page = await openWindow({ picker });
            await page.click('#Button1');
            const box = await openBox(page);
            expectEqual(
                [box.id, box.caption, box.text],
                ['ErrorBox', 'Veltrane', text],
                `error box, ${picker}`,
            );
            await closeBox(page);
            await page.close();
        }
        const page = await openWindow({ picker: 'cancelled' });
        await page.click('#Button1');
        await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
        expectEqual(
            await page.evaluate(() => document.querySelector('dialog[open]') === null),
            true,
            'no box after cancelling',
        );
        await page.close();
    },
);

await check(
    "screen readers get the window's names and roles",
    async () => {
        const page = await openWindow();
        const tree = await page.accessibility.snapshot({ interestingOnly: false });
        const all = [];
        (function walk(node) {
            all.push(node);
            (node.children || []).forEach(walk);
        })(tree);
        const find = (role, name) => all.find((n) => n.role === role && n.name === name);
        for (const [group, count] of [
            ['Boot default', 9],
            ['Selection default', 8],
        ]) {
            const node = find('group', group);
            expect(node, `group ${group}`);
            const radios = [];
            (function walk(n) {
                if (n.role === 'radio') radios.push(n);
                (n.children || []).forEach(walk);
            })(node);
            expectEqual(radios.length, count, `radio buttons in ${group}`);
        }
        expect(
            find('radio', 'Selection default: European firmware').checked,
            'the fifth selection checked',
        );
        expect(find('radio', 'Boot default: Boot selector').checked, 'the boot selector checked');
        const slider = find('slider', 'Text color red');
        expectEqual(
            [slider.value, slider.valuemax, slider.description],
            [0, 31, 'Red 0 of 31'],
            'slider',
        );
        expect(find('textbox', 'Name of entry 1'), 'edit');
        expectEqual(
            find('image', 'Background color preview').description,
            'Red 31, green 31, blue 31 of 31',
            'preview',
        );
        expect(find('button', 'Make boot.ini'), 'button');
        await page.close();
    },
    { chromiumOnly: true },
);

await check('keyboard focus is visible on a bar at 3:1', async () => {
    const page = await openWindow();
    const bar = await (await page.$('#ScrollBar2')).boundingBox();
    const clip = { x: bar.x - 4, y: bar.y - 4, width: bar.width + 8, height: bar.height + 8 };
    const before = await pixels(await page.screenshot({ clip }));
    await page.focus('#ScrollBar1');
    await page.keyboard.press('Tab');
    const after = await pixels(await page.screenshot({ clip }));
    let changed = 0;
    for (let i = 0; i < before.data.length; i += 4) {
        if (contrast(before.data.slice(i, i + 3), after.data.slice(i, i + 3)) >= 3) ++changed;
    }
    expect(changed >= 2 * (bar.width + bar.height), `${changed} pixels change at 3:1`);
    await page.close();
});

// A copy of a card: the boot.ini at its top in capitals, two of the four programs, a folder
// of games and one that cannot be read.
const cardTree = {
    'BOOT.INI': defaults.bytes,
    GPMM: { 'GPFM.FXE': [1], 'pclink.fxe': [2], Comi: {} },
    Games: { 'Tetris.fxe': [3] },
    Broken: null,
    // A name every plain object of the page's script has, too.
    constructor: { 'x.fxe': [4] },
};

const rectOf = (page, selector) =>
    page.$eval(selector, (e) => {
        const r = e.getBoundingClientRect();
        return [r.x, r.y, r.width, r.height];
    });

await check(
    'a folder dropped is the card: its boot.ini opens, files it lacks are marked',
    async () => {
        const page = await openWindow();
        const before = await rectOf(page, '#Edit7');
        expectEqual(await marksOf(page), ['', '', '', ''], 'no card, no marks');
        await setControls(page, {
            ...oddCase,
            paths: ['gp:\\broken\\x.fxe', 'c:\\pclink.fxe', '', ''],
        });
        await dropFolder(page, 'card', cardTree);
        await page.waitForFunction(
            () => document.getElementById('Edit1').value === 'GPFM 1.5b',
            patience,
        );
        await page.waitForFunction(() => !document.getElementById('PathMark3').hidden, patience);
        expectEqual(
            await marksOf(page),
            [
                '',
                '',
                "Entry 3's file gp:\\gpmm\\comi.fxe is not on the card in card.",
                "Entry 4's file gp:\\gpmm\\os9xgp.fxe is not on the card in card.",
            ],
            "marks of the card's boot.ini",
        );
        // Inside the edit, at its end; nothing moved.
        expectEqual(await rectOf(page, '#Edit7'), before, 'the edit stays where it was');
        const [x, y, w, h] = before;
        const mark = await rectOf(page, '#PathMark3');
        expect(
            mark[0] > x + w / 2 &&
                mark[0] + mark[2] <= x + w &&
                mark[1] >= y &&
                mark[1] + mark[3] <= y + h,
            `mark at ${mark}`,
        );

        // Screen readers hear the words as the edit's description (from Chromium's tree).
        if (!firefox) {
            const tree = await page.accessibility.snapshot({ interestingOnly: false });
            const all = [];
            (function walk(node) {
                all.push(node);
                (node.children || []).forEach(walk);
            })(tree);
            expectEqual(
                all.find((n) => n.name === 'Path of entry 3').description,
                "Entry 3's file gp:\\gpmm\\comi.fxe is not on the card in card.",
                'description',
            );
        }

        // The marks follow the text as it is typed, in any case; paths that are no card paths, and
        // empty ones, are not checked.
        await retype(page, '#Edit8', 'GP:\\Games\\TETRIS.FXE');
        await retype(page, '#Edit5', 'gp:\\broken\\x.fxe');
        await retype(page, '#Edit6', 'gp:\\nowhere.fxe');
        await page.waitForFunction(
            () =>
                !document.getElementById('PathMark2').hidden &&
                document.getElementById('PathMark4').hidden,
            patience,
        );
        await retype(page, '#Edit7', 'gp:\\constructor\\gone.fxe');
        await page.waitForFunction(
            () => document.getElementById('PathMark3').title.includes('constructor'),
            patience,
        );
        await retype(page, '#Edit7', '');
        await page.waitForFunction(() => document.getElementById('PathMark3').hidden, patience);
        expectEqual(
            await marksOf(page),
            ['', "Entry 2's file gp:\\nowhere.fxe is not on the card in card.", '', ''],
            'marks after typing',
        );
        // Each folder was listed once, however often it was asked about.
        expectEqual(
            Object.entries(await page.evaluate(() => ({ ...window.listed }))).sort(),
            [
                ['', 1],
                ['GPMM', 1],
                ['GPMM/Comi', 1],
                ['Games', 1],
                ['constructor', 1],
            ],
            'listings',
        );
        // A mark never stops a save.
        const bytes = Buffer.from(await makeBootIni(page)).toString('latin1');
        expect(bytes.includes('gp:\\nowhere.fxe'), 'saved');
        await page.close();
    },
);

await check("completion offers the card's folders and files as it spells them", async () => {
    const page = await openWindow();
    await page.focus('#Edit5');
    await page.keyboard.type('x');
    expectEqual(await page.$eval('#PathList', (l) => l.hidden), true, 'no card, no list');
    await dropFolder(page, 'card', cardTree);
    await page.waitForFunction(
        () => document.getElementById('Edit1').value === 'GPFM 1.5b',
        patience,
    );
    await retype(page, '#Edit5', 'gp:\\g');
    const options = () =>
        page.$$eval('#PathList [role="option"]', (o) => o.map((e) => e.textContent));
    await page.waitForFunction(() => !document.getElementById('PathList').hidden, patience);
    expectEqual(await options(), ['gp:\\Games\\', 'gp:\\GPMM\\'], 'proposals');
    const state = () =>
        page.$eval('#Edit5', (e) => [
            e.getAttribute('role'),
            e.getAttribute('aria-expanded'),
            e.getAttribute('aria-activedescendant'),
            document.getElementById(e.getAttribute('aria-controls')).getAttribute('role'),
        ]);
    expectEqual(await state(), ['combobox', 'true', null, 'listbox'], 'a combobox with its list');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    expectEqual((await state())[2], 'PathOption1', 'the second proposal highlighted');
    await page.keyboard.press('Enter');
    // A folder taken is typed on into: what it holds is offered, once listed.
    await page.waitForFunction(
        () => document.querySelectorAll('#PathList [role="option"]').length === 3,
        patience,
    );
    expectEqual(await page.$eval('#Edit5', (e) => e.value), 'gp:\\GPMM\\', 'taken');
    expectEqual(
        await options(),
        ['gp:\\GPMM\\Comi\\', 'gp:\\GPMM\\GPFM.FXE', 'gp:\\GPMM\\pclink.fxe'],
        'what the folder holds',
    );
    await page.keyboard.press('Escape');
    expectEqual(await state(), ['combobox', 'false', null, 'listbox'], 'dismissed');
    expectEqual(await page.$eval('#PathList', (l) => l.hidden), true, 'the list is gone');
    await page.keyboard.type('p');
    await page.waitForFunction(
        () => document.querySelectorAll('#PathList [role="option"]').length === 1,
        patience,
    );
    await page.click('#PathOption0');
    expectEqual(await page.$eval('#Edit5', (e) => e.value), 'gp:\\GPMM\\pclink.fxe', 'clicked');
    expectEqual(
        await page.evaluate(() => document.activeElement.id),
        'Edit5',
        'focus stays in the edit',
    );
    await page.close();
});

await check(
    'several files dropped: the first boot.ini opens, or the page asks for one',
    async () => {
        const page = await openWindow();
        await dropFiles(page, [
            ['notes.txt', [65]],
            ['Boot.Ini', oddCase.bytes],
            ['boot.ini', defaults.bytes],
        ]);
        await page.waitForFunction(
            () => document.getElementById('Edit1').value !== 'GPFM 1.5b',
            patience,
        );
        expectEqual(await readControls(page), valuesOf(oddCase), 'the first boot.ini');
        await dropFiles(page, [
            ['notes.txt', [65]],
            ['boot.bak', defaults.bytes],
        ]);
        const box = await openBox(page);
        expectEqual(
            [box.id, box.text],
            [
                'NoticeBox',
                "None of the files dropped is named boot.ini: drop the boot.ini to open, or the card's folder that holds it.",
            ],
            'box',
        );
        await closeBox(page);
        expectEqual(await readControls(page), valuesOf(oddCase), 'nothing opened');
        await page.close();
    },
);

// What the page shows before its core is there: start values, words, radios where the core
// puts them. With the core missing it says so, and its controls still hold those values.
const snapshotOfWords = (page) =>
    page.evaluate(() => ({
        title: document.title,
        caption: document.getElementById('Caption').textContent,
        labels: [...document.querySelectorAll('[aria-label]')].map((e) => [
            e.id || e.value,
            e.getAttribute('aria-label'),
        ]),
        descriptions: [...document.querySelectorAll('[aria-description], [aria-valuetext]')].map(
            (e) => [
                e.id,
                e.getAttribute('aria-description') || e.getAttribute('aria-valuetext'),
                e.title,
            ],
        ),
        captions: [...document.querySelectorAll('.choice')].map((c) => c.textContent),
        commands: [...document.querySelectorAll('#FormMenu button, #ForgetCard')].map(
            (c) => c.textContent,
        ),
        max: [...document.querySelectorAll('.scrollbar')].map((b) => b.max),
    }));

await check(
    'without JavaScript: the start values, and a line that says why nothing works',
    async () => {
        const page = await browser.newPage();
        await page.setJavaScriptEnabled(false);
        await page.goto(pageUrl);
        expectEqual(await readControls(page), valuesOf(defaults), 'the values');
        const line = await page.$eval('.noscript', (p) => [
            p.textContent,
            p.getBoundingClientRect().height > 0,
        ]);
        expectEqual(
            line,
            [
                'Veltrane needs JavaScript to make boot.ini: turn it on for this page. Until then its controls only show the start values.',
                true,
            ],
            'the line',
        );
        await page.close();
    },
    { chromiumOnly: true },
);

await check("the page's own start values, words and radios are the core's", async () => {
    const missing = join(scratch, 'missing');
    cpSync(pageDir, missing, { recursive: true });
    rmSync(join(missing, 'veltrane-core.js'));
    const alone = await openWindow({
        url: pathToFileURL(join(missing, 'index.html')).href,
        until: 'failed',
        quiet: true,
    });
    const own = { controls: await readControls(alone), words: await snapshotOfWords(alone) };
    const box = await openBox(alone);
    expectEqual(
        [box.id, box.text],
        [
            'ErrorBox',
            'Veltrane cannot start: veltrane-core.js, beside this page, did not load (it is missing, blocked or damaged). Open the page again from its whole folder.',
        ],
        'the box',
    );
    await alone.close();

    const page = await openWindow();
    expectEqual(own.words, await snapshotOfWords(page), 'words');
    const core = await page.evaluate(async () => {
        const module = await VeltraneCore();
        const ask = (name, request) =>
            JSON.parse(module.ccall(name, 'string', ['string'], [JSON.stringify(request)]));
        const arrange = (group, count) =>
            ask('vt_arrange', {
                count,
                columns: 1,
                width: group.offsetWidth,
                height: group.offsetHeight,
                text_height: 13,
            });
        const placed = (group) =>
            [...group.querySelectorAll('.choice')].map((c) => ({
                left: c.offsetLeft,
                top: c.offsetTop,
                width: c.offsetWidth,
                height: c.offsetHeight,
            }));
        const groups = ['RadioGroup1', 'RadioGroup2'].map((id) => document.getElementById(id));
        return {
            defaults: ask('vt_defaults'),
            arranged: groups.map((g) => arrange(g, g.querySelectorAll('.choice').length)),
            placed: groups.map(placed),
            constants: JSON.parse(module.ccall('vt_constants', 'string', [], [])),
        };
    });
    expectEqual(core.placed, core.arranged, 'radios');
    const d = core.defaults;
    expectEqual(
        own.controls,
        {
            boot: d.boot_default.value,
            selection: d.selection_default.value,
            names: d.entries.slice(0, 4).map((e) => e.name),
            paths: d.entries.slice(0, 4).map((e) => e.path),
            text: [d.text_color.red, d.text_color.green, d.text_color.blue],
            background: [d.background_color.red, d.background_color.green, d.background_color.blue],
        },
        'start values',
    );
    expectEqual(
        own.words.max,
        bars.map(() => String(core.constants.channel_max)),
        'bar maximum',
    );
    await page.close();
});

await check(
    'without WebAssembly, or with a broken module, the page says so and keeps its values',
    async () => {
        const broken = join(scratch, 'broken');
        cpSync(pageDir, broken, { recursive: true });
        const module = readFileSync(join(broken, 'veltrane-core.js'), 'utf8');
        const at = module.indexOf('base64,') + 4000;
        writeFileSync(
            join(broken, 'veltrane-core.js'),
            module.slice(0, at) + 'A'.repeat(400) + module.slice(at + 400),
        );
        for (const [what, options, text] of [
            [
                'no WebAssembly',
                {
                    before: () => {
                        delete window.WebAssembly;
                    },
                },
                'Veltrane cannot start: this browser does not run WebAssembly, which makes the bytes of boot.ini. Open the page in a browser with WebAssembly turned on.',
            ],
            [
                'a broken module',
                { url: pathToFileURL(join(broken, 'index.html')).href },
                'Veltrane cannot start: veltrane-core.js, beside this page, did not load (it is missing, blocked or damaged). Open the page again from its whole folder.',
            ],
        ]) {
            const page = await openWindow({ ...options, until: 'failed', quiet: true });
            const box = await openBox(page);
            expectEqual(
                [box.id, box.caption, box.text],
                ['ErrorBox', 'Veltrane', text],
                `${what}: the box`,
            );
            await closeBox(page);
            expectEqual(await readControls(page), valuesOf(defaults), `${what}: the values`);
            // Make boot.ini is off, and the page says why; Ctrl+O says it again rather than
            // nothing.
            expectEqual(
                await page.evaluate(() => [
                    document.getElementById('Button1').matches(':disabled'),
                    document.getElementById('Failure').textContent,
                ]),
                [true, text],
                `${what}: Make boot.ini`,
            );
            await page.keyboard.down('Control');
            await page.keyboard.press('o');
            await page.keyboard.up('Control');
            expectEqual((await openBox(page)).text, text, `${what}: Ctrl+O`);
            await closeBox(page);
            await page.close();
        }
    },
);

// The page's folder over http on a port of its own; `held`, until it settles, keeps the core back.
async function servePage(held = Promise.resolve()) {
    const server = createServer(async (request, response) => {
        const name = new URL(request.url, 'http://localhost').pathname.slice(1) || 'index.html';
        if (name === 'veltrane-core.js') await held;
        try {
            const data = readFileSync(join(pageDir, name));
            response.writeHead(200, {
                'Content-Type': contentTypes[extname(name)] || 'application/octet-stream',
            });
            response.end(data);
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// A page whose core arrives only when the test lets it: the page is in use before.
async function withHeldCore(body) {
    let release;
    const held = new Promise((resolve) => {
        release = resolve;
    });
    const { server, url } = await servePage(held);
    try {
        await body(url, release);
    } finally {
        release();
        server.close();
    }
}

await check(
    'ready before the core: values shown and usable, actions wait for it and say so',
    async () => {
        await withHeldCore(async (url, release) => {
            const page = await openWindow({ url, until: 'controls' });
            expectEqual(await readControls(page), valuesOf(defaults), 'start values');
            await page.focus('#ScrollBar1');
            await page.keyboard.press('End');
            await page.focus('#Edit2');
            await page.keyboard.press('End');
            await page.keyboard.type('\u03a9');
            await page.click('#Button1');
            const box = await openBox(page);
            expectEqual(
                [box.id, box.text],
                ['NoticeBox', 'Veltrane is still starting: try again in a moment.'],
                'too early',
            );
            await closeBox(page);
            release();
            await page.waitForSelector('body[data-core="ready"]', patience);
            // What was done meanwhile is taken up: the text fitted, the moved bar's preview painted.
            expectEqual(await page.$eval('#Edit2', (e) => e.value), 'PC-Link?', 'fitted');
            expectEqual(await pixelAt(page, '#Shape1', 16, 16), [248, 0, 0], 'text preview');
            expectEqual(
                await pixelAt(page, '#Shape2', 16, 16),
                [255, 255, 255],
                'background preview untouched',
            );
            await page.close();
        });
    },
);

await check('text being composed is fitted when composed, not before', async () => {
    const page = await openWindow();
    const value = await page.$eval('#Edit1', (edit) => {
        edit.value = '\u03a9';
        edit.dispatchEvent(
            new InputEvent('input', { bubbles: true, isComposing: true, data: '\u03a9' }),
        );
        const during = edit.value;
        edit.dispatchEvent(
            new CompositionEvent('compositionend', { bubbles: true, data: '\u03a9' }),
        );
        return [during, edit.value];
    });
    expectEqual(value, ['\u03a9', '?'], 'during and after composing');
    await page.close();
});

await check(
    'a box keeps the keys: focus stays on OK, the browser opens and saves nothing',
    async () => {
        const page = await openWindow();
        await page.evaluate(() => {
            window.browserGot = [];
            window.addEventListener('keydown', (event) => {
                if (event.ctrlKey && event.key !== 'Control')
                    window.browserGot.push(
                        `${event.key}:${event.defaultPrevented ? 'kept' : 'reached the browser'}`,
                    );
            });
        });
        await page.click('#Button1');
        await openBox(page);
        for (const key of ['o', 's']) {
            await page.keyboard.down('Control');
            await page.keyboard.press(key);
            await page.keyboard.up('Control');
        }
        expectEqual(
            await page.evaluate(() => window.browserGot),
            ['o:kept', 's:kept'],
            'Ctrl+O and Ctrl+S',
        );
        await page.keyboard.press('Tab');
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
        expectEqual(await page.evaluate(() => document.activeElement.className), 'box-ok', 'focus');
        expectEqual(
            await page.evaluate(() => document.querySelectorAll('dialog[open]').length),
            1,
            'one box',
        );
        await closeBox(page);
        await page.close();
    },
);

// Every screen: nothing lies beyond the screen's width, a box is centred on what is seen and
// shows its OK, and a finger can work the controls.
const screens = [
    {
        name: '360 px phone',
        viewport: { width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
    },
    {
        name: '768 px tablet',
        viewport: { width: 768, height: 1024, isMobile: true, hasTouch: true },
    },
    { name: '1280 px desktop', viewport: { width: 1280, height: 800 } },
    { name: '1280 px at 200 %', viewport: { width: 640, height: 400, deviceScaleFactor: 2 } },
];

await check("every screen: controls and the box's OK within the screen, touch works", async () => {
    for (const screen of screens) {
        // Firefox emulates neither a phone nor touch: there the screens are only their sizes.
        const { isMobile, hasTouch, ...size } = screen.viewport;
        const touch = hasTouch && !firefox;
        const page = await openWindow({ viewport: firefox ? size : screen.viewport });
        // The layout is no wider than what is seen, and nothing in it reaches beyond that.
        const seen = await page.evaluate(() => ({
            visible: window.visualViewport.width,
            layout: document.documentElement.clientWidth,
            content: document.documentElement.scrollWidth,
        }));
        expect(
            seen.content <= seen.layout && seen.layout <= seen.visible + 0.5,
            `${screen.name}: ${JSON.stringify(seen)}`,
        );
        const outside = await page.evaluate(() =>
            [...document.querySelectorAll('.client > :not([hidden]), .choice input')]
                .map((e) => [e.id || e.getAttribute('aria-label'), e.getBoundingClientRect()])
                .filter(
                    ([, r]) => r.left < 0 || r.right > document.documentElement.clientWidth + 0.5,
                )
                .map(([id]) => id),
        );
        expectEqual(outside, [], `${screen.name}: controls beyond the screen`);
        if (options.shots)
            await page.screenshot({
                path: join(options.shots, `${screen.name.replace(/\W+/g, '-')}.png`),
                fullPage: true,
            });

        if (touch && isMobile) {
            const radio = await (
                await page.$('input[name="BootDefault"][value="3"]')
            ).boundingBox();
            await page.touchscreen.tap(radio.x + radio.width / 2, radio.y + radio.height / 2);
            expectEqual((await readControls(page)).boot, 3, `${screen.name}: a radio tapped`);
            const bar = await (await page.$('#ScrollBar2')).boundingBox();
            const y = bar.y + bar.height / 2;
            await page.touchscreen.touchStart(bar.x + 6, y);
            await page.touchscreen.touchMove(bar.x + bar.width / 3, y);
            await page.touchscreen.touchMove(bar.x + bar.width * 0.6, y);
            await page.touchscreen.touchEnd();
            const green = (await readControls(page)).text[1];
            expect(green > 12 && green < 24, `${screen.name}: a bar dragged to ${green}`);
        }

        // A box with a long message, about a file with a long name.
        await dropFiles(page, [
            [`${'a-card-with-a-very-long-name-'.repeat(3)}boot.ini`, [122, 122, 13, 10]],
        ]);
        await openBox(page);
        const box = await page.evaluate(() => {
            const r = (e) => e.getBoundingClientRect();
            const dialog = r(document.querySelector('dialog[open]'));
            const ok = r(document.querySelector('dialog[open] .box-ok'));
            const v = window.visualViewport;
            return {
                ok: ok.left >= 0 && ok.top >= 0 && ok.right <= v.width && ok.bottom <= v.height,
                centred: Math.abs(dialog.left + dialog.width / 2 - v.width / 2) < 2,
            };
        });
        if (options.shots)
            await page.screenshot({
                path: join(options.shots, `${screen.name.replace(/\W+/g, '-')}-box.png`),
            });
        expectEqual(box, { ok: true, centred: true }, `${screen.name}: the box`);
        await closeBox(page);
        await page.close();
    }
});

await check(
    "forced colours: the previews keep the device's colours",
    async () => {
        const page = await openWindow();
        const session = await page.createCDPSession();
        await session.send('Emulation.setEmulatedMedia', {
            features: [{ name: 'forced-colors', value: 'active' }],
        });
        expect(
            await page.evaluate(() => matchMedia('(forced-colors: active)').matches),
            'forced colours on',
        );
        await setControls(page, { ...defaults, text: [31, 0, 0], background: [0, 0, 31] });
        expectEqual(await pixelAt(page, '#Shape1', 16, 16), [248, 0, 0], 'text colour preview');
        expectEqual(await pixelAt(page, '#Shape2', 16, 16), [0, 0, 248], 'background preview');
        // Everything else takes the system's colours: the title bar loses its own.
        expectEqual(
            await page.$eval('#Caption', (c) => getComputedStyle(c).backgroundImage),
            'none',
            'title bar',
        );
        await page.close();
    },
    { chromiumOnly: true },
);

// A minimum font size of 16 pixels, as a reader may set in the browser's settings: lines and
// boxes grow with the text, nothing is cut off and no line lies over another.
await check('a minimum font size: lines and boxes grow with the text', async () => {
    const profile = join(scratch, 'large-text');
    mkdirSync(join(profile, 'Default'), { recursive: true });
    writeFileSync(
        join(profile, 'Default', 'Preferences'),
        JSON.stringify({
            webkit: { webprefs: { minimum_font_size: 16, minimum_logical_font_size: 16 } },
        }),
    );
    const large = await launch(profile, { 'font.minimum-size.x-western': 16 });
    try {
        const page = await large.newPage();
        await page.setViewport({ width: 800, height: 700 });
        await page.goto(pageUrl);
        await page.waitForSelector('body[data-core="ready"]', patience);
        // Firefox reports the font size as set and lays it out at the minimum.
        const lineHeight = await page.$eval('#Label1', (l) => l.getBoundingClientRect().height);
        expect(lineHeight >= 18, `a label's line is ${lineHeight} pixels high`);
        await setControls(page, { ...defaults, text: [16, 16, 16], background: [17, 17, 17] });
        const seen = await page.evaluate(() => {
            const rect = (id) => document.getElementById(id).getBoundingClientRect();
            const clipped = (e) =>
                e.scrollHeight > e.clientHeight + 1 || e.scrollWidth > e.clientWidth + 1;
            const warning = document.getElementById('ContrastWarning');
            const range = document.createRange();
            range.selectNodeContents(warning);
            const tops = [
                ...new Set([...range.getClientRects()].map((r) => Math.round(r.top))),
            ].sort((a, b) => a - b);
            const gaps = tops.slice(1).map((top, i) => top - tops[i]);
            return {
                lines: tops.length > 2 && gaps.every((gap) => gap >= 16),
                warningInWindow: rect('ContrastWarning').bottom <= rect('Form1').bottom,
                clipped: ['Caption', 'ContrastWarning', 'Button1'].filter((id) =>
                    clipped(document.getElementById(id)),
                ),
                labelsAboveBars:
                    rect('Label1').bottom <= rect('ScrollBar1').top &&
                    rect('Label2').bottom <= rect('ScrollBar4').top,
            };
        });
        expectEqual(
            seen,
            { lines: true, warningInWindow: true, clipped: [], labelsAboveBars: true },
            'the window',
        );
        await dropFiles(page, [['bad.ini', [122, 122, 13, 10]]]);
        await openBox(page);
        expectEqual(
            await page.evaluate(() =>
                [
                    ...document.querySelectorAll(
                        'dialog[open] .box-caption, dialog[open] .box-text, dialog[open] .box-ok',
                    ),
                ]
                    .filter((e) => e.scrollHeight > e.clientHeight + 1)
                    .map((e) => e.className),
            ),
            [],
            'the box cut off',
        );
        await page.close();
    } finally {
        await large.close();
    }
});

await check(
    'served: installable, and working offline once opened',
    async () => {
        const { server, url } = await servePage();
        const page = await openWindow({ url });
        await setControls(page, oddCase);
        expectEqual(await makeBootIni(page), oddCase.bytes, 'bytes');
        const session = await page.createCDPSession();
        const manifest = await session.send('Page.getAppManifest');
        expectEqual(manifest.errors, [], 'manifest errors');
        expectEqual(
            (await session.send('Page.getInstallabilityErrors')).installabilityErrors,
            [],
            'installability',
        );
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.reload();
        await page.waitForSelector('body[data-core="ready"]', patience);
        await new Promise((resolve) => server.close(resolve));
        server.closeAllConnections();
        await page.setOfflineMode(true);
        await page.reload();
        await page.waitForSelector('body[data-core="ready"]', patience);
        await setControls(page, oddCase);
        expectEqual(await makeBootIni(page), oddCase.bytes, 'bytes offline');
        await page.close();
    },
    { chromiumOnly: true },
);

await check('from a folder on disk: no manifest, no service worker', async () => {
    const page = await openWindow();
    expectEqual(
        await page.evaluate(() => [
            document.querySelector('link[rel="manifest"]'),
            window.isSecureContext,
        ]),
        [null, true],
        'no manifest on a secure page',
    );
    expect(
        requests.every((url) => !/manifest|sw\.js/.test(url) || url.startsWith('http:')),
        'nothing fetched for installing',
    );
    await page.close();
});

await check('offline, strict and small', async () => {
    const foreign = requests.filter((url) => !/^(file:|data:|http:\/\/127\.0\.0\.1:)/.test(url));
    expectEqual(foreign, [], 'requests beyond the page');
    expectEqual(consoleErrors, [], 'console errors (policy violations among them)');
    const html = readFileSync(join(pageDir, 'index.html'), 'utf8');
    expect(
        /Content-Security-Policy/.test(html) && /default-src 'none'/.test(html),
        'a strict policy',
    );
    // The README promises the page's size; this holds it to that number.
    const promise = /under (\d+) KB\s+together/.exec(readFileSync(options.readme, 'utf8'));
    expect(promise, "the README states the page's size");
    const size = readdirSync(pageDir).reduce(
        (sum, name) => sum + statSync(join(pageDir, name)).size,
        0,
    );
    expect(
        size < Number(promise[1]) * 1024,
        `the page weighs ${size} bytes, over ${promise[1]} KB`,
    );
});

await browser.close();
rmSync(scratch, { recursive: true, force: true });
console.log(`${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
