// SPDX-License-Identifier: MIT
// The page where people use it: a card folder dropped from a file manager or chosen, from disk
// and served; a real card's layout; the menu on every device; forced colours from pixels; the
// page without its core; an update published behind an ordinary web server; phones.
// Usage: node page_in_use_test.mjs --page DIR --cmake PATH --version-script FILE
//        (--chromium PATH | --browser firefox --firefox PATH) [--only TEXT]
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, join } from 'node:path';
import {
    browser,
    cardLineOf,
    check,
    closeBox,
    command,
    contrast,
    dragFolder,
    dropTree,
    expect,
    expectEqual,
    fileUrl,
    finish,
    firefox,
    marksOf,
    openBox,
    openWindow,
    options,
    pageDir,
    patience,
    scratch,
    serve,
    shot,
    treeOf,
    valueOf,
} from './harness.mjs';

const axeSource = readFileSync(
    createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
    'utf8',
);

// --- Cards on disk --------------------------------------------------------------------------

// The bytes of a boot.ini whose first name says where it was found, made by the page's core.
async function bootIni(name) {
    const page = await openWindow();
    const bytes = await page.evaluate(async (name) => {
        const core = await VeltraneCore();
        const values = JSON.parse(core.ccall('vt_defaults', 'string', [], []));
        values.entries[0].name = name;
        const size = core.ccall('vt_make', 'number', ['string'], [JSON.stringify(values)]);
        const at = core._vt_buffer();
        return Array.from(core.HEAPU8.slice(at, at + size));
    }, name);
    await page.close();
    return Buffer.from(bytes);
}

function makeFolder(path, tree) {
    mkdirSync(path, { recursive: true });
    for (const [name, value] of Object.entries(tree)) {
        if (Buffer.isBuffer(value)) writeFileSync(join(path, name), value);
        else makeFolder(join(path, name), value);
    }
}

// A card as people keep one: the boot.ini in its gp32 folder (in the case a camera or a PC may
// give it), two of the four programs of the start values in gpmm, and a game.
const fromGp32 = await bootIni('From gp32');
const fromTop = await bootIni('From the top');
const cards = join(scratch, 'cards');
const cardDir = join(cards, 'card');
makeFolder(cardDir, {
    Gp32: { 'BOOT.INI': fromGp32 },
    GPMM: { 'GPFM.FXE': Buffer.from([1]), 'pclink.fxe': Buffer.from([2]) },
    Games: { 'Tetris.fxe': Buffer.from([3]) },
});
// A copy of a card with its boot.ini at the top, and a card's gp32 folder copied alone.
const copyDir = join(cards, 'copy');
makeFolder(copyDir, { 'Boot.ini': fromTop, gpmm: { 'gpfm.fxe': Buffer.from([1]) } });
const gp32Dir = join(cards, 'GP32');
makeFolder(gp32Dir, { 'boot.ini': fromGp32 });

const missing = (entry, file, card) =>
    `Entry ${entry}'s file gp:\\gpmm\\${file} is not on the card in ${card}.`;
const cardMarks = ['', '', missing(3, 'comi.fxe', 'card'), missing(4, 'os9xgp.fxe', 'card')];

const notReadable =
    'The browser does not let this page read the folder dropped. Choose the card with \u201cCard folder\u2026\u201d in the menu at the right of the title bar.';
const gp32Notice =
    "This is a card's gp32 folder: the page cannot see the card's other folders, so it checks no paths. To check them, choose the card's top folder, the one that holds gp32, with \u201cCard folder\u2026\u201d in the menu.";

const edit1Becomes = (page, value) =>
    page.waitForFunction((v) => document.getElementById('Edit1').value === v, patience, value);
const cardLineBecomes = (page, text) =>
    page.waitForFunction(
        (t) => {
            const line = document.getElementById('CardLine');
            return !line.hidden && line.firstChild.textContent === t;
        },
        patience,
        text,
    );

// Without the browser's own folder picker the page falls back on the file input's, which the
// browser's file chooser interception can answer.
const noFolderPicker = () => {
    window.showDirectoryPicker = undefined;
};

// A folder given through the page's "Card folder…": the file input's picker in Chromium; a drop
// of its entries in Firefox, whose driver answers no picker.
async function chooseFolder(page, dir, { touch = false } = {}) {
    if (firefox) {
        await dropTree(page, basename(dir), treeOf(dir));
        return;
    }
    const [chooser] = await Promise.all([
        page.waitForFileChooser(patience),
        command(page, 'CardCommand', { touch }),
    ]);
    await chooser.accept([dir]);
}

// --- 1. A folder dropped from a file manager -----------------------------------------------

await check(
    'a real folder dropped from a file manager is the card, from disk and served',
    async () => {
        const served = await serve(pageDir);
        try {
            for (const url of [fileUrl(pageDir), served.url]) {
                const page = await openWindow({ url });
                await dragFolder(page, cardDir);
                await edit1Becomes(page, 'From gp32');
                await cardLineBecomes(page, 'Card: card, 4 files');
                expectEqual(await marksOf(page), cardMarks, `marks, ${url}`);
                await page.close();
            }
        } finally {
            await served.close();
        }
        // A browser that gives the page neither the folder's entries nor its handle: the page
        // says so, and where to choose the card instead.
        const page = await openWindow({
            before: () => {
                delete DataTransferItem.prototype.getAsFileSystemHandle;
            },
        });
        await dragFolder(page, cardDir);
        const box = await openBox(page);
        expectEqual([box.id, box.text], ['NoticeBox', notReadable], 'the box');
        await closeBox(page);
        expectEqual(await valueOf(page, '#Edit1'), 'GPFM 1.5b', 'nothing opened');
        expectEqual(await cardLineOf(page), '', 'no card');
        await page.close();
    },
    { chromiumOnly: true },
);

// --- 2. A real card's layout ---------------------------------------------------------------

await check(
    "a card's layout: its boot.ini at the top or in gp32, and its gp32 folder alone",
    async () => {
        // The card chosen from the menu (the file input's picker), or its entries dropped.
        let page = await openWindow({ before: noFolderPicker });
        await chooseFolder(page, cardDir);
        await edit1Becomes(page, 'From gp32');
        await cardLineBecomes(page, 'Card: card, 4 files');
        expectEqual(await marksOf(page), cardMarks, 'marks of the card in gp32');
        // Forgotten: no card, no marks, until the next.
        await page.click('#ForgetCard');
        await page.waitForSelector('#CardLine[hidden]', patience);
        expectEqual(await marksOf(page), ['', '', '', ''], 'marks once forgotten');

        await chooseFolder(page, copyDir);
        await edit1Becomes(page, 'From the top');
        await cardLineBecomes(page, 'Card: copy, 2 files');
        expectEqual(
            await marksOf(page),
            [
                '',
                missing(2, 'pclink.fxe', 'copy'),
                missing(3, 'comi.fxe', 'copy'),
                missing(4, 'os9xgp.fxe', 'copy'),
            ],
            'marks of the copy',
        );

        // The gp32 folder alone: its boot.ini opens, the page says what it cannot see, and marks
        // nothing rather than every path.
        await dropTree(page, 'GP32', treeOf(gp32Dir));
        const box = await openBox(page);
        expectEqual([box.id, box.text], ['NoticeBox', gp32Notice], 'the notice');
        await closeBox(page);
        expectEqual(await valueOf(page, '#Edit1'), 'From gp32', 'its boot.ini');
        expectEqual(await marksOf(page), ['', '', '', ''], 'no marks');
        expectEqual(await cardLineOf(page), '', 'no card');
        await page.close();

        // The browser's own folder picker, which gives the folder's handle: a real one, from the
        // page's private file system.
        const served = await serve(pageDir);
        try {
            page = await openWindow({ url: served.url });
            await page.evaluate(async (tree) => {
                const write = async (folder, entries) => {
                    for (const [name, value] of Object.entries(entries)) {
                        if (Array.isArray(value)) {
                            const file = await folder.getFileHandle(name, { create: true });
                            const writable = await file.createWritable();
                            await writable.write(new Uint8Array(value));
                            await writable.close();
                        } else {
                            await write(
                                await folder.getDirectoryHandle(name, { create: true }),
                                value,
                            );
                        }
                    }
                };
                const root = await navigator.storage.getDirectory();
                await write(await root.getDirectoryHandle('card', { create: true }), tree);
                window.showDirectoryPicker = async () =>
                    (await navigator.storage.getDirectory()).getDirectoryHandle('card');
            }, treeOf(cardDir));
            await command(page, 'CardCommand');
            await edit1Becomes(page, 'From gp32');
            await cardLineBecomes(page, 'Card: card, 4 files');
            expectEqual(await marksOf(page), cardMarks, 'marks through a handle');
            await page.close();
        } finally {
            await served.close();
        }
    },
);

// --- 3. Forced colours ---------------------------------------------------------------------

// The colours inside a box on the screen: the one most of its pixels have, and the greatest
// contrast of any other with it.
async function colours(page, rect) {
    const rows = await shot(page, rect);
    const counts = new Map();
    rows.flat().forEach((c) => counts.set(c.join(), (counts.get(c.join()) || 0) + 1));
    const ground = [...counts]
        .sort((a, b) => b[1] - a[1])[0][0]
        .split(',')
        .map(Number);
    return { ground, most: Math.max(...rows.flat().map((c) => contrast(c, ground))) };
}

await check(
    'forced colours, dark and light: the highlighted proposal and the previews keep their edges',
    async () => {
        for (const scheme of ['dark', 'light']) {
            const page = await openWindow();
            const session = await page.createCDPSession();
            await session.send('Emulation.setEmulatedMedia', {
                features: [
                    { name: 'forced-colors', value: 'active' },
                    { name: 'prefers-color-scheme', value: scheme },
                ],
            });
            // The previews' edges against the window around them: text black, background white.
            for (const id of ['Shape1', 'Shape2']) {
                const box = await (await page.$(`#${id}`)).boundingBox();
                const [[outside, , edge]] = await shot(page, {
                    x: box.x - 2,
                    y: box.y + box.height / 2,
                    width: 3,
                    height: 1,
                });
                expect(
                    contrast(outside, edge) >= 3,
                    `${scheme}: ${id}'s edge ${edge} on ${outside}`,
                );
            }
            // The proposal Enter would take: its text against what is painted behind it.
            await dragFolder(page, cardDir);
            await cardLineBecomes(page, 'Card: card, 4 files');
            await page.$eval('#Edit5', (edit) => {
                edit.focus();
                edit.select();
            });
            await page.keyboard.type('gp:\\g');
            await page.waitForSelector('#PathOption1', patience);
            await page.keyboard.press('ArrowDown');
            const text = await page.$eval('#PathOption0', (option) => {
                const range = document.createRange();
                range.selectNodeContents(option);
                const r = range.getBoundingClientRect();
                return { x: r.x, y: r.y, width: r.width, height: r.height };
            });
            const seen = await colours(page, text);
            expect(
                seen.most >= 4.5,
                `${scheme}: the highlighted text at ${seen.most.toFixed(2)}:1`,
            );
            await page.close();
        }
    },
    { chromiumOnly: true },
);

// --- 4. The menu, on every device ----------------------------------------------------------

// What axe finds against WCAG 2.2 A and AA, target size included.
async function axe(page) {
    await page.evaluate(axeSource);
    const result = await page.evaluate(() =>
        window.axe.run(document, {
            runOnly: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'],
        }),
    );
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
}

const rectOf = (page, selector) =>
    page.$eval(selector, (e) => {
        const r = e.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
    });

await check(
    'the menu opens a boot.ini and the card by mouse, keyboard and right click',
    async () => {
        const page = await openWindow({
            before: () => {
                // Firefox's driver answers no file chooser: there the picker's click is seen.
                if (navigator.userAgent.includes('Firefox'))
                    HTMLInputElement.prototype.click = function () {
                        window.pickerClicked = this.id;
                    };
                window.showDirectoryPicker = undefined;
            },
        });
        // The window's layout stays: the button lies in the title bar, which keeps its height.
        const caption = await rectOf(page, '#Caption');
        const button = await rectOf(page, '#MenuButton');
        const client = await rectOf(page, '#Form1');
        expectEqual(Math.round(caption.height), 18, 'the title bar');
        expect(
            button.y >= caption.y &&
                button.y + button.height <= caption.y + caption.height &&
                button.x + button.width <= caption.x + caption.width &&
                button.x + button.width > caption.x + caption.width - 8,
            `the button at ${JSON.stringify(button)} in ${JSON.stringify(caption)}`,
        );
        expectEqual(Math.round(client.y - caption.y), 18, 'the controls below the title bar');

        // The keyboard: after the controls in the tab order, Enter opens, arrows move round, Escape
        // closes back to the button.
        await page.focus('#ScrollBar6');
        await page.keyboard.press('Tab');
        expectEqual(
            await page.evaluate(() => document.activeElement.id),
            'MenuButton',
            'tab order',
        );
        await page.keyboard.press('Enter');
        const focused = () => page.evaluate(() => document.activeElement.id);
        expectEqual(await focused(), 'OpenCommand', 'opened');
        expectEqual(
            await page.$$eval('#FormMenu [role="menuitem"]', (items) =>
                items.map((i) => i.textContent),
            ),
            ['Open boot.ini\u2026', 'Card folder\u2026', 'Make boot.ini\u2026'],
            'the commands',
        );
        await page.keyboard.press('ArrowDown');
        expectEqual(await focused(), 'CardCommand', 'down');
        await page.keyboard.press('ArrowUp');
        await page.keyboard.press('ArrowUp');
        expectEqual(await focused(), 'MakeCommand', 'round');
        await page.keyboard.press('Escape');
        expectEqual(
            [await focused(), await page.$eval('#FormMenu', (m) => m.hidden)],
            ['MenuButton', true],
            'closed',
        );

        // A right click on a free spot of the window opens it where it was clicked.
        const free = { x: client.x + 450, y: client.y + 400 };
        await page.mouse.click(free.x, free.y, { button: 'right' });
        await page.waitForSelector('#FormMenu:not([hidden])', patience);
        const menu = await rectOf(page, '#FormMenu');
        expect(
            Math.abs(menu.y - free.y) <= 2 && menu.x <= free.x && menu.x + menu.width >= free.x - 2,
            `the menu at ${JSON.stringify(menu)}, clicked at ${JSON.stringify(free)}`,
        );
        await page.keyboard.press('Escape');

        // The mouse: Open boot.ini… and Card folder… open the browser's pickers.
        if (firefox) {
            for (const [id, picker] of [
                ['OpenCommand', 'OpenFile'],
                ['CardCommand', 'OpenCard'],
            ]) {
                await command(page, id);
                await page.waitForFunction((p) => window.pickerClicked === p, patience, picker);
            }
        } else {
            const path = join(scratch, 'boot.ini');
            writeFileSync(path, fromTop);
            const [chooser] = await Promise.all([
                page.waitForFileChooser(patience),
                command(page, 'OpenCommand'),
            ]);
            await chooser.accept([path]);
            await edit1Becomes(page, 'From the top');
            await chooseFolder(page, cardDir);
            await cardLineBecomes(page, 'Card: card, 4 files');
        }
        await page.close();
    },
);

const phone = { width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

await check(
    'on a phone a finger opens the card from the menu; axe finds nothing, target sizes included',
    async () => {
        const page = await openWindow({ viewport: phone, before: noFolderPicker });
        await chooseFolder(page, cardDir, { touch: true });
        await cardLineBecomes(page, 'Card: card, 4 files');
        await page.touchscreen.tap(1, 1);
        expectEqual(await axe(page), [], 'axe, with the card');
        const button = await rectOf(page, '#MenuButton');
        await page.touchscreen.tap(button.x + button.width / 2, button.y + button.height / 2);
        await page.waitForSelector('#FormMenu:not([hidden])', patience);
        expectEqual(await axe(page), [], 'axe, with the menu open');
        const targets = await page.evaluate(() =>
            ['#MenuButton', '#FormMenu [role="menuitem"]', '#ForgetCard'].flatMap((selector) =>
                [...document.querySelectorAll(selector)].map((e) => {
                    const r = e.getBoundingClientRect();
                    return [e.id, r.width >= 24 && r.height >= 24 && r.left >= 0 && r.right <= 360];
                }),
            ),
        );
        expectEqual(
            targets.filter(([, fits]) => !fits).map(([id]) => id),
            [],
            'targets smaller than 24 by 24 pixels or beyond the screen',
        );
        await page.close();
        const desktop = await openWindow({ viewport: { width: 1024, height: 700 } });
        expectEqual(await axe(desktop), [], 'axe on a desktop');
        await desktop.close();
    },
    { chromiumOnly: true },
);

// --- 5. Without the core -------------------------------------------------------------------

const noWebAssembly =
    'Veltrane cannot start: this browser does not run WebAssembly, which makes the bytes of boot.ini. Open the page in a browser with WebAssembly turned on.';
const coreMissing =
    'Veltrane cannot start: veltrane-core.js, beside this page, did not load (it is missing, blocked or damaged). Open the page again from its whole folder.';

// Whether every control is off, what the page's line says, and what the bars and previews show.
const failedState = (page) =>
    page.evaluate(() => ({
        off: [...document.querySelectorAll('#Form1 input, #Form1 button, #MenuButton')].every((e) =>
            e.matches(':disabled'),
        ),
        line: document.getElementById('Failure').hidden
            ? ''
            : document.getElementById('Failure').textContent,
        bars: [...document.querySelectorAll('.scrollbar')].map((b) => Number(b.value)),
    }));

await check(
    'without its core the page is off as one, says why in a line, and stays so',
    async () => {
        const damaged = join(scratch, 'damaged');
        cpSync(pageDir, damaged, { recursive: true });
        const module = readFileSync(join(damaged, 'veltrane-core.js'), 'utf8');
        const at = module.indexOf('base64,') + 4000;
        writeFileSync(
            join(damaged, 'veltrane-core.js'),
            module.slice(0, at) + 'A'.repeat(400) + module.slice(at + 400),
        );
        const gone = join(scratch, 'gone');
        cpSync(pageDir, gone, { recursive: true });
        rmSync(join(gone, 'veltrane-core.js'));
        for (const [what, opening, text] of [
            ['no WebAssembly', { before: () => delete window.WebAssembly }, noWebAssembly],
            ['a damaged module', { url: fileUrl(damaged) }, coreMissing],
            ['no module', { url: fileUrl(gone) }, coreMissing],
        ]) {
            const page = await openWindow({ ...opening, until: 'failed' });
            const box = await openBox(page);
            expectEqual([box.id, box.text], ['ErrorBox', text], `${what}: the box`);
            await closeBox(page);
            expectEqual(
                await failedState(page),
                { off: true, line: text, bars: [0, 0, 0, 31, 31, 31] },
                `${what}: after the box`,
            );
            // A bar dragged and a key pressed move nothing; the shortcut still says why.
            const bar = await rectOf(page, '#ScrollBar1');
            await page.mouse.click(bar.x + bar.width - 4, bar.y + bar.height / 2);
            await page.keyboard.press('End');
            expectEqual((await failedState(page)).bars, [0, 0, 0, 31, 31, 31], `${what}: bars`);
            await page.keyboard.down('Control');
            await page.keyboard.press('o');
            await page.keyboard.up('Control');
            expectEqual((await openBox(page)).text, text, `${what}: Ctrl+O`);
            await closeBox(page);
            await page.close();
        }

        // The core fails while the page says it is still starting: the line at once, the box once
        // that notice is closed.
        let release;
        const held = new Promise((resolve) => {
            release = resolve;
        });
        const served = await serve(pageDir, {
            answer: (name) =>
                name === 'veltrane-core.js' ? held.then(() => 'this is no module(') : null,
        });
        try {
            const page = await openWindow({ url: served.url, until: 'controls' });
            await page.click('#Button1');
            expectEqual(
                (await openBox(page)).text,
                'Veltrane is still starting: try again in a moment.',
                'the notice',
            );
            release();
            await page.waitForSelector('#Failure:not([hidden])', patience);
            await page.keyboard.press('Enter');
            await page.waitForSelector('#ErrorBox[open]', patience);
            const box = await openBox(page);
            expectEqual(
                [box.id, box.text],
                ['ErrorBox', coreMissing],
                'the failure after the notice',
            );
            await closeBox(page);
            expectEqual((await failedState(page)).off, true, 'off');
            await page.close();
        } finally {
            release();
            await served.close();
        }
    },
);

await check(
    'without JavaScript the controls are off by the page itself, and its line says so',
    async () => {
        const page = await browser.newPage();
        await page.setJavaScriptEnabled(false);
        await page.goto(fileUrl(pageDir));
        expectEqual(
            await failedState(page),
            { off: true, line: '', bars: [0, 0, 0, 31, 31, 31] },
            'the controls',
        );
        expectEqual(
            await page.$eval('.noscript', (p) => p.textContent),
            'Veltrane needs JavaScript to make boot.ini: turn it on for this page. Until then its controls only show the start values.',
            'the line',
        );
        await page.close();
    },
    { chromiumOnly: true },
);

// --- 6. An update published ----------------------------------------------------------------

// The page behind an ordinary web server: Last-Modified, and no Cache-Control, so that browsers
// keep each file as long as their heuristics say. Then a new version is published, each of its
// files marked, with the versions the build gives them; one reload must run it whole.
async function publishUpdate(withWorker) {
    const site = join(scratch, `site-${withWorker ? 'worker' : 'plain'}`);
    rmSync(site, { recursive: true, force: true });
    cpSync(pageDir, site, { recursive: true });
    let modified = new Date(Date.now() - 30 * 24 * 3600 * 1000).toUTCString();
    const served = await serve(site, { headers: () => ({ 'Last-Modified': modified }) });
    const context = await browser.createBrowserContext();
    try {
        const page = await openWindow({
            url: served.url,
            context,
            before: withWorker
                ? null
                : () => {
                      delete Navigator.prototype.serviceWorker;
                  },
        });
        if (withWorker) await page.evaluate(() => navigator.serviceWorker.ready);
        await page.reload();
        await page.waitForSelector('body[data-core="ready"]', patience);

        const html = readFileSync(join(site, 'index.html'), 'utf8');
        writeFileSync(
            join(site, 'index.html'),
            html.replace('</head>', '<meta name="release" content="2">\n</head>'),
        );
        appendFileSync(join(site, 'style.css'), ':root {\n    --release: 2;\n}\n');
        appendFileSync(join(site, 'app.js'), "document.documentElement.dataset.release = '2';\n");
        appendFileSync(join(site, 'veltrane-core.js'), 'window.coreRelease = 2;\n');
        execFileSync(options.cmake, [
            '-DMODE=write',
            `-DDIR=${site}`,
            '-P',
            options['version-script'],
        ]);
        modified = new Date(Date.now() - 60 * 1000).toUTCString();

        await page.reload();
        await page.waitForSelector('body[data-core="ready"]', patience);
        const release = () =>
            page.evaluate(() => ({
                page: document.querySelector('meta[name="release"]')?.content ?? '1',
                style:
                    getComputedStyle(document.documentElement)
                        .getPropertyValue('--release')
                        .trim() || '1',
                script: document.documentElement.dataset.release ?? '1',
                core: String(window.coreRelease ?? 1),
            }));
        const whole = { page: '2', style: '2', script: '2', core: '2' };
        expectEqual(
            await release(),
            whole,
            `after one reload, ${withWorker ? 'with' : 'without'} the worker`,
        );
        if (withWorker && !firefox) {
            // The worker's copy is the new version's, whole: offline, the page runs it.
            const version = /\?v=[0-9a-f]+/.exec(readFileSync(join(site, 'sw.js'), 'utf8'))[0];
            await page.waitForFunction(
                async (kept) => (await caches.keys()).join() === kept,
                patience,
                `veltrane${version}`,
            );
            await served.close();
            await page.setOfflineMode(true);
            await page.reload();
            await page.waitForSelector('body[data-core="ready"]', patience);
            expectEqual(await release(), whole, 'offline, from the worker');
        }
        await page.close();
    } finally {
        await context.close();
        await served.close();
    }
}

await check('an update behind a heuristic HTTP cache runs whole after one reload', async () => {
    await publishUpdate(false);
    await publishUpdate(true);
});

// --- 7. Phones -----------------------------------------------------------------------------

await check(
    'phones: text of 16 pixels within the screen, and bars that let the page scroll',
    async () => {
        for (const width of [360, 390]) {
            const page = await openWindow({ viewport: { ...phone, width, height: 560 } });
            const seen = await page.evaluate(() => {
                const small = [...document.body.querySelectorAll('*')]
                    .filter((e) => e.checkVisibility() && e.tagName !== 'OPTION')
                    .filter(
                        (e) =>
                            e.matches('.edit, button') ||
                            [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim()),
                    )
                    .filter((e) => parseFloat(getComputedStyle(e).fontSize) < 16)
                    .map((e) => e.id || e.className || e.tagName);
                return {
                    small,
                    sideways:
                        document.documentElement.scrollWidth > window.visualViewport.width + 0.5,
                };
            });
            expectEqual(seen, { small: [], sideways: false }, `${width} px`);
            if (firefox) {
                await page.close();
                continue;
            }
            // A swipe up and down that starts on a bar scrolls the page and leaves the bar.
            await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
            const before = await page.evaluate(() => window.scrollY);
            const bar = await rectOf(page, '#ScrollBar2');
            const x = bar.x + bar.width / 2;
            const y = bar.y + bar.height / 2;
            await page.touchscreen.touchStart(x, y);
            for (let step = 1; step <= 8; ++step)
                await page.touchscreen.touchMove(x, y + 20 * step);
            await page.touchscreen.touchEnd();
            await page.waitForFunction((b) => window.scrollY < b, patience, before);
            expectEqual(
                await valueOf(page, '#ScrollBar2'),
                '0',
                `${width} px: the bar after a swipe`,
            );
            // A tap still sets it.
            const after = await rectOf(page, '#ScrollBar2');
            await page.touchscreen.tap(after.x + after.width / 2, after.y + after.height / 2);
            expect((await valueOf(page, '#ScrollBar2')) !== '0', `${width} px: a tap on the bar`);
            await page.close();
        }
    },
);

await finish();
